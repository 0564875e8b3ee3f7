// The engine's line texts with a decimal separator of the caller's choosing,
// without the process-wide DecimalSeparator.
#pragma once

#include <array>
#include <string>

#include "engine/lines.h"

namespace rationary {

std::array<std::string, 3> HitLinesWithSeparator(const Hit& hit, const Extended& x, char separator);
std::string RealTextWithSeparator(double value, char separator);

}  // namespace rationary
