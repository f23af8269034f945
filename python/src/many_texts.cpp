// Many values formatted in parts on threads; see many_texts.h.
#include "many_texts.h"

#include <cstring>
#include <exception>
#include <thread>

namespace py = pybind11;

namespace qtx::python {

namespace {

// Below this many values per thread, starting a thread costs more than it saves.
constexpr std::size_t kValuesPerThread = 16384;
constexpr std::size_t kMostThreads = 64;

void formatPart(std::size_t begin, std::size_t end, const AppendText &append, TextPart &part) {
    part.ends.reserve(end - begin);
    part.utf8.reserve((end - begin) * 12);
    for (std::size_t k = begin; k < end; ++k) {
        append(k, part.utf8);
        part.ends.push_back(part.utf8.size());
    }
}

// A str of UTF-8 text; ASCII (the usual case) is copied straight in.
PyObject *strOf(const char *text, std::size_t size) {
    bool ascii = true;
    for (std::size_t k = 0; k < size && ascii; ++k)
        ascii = static_cast<unsigned char>(text[k]) < 0x80;
    if (!ascii) return PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(size), "strict");
    PyObject *str = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
    if (str && size) std::memcpy(PyUnicode_DATA(str), text, size);
    return str;
}

}  // namespace

std::size_t threadsFor(std::size_t count, std::size_t requested) {
    std::size_t threads = requested;
    if (threads == 0) {
        threads = std::thread::hardware_concurrency();
        if (threads == 0) threads = 1;
        const std::size_t useful = count / kValuesPerThread;
        if (threads > useful) threads = useful;
    }
    if (threads > kMostThreads) threads = kMostThreads;
    if (threads > count) threads = count;
    return threads == 0 ? 1 : threads;
}

std::vector<TextPart> formatInParts(std::size_t count, std::size_t threads,
                                    const AppendText &append) {
    std::vector<TextPart> parts(threads);
    std::vector<std::exception_ptr> errors(threads);
    std::vector<std::thread> workers;
    const auto bounds = [&](std::size_t part) { return count * part / threads; };
    const auto run = [&](std::size_t part) {
        try {
            formatPart(bounds(part), bounds(part + 1), append, parts[part]);
        } catch (...) {
            errors[part] = std::current_exception();
        }
    };
    workers.reserve(threads - 1);
    for (std::size_t part = 1; part < threads; ++part) workers.emplace_back(run, part);
    run(0);
    for (auto &worker : workers) worker.join();
    for (const auto &error : errors)
        if (error) std::rethrow_exception(error);
    return parts;
}

py::list listOf(const std::vector<TextPart> &parts) {
    std::size_t total = 0;
    for (const auto &part : parts) total += part.ends.size();
    py::list list(total);
    Py_ssize_t index = 0;
    for (const auto &part : parts) {
        std::size_t start = 0;
        for (std::size_t end : part.ends) {
            PyObject *text = strOf(part.utf8.data() + start, end - start);
            if (!text) throw py::error_already_set();
            PyList_SET_ITEM(list.ptr(), index++, text);
            start = end;
        }
    }
    return list;
}

}  // namespace qtx::python
