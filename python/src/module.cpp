// The extension module qtxfmt._qtxfmt: Format, the errors it raises, and the
// workbook functions. The package qtxfmt re-exports all of it.
#include <pybind11/pybind11.h>

#include "python/src/compiled_code.h"
#include "python/src/format_object.h"
#include "python/src/option_values.h"
#ifdef QTXFMT_WITH_SHEET
#include <pybind11/stl.h>

#include "python/src/sheet_rows.h"
#endif

namespace py = pybind11;
using qtx::python::CodeError;
using qtx::python::Format;
using qtx::python::OptionError;

namespace {

// The defaults given here repeat those of the py::arg list in the module body and of CodeOptions;
// a change to one needs all three.
constexpr const char *kFormatDoc = R"doc(A format code compiled once, with its options.

Format(code, *, locale="en-US", date_system="1900", iso=False, tz=None, rules="display")

code is a spreadsheet format code such as "#,##0.00;(#,##0.00)" or
"d mmm yyyy". locale is any BCP 47 tag with CLDR data, such as "de-CH",
"sv-SE" or "zh-Hans-CN" (separators, currency, short date, AM/PM, words;
`qtxfmt locales` lists them); date_system is "1900", "1904" or "jdn"; iso=True writes
dates and times as ISO 8601 text; tz (None, "+01:00", a timedelta or a fixed
tzinfo) is the zone dates and times are shown in, None meaning the zone the
process started with ($QTXUT_TIMEZONE, else UTC); rules is "display" (the
text spreadsheets show) or "library" (the library's stored-format rules,
README's Format codes section lists where they differ). A Format is immutable,
may be shared by threads and is pickled as its code and options.

Raises FormatError (a ValueError with .position and .message) for a bad
code, ValueError for a bad option.

>>> Format("#,##0.00;(#,##0.00)").format(-1234.5)
'(1,234.50)'
)doc";

constexpr const char *kFormatValueDoc = R"doc(The text the code shows for one value.

value is an int, float, bool (1 or 0), decimal.Decimal (exactly as its
digits say), datetime.date, datetime.datetime (an aware one counts from
UTC), datetime.time (serial values in the date system) or a str (through
the code's text section; unchanged when it has none). Any other type
raises TypeError.

>>> Format("d mmm yyyy").format(datetime.date(2024, 3, 1))
'1 Mar 2024'
)doc";

// The 16384 restates kValuesPerThread in many_texts.cpp. With threads=None, 40000 values get at
// most 40000 / 16384 = 2 threads, and fewer than 32768 stay on the calling thread.
constexpr const char *kFormatManyDoc = R"doc(The texts of many values, in order.

values is any iterable of values (as format() takes them) or a
one-dimensional array of numbers through the buffer protocol (a NumPy
array, array.array, memoryview) or from __array__ (a pandas Series).
The values are formatted with the GIL released, on `threads` threads:
None (the default) takes as many as the cores this process may run on,
for big inputs (one per 16384 values); 1 formats on the calling thread
only.

>>> Format("0.0%").format_many(numpy.array([0.25, 1.0]))
['25.0%', '100.0%']
)doc";

// None also stands for a number whose section names no colour: with the code in the example, 1
// goes to the first section and gives None.
constexpr const char *kColourDoc = R"doc(The colour word of the section a value goes to, or None.

The eight named colours come back as "Red", "Blue", ...; the others as
"Color17" and so on. Text values give None.

>>> Format("0;[Red]-0").colour(-1)
'Red'
)doc";

constexpr const char *kItemsDoc = R"doc(What the code compiles to, as `qtxfmt items` shows it.

>>> Format("0.00").items()
'0 . 0 0 end'
)doc";

// Raises qtxfmt.FormatError / ValueError for the errors of compiled_code.h.
void translateErrors(std::exception_ptr error) {
    // Rethrows to find the type by catch clause; an exception that matches none leaves this
    // function, and pybind11 passes it on to the translators registered earlier. Without the first
    // clause a CodeError would become a plain RuntimeError, its base being std::runtime_error.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const CodeError &e) {
        // Looked up when an error is raised rather than at load, because the package defining the
        // class itself imports this module.
        py::object type = py::module_::import("qtxfmt._errors").attr("FormatError");
        // Built from the bare message and position, not from what(), which holds the text of
        // describe().
        py::object instance = type(e.message, e.position);
        PyErr_SetObject(type.ptr(), instance.ptr());
    } catch (const OptionError &e) {
        PyErr_SetString(PyExc_ValueError, e.what());
    }
#ifdef QTXFMT_WITH_SHEET
    catch (const qtx::python::BookError &e) {
        py::object type = py::module_::import("qtxfmt._errors").attr("WorkbookError");
        py::object part = e.part.empty() ? py::object(py::none()) : py::object(py::str(e.part));
        py::object instance = type(e.message, e.path, part);
        PyErr_SetObject(type.ptr(), instance.ptr());
    }
#endif
}

