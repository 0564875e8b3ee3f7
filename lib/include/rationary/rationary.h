// librationary: the fractions that best approximate a number, as the
// Rationary window lists them, and the exact queries of rationary-cli.
//
//   #include <rationary/rationary.h>
//   for (const rationary::Row& row : rationary::Hurwitz("3.14159").rows)
//       std::cout << row.fraction << '\t' << row.ratio << '\t' << row.value << '\n';
//
// The headers are C++17 (and any later standard); the library itself is
// built as C++20. Link with pkg-config (pkg-config --cflags --libs rationary) or CMake
// (find_package(Rationary) and the target Rationary::rationary).
#pragma once

#include "rationary/exact.h"
#include "rationary/hurwitz.h"
#include "rationary/version.h"
