// The option reader: one place that decides which source answers a read.
#include "format/options.h"

#include <cstring>

namespace qtx::format {

namespace {

bool hasCallback(const FMTContext *context) {
    return context != nullptr && context->getOption != nullptr;
}

// The call gets a copy of the size, so a failed read clears all `size` bytes whatever it left in
// the buffer or the count.
void readHandle(DAHANDLE options, uint32_t optionId, void *buffer, uint32_t size) {
    uint32_t bytes = size;
    if (DAGetOption(options, optionId, buffer, &bytes) != 0) std::memset(buffer, 0, size);
}

}  // namespace

void OptionReader::read(OptionOrder order, uint32_t optionId, void *buffer, uint32_t size) const {
    // Zeros are the answer when no source is asked; at most one is, and a failed handle read
    // doesn't fall back to the callback.
    std::memset(buffer, 0, size);
    bool useHandle = false;
    switch (order) {
        case OptionOrder::HandleFirst:
            useHandle = options != nullptr;
            break;
        case OptionOrder::CallbackFirst:
            useHandle = !hasCallback(context) && options != nullptr;
            break;
        case OptionOrder::ContextFirst:
            // A context without a callback still rules out the handle, giving zeros; CallbackFirst
            // would read the handle there.
            useHandle = context == nullptr && options != nullptr;
            break;
    }
    if (useHandle)
        readHandle(options, optionId, buffer, size);
    else if (hasCallback(context))
        context->getOption(context, optionId, size, buffer);
}

}  // namespace qtx::format