#ifdef QTXFMT_WITH_SHEET
void bindWorkbooks(py::module_ &module) {
    using qtx::python::BookOptions;
    using qtx::python::OpenBook;
    using qtx::python::SheetRows;
    py::class_<SheetRows>(module, "_SheetRows")
        .def("next", &SheetRows::next, py::arg("most"))
        .def("rest", &SheetRows::rest)
        .def("write_csv", &SheetRows::writeCsv, py::arg("file"));
    // Held by shared_ptr, so C++ code can share ownership of the open book with the Python object.
    py::class_<OpenBook, std::shared_ptr<OpenBook>>(module, "_Workbook")
        .def(py::init([](const std::string &path, std::string locale, py::object dateSystem,
                         bool iso, py::object tz, py::object notices, std::string rules,
                         std::string general) {
                 BookOptions options;
                 options.rules = std::move(rules);
                 options.general = std::move(general);
                 options.locale = std::move(locale);
                 // None keeps the default of BookOptions, so dateSystemOf is not handed None here.
                 if (!dateSystem.is_none())
                     options.dateSystem = qtx::python::dateSystemOf(dateSystem);
                 options.iso = iso;
                 options.zone = qtx::python::zoneOf(tz);
                 return std::make_shared<OpenBook>(path, options, std::move(notices));
             }),
             py::arg("path"), py::arg("locale"), py::arg("date_system"), py::arg("iso"),
             py::arg("tz"), py::arg("notices"), py::arg("rules") = "display",
             py::arg("general") = "full")
        .def_property_readonly("path", &OpenBook::path)
        .def_property_readonly("sheet_names", &OpenBook::sheetNames)
        .def_property_readonly("uses_1904", &OpenBook::uses1904)
        .def("rows", &OpenBook::rows, py::arg("sheet"), py::arg("range"));
    module.attr("has_workbooks") = true;
}
#endif

// format_many's threads: None (0, as many as are useful) or an int of at
// least 1, of any size (past the most a call uses, it only caps).
std::size_t threadCount(py::handle threads) {
    // Zero is passed on to threadsFor(), which then picks the number from the usable cores and the
    // count of values.
    if (threads.is_none()) return 0;
    // bool is a subclass of int in Python, so True would otherwise pass as 1 thread.
    if (!PyLong_Check(threads.ptr()) || PyBool_Check(threads.ptr()))
        throw py::type_error("threads must be an int or None, not " +
                             std::string(py::str(py::type::handle_of(threads).attr("__name__"))));
    int overflow = 0;
    // An int too big for long long sets overflow to 1 or -1 and returns -1 without raising, so a
    // count of -1 alone may be an error, an overflow or the value itself.
    const long long count = PyLong_AsLongLongAndOverflow(threads.ptr(), &overflow);
    if (count == -1 && PyErr_Occurred()) throw py::error_already_set();
    // The sign of overflow decides first, because count is then just -1: -2**100 is refused here,
    // while 2**100 goes on to be capped.
    if (overflow < 0 || (overflow == 0 && count < 1))
        throw py::value_error("threads must be at least 1 (or None)");
    constexpr long long kMost = 1024;
    // Capped whatever size was asked for: 2**100 gives 1024, which threadsFor() lowers to its own
    // limit of 64.
    return static_cast<std::size_t>(overflow > 0 || count > kMost ? kMost : count);
}

}  // namespace

// zoneAtStart() keeps the result of its first call in a static, so the order in this body matters:
// the call is made before the Format class is even bound.
PYBIND11_MODULE(_qtxfmt, module) {
    module.doc() = "The qtxfmt library, its notation compiler and workbook reader.";
    // Before any Format sets the zone: what tz=None stands for.
    qtx::python::zoneAtStart();
    // pybind11 tries the translator registered last first, so this one sees CodeError and
    // OptionError before the built-in mapping of standard exceptions does.
    py::register_exception_translator(translateErrors);

    // The py::arg entries go by position with the py::init types and the constructor's parameters,
    // so their orders must agree. No property has a setter, which keeps the hash of a Format used
    // as a dict key stable.
    py::class_<Format>(module, "Format", kFormatDoc)
        .def(py::init<std::string, std::string, py::object, bool, py::object, std::string>(),
             py::arg("code"), py::kw_only(), py::arg("locale") = "en-US",
             py::arg("date_system") = "1900", py::arg("iso") = false, py::arg("tz") = py::none(),
             py::arg("rules") = "display")
        .def("format", &Format::format, py::arg("value"), kFormatValueDoc)
        .def(
            "format_many",
            [](const Format &f, py::handle values, py::object threads) {
                // threads is checked before formatMany() starts, so a bad count raises before any
                // value is read.
                return f.formatMany(values, threadCount(threads));
            },
            py::arg("values"), py::kw_only(), py::arg("threads") = py::none(), kFormatManyDoc)
        .def("colour", &Format::colour, py::arg("value"), kColourDoc)
        .def("items", &Format::items, kItemsDoc)
        .def_property_readonly("code", &Format::code, "The format code.")
        .def_property_readonly(
            "locale", [](const Format &f) { return f.options().locale; }, "The locale tag.")
        .def_property_readonly(
            "date_system", [](const Format &f) { return f.options().dateSystem; },
            "'1900', '1904' or 'jdn'.")
        .def_property_readonly(
            "iso", [](const Format &f) { return f.options().iso; }, "Dates and times as ISO 8601.")
        .def_property_readonly("tz", &Format::tz, "The zone as '+HH:MM', or None.")
        .def_property_readonly(
            "rules", [](const Format &f) { return f.options().rules; },
            "'display' (the text spreadsheets show) or 'library' (the stored-format rules).")
        .def("__repr__", &Format::repr)
        .def("__eq__",
             [](const Format &a, py::object b) {
                 if (!py::isinstance<Format>(b)) return false;
                 // Compares the same tuples that __hash__ hashes, so equal Formats hash alike. A
                 // Format without a zone differs from one that names the start zone outright,
                 // though both show the same times in this process.
                 return a.state().equal(b.cast<const Format &>().state());
             })
        .def("__hash__", [](const Format &f) { return py::hash(f.state()); })
        .def(py::pickle([](const Format &f) { return f.state(); },
                        [](const py::tuple &state) { return Format::fromState(state); }));
#ifdef QTXFMT_WITH_SHEET
    bindWorkbooks(module);
#else
    // Set in both builds, so Python code can read the attribute without testing that it exists.
    module.attr("has_workbooks") = false;
#endif
}
