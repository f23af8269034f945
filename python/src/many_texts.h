/*
 * Many values formatted at once, outside the GIL, into a Python list of str.
 * The values are cut into chunks that worker threads format, in order of
 * the chunks, into UTF-8 texts laid end to end; meanwhile the calling thread,
 * holding the GIL, turns each finished chunk into str objects, so making the
 * strings (which needs the GIL) overlaps with formatting the rest.
 */
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <functional>
#include <string>

namespace qtx::python {

class CompiledCode;

// Appends the text of value k to out. Called without the GIL, from any
// thread, with the code's process settings in force.
using AppendText = std::function<void(std::size_t k, std::string &out)>;

// The number of formatting threads for count values when the caller asks for
// `requested` (0: as many as the machine has, for big inputs only).
std::size_t threadsFor(std::size_t count, std::size_t requested);

// The texts of values 0..count-1, formatted on `threads` threads (1: on the
// calling thread alone). Called with the GIL held; it is released while the
// code's settings are waited for and while values are formatted.
pybind11::list formattedList(CompiledCode &code, std::size_t count, std::size_t threads,
                             const AppendText &append);

}  // namespace qtx::python
