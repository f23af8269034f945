// Zone and date-system options from Python; see option_values.h.
#include "python/src/option_values.h"

#include <datetime.h>

#include <cstdio>

namespace py = pybind11;

namespace qtx::python {

// "+HH:MM" of a zone offset given as a timedelta, a tzinfo or the command's text.
std::string zoneOf(py::handle tz) {
    if (tz.is_none()) return "";
    // The datetime C API pointer is separate in each source file that includes the header, and the
    // type checks below read through it, so it is loaded here on first use.
    if (!PyDateTimeAPI) PyDateTime_IMPORT;
    if (PyUnicode_Check(tz.ptr())) return py::cast<std::string>(tz);
    py::object offset = py::reinterpret_borrow<py::object>(tz);
    if (!PyDelta_Check(tz.ptr())) {
        if (!PyTZInfo_Check(tz.ptr()))
            throw py::type_error(
                "tz must be None, a str such as '+01:00', a timedelta or a tzinfo");
        // Asked without a date, a zone whose offset changes over the year answers None, while a
        // fixed one gives its timedelta.
        offset = offset.attr("utcoffset")(py::none());
        if (offset.is_none()) throw py::value_error("tz: this tzinfo has no fixed offset");
    }
    const double seconds = py::cast<double>(offset.attr("total_seconds")());
    const long minutes = static_cast<long>(seconds / 60);
    // The cast above drops fractions, so multiplying back detects them: 90 seconds give 1 minute,
    // and 60 is not 90. An offset of -16200 seconds gives -270 minutes, which passes and becomes
    // "-04:30".
    if (minutes * 60.0 != seconds || minutes % 15 != 0 || minutes <= -24 * 60 || minutes >= 24 * 60)
        throw py::value_error("tz: the offset must be whole quarter hours within a day");
    const long magnitude = minutes < 0 ? -minutes : minutes;
    char text[8];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

std::string dateSystemOf(py::handle dateSystem) {
    // Python's bool is a kind of int, so True would otherwise become "1".
    if (PyLong_Check(dateSystem.ptr()) && !PyBool_Check(dateSystem.ptr()))
        return std::to_string(py::cast<long>(dateSystem));
    if (!PyUnicode_Check(dateSystem.ptr()))
        throw py::type_error("date_system must be '1900', '1904' or 'jdn'");
    return py::cast<std::string>(dateSystem);
}

}  // namespace qtx::python
