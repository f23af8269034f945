/*
 * The options Format and the workbook functions take, from Python: the time
 * zone (None, "+HH:MM", a timedelta or a fixed tzinfo) and the date system
 * ("1900", 1904, ...), as the text the command's options take.
 */
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace qtx::python {

// "+HH:MM" of a zone; "" for None. A str is passed on as it is, for the
// command's rules to judge. Throws TypeError or ValueError.
std::string zoneOf(pybind11::handle tz);

// "1900", "1904", "jdn" (or whatever else was given, for the command's
// rules to judge); an int as its digits. Throws TypeError.
std::string dateSystemOf(pybind11::handle dateSystem);

}  // namespace qtx::python
