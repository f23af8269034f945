// The one reader of the engine's options: an option id read from the
// caller's options handle or from the context's callback, in an order the
// call site names.
#pragma once

#include <cstdint>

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
    // fill them. With no source, or when the handle reports a failed read,
    // the buffer holds zeros.
    void read(OptionOrder order, uint32_t optionId, void *buffer, uint32_t size) const;

    // A 4-byte option; 0 when it cannot be read.
    uint32_t word(OptionOrder order, uint32_t optionId) const {
        uint32_t value = 0;
        read(order, optionId, &value, sizeof value);
        return value;
    }
};

}  // namespace qtx::format
