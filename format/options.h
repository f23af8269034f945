// The one reader of the engine's options: an option id read from the
// caller's options handle or from the context's callback, in an order the
// call site names.
#pragma once

#include <cstdint>
#include <cstring>

#include "qtxfmt.h"

namespace qtx::format {

// Which source an option read takes. Exactly one source is asked.
enum class OptionOrder {
    HandleFirst,    // the options handle when given, else the context's callback
    CallbackFirst,  // the context's callback when it has one, else the options handle
    ContextFirst,   // with a context only its callback (none: nothing), else the handle
};

// Where option reads go. Either or both may be null.
struct OptionReader {
    DAHANDLE options = nullptr;
    FMTContext *context = nullptr;

    // Clears `size` bytes of `buffer`, then lets the source `order` chooses
    // fill them; with no source the buffer holds zeros.
    void read(OptionOrder order, uint32_t optionId, void *buffer, uint32_t size) const {
        std::memset(buffer, 0, size);
        uint32_t bytes = size;
        switch (source(order)) {
            case Source::Handle:
                DAGetOption(options, optionId, buffer, &bytes);
                break;
            case Source::Callback:
                context->getOption(context, optionId, size, buffer);
                break;
            case Source::None:
                break;
        }
    }

    // A 4-byte option; 0 when it cannot be read (also when the handle
    // reports a failed read).
    uint32_t word(OptionOrder order, uint32_t optionId) const {
        uint32_t value = 0;
        uint32_t bytes = sizeof value;
        switch (source(order)) {
            case Source::Handle:
                if (DAGetOption(options, optionId, &value, &bytes) != 0) value = 0;
                break;
            case Source::Callback:
                context->getOption(context, optionId, sizeof value, &value);
                break;
            case Source::None:
                break;
        }
        return value;
    }

  private:
    enum class Source { None, Handle, Callback };

    bool hasCallback() const { return context != nullptr && context->getOption != nullptr; }

    // The one source a read in `order` asks.
    Source source(OptionOrder order) const {
        switch (order) {
            case OptionOrder::HandleFirst:
                if (options != nullptr) return Source::Handle;
                return hasCallback() ? Source::Callback : Source::None;
            case OptionOrder::CallbackFirst:
                if (hasCallback()) return Source::Callback;
                return options != nullptr ? Source::Handle : Source::None;
            case OptionOrder::ContextFirst:
                if (context != nullptr) return hasCallback() ? Source::Callback : Source::None;
                return options != nullptr ? Source::Handle : Source::None;
        }
        return Source::None;
    }
};

}  // namespace qtx::format
