// qtxfmt.Format; see format_object.h.
#include "python/src/format_object.h"

#include <datetime.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "notation/notation.h"
#include "python/src/many_texts.h"
#include "python/src/option_values.h"
#include "python/src/settings.h"
#include "python/src/values.h"

namespace py = pybind11;

namespace qtx::python {

namespace {

// Callers must already hold this code's process settings, as nothing here takes them. The code is
// non-const because appendText adds to its text store, under a lock of its own, so several workers
// may be in here at once.
void appendValue(CompiledCode &code, const Value &value, std::string &out) {
    uint32_t attribute = 0;
    if (value.isText)
        code.appendText(value.text, out);
    else
        code.appendNumber(value.number, out, attribute);
}

// A one-dimensional array of numbers in this machine's byte order.
class NumberArray {
  public:
    // False when the buffer holds something else (objects, strings, records).
    bool open(py::handle object) {
        // Asks for strides and a format and accepts read-only memory. An object without such a
        // buffer is an ordinary case, so the Python error is cleared and the caller iterates
        // instead.
        if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_RECORDS_RO) != 0) {
            PyErr_Clear();
            return false;
        }
        // Set before the format is looked at, so the destructor gives the buffer back even when
        // this returns false or throws further down.
        opened_ = true;
        const char *format = view_.format ? view_.format : "B";
        // Drops one prefix that means this machine's byte order: "<d" becomes "d" on a
        // little-endian machine, while ">d" keeps two characters and is refused below.
        if (*format == '@' || *format == '=' || (*format == '<' && littleEndian())) ++format;
        if (std::strlen(format) != 1 || !std::strchr("dfbBhHiIlLqQ?", *format)) return false;
        kind_ = *format;
        // Tested after the element kind, so a table of numbers raises while a table of objects
        // returns false. size() and at() read shape[0] and strides[0] and rely on this.
        if (view_.ndim != 1)
            throw py::value_error("format_many takes a one-dimensional array, not " +
                                  std::to_string(view_.ndim) + " dimensions");
        return true;
    }
    ~NumberArray() {
        if (opened_) PyBuffer_Release(&view_);
    }

    std::size_t size() const { return static_cast<std::size_t>(view_.shape[0]); }

    // Workers call this without the GIL, so it reads raw memory and touches no Python object.
    // Strides are in bytes and may be negative: in a reversed array of doubles the stride is -8,
    // and k = 2 reads 16 bytes before buf.
    double at(std::size_t k) const {
        const char *p =
            static_cast<const char *>(view_.buf) + static_cast<Py_ssize_t>(k) * view_.strides[0];
        switch (kind_) {
            case 'd':
                return read<double>(p);
            case 'f':
                return read<float>(p);
            case 'b':
                return read<signed char>(p);
            case 'B':
                return read<unsigned char>(p);
            case 'h':
                return read<short>(p);
            case 'H':
                return read<unsigned short>(p);
            case 'i':
                return read<int>(p);
            case 'I':
                return read<unsigned int>(p);
            case 'l':
                return static_cast<double>(read<long>(p));
            case 'L':
                return static_cast<double>(read<unsigned long>(p));
            case 'q':
                // Integers past 2^53 round to the nearest double: 9007199254740993 is formatted as
                // 9007199254740992.
                return static_cast<double>(read<long long>(p));
            case 'Q':
                return static_cast<double>(read<unsigned long long>(p));
            default:
                return read<bool>(p) ? 1.0 : 0.0;
        }
    }

  private:
    template <typename T>
    static double read(const char *p) {
        // Copied rather than dereferenced, since a strided element may sit at an address not
        // aligned for T.
        T value;
        std::memcpy(&value, p, sizeof value);
        return static_cast<double>(value);
    }
    static bool littleEndian() {
        const uint16_t one = 1;
        unsigned char first;
        std::memcpy(&first, &one, 1);
        return first == 1;
    }

    // While the view is held, exporters such as bytearray refuse to resize, so the pointer stays
    // valid with the GIL released.
    Py_buffer view_{};
    bool opened_ = false;
    char kind_ = 'd';
};

}  // namespace

Format::Format(std::string code, std::string locale, py::object dateSystem, bool iso, py::object tz,
               std::string rules) {
    CodeOptions options;
    options.rules = std::move(rules);
    options.locale = std::move(locale);
    options.dateSystem = dateSystemOf(dateSystem);
    options.iso = iso;
    options.zone = zoneOf(tz);
    // Compiling may wait for other threads' formatting to end.
    py::gil_scoped_release release;
    code_ = std::make_shared<CompiledCode>(std::move(code), std::move(options));
}

