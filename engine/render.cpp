#include "render.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

#include "extended_bits.h"

namespace rationary {

char DecimalSeparator = '.';

namespace render_detail {

namespace {

// 10^k for k = 0 .. 38 (10^38 < 2^127), exact.
constexpr int kMaxFastPower = 38;
constexpr std::array<Wide, kMaxFastPower + 1> kPowersOfTen = [] {
    std::array<Wide, kMaxFastPower + 1> powers{};
    powers[0] = {0, 1};
    for (int k = 1; k <= kMaxFastPower; ++k) {
        const Wide low = Multiply(powers[k - 1].low, 10);
        powers[k] = {powers[k - 1].high * 10 + low.high, low.low};
    }
    return powers;
}();

constexpr std::uint64_t kLowest15 = 100000000000000ull;  // 10^14
constexpr std::uint64_t kBeyond15 = 10 * kLowest15;      // 10^15

// Rounds the digits 0.d1d2...dn x 10^exponent (d1 != 0, n <= 17 kept,
// `rest` for any nonzero digit beyond them) to 15 digits, ties to even.
Significant RoundDigits(const unsigned char* digits, int count, bool rest, int exponent)
{
    std::uint64_t n = 0;
    for (int i = 0; i < 15; ++i) n = n * 10 + (i < count ? digits[i] : 0);
    const int next = count > 15 ? digits[15] : 0;
    const bool beyond = rest || (count > 16 && digits[16] != 0);
    if (next > 5 || (next == 5 && (beyond || (n & 1) != 0))) ++n;
    if (n == kBeyond15) {
        n = kLowest15;
        ++exponent;
    }
    return {n, exponent};
}

// An unsigned integer of up to kLimbs 32-bit words, least significant first,
// on the stack: wide enough for every extended value, m * 2^16320 as an
// integer and m * 10^9 / 2^16445 as a fraction.
constexpr int kLimbs = 520;
using Limbs = std::array<std::uint32_t, kLimbs>;

// The digits of the value, pushed one at a time: the first 17 significant
// ones kept, whether any later one is nonzero noted, and leading zeros of a
// fraction counted into the exponent.
struct DigitCollector {
    unsigned char digits[17];
    int count = 0;
    bool rest = false;
    int exponent = 0;
    void Push(unsigned digit)
    {
        if (count == 0 && digit == 0) {
            --exponent;
        } else if (count < 17) {
            digits[count++] = static_cast<unsigned char>(digit);
        } else if (digit != 0) {
            rest = true;
        }
    }
    void PushChunk(std::uint32_t chunk, int width)  // width digits, leading zeros included
    {
        char text[9];
        for (int i = width - 1; i >= 0; --i) {
            text[i] = static_cast<char>(chunk % 10);
            chunk /= 10;
        }
        for (int i = 0; i < width; ++i) Push(static_cast<unsigned>(text[i]));
    }
};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly Count digits of value < 10^Count, leading zeros included: pairs
// from the right, pieces of eight in 32-bit arithmetic, all of it unrolled.
template <int Count>
inline void WriteDigits(char* out, std::uint64_t value)
{
    if constexpr (Count > 8) {
        WriteDigits<Count - 8>(out, value / 100000000);
        WriteDigits<8>(out + Count - 8, value % 100000000);
    } else {
        auto n = static_cast<std::uint32_t>(value);
        if constexpr (Count == 8) {
            // Two halves side by side.
            const std::uint32_t high = n / 10000, low = n % 10000;
            std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
            std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
            std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
            std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
        } else if constexpr (Count > 4) {
            // The last four apart from the rest, both halves at once.
            WriteDigits<Count - 4>(out, n / 10000);
            WriteDigits<4>(out + Count - 4, n % 10000);
        } else {
            for (int i = Count; i >= 2; i -= 2) {
                std::memcpy(out + i - 2, kDigitPairs + 2 * (n % 100), 2);
                n /= 100;
            }
            if constexpr (Count % 2 != 0) out[0] = static_cast<char>('0' + n);
        }
    }
}

template <int... Counts>
char* WriteDigitsOf(char* out, std::uint64_t value, int count, std::integer_sequence<int, Counts...>)
{
    // The one instance for count, found by a fold over 1 .. 19.
    static_cast<void>(((count == Counts + 1 ? (WriteDigits<Counts + 1>(out, value), true) : false) || ...));
    return out + count;
}

}  // namespace

char* WriteFixedDigits(char* out, std::uint64_t value, int count)
{
    return WriteDigitsOf(out, value, count, std::make_integer_sequence<int, 19>{});
}

Significant SignificantDigitsExact(std::uint64_t m, int e)
{
    Limbs limbs{};
    DigitCollector collector;
    if (e >= 0) {
        // An integer: m * 2^e in words, then its decimal digits nine at a
        // time, the last nine first.
        const int word = e / 32, bit = e % 32;
        limbs[word] = static_cast<std::uint32_t>(m << bit);
        limbs[word + 1] = static_cast<std::uint32_t>((m << bit) >> 32);
        limbs[word + 2] = bit == 0 ? 0 : static_cast<std::uint32_t>(m >> (64 - bit));
        int size = word + 3;
        std::array<std::uint32_t, kLimbs + kLimbs / 8> chunks{};
        int chunkCount = 0;
        while (size > 0 && limbs[size - 1] == 0) --size;
        while (size > 0) {
            std::uint64_t remainder = 0;
            for (int i = size - 1; i >= 0; --i) {
                const std::uint64_t current = (remainder << 32) | limbs[i];
                limbs[i] = static_cast<std::uint32_t>(current / 1000000000u);
                remainder = current % 1000000000u;
            }
            chunks[chunkCount++] = static_cast<std::uint32_t>(remainder);
            while (size > 0 && limbs[size - 1] == 0) --size;
        }
        int leading = 1;
        for (std::uint32_t top = chunks[chunkCount - 1]; top >= 10; top /= 10) ++leading;
        collector.PushChunk(chunks[chunkCount - 1], leading);
        for (int i = chunkCount - 2; i >= 0; --i) collector.PushChunk(chunks[i], 9);
        collector.exponent = leading + 9 * (chunkCount - 1);
        return RoundDigits(collector.digits, collector.count, collector.rest, collector.exponent);
    }

    // m / 2^s: the integer part, then the fraction's digits nine at a time
    // (times 10^9, the part above 2^s is the next nine).
    const int s = -e;
    const std::uint64_t whole = s < 64 ? m >> s : 0;
    const std::uint64_t fraction = s < 64 ? m & ((std::uint64_t{1} << s) - 1) : m;
    if (whole != 0) {
        char text[24];
        const char* end = std::to_chars(text, text + sizeof text, whole).ptr;
        for (const char* p = text; p != end; ++p) collector.Push(static_cast<unsigned>(*p - '0'));
        collector.exponent = static_cast<int>(end - text);
    }
    limbs[0] = static_cast<std::uint32_t>(fraction);
    limbs[1] = static_cast<std::uint32_t>(fraction >> 32);
    const int word = s / 32, bit = s % 32;
    const int top = word + 1;  // the words that can be nonzero after a multiplication
    bool nonzero = fraction != 0;
    while (nonzero && collector.count < 17) {
        std::uint64_t carry = 0;
        for (int i = 0; i <= top; ++i) {
            const std::uint64_t current = static_cast<std::uint64_t>(limbs[i]) * 1000000000u + carry;
            limbs[i] = static_cast<std::uint32_t>(current);
            carry = current >> 32;
        }
        const std::uint64_t above = (static_cast<std::uint64_t>(limbs[word + 1]) << 32) | limbs[word];
        collector.PushChunk(static_cast<std::uint32_t>(above >> bit), 9);
        limbs[word] &= bit == 0 ? 0u : (std::uint32_t{1} << bit) - 1;
        limbs[word + 1] = 0;
        nonzero = false;
        for (int i = 0; i <= word && !nonzero; ++i) nonzero = limbs[i] != 0;
    }
    return RoundDigits(collector.digits, collector.count, collector.rest || nonzero, collector.exponent);
}

Significant SignificantDigits(std::uint64_t m, int e)
{
    // m * 2^e * 10^k for the k that brings it to 15 digits, in three words,
    // where 10^k fits two (k <= 38) and the value has a fraction (e < 0):
    // every value the result lines show from about 1e-23 to 1e15.
    const int log2 = std::bit_width(m) - 1 + e;  // 2^log2 <= value < 2^(log2 + 1)
    int exponent = ((log2 * 78913) >> 18) + 1;   // floor(log2 * log10(2)) + 1, or one less
    if (e < 0 && log2 > -256 && log2 < 128) {    // (where that estimate is exact)
        const int s = -e;
        for (int k = 15 - exponent; k >= 0 && k <= kMaxFastPower && s < 192; --k, ++exponent) {
            if (k <= 19 && m < (std::uint64_t{1} << 53)) {
                // A double's significand times 10^k < 2^64: one product,
                // below 2^117.
                // (s >= 128 leaves below 2^117 / 2^128: cannot be, the
                // estimate keeps n >= 10^14.)
                const Shifted shifted =
                    s < 128 ? ShiftRightRounding(Multiply(m, kPowersOfTen[k].low), s) : Shifted{0, false};
                std::uint64_t n = shifted.quotient;
                if (n >= kBeyond15) continue;  // the estimate was one too low
                if (shifted.roundUp) ++n;
                if (n == kBeyond15) return {kLowest15, exponent + 1};
                return {n, exponent};
            }
            const Wide low = Multiply(m, kPowersOfTen[k].low);
            const Wide high = Multiply(m, kPowersOfTen[k].high);
            std::uint64_t words[4] = {low.low, low.high + high.low, high.high, 0};
            words[2] += words[1] < low.high ? 1 : 0;
            const int word = s / 64, bit = s % 64;
            const std::uint64_t n = bit == 0 ? words[word] : (words[word] >> bit) | (words[word + 1] << (64 - bit));
            if (n >= kBeyond15) continue;  // the estimate was one too low
            // The bits below 2^s decide the rounding: the one just below, and
            // whether any further one is set.
            const int roundWord = (s - 1) / 64, roundBit = (s - 1) % 64;
            const bool half = ((words[roundWord] >> roundBit) & 1) != 0;
            bool below = (words[roundWord] & ((std::uint64_t{1} << roundBit) - 1)) != 0;
            for (int i = 0; i < roundWord; ++i) below = below || words[i] != 0;
            std::uint64_t digits = n;
            if (half && (below || (digits & 1) != 0)) ++digits;
            if (digits == kBeyond15) return {kLowest15, exponent + 1};
            return {digits, exponent};
        }
    }
    return SignificantDigitsExact(m, e);
}

}  // namespace render_detail

namespace {

using render_detail::Significant;

char* Copy(char* out, const char* text)
{
    while (*text != '\0') *out++ = *text++;
    return out;
}

// n < 10^8 as its eight digits' values, one a byte, the first in the lowest
// byte: the two halves, then the quarters, then the digits split in every
// lane at once (x / 100 as x * 10486 >> 20 for x < 10^4, x / 10 as
// x * 103 >> 10 for x < 100; no lane's product reaches the next lane).
constexpr std::uint64_t EightDigitValues(std::uint32_t n)
{
    std::uint64_t x = n / 10000 | (static_cast<std::uint64_t>(n % 10000) << 32);
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Full;
    x = hundreds | ((x - hundreds * 100) << 16);
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Full;
    return tens | ((x - tens * 10) << 8);
}

constexpr std::uint64_t kZeros = 0x3030303030303030ull;

// Eight characters, the first in the lowest byte, stored at out, the first
// first, whatever the byte order.
inline void StoreChars(char* out, std::uint64_t chars)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &chars, sizeof chars);
    } else {
        for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((chars >> (8 * i)) & 0xFF);
    }
}

