// Fuzz check of the fraction engine.
//
// The input bytes are the text of the number entry: they go to ParseTargetText
// as a NUL-terminated text, so an embedded NUL ends the number just as it ends
// a C string. A search then runs with three sinks of its own and a pump that
// requests a cancel after a bounded number of denominators, and every line it
// listed is checked against what the search promises. Any violation prints what
// went wrong on stderr and aborts, which the fuzzer records as a crash and the
// corpus replay reports as a failed test.
// The fast search then runs on the same target and must list exactly the lines
// the walk listed (for every denominator the walk reached when it was cancelled).
//
// How many denominators a run may walk:
//  - when at least two bytes follow the first NUL, those two bytes (little
//    endian) choose it: 0xFFFF asks for the whole walk of 99,999 denominators
//    (for texts of at most 64 bytes), anything else v for 1 + v % 4096;
//  - otherwise a hash of all the bytes chooses 1 .. 4096, and one short text
//    in sixteen gets the whole walk.
// The bytes after the NUL never reach the parser, so a seed can pin its own
// walk length without changing its target.

#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/fast_search.h"
#include "engine/lines.h"
#include "engine/search.h"
#include "engine/target.h"
#include "vector_sink.h"

namespace {

constexpr std::int32_t kLastDenominator = 99999;
constexpr std::uint32_t kShortWalkMax = 4096;
constexpr std::size_t kFullWalkTextMax = 64;
// The double nearest 1/sqrt(5); as an extended real this is the search's bound.
constexpr long double kHurwitzBound = 0.4472135954999579;
// 2^63 - 1, exact in long double: the product from which n + 1 no longer fits.
constexpr long double kNumeratorLimit = 9223372036854775807.0L;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "engine fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void Expect(bool condition, const std::string& what)
{
    if (!condition) Fail(what);
}

std::uint64_t Fnv1a(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::int32_t WalkLength(const std::uint8_t* data, std::size_t size, std::size_t textLength)
{
    const std::size_t trailer = textLength + 1;  // first byte after the NUL
    if (textLength < size && size - trailer >= 2) {
        const std::uint32_t v = data[trailer] | (static_cast<std::uint32_t>(data[trailer + 1]) << 8);
        if (v == 0xFFFF && textLength <= kFullWalkTextMax) return kLastDenominator;
        return static_cast<std::int32_t>(1 + v % kShortWalkMax);
    }
    const std::uint64_t hash = Fnv1a(data, size);
    if (textLength <= kFullWalkTextMax && (hash >> 32) % 16 == 0) return kLastDenominator;
    return static_cast<std::int32_t>(1 + hash % kShortWalkMax);
}

// Euclid on magnitudes, written apart from the engine's own.
std::uint64_t Gcd(std::uint64_t a, std::uint64_t b)
{
    while (b != 0) {
        const std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// A plain decimal integer: digits only, no sign, no leading zero except "0".
bool ParseDecimal(std::string_view text, std::int64_t& value)
{
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    for (const char ch : text)
        if (ch < '0' || ch > '9') return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

bool ParseReal(std::string_view text, double& value)
{
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool Close(double shown, double exact)
{
    // 15 significant digits: within half a unit of the 15th digit.
    return std::fabs(shown - exact) <= 1e-14 * std::fabs(exact);
}

// The agreeing-decimals count, from the C library's "%.18Lf" rendering.
std::int32_t AgreeingDecimals(long double x, long double c)
{
    char first[64];
    char second[64];
    std::snprintf(first, sizeof first, "%.18Lf", x - std::trunc(x));
    std::snprintf(second, sizeof second, "%.18Lf", c - std::trunc(c));
    std::int32_t count = 0;
    for (std::size_t i = 2; first[i] != '\0' && first[i] == second[i]; ++i) ++count;
    return count;
}

std::string Row(std::size_t i, const std::string& fraction, const std::string& ratio, const std::string& value)
{
    return "line " + std::to_string(i) + " [" + fraction + "] [" + ratio + "] [" + value + "]";
}

struct Outcome {
    bool overflowed = false;
    std::string error;
    std::int32_t pumps = 0;
};

void CheckLines(const VectorSink& fractions, const VectorSink& ratios, const VectorSink& values, const Outcome& outcome,
                std::int32_t walk)
{
    const long double x = rationary::TargetValue;
    Expect(fractions.lines.size() == ratios.lines.size() && ratios.lines.size() == values.lines.size(),
           "the lists differ in length: " + std::to_string(fractions.lines.size()) + " fractions, " +
               std::to_string(ratios.lines.size()) + " ratios, " + std::to_string(values.lines.size()) + " values");

    std::int64_t previousQ = 0;
    bool exactSeen = false;
    for (std::size_t i = 0; i < fractions.lines.size(); ++i) {
        const std::string& fraction = fractions.lines[i];
        const std::string& ratio = ratios.lines[i];
        const std::string& value = values.lines[i];
        const std::string row = Row(i, fraction, ratio, value);

        Expect(!exactSeen, "a line follows the exact hit: " + row);

        const std::size_t slash = fraction.find(" / ");
        std::int64_t p = 0;
        std::int64_t q = 0;
        Expect(slash != std::string::npos && ParseDecimal(std::string_view(fraction).substr(0, slash), p) &&
                   ParseDecimal(std::string_view(fraction).substr(slash + 3), q),
               "the fraction line is not \"p / q\": " + row);
        Expect(p >= 0, "negative numerator: " + row);
        Expect(q >= 1 && q <= kLastDenominator, "denominator out of range: " + row);
        Expect(q > previousQ, "denominators do not increase: " + row);
        Expect(q <= outcome.pumps, "denominator beyond the pump calls made: " + row);
        previousQ = q;
        Expect(Gcd(static_cast<std::uint64_t>(p), static_cast<std::uint64_t>(q)) == 1, "not in lowest terms: " + row);

        const long double qe = static_cast<long double>(q);
        const long double c = static_cast<long double>(p) / qe;
        const long double e = std::fabs(c - x);
        const long double bound = kHurwitzBound / (qe * qe);
        Expect(e < bound, "outside the Hurwitz bound: " + row);

        Expect(ratio.rfind("E/M=", 0) == 0, "the ratio line lacks \"E/M=\": " + row);
        double shownRatio = 0;
        Expect(ParseReal(std::string_view(ratio).substr(4), shownRatio), "the ratio is not a number: " + row);
        const float r = static_cast<float>(e / bound);
        Expect(shownRatio >= 0 && shownRatio <= 1 && Close(shownRatio, static_cast<double>(r)),
               "the ratio does not match the error: " + row);

        const bool exactLine = EndsWith(value, " ( = )");
        Expect(exactLine || EndsWith(value, " zc)"), "the value line ends in neither \" ( = )\" nor \" zc)\": " + row);
        Expect(exactLine == (c == x), exactLine ? "marked exact but differs from the target: " + row
                                                : "equals the target but is not marked exact: " + row);
        std::string_view shownValueText = value;
        if (exactLine) {
            shownValueText.remove_suffix(6);
            Expect(ratio == "E/M=0", "an exact hit with a nonzero ratio: " + row);
        } else {
            const std::size_t open = value.rfind(" (");
            std::int64_t count = -1;
            Expect(open != std::string::npos &&
                       ParseDecimal(std::string_view(value).substr(open + 2, value.size() - open - 6), count),
                   "the value line has no agreeing-decimals count: " + row);
            Expect(count >= 0 && count <= 18 && count == AgreeingDecimals(x, c),
                   "wrong agreeing-decimals count: " + row);
            shownValueText = std::string_view(value).substr(0, open);
        }
        double shownValue = 0;
        Expect(ParseReal(shownValueText, shownValue) && Close(shownValue, static_cast<double>(c)),
               "the value does not match p / q: " + row);
        exactSeen = exactLine;
    }

    // How the search ended must fit what it listed.
    if (outcome.overflowed) {
        Expect(!(static_cast<long double>(outcome.pumps) * x < kNumeratorLimit),
               "overflow reported at denominator " + std::to_string(outcome.pumps) + " although n + 1 still fits");
        Expect(!exactSeen, "overflow reported after an exact hit");
    } else if (exactSeen) {
        Expect(previousQ == outcome.pumps, "the search went on after the exact hit");
    } else {
        const std::int32_t expected = walk < kLastDenominator ? walk + 1 : kLastDenominator;
        Expect(outcome.pumps == expected, "the search ended after " + std::to_string(outcome.pumps) +
                                              " denominators instead of " + std::to_string(expected));
        Expect(rationary::CancelRequested == (walk < kLastDenominator), "the cancel flag does not fit the walk");
    }
}

// The denominator that a too-large message names.
std::int64_t StoppedAt(const std::string& message)
{
    const std::size_t space = message.rfind(' ');
    std::int64_t q = -1;
    if (space != std::string::npos && EndsWith(message, "."))
        ParseDecimal(std::string_view(message).substr(space + 1, message.size() - space - 2), q);
    return q;
}

// The fast search must list exactly what the walk listed, bit for bit in its
// texts: everything when the walk ran to its own end, and every denominator the
// walk reached when it was cancelled early.
void CheckFastSearch(const VectorSink& fractions, const VectorSink& ratios, const VectorSink& values,
                     const Outcome& outcome, std::int32_t walk)
{
    struct FastRow {
        std::int32_t q;
        std::array<std::string, 3> lines;
    };
    std::vector<FastRow> rows;
    std::string error;
    try {
        rationary::FindHits([&rows](const rationary::Hit& hit) {
            rows.push_back({hit.q, rationary::FormatHitLines(hit, rationary::TargetValue)});
        });
    } catch (const std::overflow_error& e) {
        error = e.what();
    } catch (...) {
        Fail("the fast search threw something other than the too-large error");
    }
    const bool cancelled = !outcome.overflowed && rationary::CancelRequested && walk < kLastDenominator;
    std::size_t compared = 0;
    for (const FastRow& row : rows) {
        if (cancelled && row.q > walk) break;
        Expect(compared < fractions.lines.size(),
               "the fast search lists more: " + Row(compared, row.lines[0], row.lines[1], row.lines[2]));
        Expect(row.lines[0] == fractions.lines[compared] && row.lines[1] == ratios.lines[compared] &&
                   row.lines[2] == values.lines[compared],
               "the fast search lists another line: " + Row(compared, row.lines[0], row.lines[1], row.lines[2]) +
                   " where the walk lists " +
                   Row(compared, fractions.lines[compared], ratios.lines[compared], values.lines[compared]));
        ++compared;
    }
    Expect(compared == fractions.lines.size(),
           "the fast search lists fewer lines than the walk: " + std::to_string(compared) + " of " +
               std::to_string(fractions.lines.size()));
    if (cancelled) {
        Expect(error.empty() || StoppedAt(error) > walk,
               "the fast search stopped too large where the walk did not: " + error);
    } else {
        Expect(error == outcome.error,
               "the searches end differently: walk \"" + outcome.error + "\", fast \"" + error + "\"");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t textLength = std::strlen(bytes.c_str());
    const std::int32_t walk = WalkLength(data, size, textLength);

    rationary::ParseTargetText(bytes);

    VectorSink fractions;
    VectorSink ratios;
    VectorSink values;
    Outcome outcome;
    const rationary::PumpEvents pump = [&outcome, walk] {
        ++outcome.pumps;
        if (outcome.pumps > walk) rationary::CancelRequested = true;
    };
    try {
        rationary::SearchFractions(fractions, ratios, values, pump);
    } catch (const std::overflow_error& error) {
        if (std::strstr(error.what(), "too large") == nullptr)
            Fail(std::string("an overflow error without \"too large\": ") + error.what());
        outcome.overflowed = true;
        outcome.error = error.what();
    } catch (const std::exception& error) {
        Fail(std::string("unexpected exception: ") + error.what());
    } catch (...) {
        Fail("unexpected exception of unknown type");
    }
    CheckLines(fractions, ratios, values, outcome, walk);
    CheckFastSearch(fractions, ratios, values, outcome, walk);
    return 0;
}
