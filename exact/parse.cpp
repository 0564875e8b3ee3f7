#include "parse.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace rationary::exact {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The character as a message names it: 'x' for printable ASCII, else its
// byte value, so that no input byte reaches a terminal.
std::string CharacterName(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    if (byte == ' ') return "a blank";
    if (byte == '\t') return "a tab";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "byte 0x%02X", byte);
    return buffer;
}

// Integer value of the decimal digits in text, read 18 digits at a time.
Integer DigitsValue(std::string_view digits)
{
    Integer value = 0;
    static constexpr std::uint64_t kChunkScale = 1000000000000000000ULL;  // 10^18
    std::size_t i = 0;
    const std::size_t head = digits.size() % 18;
    auto readChunk = [&](std::size_t length) {
        std::uint64_t chunk = 0;
        for (std::size_t k = 0; k < length; ++k) chunk = chunk * 10 + static_cast<unsigned>(digits[i + k] - '0');
        i += length;
        return chunk;
    };
    if (head > 0) value = readChunk(head);
    while (i < digits.size()) {
        value *= kChunkScale;
        value += readChunk(18);
    }
    return value;
}

// n / (2^twos 5^fives) in lowest terms, for n >= 0: the powers of 2 and 5
// that n shares with the denominator go by a shift and by divisions by a
// word, 5^27 at a time, with no gcd of the denominator's size (a decimal
// with 10,000 digits and an exponent of -10,000 has 20,000 of them).
Fraction OverPowersOfTwoAndFive(Integer n, unsigned twos, unsigned fives)
{
    if (n == 0) return Fraction{0, 1};
    const unsigned commonTwos = std::min(static_cast<unsigned>(lsb(n)), twos);
    n >>= commonTwos;
    twos -= commonTwos;
    static constexpr unsigned kWordFives = 27;
    static constexpr std::uint64_t kWordPower = 7450580596923828125ULL;  // 5^27
    Integer quotient;
    Integer remainder;
    while (fives >= kWordFives) {
        divide_qr(n, Integer(kWordPower), quotient, remainder);
        if (remainder != 0) break;
        n.swap(quotient);
        fives -= kWordFives;
    }
    while (fives > 0) {
        divide_qr(n, Integer(5), quotient, remainder);
        if (remainder != 0) break;
        n.swap(quotient);
        --fives;
    }
    Integer denominator = boost::multiprecision::pow(Integer(5), fives);
    denominator <<= twos;
    return Fraction{std::move(n), std::move(denominator)};
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ParseResult Parse()
    {
        if (text_.size() > kMaxTextLength) {
            return Refusal{"longer than " + std::to_string(kMaxTextLength) + " characters", 0};
        }
        SkipSpace();
        if (AtEnd()) return Refusal{"empty text", 0};
        bool negative = false;
        if (Peek() == '+' || Peek() == '-') {
            negative = Peek() == '-';
            ++pos_;
        }
        std::optional<Fraction> value;
        if (!AtEnd() && Peek() == '[') {
            value = ContinuedFractionForm();
        } else if (!AtEnd() && (IsDigit(Peek()) || Peek() == '.' || Peek() == ',')) {
            value = DecimalOrFraction();
        } else {
            Fail("a digit, '.', ',' or '['");
        }
        if (refusal_) return *refusal_;
        SkipSpace();
        if (!AtEnd()) {
            Fail("the end of the number");
            return *refusal_;
        }
        return negative ? Negate(std::move(*value)) : std::move(*value);
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Peek())) ++pos_;
    }

    // Records the refusal at the current position: the character there, or
    // the end of the text, does not fit where `expected` would.
    void Fail(const std::string& expected)
    {
        if (refusal_) return;
        if (AtEnd()) {
            refusal_ = Refusal{
                "the text ends at position " + std::to_string(pos_ + 1) + ", where " + expected + " was expected",
                pos_ + 1};
        } else {
            refusal_ = Refusal{CharacterName(Peek()) + " at position " + std::to_string(pos_ + 1) +
                                   " does not fit: expected " + expected,
                               pos_ + 1};
        }
    }

    std::string_view Digits()
    {
        const std::size_t start = pos_;
        while (!AtEnd() && IsDigit(Peek())) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    std::optional<Fraction> DecimalOrFraction()
    {
        const std::string_view integerDigits = Digits();
        if (!integerDigits.empty()) {
            // A fraction a/b, white space allowed around the slash.
            std::size_t afterSpace = pos_;
            while (afterSpace < text_.size() && IsSpace(text_[afterSpace])) ++afterSpace;
            if (afterSpace < text_.size() && text_[afterSpace] == '/') {
                pos_ = afterSpace + 1;
                SkipSpace();
                const std::size_t denominatorAt = pos_;
                const std::string_view denominatorDigits = Digits();
                if (denominatorDigits.empty()) {
                    Fail("a digit");
                    return std::nullopt;
                }
                Integer denominator = DigitsValue(denominatorDigits);
                if (denominator == 0) {
                    refusal_ = Refusal{"the denominator at position " + std::to_string(denominatorAt + 1) + " is 0",
                                       denominatorAt + 1};
                    return std::nullopt;
                }
                return MakeFraction(DigitsValue(integerDigits), std::move(denominator));
            }
        }
        std::string_view fractionDigits;
        std::string_view repeatDigits;
        bool separator = false;
        if (!AtEnd() && (Peek() == '.' || Peek() == ',')) {
            separator = true;
            ++pos_;
            fractionDigits = Digits();
            if (integerDigits.empty() && fractionDigits.empty() && (AtEnd() || Peek() != '(')) {
                Fail("a digit");
                return std::nullopt;
            }
            if (!AtEnd() && Peek() == '(') {
                ++pos_;
                repeatDigits = Digits();
                if (repeatDigits.empty()) {
                    Fail("a digit");
                    return std::nullopt;
                }
                if (AtEnd() || Peek() != ')') {
                    Fail("a digit or ')'");
                    return std::nullopt;
                }
                ++pos_;
            }
        }
        long long exponent = 0;
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++pos_;
            const std::size_t exponentAt = pos_;
            bool negativeExponent = false;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) {
                negativeExponent = Peek() == '-';
                ++pos_;
            }
            const std::string_view exponentDigits = Digits();
            if (exponentDigits.empty()) {
                Fail("a digit");
                return std::nullopt;
            }
            for (const char digit : exponentDigits) {
                exponent = exponent * 10 + (digit - '0');
                if (exponent > static_cast<long long>(kMaxExponent)) {
                    refusal_ = Refusal{"the exponent at position " + std::to_string(exponentAt + 1) + " is beyond " +
                                           (negativeExponent ? "-" : "+") + std::to_string(kMaxExponent),
                                       exponentAt + 1};
                    return std::nullopt;
                }
            }
            if (negativeExponent) exponent = -exponent;
        }
        if (!separator && !AtEnd() && !IsSpace(Peek())) {
            Fail(exponent == 0 ? "a digit, '.', ',', 'e', '/' or the end of the number" : "the end of the number");
            return std::nullopt;
        }

        // digits * 10^(e - f), or with a repeating group r of length n:
        // (digits * (10^n - 1) + r) / (10^n - 1) * 10^(e - f). Reduced in
        // parts: 10^n - 1 is prime to 10, and shares with the numerator
        // only what it shares with r (the numerator is r modulo 10^n - 1);
        // the power of ten cancels against the numerator's 2s and 5s.
        std::string all(integerDigits);
        all += fractionDigits;
        Integer numerator = DigitsValue(all);
        Integer nines = 1;
        if (!repeatDigits.empty()) {
            nines = PowerOfTen(static_cast<unsigned>(repeatDigits.size())) - 1;
            const Integer repeat = DigitsValue(repeatDigits);
            numerator = numerator * nines + repeat;
            const Integer common = Gcd(repeat, nines);
            if (common > 1) {
                numerator /= common;
                nines /= common;
            }
        }
        const long long shift = exponent - static_cast<long long>(fractionDigits.size());
        Fraction value;
        if (shift >= 0) {
            value = Fraction{numerator * PowerOfTen(static_cast<unsigned>(shift)), 1};
        } else {
            const auto power = static_cast<unsigned>(-shift);
            value = OverPowersOfTwoAndFive(std::move(numerator), power, power);
        }
        value.q *= nines;
        return value;
    }

    std::optional<Fraction> ContinuedFractionForm()
    {
        ++pos_;  // '['
        SkipSpace();
        bool negativeFirst = false;
        if (!AtEnd() && (Peek() == '+' || Peek() == '-')) {
            negativeFirst = Peek() == '-';
            ++pos_;
        }
        const std::string_view first = Digits();
        if (first.empty()) {
            Fail("a digit");
            return std::nullopt;
        }
        // The convergents h_k = a_k h_{k-1} + h_{k-2}, from h_{-1} = 1/0
        // and h_{-2} = 0/1: the value is the last one.
        Integer p = DigitsValue(first);
        if (negativeFirst) p = -p;
        Integer q = 1;
        Integer previousP = 1;
        Integer previousQ = 0;
        SkipSpace();
        if (!AtEnd() && Peek() == ';') {
            ++pos_;
            for (;;) {
                SkipSpace();
                const std::size_t termAt = pos_;
                const std::string_view digits = Digits();
                if (digits.empty()) {
                    Fail("a digit");
                    return std::nullopt;
                }
                const Integer term = DigitsValue(digits);
                if (term == 0) {
                    refusal_ = Refusal{"the term at position " + std::to_string(termAt + 1) +
                                           " is 0: every term after the first must be at least 1",
                                       termAt + 1};
                    return std::nullopt;
                }
                Integer nextP = term * p + previousP;
                Integer nextQ = term * q + previousQ;
                previousP = std::move(p);
                previousQ = std::move(q);
                p = std::move(nextP);
                q = std::move(nextQ);
                SkipSpace();
                if (!AtEnd() && Peek() == ',') {
                    ++pos_;
                    continue;
                }
                break;
            }
        }
        if (AtEnd() || Peek() != ']') {
            Fail(q == 1 && previousQ == 0 ? "';' or ']'" : "',' or ']'");
            return std::nullopt;
        }
        ++pos_;
        // Consecutive convergents satisfy p_k q_{k-1} - p_{k-1} q_k = +-1:
        // the last one is in lowest terms, with q >= 1.
        return Fraction{std::move(p), std::move(q)};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<Refusal> refusal_;
};

}  // namespace

