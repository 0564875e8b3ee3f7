#include "lines_with_separator.h"

#include <algorithm>

#include "engine/render.h"

namespace rationary {

namespace {

// The engine renders with a full stop while the process-wide separator keeps
// its default; the only full stops of the texts are decimal separators.
void UseSeparator(std::string& text, char separator)
{
    if (separator != '.') std::replace(text.begin(), text.end(), '.', separator);
}

}  // namespace

std::array<std::string, 3> HitLinesWithSeparator(const Hit& hit, const Extended& x, char separator)
{
    auto lines = FormatHitLines(hit, x);
    UseSeparator(lines[1], separator);
    UseSeparator(lines[2], separator);
    return lines;
}

std::string RealTextWithSeparator(double value, char separator)
{
    std::string text = FloatToStr(value);
    UseSeparator(text, separator);
    return text;
}

}  // namespace rationary
