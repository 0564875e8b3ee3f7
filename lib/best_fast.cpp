#include "best_fast.h"

#include <numeric>

namespace rationary {

namespace {

constexpr std::int64_t kLimit = std::int64_t{1} << 62;
constexpr std::int64_t kDenominatorLimit = std::int64_t{1} << 31;

}  // namespace

std::optional<SmallFraction> FastBest(std::int64_t m, std::int64_t n, std::int64_t maxDenominator)
{
#if defined(__SIZEOF_INT128__)
    using Wide = __int128;
    if (m < 0 || n < 1 || m >= kLimit || n >= kLimit || maxDenominator < 1 || maxDenominator >= kDenominatorLimit) {
        return std::nullopt;
    }
    // Every numerator below is at most about x * maxDenominator + 1.
    if (static_cast<Wide>(m) * maxDenominator / n >= kLimit) return std::nullopt;
    const std::int64_t divisor = std::gcd(m, n);
    m /= divisor;
    n /= divisor;
    if (n <= maxDenominator) return SmallFraction{m, n};
    // The algorithm of limit_denominator: the convergents p1/q1 while their
    // denominators fit, then the best semiconvergent (p0 + k p1)/(q0 + k q1)
    // against p1/q1.
    std::int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    std::int64_t a = m, b = n;
    for (;;) {
        const std::int64_t term = a / b;
        const Wide q2 = static_cast<Wide>(q0) + static_cast<Wide>(term) * q1;
        if (q2 > maxDenominator) break;
        const std::int64_t p2 = p0 + term * p1;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = static_cast<std::int64_t>(q2);
        const std::int64_t rest = a - term * b;
        a = b;
        b = rest;
    }
    const std::int64_t k = (maxDenominator - q0) / q1;
    const std::int64_t qk = q0 + k * q1;
    // p1/q1 lies b/(q1 n) from x, the two candidates 1/(q1 qk) apart: p1/q1
    // is at least as close when 2 b qk <= n.
    if (2 * static_cast<Wide>(b) * qk <= n) return SmallFraction{p1, q1};
    return SmallFraction{p0 + k * p1, qk};
#else
    static_cast<void>(m);
    static_cast<void>(n);
    static_cast<void>(maxDenominator);
    return std::nullopt;
#endif
}

std::optional<SmallFraction> ReadSmallNumber(std::string_view text)
{
    std::int64_t whole = 0;   // the digits read as one integer
    std::int64_t scale = 1;   // 10^(digits after the separator)
    std::int64_t below = -1;  // the denominator after a '/', once one is read
    bool separator = false;
    int digits = 0;
    int part = 0;  // digits of the current part
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 18) return std::nullopt;  // 10^18 < 2^62 keeps every step exact
            ++part;
            if (below >= 0) {
                below = below * 10 + (c - '0');
            } else {
                whole = whole * 10 + (c - '0');
                if (separator) scale *= 10;
            }
        } else if ((c == '.' || c == ',') && !separator && below < 0 && part > 0) {
            separator = true;
            part = 0;
        } else if (c == '/' && !separator && below < 0 && part > 0) {
            below = 0;
            part = 0;
        } else {
            return std::nullopt;
        }
    }
    if (part == 0 && !(separator && below < 0 && digits > 0)) return std::nullopt;
    const std::int64_t denominator = below >= 0 ? below : scale;
    if (denominator == 0) return std::nullopt;
    const std::int64_t divisor = std::gcd(whole, denominator);
    return SmallFraction{whole / divisor, denominator / divisor};
}

}  // namespace rationary
