// The strict number check: the window's entry texts that read the same
// however they are read.
#pragma once

#include <optional>
#include <string>

#include "input.h"

namespace rationary::cli {

// Why a text is not a number in strict mode (digits with at most one '.' or
// ',', at least one digit, at most kReadLimit characters), or nothing when
// it is one.
std::optional<std::string> StrictRefusal(const InputText& text);

}  // namespace rationary::cli
