// The queries on arrays: every element answered as the scalar call answers
// it, without the GIL, on one thread or several.
#pragma once

#include <pybind11/pybind11.h>

namespace rationary::python {

// Adds _solve to the module (rationary/_arrays.py calls it).
void DefineArrays(pybind11::module_& m);

}  // namespace rationary::python