ParseResult ParseNumber(std::string_view text) { return Parser(text).Parse(); }

ToleranceResult ParseTolerance(std::string_view text)
{
    if (text.size() > kMaxTextLength) {
        return Refusal{"longer than " + std::to_string(kMaxTextLength) + " characters", 0};
    }
    std::string_view body = text;
    while (!body.empty() && IsSpace(body.back())) body.remove_suffix(1);
    Tolerance::Unit unit = Tolerance::Unit::Absolute;
    if (body.ends_with('%')) {
        unit = Tolerance::Unit::Percent;
        body.remove_suffix(1);
    } else if (body.ends_with("ppm")) {
        unit = Tolerance::Unit::Ppm;
        body.remove_suffix(3);
    }
    ParseResult parsed = ParseNumber(body);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return *refusal;
    Fraction amount = std::get<Fraction>(std::move(parsed));
    if (Sign(amount) < 0) return Refusal{"a tolerance must not be negative", 0};
    return Tolerance{std::move(amount), unit};
}

Fraction AbsoluteTolerance(const Tolerance& tolerance, const Fraction& x)
{
    switch (tolerance.unit) {
        case Tolerance::Unit::Absolute: return tolerance.amount;
        case Tolerance::Unit::Percent: return Multiply(Multiply(tolerance.amount, Abs(x)), MakeFraction(1, 100));
        case Tolerance::Unit::Ppm: return Multiply(Multiply(tolerance.amount, Abs(x)), MakeFraction(1, 1000000));
    }
    return tolerance.amount;
}

}  // namespace rationary::exact