std::string Format::format(py::handle value) const {
    const Value converted = valueOf(*code_, value);
    std::string out;
    // One value is formatted with the GIL held when the settings are this
    // code's already; otherwise the GIL goes while the settings are waited for.
    if (const SettingsIfShared shared(code_->settingsKey()); shared) {
        appendValue(*code_, converted, out);
        return out;
    }
    // The GIL goes first, so this thread does not wait for the settings while holding it. On
    // return the scope ends first, so the settings are let go before the GIL is taken back.
    py::gil_scoped_release release;
    SettingsScope scope(*code_);
    appendValue(*code_, converted, out);
    return out;
}

py::list Format::formatMany(py::handle values, std::size_t threads) const {
    // Text and bytes would otherwise be taken apart: b"12" exports a buffer of unsigned bytes and
    // would be formatted as 49 and 50.
    PyObject *p = values.ptr();
    if (PyUnicode_Check(p) || PyBytes_Check(p) || PyByteArray_Check(p))
        throw py::type_error(
            "format_many takes an iterable of values or an array of numbers, not " +
            std::string(py::str(py::type::handle_of(values).attr("__name__"))));
    CompiledCode &code = *code_;
    // Array-likes without the buffer protocol (a pandas Series) give their array.
    py::object asArray = py::reinterpret_borrow<py::object>(values);
    if (!PyObject_CheckBuffer(p) && py::hasattr(values, "__array__"))
        asArray = values.attr("__array__")();
    NumberArray array;
    if (array.open(asArray)) {
        const std::size_t count = array.size();
        // The lambda may run on worker threads and borrows the array and the code; formattedList
        // joins its workers before it returns, so both outlive them. An exception from it is kept
        // with its chunk and rethrown on the calling thread.
        return formattedList(
            code, count, threadsFor(count, threads), [&](std::size_t k, std::string &out) {
                uint32_t attribute = 0;
                const double value = array.at(k);
                // NaN and the infinities are no numbers to show.
                if (!std::isfinite(value))
                    throw py::value_error("cannot format values[" + std::to_string(k) + "], " +
                                          (std::isnan(value) ? "nan"
                                           : value < 0       ? "-inf"
                                                             : "inf") +
                                          ": not a finite number");
                code.appendNumber(value, out, attribute);
            });
    }
    // Reached for iterables and for arrays whose elements open() refused. The values are converted
    // up front because the workers run without the GIL and cannot touch Python objects.
    const std::vector<Value> all = valuesOf(code, values);
    return formattedList(code, all.size(), threadsFor(all.size(), threads),
                         [&](std::size_t k, std::string &out) { appendValue(code, all[k], out); });
}

py::object Format::colour(py::handle value) const {
    const Value converted = valueOf(*code_, value);
    if (converted.isText) return py::none();
    // The number is formatted in full just to learn its section's colour index; the text is thrown
    // away.
    std::string out;
    uint32_t attribute = 0;
    {
        py::gil_scoped_release release;
        SettingsScope scope(*code_);
        code_->appendNumber(converted.number, out, attribute);
    }
    const std::string name = notation::paletteName(attribute);
    if (attribute == 0 || name.empty()) return py::none();
    return py::str(name);
}

py::object Format::tz() const {
    // None rather than the start zone, so a Format pickled with tz=None takes the start zone of
    // the process that loads it.
    if (options().zone.empty()) return py::none();
    return py::str(options().zone);
}

std::string Format::repr() const {
    // Only options that differ from the defaults are named, so Format("0", iso=True) shows as
    // Format('0', iso=True). The literals must stay equal to the defaults in CodeOptions and in
    // the module's binding.
    std::string text = "Format(" + std::string(py::repr(py::str(code())));
    const CodeOptions &o = options();
    if (o.locale != "en-US") text += ", locale=" + std::string(py::repr(py::str(o.locale)));
    if (o.dateSystem != "1900")
        text += ", date_system=" + std::string(py::repr(py::str(o.dateSystem)));
    if (o.iso) text += ", iso=True";
    if (!o.zone.empty()) text += ", tz=" + std::string(py::repr(py::str(o.zone)));
    if (o.rules != "display") text += ", rules=" + std::string(py::repr(py::str(o.rules)));
    return text + ")";
}

// fromState() reads these fields by index, and Python's equality and hash use this tuple too, so a
// new or moved field affects all of them.
py::tuple Format::state() const {
    const CodeOptions &o = options();
    return py::make_tuple(code(), o.locale, o.dateSystem, o.iso, tz(), o.rules);
}

Format Format::fromState(const py::tuple &state) {
    // Five fields from before the rules were a setting: the library's rules were all there was.
    if (state.size() != 5 && state.size() != 6)
        throw std::runtime_error("a pickled Format holds six fields");
    return Format(py::cast<std::string>(state[0]), py::cast<std::string>(state[1]),
                  py::reinterpret_borrow<py::object>(state[2]), py::cast<bool>(state[3]),
                  py::reinterpret_borrow<py::object>(state[4]),
                  state.size() == 6 ? py::cast<std::string>(state[5]) : std::string("library"));
}

}  // namespace qtx::python