// Eight digit values, the first in the lowest byte, as the characters at out.
inline void StoreDigits(char* out, std::uint64_t values) { StoreChars(out, values | kZeros); }

// The sixteen characters of first and second (the first in the lowest byte
// of first) stored at out with the separator after the first E
// (1 <= E <= 15), those after it one place on: the last one falls off. The
// moves are shifts of the two words, so no byte is read back from memory
// that was just written.
inline void StoreWithSeparator(char* out, std::uint64_t first, std::uint64_t second, int E, char separator)
{
    const auto mark = static_cast<std::uint64_t>(static_cast<unsigned char>(separator));
    if (E < 8) {
        const std::uint64_t kept = (std::uint64_t{1} << (8 * E)) - 1;
        StoreChars(out, (first & kept) | (mark << (8 * E)) | ((first & ~kept) << 8));
        StoreChars(out + 8, (second << 8) | (first >> 56));
        return;
    }
    const std::uint64_t kept = (std::uint64_t{1} << (8 * (E - 8))) - 1;
    StoreChars(out, first);
    StoreChars(out + 8, (second & kept) | (mark << (8 * (E - 8))) | ((second & ~kept) << 8));
}

// Lays out 0.d1...d15 x 10^E by the general format's rule. The digits are
// written as two pieces of eight, d1..d8 and d9..d15 with a zero after them:
// the text ends where it should, and the bytes written past it (up to 32
// from the first digit) stay within kFloatTextSize.
[[gnu::always_inline]] inline char* WriteSignificant(char* out, bool negative, Significant value, char separator)
{
    const std::uint64_t high = EightDigitValues(static_cast<std::uint32_t>(value.digits / 10000000));
    const std::uint64_t low = EightDigitValues(static_cast<std::uint32_t>(value.digits % 10000000 * 10));
    // The digits less their trailing zeros: the highest zero bytes of the
    // pieces (d1 is not 0).
    const int k = low != 0 ? 16 - std::countl_zero(low) / 8 : 8 - std::countl_zero(high) / 8;
    const int E = value.exponent;
    *out = '-';
    out += negative ? 1 : 0;
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            std::memcpy(out, "0.000", 5);
            out[1] = separator;
            out += 2 - E;
            StoreDigits(out, high);
            StoreDigits(out + 8, low);
            return out + k;
        }
        // The digits with the separator after the first E, and zeros after
        // them up to the sixteenth: with k <= E the text ends before the
        // separator.
        StoreWithSeparator(out, high | kZeros, low | kZeros, E, separator);
        return out + (k <= E ? E : k + 1);
    }
    // d1, the separator, d2...: the digits one place on, then d1 put back.
    StoreDigits(out + 1, high);
    StoreDigits(out + 9, low);
    out[0] = out[1];
    out[1] = separator;
    out += k > 1 ? k + 1 : 1;
    *out++ = 'E';
    return std::to_chars(out, out + 8, E - 1).ptr;
}

