// Python values to numbers and texts; see values.h.
#include "python/src/values.h"

#include <datetime.h>

#include <cmath>

#include "cli/parse.h"

namespace py = pybind11;

namespace qtx::python {

// Turns Python objects into the number or UTF-8 text that the formatter takes. valueOf tests the
// built-in types through the C API first and falls back on isinstance checks against Decimal,
// Integral and Real, which are looked up once and then shared. Dates and times are broken into
// civil fields, which the compiled code turns into a serial number. valuesOf does this for each
// item of an iterable. All of it handles Python objects, so the GIL must be held.
const ValueTypes &ValueTypes::get() {
    static const ValueTypes *types = [] {
        // Not freed on purpose: a static object's destructor would drop these references at
        // process exit, when the interpreter may be gone.
        auto *t = new ValueTypes;
        t->decimal = py::module_::import("decimal").attr("Decimal");
        auto numbers = py::module_::import("numbers");
        t->real = numbers.attr("Real");
        t->integral = numbers.attr("Integral");
        return t;
    }();
    return *types;
}

namespace {

// Aware datetimes count from UTC: the zone option decides where they are shown.
py::handle inUtc(py::handle when, py::object &holder) {
    // A naive datetime is used as it stands. An aware one is converted, 12:00 at +02:00 becoming
    // 10:00, and holder keeps the new object alive, since the returned handle owns no reference.
    if (PyDateTime_DATE_GET_TZINFO(when.ptr()) == Py_None) return when;
    auto utc = py::module_::import("datetime").attr("timezone").attr("utc");
    holder = py::reinterpret_borrow<py::object>(when).attr("astimezone")(utc);
    return holder;
}

double serialOfDateTime(const CompiledCode &code, py::handle object) {
    cli::CivilDateTime when;
    // datetime is a subclass of date, so it is tested first; the date branch would lose its time
    // of day.
    if (PyDateTime_Check(object.ptr())) {
        py::object holder;
        const py::handle utc = inUtc(object, holder);
        PyObject *p = utc.ptr();
        when.hasDate = true;
        when.year = PyDateTime_GET_YEAR(p);
        when.month = PyDateTime_GET_MONTH(p);
        when.day = PyDateTime_GET_DAY(p);
        // 18:30:15.5 gives 64800 + 1800 + 15.5 = 66615.5.
        when.secondsOfDay = PyDateTime_DATE_GET_HOUR(p) * 3600.0 +
                            PyDateTime_DATE_GET_MINUTE(p) * 60.0 + PyDateTime_DATE_GET_SECOND(p) +
                            PyDateTime_DATE_GET_MICROSECOND(p) / 1e6;
    } else if (PyDate_Check(object.ptr())) {
        PyObject *p = object.ptr();
        when.hasDate = true;
        when.year = PyDateTime_GET_YEAR(p);
        when.month = PyDateTime_GET_MONTH(p);
        when.day = PyDateTime_GET_DAY(p);
    } else {
        // valueOf lets only dates and times in, so this is a time. Its tzinfo is not looked at.
        PyObject *p = object.ptr();
        when.secondsOfDay = PyDateTime_TIME_GET_HOUR(p) * 3600.0 +
                            PyDateTime_TIME_GET_MINUTE(p) * 60.0 + PyDateTime_TIME_GET_SECOND(p) +
                            PyDateTime_TIME_GET_MICROSECOND(p) / 1e6;
    }
    return code.serialOf(when);
}

// A Decimal exactly as its digits say, rounded once to the nearest double.
double numberOfDecimal(py::handle object) {
    const std::string text = py::str(object);
    double value = 0.0;
    if (!cli::parseNumber(text, value))
        throw py::value_error("the Decimal '" + text + "' is not a number that can be formatted");
    return value;
}

double numberOfInt(py::handle object) {
    const double value = PyLong_AsDouble(object.ptr());
    // -1.0 is also the value of the int -1; only a pending exception makes it an error.
    if (value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return value;
}

// numpy.bool_ (numpy.bool in numpy 2), when numpy is loaded: it is neither
// a bool nor a number to Python, but is one of the values an array holds.
bool isNumpyBool(py::handle object) {
    // Looks numpy up among the loaded modules instead of importing it; the dictionary's reference
    // is borrowed.
    PyObject *modules = PyImport_GetModuleDict();
    PyObject *numpy = modules ? PyDict_GetItemString(modules, "numpy") : nullptr;
    if (!numpy) return false;
    const py::object type = py::reinterpret_borrow<py::object>(numpy).attr("bool_");
    return py::isinstance(object, type);
}

// NaN and the infinities are no numbers a format can show.
double finite(double number, py::handle object) {
    if (!std::isfinite(number))
        throw py::value_error("cannot format " + std::string(py::repr(object)).substr(0, 40) +
                              ": not a finite number");
    return number;
}

}  // namespace

Value valueOf(const CompiledCode &code, py::handle object) {
    // The date and time checks below read through this pointer, so it must be filled before the
    // first of them.
    if (!PyDateTimeAPI) PyDateTime_IMPORT;
    PyObject *p = object.ptr();
    Value value;
    if (PyFloat_Check(p)) {
        value.number = finite(PyFloat_AS_DOUBLE(p), object);
    } else if (PyBool_Check(p)) {
        value.number = p == Py_True ? 1.0 : 0.0;
    } else if (PyLong_Check(p)) {
        value.number = numberOfInt(object);
    } else if (PyUnicode_Check(p)) {
        value.isText = true;
        Py_ssize_t size = 0;
        const char *utf8 = PyUnicode_AsUTF8AndSize(p, &size);
        if (!utf8) throw py::error_already_set();
        // The buffer belongs to the str object, so it is copied; passing the size keeps embedded
        // NUL characters.
        value.text.assign(utf8, static_cast<std::size_t>(size));
    } else if (PyDate_Check(p) || PyTime_Check(p)) {
        value.number = serialOfDateTime(code, object);
    } else {
        const ValueTypes &types = ValueTypes::get();
        // Decimal is not registered as a numbers.Real, so it needs a test of its own.
        if (py::isinstance(object, types.decimal)) {
            value.number = numberOfDecimal(object);
        } else if (py::isinstance(object, types.integral)) {
            // Integral is a kind of Real and so comes first. PyNumber_Index returns a new
            // reference, which the temporary below owns until the conversion is done.
            PyObject *index = PyNumber_Index(p);
            if (!index) throw py::error_already_set();
            value.number = numberOfInt(py::reinterpret_steal<py::object>(index));
        } else if (py::isinstance(object, types.real)) {
            // Takes other real numbers through float(): Fraction(1, 4) becomes 0.25.
            value.number = finite(py::float_(py::reinterpret_borrow<py::object>(object)), object);
        } else if (isNumpyBool(object)) {
            value.number = PyObject_IsTrue(p) == 1 ? 1.0 : 0.0;
        } else {
            throw py::type_error(
                "cannot format a value of type " +
                std::string(py::str(py::type::handle_of(object).attr("__name__"))) +
                " (int, float, bool, Decimal, date, time, datetime or str)");
        }
    }
    return value;
}

std::vector<Value> valuesOf(const CompiledCode &code, py::handle iterable) {
    std::vector<Value> values;
    // The hint only sizes the reservation: a list gives its length, a plain generator 0. Below
    // zero means that asking raised an exception.
    const Py_ssize_t hint = PyObject_LengthHint(iterable.ptr(), 0);
    if (hint < 0) throw py::error_already_set();
    values.reserve(static_cast<std::size_t>(hint));
    // The first item that cannot be converted ends the loop with its exception; no partial result
    // is returned.
    for (py::handle item : iterable) values.push_back(valueOf(code, item));
    return values;
}

}  // namespace qtx::python
