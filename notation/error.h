// What the notation compiler says about text it cannot compile: the problem
// and the character position where it was found.
#pragma once

#include <cstddef>
#include <string>

namespace qtx::notation {

struct NotationError {
    std::size_t position = 0;  // character position, from 1
    std::string message;       // "unclosed quote", "unsupported: fractional seconds", ...

    // "unclosed quote at 4"
    std::string describe() const {
        if (position == 0) return message;
        return message + " at " + std::to_string(position);
    }
};

}  // namespace qtx::notation