// SignificantDigits(m, e) for a double's significand (m < 2^53) from 10^-4
// to 10^15, where m * 10^k (k <= 19) fits two words and the estimated
// exponent is right: the values the result lines show. False elsewhere.
inline bool DoubleSignificant(std::uint64_t m, int e, Significant& result)
{
    const int log2 = std::bit_width(m) - 1 + e;
    int exponent = ((log2 * 78913) >> 18) + 1;
    int k = 15 - exponent;
    const int s = -e;
    if (e >= 0 || k < 0 || k > 19 || s >= 128) return false;
    render_detail::Shifted shifted =
        render_detail::ShiftRightRounding(render_detail::Multiply(m, render_detail::kPowersOfTen[k].low), s);
    std::uint64_t n = shifted.quotient;
    if (n >= render_detail::kBeyond15) {
        // The estimate was one too low (a value from 10^j to the next power
        // of two): one power of ten less.
        if (k == 0) return false;
        --k;
        ++exponent;
        shifted = render_detail::ShiftRightRounding(render_detail::Multiply(m, render_detail::kPowersOfTen[k].low), s);
        n = shifted.quotient;
    }
    // Selected, not branched on: the rounding goes either way as often.
    n += static_cast<std::uint64_t>(shifted.roundUp);
    const bool carry = n == render_detail::kBeyond15;
    result = {carry ? render_detail::kLowest15 : n, exponent + static_cast<int>(carry)};
    return true;
}

}  // namespace

