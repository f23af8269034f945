/*
 * Python values as the formatter takes them: a number (int, float, bool,
 * Decimal, other real numbers), a date, time or datetime as its serial value
 * in the code's date system, or a str for the code's text section.
 */
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "python/src/compiled_code.h"

namespace qtx::python {

struct Value {
    bool isText = false;
    double number = 0.0;
    std::string text;  // UTF-8, when isText
};

// The Python types that these conversions look up once.
struct ValueTypes {
    pybind11::object decimal, real, integral;
    static const ValueTypes &get();
};

// Throws TypeError for a value of no supported type, ValueError for a value
// out of range (a Decimal that is no number, an int too large for a double).
Value valueOf(const CompiledCode &code, pybind11::handle object);

// Every value of an iterable, in order.
std::vector<Value> valuesOf(const CompiledCode &code, pybind11::handle iterable);

}  // namespace qtx::python
