/*
 * Many values formatted at once, outside the GIL: the values are split into
 * contiguous parts, each formatted by its own thread into one UTF-8 text laid
 * end to end, and made into a Python list of str once the GIL is held again.
 */
#ifndef QTXFMT_PY_MANY_TEXTS_H
#define QTXFMT_PY_MANY_TEXTS_H

#include <pybind11/pybind11.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qtx::python {

// The texts of one part: text k ends at ends[k] in utf8.
struct TextPart {
    std::string utf8;
    std::vector<std::size_t> ends;
};

// Appends the text of value k to out.
using AppendText = std::function<void(std::size_t k, std::string &out)>;

// The number of threads for count values when the caller asks for
// `requested` (0: as many as the machine has, for big inputs only).
std::size_t threadsFor(std::size_t count, std::size_t requested);

// Formats values 0..count-1 in `threads` parts, the first on the calling
// thread. Call without the GIL; append must not need it.
std::vector<TextPart> formatInParts(std::size_t count, std::size_t threads,
                                    const AppendText &append);

// The parts' texts as one list, in order. Needs the GIL.
pybind11::list listOf(const std::vector<TextPart> &parts);

}  // namespace qtx::python

#endif