char* WriteIntToStr(char* out, std::int64_t value)
{
    if (value < 0 || value >= 100000000) return std::to_chars(out, out + kIntTextSize, value).ptr;
    // Below 10^8 (every denominator and count, most numerators): the length
    // first, then the pairs from the right, each length its own unrolled
    // piece.
    using render_detail::WriteDigits;
    const auto n = static_cast<std::uint32_t>(value);
    if (n < 100) {
        if (n < 10) {
            *out = static_cast<char>('0' + n);
            return out + 1;
        }
        std::memcpy(out, render_detail::kDigitPairs + 2 * n, 2);
        return out + 2;
    }
    if (n < 10000) {
        if (n < 1000) return WriteDigits<3>(out, n), out + 3;
        return WriteDigits<4>(out, n), out + 4;
    }
    if (n < 1000000) {
        if (n < 100000) return WriteDigits<5>(out, n), out + 5;
        return WriteDigits<6>(out, n), out + 6;
    }
    if (n < 10000000) return WriteDigits<7>(out, n), out + 7;
    return WriteDigits<8>(out, n), out + 8;
}

char* WriteDoubleToStr(char* out, double value, char separator)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7FF) return Copy(out, fraction != 0 ? "NAN" : negative ? "-INF" : "INF");
    if (field == 0 && fraction == 0) return Copy(out, "0");
    const std::uint64_t m = field == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = field == 0 ? -1074 : field - 1075;
    Significant digits;
    if (!DoubleSignificant(m, e, digits)) digits = render_detail::SignificantDigits(m, e);
    return WriteSignificant(out, negative, digits, separator);
}

