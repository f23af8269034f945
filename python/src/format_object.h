/*
 * qtxfmt.Format: a format code compiled once with its options, formatting
 * single values, many values (an iterable or an array through the buffer
 * protocol, with the GIL released) and telling a value's colour.
 */
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>

#include "python/src/compiled_code.h"

namespace qtx::python {

class Format {
  public:
    // tz: None, "+HH:MM", a datetime.timedelta or a fixed datetime.tzinfo;
    // rules: "display" or "library".
    Format(std::string code, std::string locale, pybind11::object dateSystem, bool iso,
           pybind11::object tz, std::string rules = "display");

    std::string format(pybind11::handle value) const;
    // threads: 0 for as many as suit the count and the machine.
    pybind11::list formatMany(pybind11::handle values, std::size_t threads) const;
    pybind11::object colour(pybind11::handle value) const;
    std::string items() const { return code_->describe(); }

    const std::string &code() const { return code_->code(); }
    const CodeOptions &options() const { return code_->options(); }
    // The zone as given ("" for None), for the repr and pickling.
    pybind11::object tz() const;
    std::string repr() const;

    pybind11::tuple state() const;
    static Format fromState(const pybind11::tuple &state);

  private:
    std::shared_ptr<CompiledCode> code_;
};

}  // namespace qtx::python
