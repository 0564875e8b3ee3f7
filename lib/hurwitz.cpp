/*
 * Serves the floating-point side of the window's list. Hurwitz parses the target into an Extended
 * and runs FindHits, turning each hit into a row: three formatted lines and the count of agreeing
 * decimals. LineTexts rebuilds one fraction's lines by repeating the search step's operations in
 * the same order, so its text matches a hit's.
 */
#include "rationary/hurwitz.h"

#include <stdexcept>

#include "engine/fast_search.h"
#include "engine/lines.h"
#include "engine/plain_number.h"
#include "engine/render.h"
#include "engine/target.h"
#include "engine/walk.h"

namespace rationary {

Answer Hurwitz(std::string_view text, char separator)
{
    Answer answer;
    const Extended x = ParseTarget(text);
    try {
        FindHits(x, [&](const Hit& hit) {
            auto lines = FormatHitLines(hit, x, separator);
            answer.rows.push_back(Row{hit.p, hit.q, std::move(lines[0]), std::move(lines[1]), std::move(lines[2]),
                                      CountAgreeingDecimals(x, hit.c)});
        });
    } catch (const std::overflow_error& error) {
        // Rows found before the overflow are kept, and the error text is stored instead of being
        // thrown.
        answer.error = error.what();
    }
    return answer;
}

std::array<std::string, 3> LineTexts(std::int64_t p, std::int32_t q, std::string_view text, char separator)
{
    if (q < 1) throw std::invalid_argument("the denominator must be 1 or more");
    const Extended x = ParseTarget(text);
    // The operations of the search's step, in its order.
    const Extended denominator = q;
    const Extended c = static_cast<Extended>(p) / denominator;
    const Extended e = Abs(c - x);
    // The Hit's last field is the error divided by HurwitzBound / q², computed in Extended before
    // being converted.
    const Extended bound = HurwitzBound / (denominator * denominator);
    return FormatHitLines(Hit{p, q, c, ToFloat(e / bound)}, x, separator);
}

// The full text length is passed as the limit.
std::optional<std::string> PlainNumberRefusal(std::string_view text) { return PlainTextRefusal(text, text.size()); }

std::string RealText(double value, char separator) { return FloatToStr(value, separator); }

}  // namespace rationary