char* WriteFloatToStr(char* out, Extended value, char separator)
{
    if (value == 0) return Copy(out, "0");
    if (value != value) return Copy(out, "NAN");
    const bool negative = value < 0;
    const auto [significand, exponent] = BitsOf(value);
    if (exponent == 16384) return Copy(out, negative ? "-INF" : "INF");
    if (significand == 0) return Copy(out, "0");  // a pseudo-zero, which no arithmetic makes
    // A zero exponent field (denormals) has the scale of the smallest normal.
    const int e = (exponent == -16383 ? -16382 : exponent) - 63;
    return WriteSignificant(out, negative, render_detail::SignificantDigits(significand, e), separator);
}

std::string IntToStr(std::int64_t value)
{
    char buffer[kIntTextSize];
    return std::string(buffer, WriteIntToStr(buffer, value));
}

std::string FloatToStr(Extended value) { return FloatToStr(value, DecimalSeparator); }

std::string FloatToStr(Extended value, char separator)
{
    char buffer[kFloatTextSize];
    return std::string(buffer, WriteFloatToStr(buffer, value, separator));
}

void AppendFloatToStr(std::string& out, Extended value) { AppendFloatToStr(out, value, DecimalSeparator); }

void AppendFloatToStr(std::string& out, Extended value, char separator)
{
    char buffer[kFloatTextSize];
    out.append(buffer, WriteFloatToStr(buffer, value, separator));
}

}  // namespace rationary
