#include "fast.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "describe_impl.h"
#include "queries_impl.h"

namespace rationary::exact {

namespace {

using Value = Word::Value;
using Unsigned = Word::UnsignedValue;

Unsigned Magnitude(const Word& a) { return static_cast<Unsigned>(a.value() < 0 ? -a.value() : a.value()); }

int TrailingZeros(Unsigned v)
{
    const auto low = static_cast<std::uint64_t>(v);
    if (low != 0) return std::countr_zero(low);
    if constexpr (sizeof(Unsigned) > sizeof(std::uint64_t)) {
        return 64 + std::countr_zero(static_cast<std::uint64_t>(v >> 32 >> 32));
    }
    return 64;
}

// Binary gcd, on 64 bits as soon as both fit.
Unsigned BinaryGcd(Unsigned x, Unsigned y)
{
    if (x == 0) return y;
    if (y == 0) return x;
    const int shift = std::min(TrailingZeros(x), TrailingZeros(y));
    x >>= TrailingZeros(x);
    for (;;) {
        y >>= TrailingZeros(y);
        if (x > y) std::swap(x, y);
        y -= x;
        if (y == 0) return x << shift;
        if (static_cast<std::uint64_t>(y) == y && static_cast<std::uint64_t>(x) == x) {
            std::uint64_t a = static_cast<std::uint64_t>(x);
            std::uint64_t b = static_cast<std::uint64_t>(y);
            while (b != 0) {
                b >>= std::countr_zero(b);
                if (a > b) std::swap(a, b);
                b -= a;
            }
            return static_cast<Unsigned>(a) << shift;
        }
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The digits from text[pos] on into value (which they extend), or false
// when the value would not fit; *count gets how many digits there were.
bool ReadDigits(std::string_view text, std::size_t& pos, Value& value, std::size_t* count)
{
    const std::size_t start = pos;
    // Up to 18 digits on 64 bits, where no step can overflow, then checked.
    if (value == 0) {
        std::uint64_t small = 0;
        const std::size_t end = std::min(text.size(), pos + 18);
        while (pos < end && IsDigit(text[pos])) small = small * 10 + static_cast<unsigned>(text[pos++] - '0');
        value = static_cast<Value>(small);
    }
    while (pos < text.size() && IsDigit(text[pos])) {
        const int digit = text[pos] - '0';
        constexpr Value kSafe = (Word::kMax - 9) / 10;
        if (value > kSafe && value > (Word::kMax - digit) / 10) return false;
        value = value * 10 + digit;
        ++pos;
    }
    if (count) *count = pos - start;
    return true;
}

constexpr unsigned kMaxPower = Word::kMaxPowerOfTen;

Value TenToThe(unsigned n) { return Word::PowerOfTen(n).value(); }

constexpr auto kPowersOfFive = [] {
    std::array<Value, kMaxPower + 1> powers{};
    powers[0] = 1;
    for (unsigned i = 1; i <= kMaxPower; ++i) powers[i] = powers[i - 1] * 5;
    return powers;
}();

// m / 10^k in lowest terms, m >= 0, 1 <= k <= kMaxPower: the common
// factors are twos and fives alone, taken out without a gcd.
FastFraction DecimalFraction(Value m, unsigned k)
{
    if (m == 0) return FastFraction{0, 1};
    const int twos = std::min(TrailingZeros(static_cast<Unsigned>(m)), static_cast<int>(k));
    m >>= twos;
    unsigned fives = 0;
    if (static_cast<Value>(static_cast<std::uint64_t>(m)) == m) {
        auto small = static_cast<std::uint64_t>(m);
        while (fives < k && small % 5 == 0) {
            small /= 5;
            ++fives;
        }
        m = static_cast<Value>(small);
    } else {
        while (fives < k && m % 5 == 0) {
            m /= 5;
            ++fives;
        }
    }
    const Value q = kPowersOfFive[k - fives] << (k - static_cast<unsigned>(twos));  // 2^(k - twos) 5^(k - fives)
    return FastFraction{Word::FromValue(m), Word::FromValue(q)};
}

// DecimalFraction for m < 2^64 and k <= kMaxDigits of ReadPlainDecimal,
// on 64 bits: a factor 5 is found by the multiplication with its inverse
// modulo 2^64, which maps the multiples of 5 and them alone below 2^64 / 5.
FastFraction SmallDecimalFraction(std::uint64_t m, unsigned k)
{
    if (m == 0) return FastFraction{0, 1};
    const unsigned twos = std::min(static_cast<unsigned>(std::countr_zero(m)), k);
    m >>= twos;
    constexpr std::uint64_t kInverseOfFive = 0xCCCCCCCCCCCCCCCDULL;  // 5 * it = 1 modulo 2^64
    unsigned fives = 0;
    while (fives < k && m * kInverseOfFive <= UINT64_MAX / 5) {
        m *= kInverseOfFive;  // m / 5, exactly
        ++fives;
    }
    return FastFraction{Word::FromValue(static_cast<Value>(m)),
                        Word::FromValue(kPowersOfFive[k - fives] << (k - twos))};
}

}  // namespace

Word gcd(const Word& a, const Word& b)
{
    return Word::FromValue(static_cast<Value>(BinaryGcd(Magnitude(a), Magnitude(b))));
}

Word IntegerSquareRoot(const Word& a)
{
    if (a < 0) throw std::invalid_argument("square root of a negative number");
    // A floating-point estimate, then exact steps to floor(sqrt(a)).
    const auto value = static_cast<Unsigned>(a.value());
    auto root = static_cast<Unsigned>(std::sqrt(static_cast<long double>(value)));
    const auto squareAbove = [&](Unsigned r) {
        // r^2 > value, without overflow: r > value / r.
        return r != 0 && r > value / r;
    };
    while (squareAbove(root)) --root;
    while (!squareAbove(root + 1)) ++root;
    return Word::FromValue(static_cast<Value>(root));
}

namespace {

// Two digits a step from a table of the hundred pairs.
constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The four digits of v < 10^4, written backwards from end.
void WriteFourDigitsBackwards(char* end, std::uint32_t v)
{
    const auto high = static_cast<std::size_t>(v / 100) * 2;
    const auto low = static_cast<std::size_t>(v % 100) * 2;
    end[-1] = kPairs[low + 1];
    end[-2] = kPairs[low];
    end[-3] = kPairs[high + 1];
    end[-4] = kPairs[high];
}

// The digits of v, at least one, written backwards from end; returns where
// they start. Eight digits at a time as two independent runs of four, so
// that the divisions (multiplications) of a long value do not wait on one
// another.
char* WriteDigitsBackwards(char* end, std::uint64_t v)
{
    while (v >= 100000000) {
        const auto eight = static_cast<std::uint32_t>(v % 100000000);
        v /= 100000000;
        WriteFourDigitsBackwards(end, eight % 10000);
        WriteFourDigitsBackwards(end - 4, eight / 10000);
        end -= 8;
    }
    while (v >= 100) {
        const auto pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        *--end = kPairs[pair + 1];
        *--end = kPairs[pair];
    }
    if (v >= 10) {
        *--end = kPairs[v * 2 + 1];
        *--end = kPairs[v * 2];
    } else {
        *--end = static_cast<char>('0' + v);
    }
    return end;
}

int DigitCount(std::uint64_t v)
{
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, 20> powers{};  // 10^i, but 0 for i = 0: every value has a digit
        powers[1] = 10;
        for (std::size_t i = 2; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    // 1233 / 4096 is just above log10(2): the estimate from the bit length
    // is the count or one less.
    const int estimate = ((64 - std::countl_zero(v | 1)) * 1233) >> 12;
    return estimate + (v >= kPowers[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

}  // namespace

char* WriteDecimal(char* out, std::uint64_t a)
{
    char* end = out + DigitCount(a);
    WriteDigitsBackwards(end, a);
    return end;
}

char* WriteDecimal(char* out, const Word& a)
{
    if (a < 0) *out++ = '-';
    Unsigned v = Magnitude(a);
    if (static_cast<std::uint64_t>(v) == v) return WriteDecimal(out, static_cast<std::uint64_t>(v));
    // 19 digits at a time on 64 bits, the 128-bit division only between.
    constexpr std::uint64_t kChunk = 10000000000000000000ULL;  // 10^19
    char digits[48];
    char* start = digits + sizeof digits;
    while (v >= kChunk) {
        auto chunk = static_cast<std::uint64_t>(v % kChunk);
        v /= kChunk;
        char* chunkEnd = start;
        start = WriteDigitsBackwards(start, chunk);
        while (chunkEnd - start < 19) *--start = '0';
    }
    if (v != 0) start = WriteDigitsBackwards(start, static_cast<std::uint64_t>(v));
    const auto size = static_cast<std::size_t>(digits + sizeof digits - start);
    std::memcpy(out, start, size);
    return out + size;
}

std::string DecimalText(const Word& a)
{
    char text[48];
    return std::string(text, WriteDecimal(text, a));
}

namespace {

// The common form in one pass: an optional sign and digits with at most one
// '.' or ',', nothing else, and few enough digits that they fit 64 bits and
// their power of ten a Word; nothing for any other text.
std::optional<FastFraction> ReadPlainDecimal(std::string_view text)
{
    // Below 2^64, and below 2^63 with a 64-bit Word, whose powers of ten end at 10^18.
    constexpr int kMaxDigits = Word::kBits == 128 ? 19 : 18;
    const char* at = text.data();
    const char* const end = at + text.size();
    if (end - at > kMaxDigits + 2) return std::nullopt;
    bool negative = false;
    if (at != end && (*at == '-' || *at == '+')) negative = *at++ == '-';
    std::uint64_t digits = 0;
    const auto readDigits = [&] {
        const char* const start = at;
        for (unsigned digit = 0; at != end && (digit = static_cast<unsigned>(*at - '0')) < 10; ++at) {
            digits = digits * 10 + digit;
        }
        return static_cast<int>(at - start);
    };
    const int integerDigits = readDigits();
    int fractionDigits = 0;
    if (at != end && (*at == '.' || *at == ',')) {
        ++at;
        fractionDigits = readDigits();
    }
    const int count = integerDigits + fractionDigits;
    if (at != end || count == 0 || count > kMaxDigits) return std::nullopt;
    FastFraction value = fractionDigits == 0 ? FastFraction{Word::FromValue(static_cast<Value>(digits)), 1}
                                             : SmallDecimalFraction(digits, static_cast<unsigned>(fractionDigits));
    if (negative) value.p = -value.p;
    return value;
}

}  // namespace

std::optional<FastFraction> ReadFastNumber(std::string_view text)
{
    if (auto plain = ReadPlainDecimal(text)) return plain;
    if (text.size() > kMaxTextLength) return std::nullopt;
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    Value numerator = 0;
    std::size_t integerDigits = 0;
    if (!ReadDigits(text, pos, numerator, &integerDigits)) return std::nullopt;
    Value denominator = 1;
    unsigned powerOfTen = 0;  // the denominator is 10^powerOfTen, when not 0
    // A fraction a/b, white space allowed around the slash.
    std::size_t afterSpace = pos;
    while (afterSpace < text.size() && IsSpace(text[afterSpace])) ++afterSpace;
    if (integerDigits > 0 && afterSpace < text.size() && text[afterSpace] == '/') {
        pos = afterSpace + 1;
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
        denominator = 0;
        std::size_t digits = 0;
        if (!ReadDigits(text, pos, denominator, &digits) || digits == 0 || denominator == 0) return std::nullopt;
    } else {
        std::size_t fractionDigits = 0;
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos;
            if (!ReadDigits(text, pos, numerator, &fractionDigits)) return std::nullopt;
            if (integerDigits == 0 && fractionDigits == 0) return std::nullopt;
        } else if (integerDigits == 0) {
            return std::nullopt;
        }
        long exponent = -static_cast<long>(fractionDigits);
        if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
            ++pos;
            bool negativeExponent = false;
            if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
                negativeExponent = text[pos] == '-';
                ++pos;
            }
            long written = 0;
            const std::size_t start = pos;
            while (pos < text.size() && IsDigit(text[pos])) {
                written = written * 10 + (text[pos] - '0');
                if (written > 2 * static_cast<long>(kMaxPower)) return std::nullopt;
                ++pos;
            }
            if (pos == start) return std::nullopt;
            exponent += negativeExponent ? -written : written;
        }
        if (exponent > 0) {
            if (numerator != 0) {
                if (exponent > static_cast<long>(kMaxPower)) return std::nullopt;
                Value scaled = 0;
                if (__builtin_mul_overflow(numerator, TenToThe(static_cast<unsigned>(exponent)), &scaled) ||
                    scaled > Word::kMax) {
                    return std::nullopt;
                }
                numerator = scaled;
            }
        } else if (exponent < 0) {
            if (-exponent > static_cast<long>(kMaxPower)) return std::nullopt;
            powerOfTen = static_cast<unsigned>(-exponent);
        }
    }
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    if (pos != text.size()) return std::nullopt;
    FastFraction value = powerOfTen ? DecimalFraction(numerator, powerOfTen)
                                    : MakeFraction(Word::FromValue(numerator), Word::FromValue(denominator));
    if (negative) value.p = -value.p;
    return value;
}

std::optional<Word> ToWord(const Integer& n)
{
    if (n == 0) return Word(0);
    if (msb(n < 0 ? Integer(-n) : n) >= static_cast<unsigned>(Word::kBits - 1)) return std::nullopt;
    const bool negative = n < 0;
    Integer rest = negative ? Integer(-n) : n;
    Unsigned value = 0;
    int shift = 0;
    while (rest != 0) {
        value |= static_cast<Unsigned>(static_cast<std::uint64_t>(rest & UINT64_MAX)) << shift;
        rest >>= 64;
        shift += 64;
    }
    const auto signedValue = static_cast<Value>(value);
    return Word::FromValue(negative ? -signedValue : signedValue);
}

std::optional<FastFraction> ToFast(const Fraction& a)
{
    const auto p = ToWord(a.p);
    const auto q = ToWord(a.q);
    if (!p || !q) return std::nullopt;
    return FastFraction{*p, *q};
}

Integer ToInteger(const Word& n)
{
    const Unsigned magnitude = Magnitude(n);
    Integer value = static_cast<std::uint64_t>(magnitude);
    if constexpr (sizeof(Unsigned) > sizeof(std::uint64_t)) {
        value |= Integer(static_cast<std::uint64_t>(magnitude >> 32 >> 32)) << 64;
    }
    return n < 0 ? Integer(-value) : value;
}

Fraction ToExact(const FastFraction& a) { return Fraction{ToInteger(a.p), ToInteger(a.q)}; }

std::optional<FastBounds> ToFast(const Bounds& bounds)
{
    FastBounds out;
    const auto maxDenominator = ToWord(bounds.maxDenominator);
    if (!maxDenominator) return std::nullopt;
    out.maxDenominator = *maxDenominator;
    if (bounds.maxNumerator) {
        out.maxNumerator = ToWord(*bounds.maxNumerator);
        if (!out.maxNumerator) return std::nullopt;
    }
    out.side = bounds.side;
    return out;
}

int Sign(const FastFraction& a) { return a.p.sign(); }

FastFraction Abs(FastFraction a)
{
    if (a.p < 0) a.p = -a.p;
    return a;
}

FastFraction Negate(FastFraction a)
{
    a.p = -a.p;
    return a;
}

int Compare(const FastFraction& a, const FastFraction& b)
{
    if (a.q == b.q) return a.p < b.p ? -1 : (a.p == b.p ? 0 : 1);
    const Word left = a.p * b.q;
    const Word right = b.p * a.q;
    return left < right ? -1 : (left == right ? 0 : 1);
}

FastFraction MakeFraction(Word p, Word q)
{
    if (q == 0) throw std::invalid_argument("denominator is zero");
    if (q < 0) {
        p = -p;
        q = -q;
    }
    const Word divisor = gcd(p, q);
    if (divisor > 1) {
        p /= divisor;
        q /= divisor;
    }
    return FastFraction{p, q};
}

FastFraction Add(const FastFraction& a, const FastFraction& b)
{
    return MakeFraction(a.p * b.q + b.p * a.q, a.q * b.q);
}

FastFraction Subtract(const FastFraction& a, const FastFraction& b)
{
    return MakeFraction(a.p * b.q - b.p * a.q, a.q * b.q);
}

FastFraction Multiply(const FastFraction& a, const FastFraction& b) { return MakeFraction(a.p * b.p, a.q * b.q); }

Word FloorDivide(const Word& a, const Word& b)
{
    Word quotient;
    Word remainder;
    divide_qr(a, b, quotient, remainder);
    if (remainder < 0) --quotient;
    return quotient;
}

FastTerms ContinuedFraction(const FastFraction& a)
{
    const bool negative = a.p < 0;
    Word n = negative ? -a.p : a.p;
    Word d = a.q;
    FastTerms terms;
    while (d != 0) {
        Word quotient;
        Word remainder;
        divide_qr(n, d, quotient, remainder);
        terms.push_back(negative ? -quotient : quotient);
        n = d;
        d = remainder;
    }
    return terms;
}

std::string ContinuedFractionText(const FastFraction& a)
{
    const FastTerms terms = ContinuedFraction(a);
    std::string out = "[";
    char digits[48];
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i == 1) out += "; ";
        if (i > 1) out += ", ";
        out.append(digits, WriteDecimal(digits, terms[i]));
    }
    return out + "]";
}

namespace {

FastList ListOf(generic::List<FastFraction> list) { return FastList{std::move(list.fractions), list.cut}; }

}  // namespace

namespace {

// p/q in plain 64-bit integers.
struct SmallFraction {
    std::int64_t p;
    std::int64_t q;
};

bool Fits64(const Word& a) { return a.value() >= -INT64_MAX && a.value() <= INT64_MAX; }

std::int64_t Clamped64(const Word& a) { return Fits64(a) ? static_cast<std::int64_t>(a.value()) : INT64_MAX; }

std::optional<FastFraction> Widened(const std::optional<SmallFraction>& a)
{
    if (!a) return std::nullopt;
    return FastFraction{a->p, a->q};
}

// Best on either side under q <= N alone, for x = y or -y with y's p and q
// in 64 bits, as BestOfBracket chooses. Its bracket l <= y <= u is a pair
// of Farey neighbours (u.p l.q - l.p u.q = 1), so the gap
// g_l = y.p l.q - l.p y.q of y - l = g_l / (l.q y.q) <= u - l = 1 / (l.q u.q)
// is at most y.q / u.q, and g_l u.q at most y.q; so are g_u and g_u l.q.
// The gaps are then exact modulo 2^64 from products that wrap, and the two
// distances g_l / (l.q y.q) and g_u / (u.q y.q) compare in 64 bits.
std::optional<FastFraction> BestOfSmall(const SmallFraction& y, bool negative, std::int64_t maxDenominator)
{
    const auto bracket = generic::BracketOf(y, maxDenominator, std::optional<std::int64_t>());
    const auto signedFraction = [&](const SmallFraction& a) { return FastFraction{negative ? -a.p : a.p, a.q}; };
    if (!bracket.lower || !bracket.upper) {
        const auto& side = bracket.lower ? bracket.lower : bracket.upper;
        if (!side) return std::nullopt;
        return signedFraction(*side);
    }
    const SmallFraction& l = *bracket.lower;
    const SmallFraction& u = *bracket.upper;
    if (l.p == u.p && l.q == u.q) return signedFraction(l);  // y itself
    const auto wrapped = [](std::int64_t a) { return static_cast<std::uint64_t>(a); };
    const std::uint64_t lowerGap = wrapped(y.p) * wrapped(l.q) - wrapped(l.p) * wrapped(y.q);
    const std::uint64_t upperGap = wrapped(u.p) * wrapped(y.q) - wrapped(y.p) * wrapped(u.q);
    const std::uint64_t lowerDistance = lowerGap * wrapped(u.q);  // both over l.q u.q y.q
    const std::uint64_t upperDistance = upperGap * wrapped(l.q);
    if (lowerDistance != upperDistance) return signedFraction(lowerDistance < upperDistance ? l : u);
    // A tie: the smaller denominator, then the smaller fraction, which is
    // u's mirror image for a negative x.
    if (l.q != u.q) return signedFraction(l.q < u.q ? l : u);
    return signedFraction(negative ? u : l);
}

}  // namespace

std::optional<FastFraction> FastBest(const FastFraction& x, const FastBounds& bounds)
{
    if (Fits64(x.p) && Fits64(x.q) && !bounds.maxNumerator && bounds.side == Side::Either) {
        const auto p = static_cast<std::int64_t>(x.p.value());
        return BestOfSmall(SmallFraction{p < 0 ? -p : p, static_cast<std::int64_t>(x.q.value())}, p < 0,
                           Clamped64(bounds.maxDenominator));
    }
    // With |x| in 64 bits, so is every value its bracket forms: each pair
    // and each product is a convergent of |x| or a fraction between two,
    // whose p and q are at most |x|'s. The bounds compare with those alone,
    // and divide only where they cut, so a bound past 64 bits acts as
    // 2^63 - 1 does. The choice between the two sides then takes Words.
    if (Fits64(x.p) && Fits64(x.q)) {
        const SmallFraction y{static_cast<std::int64_t>(Abs(x).p.value()), static_cast<std::int64_t>(x.q.value())};
        std::optional<std::int64_t> maxNumerator;
        if (bounds.maxNumerator) maxNumerator = Clamped64(*bounds.maxNumerator);
        const auto small = generic::BracketOf(y, Clamped64(bounds.maxDenominator), maxNumerator);
        return generic::BestOfBracket(x, generic::Bracket<FastFraction>{Widened(small.lower), Widened(small.upper)},
                                      bounds.side);
    }
    return generic::BestOf(x, bounds.maxDenominator, bounds.maxNumerator, bounds.side);
}

FastList FastBestAll(const FastFraction& x, const FastBounds& bounds)
{
    if (bounds.maxNumerator) throw std::invalid_argument("BestAll takes no bound on the numerator");
    return ListOf(generic::BestAllOf(x, bounds.maxDenominator, bounds.side));
}

FastList FastConvergents(const FastFraction& x, const FastBounds& bounds)
{
    return ListOf(generic::ConvergentsOf(x, bounds.maxDenominator, bounds.maxNumerator, bounds.side));
}

FastList FastSemiconvergents(const FastFraction& x, const FastBounds& bounds)
{
    return ListOf(generic::SemiconvergentsOf(x, bounds.maxDenominator, bounds.maxNumerator, bounds.side));
}

FastFraction FastSimplest(const FastFraction& x, const FastFraction& tolerance, Side side)
{
    return generic::SimplestOf(x, tolerance, side);
}

FastFraction FastGrid(const FastFraction& x, const Word& denominator, Side side)
{
    return generic::GridOf(x, denominator, side);
}

FastList FastHurwitzList(const FastFraction& x, const Word& maxDenominator)
{
    return ListOf(generic::HurwitzListOf(x, maxDenominator));
}

FastFraction FastAbsoluteTolerance(const Tolerance& tolerance, const FastFraction& x)
{
    const auto amount = ToFast(tolerance.amount);
    if (!amount) throw Overflow{};
    switch (tolerance.unit) {
        case Tolerance::Unit::Absolute: return *amount;
        case Tolerance::Unit::Percent: return Multiply(Multiply(*amount, Abs(x)), FastFraction{1, 100});
        case Tolerance::Unit::Ppm: return Multiply(Multiply(*amount, Abs(x)), FastFraction{1, 1000000});
    }
    return *amount;
}

namespace {

// The figures from a floating-point estimate, exactly as RoundedTextOf
// rounds them whenever the estimate decides it.
//
// The estimate r of a value v > 0 comes from exact integers by k
// correctly rounded operations (conversions to double included), so
// |r - v| <= ((1 + u)^k - 1) v with u = 2^-53. Scaling by 10^s takes two
// more: the power (the double nearest 10^s, 10^s itself up to s = 22) and
// the product or quotient. The callers have k <= 6, so the scaled estimate
// t of the scaled value w = v 10^s is within 9u w of it, and below 10^6 + 1
// where it matters: |t - w| < 10^-9. A margin of 10^-7 on every boundary
// the rounding looks at (10^5 and 10^6, where the exponent changes, and
// the halves, where the mantissa does) then leaves t and w on the same
// side of each: the mantissa and the exponent are those of w. Closer than
// that, the exact rounding decides (a value of 7 significant digits ending
// in 5, a tie for half to even, always lands there).
constexpr double kMargin = 1e-7;
constexpr int kMaxScale = Word::kBits == 128 ? 38 : 19;  // 10^kMaxScale fits Unsigned

// The doubles nearest 10^0 .. 10^kMaxScale: each power converted once from the
// exact integer, so correctly rounded.
constexpr auto kDoublePowers = [] {
    std::array<double, kMaxScale + 1> powers{};
    Unsigned power = 1;
    for (int i = 0; i <= kMaxScale; ++i) {
        powers[static_cast<std::size_t>(i)] = static_cast<double>(power);
        if (i < kMaxScale) power *= 10;
    }
    return powers;
}();

struct Rounded {
    std::uint64_t mantissa;  // 10^5 <= mantissa < 10^6
    long exponent;
};

// r 10^shift, |shift| <= kMaxScale, by one correctly rounded operation.
double Scaled(double r, long shift)
{
    return shift >= 0 ? r * kDoublePowers[static_cast<std::size_t>(shift)]
                      : r / kDoublePowers[static_cast<std::size_t>(-shift)];
}

// v rounded to 6 significant digits from its estimate r (k <= 6 above);
// nothing when r is too close to a boundary or out of the powers' range.
std::optional<Rounded> RoundedFromEstimate(double r)
{
    static_assert(kSignificantDigits == 6, "the margins are those of 6 digits");
    if (!(r > 0) || !std::isfinite(r)) return std::nullopt;
    // r is a normal double (the callers' values are within 2^-300 and
    // 2^300): 2^binary <= r < 2^(binary + 1), so floor(log10 r) is
    // floor(binary log10(2)) or one more. The first is binary 78913 / 2^18
    // rounded down, for every |binary| < 1100.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &r, sizeof bits);  // std::bit_cast, which not every library has yet
    const long binary = static_cast<long>((bits >> 52) & 0x7ff) - 1023;
    long exponent = (binary * 78913) >> 18;
    long shift = kSignificantDigits - 1 - exponent;
    if (shift > kMaxScale || shift <= -kMaxScale) return std::nullopt;
    double t = Scaled(r, shift);
    if (t >= 1e6) {
        ++exponent;
        t = Scaled(r, --shift);
    }
    if (t < 1e5 + kMargin || t > 1e6 - kMargin) return std::nullopt;
    const auto truncated = static_cast<std::uint64_t>(t);
    const double fraction = t - static_cast<double>(truncated);  // exact: both below 2^20
    if (std::fabs(fraction - 0.5) < kMargin) return std::nullopt;
    std::uint64_t mantissa = truncated + (fraction > 0.5 ? 1 : 0);
    if (mantissa == 1000000) {
        mantissa = 100000;
        ++exponent;
    }
    return Rounded{mantissa, exponent};
}

// The double nearest |a|, by one conversion.
double MagnitudeAsDouble(const Word& a)
{
    const Unsigned magnitude = Magnitude(a);
    if (static_cast<std::uint64_t>(magnitude) == magnitude)
        return static_cast<double>(static_cast<std::uint64_t>(magnitude));
    return static_cast<double>(magnitude);
}

char* CopyText(char* out, const std::string& text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

char* WriteErrorText(char* out, const FastFraction& c, const FastFraction& x, char separator)
{
    const Word gap = generic::SignedGap(c, x);
    if (gap == 0) {
        *out = '0';
        return out + 1;
    }
    // |gap| / (c.q x.q): three conversions, a product and a quotient.
    const double estimate = MagnitudeAsDouble(gap) / (MagnitudeAsDouble(c.q) * MagnitudeAsDouble(x.q));
    if (const auto rounded = RoundedFromEstimate(estimate)) {
        return WriteSignificantDigits(out, gap < 0, rounded->mantissa, rounded->exponent, kSignificantDigits, true,
                                      separator);
    }
    return CopyText(out, generic::RoundedTextOf(FastFraction{gap, c.q * x.q}, true, separator));
}

char* WritePpmText(char* out, const FastFraction& c, const FastFraction& x, char separator)
{
    const Word gap = generic::SignedGap(c, x);
    if (gap == 0) {
        *out = '0';
        return out + 1;
    }
    if (x.p == 0) return nullptr;
    // |gap| 10^6 / (c.q |x.p|): three conversions, a product, a quotient
    // and the exact 10^6's product.
    const double estimate = MagnitudeAsDouble(gap) / (MagnitudeAsDouble(c.q) * MagnitudeAsDouble(x.p)) * 1e6;
    if (const auto rounded = RoundedFromEstimate(estimate)) {
        return WriteSignificantDigits(out, gap < 0, rounded->mantissa, rounded->exponent, kSignificantDigits, true,
                                      separator);
    }
    return CopyText(out, *generic::PpmTextOf(c, x, separator));
}

std::string FastErrorText(const FastFraction& c, const FastFraction& x, char separator)
{
    char text[kFigureRoom];
    return std::string(text, WriteErrorText(text, c, x, separator));
}

std::optional<std::string> FastPpmText(const FastFraction& c, const FastFraction& x, char separator)
{
    char text[kFigureRoom];
    char* end = WritePpmText(text, c, x, separator);
    if (!end) return std::nullopt;
    return std::string(text, end);
}

std::string FastHurwitzRatioText(const FastFraction& c, const FastFraction& x, char separator)
{
    return generic::HurwitzRatioTextOf(c, x, separator);
}

std::optional<std::size_t> FastAgreeingDecimals(const FastFraction& x, const FastFraction& c)
{
    return generic::AgreeingDecimalsOf(x, c);
}

}  // namespace rationary::exact
