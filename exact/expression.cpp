/*
 * Parses query text into an Expression, a node list in postorder, or into a Refusal that names
 * where the text stops fitting. The recursive-descent Parser moves a single byte index, pos_,
 * through the text. Each Parse method consumes its grammar rule and appends nodes through Add,
 * whose returned index becomes an operand of the caller's node, so operands always precede their
 * parent. Every alternative tried at a position is recorded by Expect; Fail or Refuse stores
 * refusal_ and throws Stop, which Parse catches, so any error ends the whole parse at once.
 * Literal forms are turned into exact Fractions by the helper functions at the top.
 */
#include "expression.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace rationary::exact {

// Bytes 0x21 to 0x7E are quoted, the blank and the tab get words, and any other byte, including
// each byte of a UTF-8 sequence, is written in hex: '\xCF' gives "byte 0xCF".
std::string CharacterName(char c)
{
    // The cast makes bytes above 0x7F compare as 128 to 255 rather than as negatives where char is
    // signed.
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    if (byte == ' ') return "a blank";
    if (byte == '\t') return "a tab";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "byte 0x%02X", byte);
    return buffer;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The precondition is that IsHexDigit(c) holds; any other character falls through to the last
// line.
unsigned HexValue(char c)
{
    if (IsDigit(c)) return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// Integer value of the decimal digits in text, read 18 digits at a time.
Integer DigitsValue(std::string_view digits)
{
    Integer value = 0;
    static constexpr std::uint64_t kChunkScale = 1000000000000000000ULL;  // 10^18
    std::size_t i = 0;
    // The leftover digits are read first so that every later chunk has exactly 18 digits. With 20
    // digits, the first 2 are read, then value * 10^18 plus the next 18. An empty view gives 0. A
    // chunk of 18 nines still fits in 64 bits.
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

// Integer value of hexadecimal digits, 15 at a time.
Integer HexDigitsValue(std::string_view digits)
{
    Integer value = 0;
    std::size_t i = 0;
    while (i < digits.size()) {
        // Fifteen hex digits are 60 bits, so a chunk never overflows the word. Only the last chunk
        // can be shorter: with 17 digits, the value is the first 15 shifted left 8 bits plus the
        // last 2.
        const std::size_t length = std::min<std::size_t>(15, digits.size() - i);
        std::uint64_t chunk = 0;
        for (std::size_t k = 0; k < length; ++k) chunk = chunk * 16 + HexValue(digits[i + k]);
        value <<= static_cast<unsigned>(4 * length);
        value += chunk;
        i += length;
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
    // lsb is only taken on a nonzero n, which the check above ensures. Example: 250 / 10^3 has
    // twos=3 and fives=3. lsb(250)=1 gives n=125 and twos=2. Three divisions by 5 give n=1 and
    // fives=0, so the denominator is 1<<2 and the result is 1/4.
    const unsigned commonTwos = std::min(static_cast<unsigned>(lsb(n)), twos);
    n >>= commonTwos;
    twos -= commonTwos;
    static constexpr unsigned kWordFives = 27;
    static constexpr std::uint64_t kWordPower = 7450580596923828125ULL;  // 5^27
    Integer quotient;
    Integer remainder;
    // A division that leaves a remainder does not swap, so n is unchanged. The single-5 loop then
    // removes whatever shared fives the word loop could not.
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
    // Only the unshared powers go into the denominator, so afterwards n is odd or twos is 0, and n
    // is not a multiple of 5 or fives is 0.
    Integer denominator = boost::multiprecision::pow(Integer(5), fives);
    denominator <<= twos;
    return Fraction{std::move(n), std::move(denominator)};
}

// n * 2^shift in lowest terms, for n >= 0.
Fraction TimesPowerOfTwo(Integer n, long long shift)
{
    if (n == 0) return Fraction{0, 1};
    if (shift >= 0) return Fraction{n << static_cast<unsigned>(shift), 1};
    const auto down = static_cast<unsigned>(-shift);
    // Example: n=12 with shift -3. lsb(12)=2, so n becomes 3 and the denominator 2^1, giving 3/2.
    // A shift of 0 or more already gives a denominator of 1.
    const unsigned common = std::min(static_cast<unsigned>(lsb(n)), down);
    n >>= common;
    return Fraction{std::move(n), Integer(1) << (down - common)};
}

// Stops the parse: the refusal is already recorded.
struct Stop {};

// Its state is never reset and it only holds views of the text and the vocabulary, so each Parser
// serves one Parse, as ParseExpression uses it.
class Parser {
public:
    Parser(std::string_view text, Vocabulary vocabulary) : text_(text), vocabulary_(vocabulary) {}

    ExpressionResult Parse()
    {
        // This check comes before any reading, and its refusal has position 0 because no character
        // is at fault.
        if (text_.size() > kMaxTextLength) {
            return Refusal{"longer than " + std::to_string(kMaxTextLength) + " characters", 0};
        }
        SkipSpace();
        // Text made only of blanks and tabs is refused as empty too.
        if (AtEnd()) return Refusal{"empty text", 0};
        try {
            // The root index is not kept, because in postorder the root is the last node.
            ParseSum();
            SkipSpace();
            // For "2 3", the alternatives recorded at the '3' are '^', '*', '/', '+', '-' and the
            // end. Those recorded one byte earlier, inside the number, were dropped when the blank
            // was skipped. The message becomes "'3' at position 3 does not fit: expected '^', '*',
            // '/', '+', '-' or the end of the number".
            if (!AtEnd()) {
                // Whatever the operators and the brackets could add here.
                Expect("the end of the number");
                Fail();
            }
        } catch (const Stop&) {
            // refusal_ is always set by Refuse before Stop is thrown.
            return *refusal_;
        }
        return std::move(expression_);
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The precondition is !AtEnd().
    char Peek() const { return text_[pos_]; }
    bool PeekIs(char c) const { return !AtEnd() && Peek() == c; }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Peek())) ++pos_;
    }

    // What could stand at the current position: the alternatives tried
    // there, gathered for the message should none of them fit.
    void Expect(std::string_view what)
    {
        // Positions only grow. An Expect further on discards the older alternatives, and one
        // behind expectedAt_ is ignored. The empty() clause lets the first Expect after expected_
        // was cleared take the current position. Duplicates are kept once.
        if (pos_ > expectedAt_ || expected_.empty()) {
            expected_.clear();
            expectedAt_ = pos_;
        }
        if (pos_ == expectedAt_ && std::find(expected_.begin(), expected_.end(), what) == expected_.end()) {
            expected_.emplace_back(what);
        }
    }
    // Refuses at the furthest position where something was expected: the
    // character there, or the end of the text, is none of it.
    [[noreturn]] void Fail()
    {
        std::size_t at = pos_;
        std::string expected;
        // The alternatives are joined as "a, b or c" and used only when they were recorded at or
        // after pos_. The refusal then points at that recorded position.
        if (!expected_.empty() && expectedAt_ >= pos_) {
            at = expectedAt_;
            for (std::size_t i = 0; i < expected_.size(); ++i) {
                if (i > 0) expected += i + 1 == expected_.size() ? " or " : ", ";
                expected += expected_[i];
            }
        }
        // At the end of the text, the reported position is the text's length plus one.
        if (at >= text_.size()) {
            Refuse("the text ends at position " + std::to_string(at + 1) + ", where " + expected + " was expected",
                   at + 1);
        }
        Refuse(
            CharacterName(text_[at]) + " at position " + std::to_string(at + 1) + " does not fit: expected " + expected,
            at + 1);
    }
    [[noreturn]] void Refuse(std::string message, std::size_t position)
    {
        refusal_ = Refusal{std::move(message), position};
        throw Stop{};
    }

    std::size_t Add(Node node)
    {
        // A binary or Power node starts where its left operand starts. Negate and Call keep their
        // own position, since their text begins with the sign or the name.
        node.start = node.position;
        if ((node.kind != NodeKind::Call && node.kind != NodeKind::Negate) && !node.operands.empty()) {
            node.start = expression_.nodes[node.operands.front()].start;
        }
        expression_.nodes.push_back(std::move(node));
        return expression_.nodes.size() - 1;
    }
    std::size_t AddLiteral(Fraction value, std::size_t at)
    {
        Node node;
        node.kind = NodeKind::Literal;
        // Positions are stored 1-based, so the character at index `at` is reported as at + 1.
        node.position = at + 1;
        node.value = std::move(value);
        return Add(std::move(node));
    }
    std::size_t AddOperation(NodeKind kind, std::size_t at, std::vector<std::size_t> operands)
    {
        Node node;
        node.kind = kind;
        node.position = at + 1;
        node.operands = std::move(operands);
        return Add(std::move(node));
    }

    // One level deeper, opened by the character at `at`.
    void Enter(std::size_t at)
    {
        // The check comes before the increment, so at most kMaxNestingDepth levels are entered.
        // This bounds the recursion through ParseSum, ParsePower and NameForm. A refusal skips
        // Leave, which does not matter because the parse ends.
        if (depth_ >= kMaxNestingDepth) {
            Refuse("nested deeper than " + std::to_string(kMaxNestingDepth) + " levels at position " +
                       std::to_string(at + 1),
                   at + 1);
        }
        ++depth_;
    }
    void Leave() { --depth_; }

    // expression = term (("+" | "-") term)*
    std::size_t ParseSum()
    {
        std::size_t left = ParseTerm();
        for (;;) {
            SkipSpace();
            // The alternatives are recorded before the test, so a failure after a term lists '+'
            // and '-' as well.
            Expect("'+'");
            Expect("'-'");
            if (AtEnd() || (Peek() != '+' && Peek() != '-')) return left;
            const std::size_t at = pos_;
            const NodeKind kind = Peek() == '+' ? NodeKind::Add : NodeKind::Subtract;
            ++pos_;
            const std::size_t right = ParseTerm();
            // The loop builds a left-associative tree: 1-2-3 becomes Subtract(Subtract(1,2),3).
            left = AddOperation(kind, at, {left, right});
        }
    }

    // term = unary (("*" | "/") unary)*; a mixed number is a term alone.
    std::size_t ParseTerm()
    {
        bool mixed = false;
        std::size_t left = ParseUnary(&mixed);
        if (mixed) {
            SkipSpace();
            // A mixed number is refused as an operand of '*', '/' or '^' with a hint, but ParseSum
            // may still add or subtract it. "2 5/8*2" is refused at the '*'.
            if (!AtEnd() && (Peek() == '*' || Peek() == '/' || Peek() == '^')) {
                Refuse(CharacterName(Peek()) + " at position " + std::to_string(pos_ + 1) +
                           " does not fit: a mixed number is a whole term; write it in parentheses, (2 5/8)" +
                           std::string(1, Peek()) + "2",
                       pos_ + 1);
            }
            return left;
        }
        for (;;) {
            SkipSpace();
            Expect("'*'");
            Expect("'/'");
            if (AtEnd() || (Peek() != '*' && Peek() != '/')) return left;
            const std::size_t at = pos_;
            const NodeKind kind = Peek() == '*' ? NodeKind::Multiply : NodeKind::Divide;
            ++pos_;
            // A right operand gets no mixed pointer, so MixedForm is never tried there.
            const std::size_t right = ParseUnary(nullptr);
            left = AddOperation(kind, at, {left, right});
        }
    }

    // unary = ("+" | "-")* power, the signs read in a loop.
    std::size_t ParseUnary(bool* mixed)
    {
        std::vector<std::size_t> minuses;
        for (;;) {
            SkipSpace();
            if (AtEnd() || (Peek() != '+' && Peek() != '-')) break;
            // '+' signs leave no node; each '-' keeps its position for a Negate.
            if (Peek() == '-') minuses.push_back(pos_);
            ++pos_;
        }
        std::size_t operand = ParsePower(mixed);
        // The nodes are applied from the last sign outwards, so the first '-' becomes the
        // outermost node. The signs wrap the whole power, which makes -3^2 equal -(3^2).
        for (auto it = minuses.rbegin(); it != minuses.rend(); ++it) {
            operand = AddOperation(NodeKind::Negate, *it, {operand});
        }
        return operand;
    }

    // power = primary ["^" unary]
    std::size_t ParsePower(bool* mixed)
    {
        const std::size_t base = ParsePrimary(mixed);
        // A mixed base takes no exponent here, so ParseTerm can refuse the '^' with its hint.
        if (mixed && *mixed) return base;
        SkipSpace();
        Expect("'^'");
        if (!PeekIs('^')) return base;
        const std::size_t at = pos_;
        ++pos_;
        Enter(at);
        // The exponent is a full unary, which takes its own sign, as in 2^-2. It reaches
        // ParsePower again, so 2^3^2 groups to the right, and each '^' counts as one nesting
        // level.
        const std::size_t exponent = ParseUnary(nullptr);
        Leave();
        return AddOperation(NodeKind::Power, at, {base, exponent});
    }

    std::size_t ParsePrimary(bool* mixed)
    {
        SkipSpace();
        // These four alternatives are recorded so that a failure here lists them all.
        Expect("a number");
        Expect("'('");
        Expect("a name");
        Expect("'['");
        if (AtEnd()) Fail();
        const char c = Peek();
        if (c == '(') {
            // Entering before the '(' is consumed makes a depth refusal point at the '('. Brackets
            // add no node: the inner expression's index is returned.
            Enter(pos_);
            ++pos_;
            const std::size_t inner = ParseSum();
            SkipSpace();
            Expect("')'");
            if (!PeekIs(')')) Fail();
            ++pos_;
            Leave();
            return inner;
        }
        if (c == '[') return ContinuedFractionForm();
        if (IsLetter(c)) return NameForm();
        if (const std::string_view greek = GreekName(); !greek.empty()) return NameForm(greek);
        // "0x" is tested before the decimal branch, because its '0' is a digit.
        if (c == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
            return HexForm();
        }
        // A ',' starts a decimal such as ",5" only outside a call's arguments. MixedForm is tried
        // only for a digit start, and only when the caller allows it.
        if (IsDigit(c) || c == '.' || (c == ',' && CommaIsSeparator())) {
            if (mixed && IsDigit(c)) {
                if (const auto value = MixedForm()) {
                    *mixed = true;
                    return *value;
                }
            }
            return DecimalForm();
        }
        Fail();
    }

    // Whether ',' is a decimal separator here: not in a function's
    // arguments, where it separates them.
    bool CommaIsSeparator() const { return callDepth_ == 0; }

    // digit ("_"? digit)*, from the current position (a digit or not).
    std::string Digits(bool hex = false)
    {
        std::string digits;
        const auto isDigit = [hex](char c) { return hex ? IsHexDigit(c) : IsDigit(c); };
        while (!AtEnd() && isDigit(Peek())) {
            digits += Peek();
            ++pos_;
            // A '_' is skipped only when a digit follows it, and it never reaches the returned
            // string.
            if (PeekIs('_') && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1])) ++pos_;
        }
        if (!digits.empty()) {
            Expect(hex ? "a hexadecimal digit" : "a digit");
            Expect("'_' between digits");
            // A '_' left after digits, doubled or at the end, is consumed, and the refusal expects
            // only a digit after it. For "1__2" the message is "'_' at position 3 does not fit:
            // expected a digit".
            if (PeekIs('_')) {
                ++pos_;
                expected_.clear();
                Expect(hex ? "a hexadecimal digit" : "a digit");
                Fail();
            }
        }
        return digits;
    }
    std::string RequiredDigits(bool hex = false)
    {
        // Recorded before reading, so a missing digit is listed along with anything else expected
        // at the same place, such as an exponent's sign.
        Expect(hex ? "a hexadecimal digit" : "a digit");
        std::string digits = Digits(hex);
        if (digits.empty()) Fail();
        return digits;
    }

    // An exponent's magnitude, at most limit; at is where it starts.
    long long ExponentValue(std::string_view digits, bool negative, std::size_t at, unsigned limit)
    {
        long long exponent = 0;
        for (const char digit : digits) {
            exponent = exponent * 10 + (digit - '0');
            // The magnitude is checked after each digit, so it never goes above limit*10+9 and
            // cannot overflow, whatever the number of digits. Leading zeros are accepted: e00005
            // is 5. The refusal points at the sign or first digit.
            if (exponent > static_cast<long long>(limit)) {
                Refuse("the exponent at position " + std::to_string(at + 1) + " is beyond " + (negative ? "-" : "+") +
                           std::to_string(limit),
                       at + 1);
            }
        }
        return negative ? -exponent : exponent;
    }

    // [sign] digits after an exponent's letter.
    long long SignedExponent(unsigned limit)
    {
        const std::size_t at = pos_;
        bool negative = false;
        Expect("'+'");
        Expect("'-'");
        if (!AtEnd() && (Peek() == '+' || Peek() == '-')) {
            negative = Peek() == '-';
            ++pos_;
        }
        const std::string digits = RequiredDigits();
        return ExponentValue(digits, negative, at, limit);
    }

    std::size_t DecimalForm()
    {
        const std::size_t start = pos_;
        const std::string integerDigits = Digits();
        std::string fractionDigits;
        std::string repeatDigits;
        // Accepted forms include 12, 1.5, .5, 1., 0.(3) and 1.2(34)e5.
        if (!AtEnd() && (Peek() == '.' || (Peek() == ',' && CommaIsSeparator()))) {
            ++pos_;
            fractionDigits = Digits();
            Expect("a digit");
            // A separator alone fails unless a repeating group follows, so ".(3)" is read as 1/3.
            if (integerDigits.empty() && fractionDigits.empty() && !PeekIs('(')) Fail();
            Expect("'(' of a repeating group");
            if (PeekIs('(')) {
                ++pos_;
                repeatDigits = RequiredDigits();
                Expect("')'");
                if (!PeekIs(')')) Fail();
                ++pos_;
            }
        } else if (!integerDigits.empty()) {
            // After bare integer digits, the separator is recorded as an alternative; inside a
            // call's arguments only '.' is.
            Expect(CommaIsSeparator() ? "'.' or ','" : "'.'");
        }
        long long exponent = 0;
        Expect("'e'");
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++pos_;
            exponent = SignedExponent(kMaxExponent);
        }

        // digits * 10^(e - f), or with a repeating group r of length n:
        // (digits * (10^n - 1) + r) / (10^n - 1) * 10^(e - f). Reduced in
        // parts: 10^n - 1 is prime to 10, and shares with the numerator
        // only what it shares with r (the numerator is r modulo 10^n - 1);
        // the power of ten cancels against the numerator's 2s and 5s.
        Integer numerator = DigitsValue(integerDigits + fractionDigits);
        Integer nines = 1;
        if (!repeatDigits.empty()) {
            // Example: 0.1(6) has digits "01" and repeat "6". The numerator is 1*9+6=15 and
            // nines=9. gcd(6,9)=3 gives 5 and 3. The shift of -1 gives 5/10, reduced to 1/2, and
            // the denominator times 3 gives 1/6.
            nines = PowerOfTen(static_cast<unsigned>(repeatDigits.size())) - 1;
            const Integer repeat = DigitsValue(repeatDigits);
            numerator = numerator * nines + repeat;
            const Integer common = Gcd(repeat, nines);
            if (common > 1) {
                numerator /= common;
                nines /= common;
            }
        }
        // Example: 1.25e1 has digits 125, two fraction digits and exponent 1, so the shift is -1
        // and 125/10 reduces to 25/2.
        const long long shift = exponent - static_cast<long long>(fractionDigits.size());
        Fraction value;
        if (shift >= 0) {
            value = Fraction{numerator * PowerOfTen(static_cast<unsigned>(shift)), 1};
        } else {
            const auto power = static_cast<unsigned>(-shift);
            value = OverPowersOfTwoAndFive(std::move(numerator), power, power);
        }
        value.q *= nines;
        return AddLiteral(std::move(value), start);
    }

    // 0x1.921fb54442d18p+1, as C's %a writes a binary floating-point value.
    std::size_t HexForm()
    {
        const std::size_t start = pos_;
        // This skips the "0x" that ParsePrimary checked for.
        pos_ += 2;
        Expect("a hexadecimal digit");
        const std::string integerDigits = Digits(true);
        std::string fractionDigits;
        if (PeekIs('.')) {
            ++pos_;
            Expect("a hexadecimal digit");
            fractionDigits = Digits(true);
            if (integerDigits.empty() && fractionDigits.empty()) Fail();
        } else {
            if (integerDigits.empty()) Fail();
            Expect("'.'");
        }
        long long exponent = 0;
        Expect("'p'");
        if (!AtEnd() && (Peek() == 'p' || Peek() == 'P')) {
            ++pos_;
            exponent = SignedExponent(kMaxBinaryExponent);
        }
        const Integer mantissa = HexDigitsValue(integerDigits + fractionDigits);
        // Each fraction digit is 4 bits, so the value is mantissa * 2^(p - 4 * fraction digits).
        // For 0x1.8p1, 24 * 2^(1-4) gives 3.
        return AddLiteral(TimesPowerOfTwo(mantissa, exponent - 4 * static_cast<long long>(fractionDigits.size())),
                          start);
    }

    // digits blank+ digits ws* "/" ws* digits, or nothing (and the position
    // unmoved) when the text here is no mixed number.
    std::optional<std::size_t> MixedForm()
    {
        // This is a lookahead on a separate index, so when it returns nullopt, DecimalForm reads
        // from the unmoved pos_. At least one blank is required between the whole part and the
        // numerator, because skipSpace is true only when it advanced. "2 3" with no '/' is no
        // mixed number.
        std::size_t look = pos_;
        const auto skipDigits = [&] {
            const std::size_t from = look;
            while (look < text_.size() && (IsDigit(text_[look]) || (text_[look] == '_' && look + 1 < text_.size() &&
                                                                    IsDigit(text_[look + 1]) && look > from))) {
                ++look;
            }
            return look > from;
        };
        const auto skipSpace = [&] {
            const std::size_t from = look;
            while (look < text_.size() && IsSpace(text_[look])) ++look;
            return look > from;
        };
        // skipDigits allows a '_' only after the first digit and only before a digit, as Digits
        // does.
        if (!skipDigits() || !skipSpace() || !skipDigits()) return std::nullopt;
        skipSpace();
        if (look >= text_.size() || text_[look] != '/') return std::nullopt;
        const std::size_t start = pos_;
        const Integer whole = DigitsValue(Digits());
        SkipSpace();
        const std::size_t numeratorAt = pos_;
        const Integer numerator = DigitsValue(Digits());
        SkipSpace();
        const std::size_t slashAt = pos_;
        ++pos_;  // '/'
        SkipSpace();
        const Integer denominator = DigitsValue(RequiredDigits());
        if (denominator == 0) {
            Refuse("division by zero: the '/' at position " + std::to_string(slashAt + 1) + " divides by 0",
                   slashAt + 1);
        }
        // Example: 2 11/16 gives MakeFraction(2*16+11, 16), which is 43/16. A numerator of 0 is
        // accepted, while 2 8/8 is refused.
        if (numerator >= denominator) {
            Refuse("the mixed number at position " + std::to_string(start + 1) +
                       " has a fraction of 1 or more at position " + std::to_string(numeratorAt + 1) +
                       ": write its fraction below 1, as 2 5/8",
                   numeratorAt + 1);
        }
        return AddLiteral(MakeFraction(whole * denominator + numerator, denominator), start);
    }

    // [a0; a1, ...]: the terms after the first all positive, or all
    // negative after a first term of 0 or below.
    std::size_t ContinuedFractionForm()
    {
        const std::size_t start = pos_;
        ++pos_;  // '['
        // A '+' or '-' sign is read before each term. Only '-' is listed as an alternative, and
        // the term's digits are required.
        const auto signedTerm = [&](std::size_t* at, bool* negative) {
            SkipSpace();
            *at = pos_;
            *negative = false;
            Expect("'-'");
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) {
                *negative = Peek() == '-';
                ++pos_;
            }
            Integer term = DigitsValue(RequiredDigits());
            return *negative ? Integer(-term) : term;
        };
        std::size_t at = 0;
        bool negative = false;
        Integer p = signedTerm(&at, &negative);
        // The convergents h_k = a_k h_{k-1} + h_{k-2}, from h_{-1} = 1/0
        // and h_{-2} = 0/1: the value is the last one.
        Integer q = 1;
        // This starts from h_{-1}=1/0 with the first term as p/q, so [3] alone is 3/1.
        Integer previousP = 1;
        Integer previousQ = 0;
        // This is fixed by the first term and decides whether negative terms may follow.
        const bool firstAtMostZero = p <= 0;
        int termSign = 0;  // of the terms after the first, once one is read
        SkipSpace();
        Expect("';'");
        Expect("']'");
        if (PeekIs(';')) {
            ++pos_;
            for (;;) {
                Integer term = signedTerm(&at, &negative);
                if (term == 0) {
                    Refuse("the term at position " + std::to_string(at + 1) +
                               " is 0: every term after the first must be at least 1",
                           at + 1);
                }
                const int sign = term < 0 ? -1 : 1;
                if ((termSign != 0 && sign != termSign) || (sign < 0 && !firstAtMostZero)) {
                    Refuse("the term at position " + std::to_string(at + 1) +
                               " has the wrong sign: after the first, the terms are all at least 1, or all at "
                               "most -1 after a first term of 0 or below, as [-3; -7]",
                           at + 1);
                }
                termSign = sign;
                // Example: [1; 2, 2] goes 1/1, then 3/2, then 2*3+1 over 2*2+1, which is 7/5. For
                // [-3; -7], nextP is -7*-3+1=22 and nextQ is -7, so the sign flip below gives
                // -22/7.
                Integer nextP = term * p + previousP;
                Integer nextQ = term * q + previousQ;
                previousP = std::move(p);
                previousQ = std::move(q);
                p = std::move(nextP);
                q = std::move(nextQ);
                SkipSpace();
                Expect("','");
                Expect("']'");
                if (PeekIs(',')) {
                    ++pos_;
                    continue;
                }
                break;
            }
        }
        if (!PeekIs(']')) Fail();
        ++pos_;
        // Consecutive convergents satisfy p_k q_{k-1} - p_{k-1} q_k = +-1:
        // the last one is in lowest terms; with negative terms q is
        // negative or positive as their count is odd or even.
        if (q < 0) {
            p = -p;
            q = -q;
        }
        return AddLiteral(Fraction{std::move(p), std::move(q)}, start);
    }

    const NameEntry* Find(std::string_view name) const
    {
        // This is a linear, case-sensitive search. With duplicate names, the first entry wins.
        for (const NameEntry& entry : vocabulary_) {
            if (entry.name == name) return &entry;
        }
        return nullptr;
    }
    std::string Names() const
    {
        std::vector<std::string_view> names;
        for (const NameEntry& entry : vocabulary_) names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        std::string out;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The names are sorted and joined as "a, b and c".
            if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
            out += names[i];
        }
        return out;
    }
    static std::string ArgumentCount(std::size_t count)
    {
        return std::to_string(count) + (count == 1 ? " argument" : " arguments");
    }

    // The letters written for a constant in UTF-8: pi as U+03C0, phi as
    // U+03C6; the name they stand for, or nothing.
    std::string_view GreekName() const
    {
        // Any other pair of bytes gives an empty view. ParsePrimary then goes on to its number
        // tests and, failing those, to Fail, which names the byte by its value.
        if (pos_ + 1 >= text_.size() || text_[pos_] != '\xCF') return {};
        if (text_[pos_ + 1] == '\x80') return "pi";
        if (text_[pos_ + 1] == '\x86') return "phi";
        return {};
    }

    // A name, or with greek the two bytes of a Greek letter read as it.
    std::size_t NameForm(std::string_view greek = {})
    {
        const std::size_t start = pos_;
        if (!greek.empty()) {
            pos_ += 2;
        } else {
            while (!AtEnd() && (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == '_')) ++pos_;
        }
        const std::string name(greek.empty() ? text_.substr(start, pos_ - start) : greek);
        const NameEntry* entry = Find(name);
        if (!entry) {
            // A long name is cut to 40 characters in the message. The known names are listed only
            // when the vocabulary has any.
            std::string message = "the name '" + (name.size() > 40 ? name.substr(0, 40) + "..." : name) +
                                  "' at position " + std::to_string(start + 1) + " is not one Rationary knows";
            if (!vocabulary_.empty()) message += ": the names are " + Names() + " (in small letters)";
            Refuse(std::move(message), start + 1);
        }
        Node node;
        node.kind = NodeKind::Call;
        node.position = start + 1;
        node.name = name;
        SkipSpace();
        // A name that takes no arguments is a Call without operands, and a following '(' is left
        // for the callers to reject.
        if (!entry->takesArguments) return Add(std::move(node));
        if (!PeekIs('(')) {
            Refuse(name + " at position " + std::to_string(start + 1) + " needs its " +
                       (entry->maxArguments == 1 ? "argument" : "arguments") + " in parentheses, as " + name +
                       (entry->maxArguments == 1 ? "(x)" : "(x, n)"),
                   start + 1);
        }
        // Entering at the '(' bounds how deeply calls can nest within calls.
        Enter(pos_);
        ++pos_;
        node.parenthesised = true;
        ++callDepth_;
        for (;;) {
            node.operands.push_back(ParseSum());
            SkipSpace();
            // ',' is offered only while more arguments are allowed, and ')' only once minArguments
            // has been reached.
            if (node.operands.size() < entry->maxArguments) Expect("','");
            Expect("')'");
            if (PeekIs(',') && node.operands.size() < entry->maxArguments) {
                ++pos_;
                continue;
            }
            if (PeekIs(')') && node.operands.size() >= entry->minArguments) break;
            // A misplaced ',' or ')' gets the count message, pointing at that character. For an
            // entry of exactly one argument, "f(1,5)" is refused at the ',' with the hint to write
            // the decimal with '.'.
            if (PeekIs(',') || PeekIs(')')) {
                Refuse(name + " at position " + std::to_string(start + 1) + " takes " +
                           (entry->minArguments == entry->maxArguments
                                ? ArgumentCount(entry->minArguments)
                                : std::to_string(entry->minArguments) + " to " + ArgumentCount(entry->maxArguments)) +
                           (PeekIs(',') ? ", and ',' separates them (write a decimal there with '.')" : ""),
                       pos_ + 1);
            }
            Fail();
        }
        ++pos_;
        --callDepth_;
        Leave();
        // The Call node is added after its arguments, which keeps the postorder, and its start
        // stays at the name.
        return Add(std::move(node));
    }

    // text_ and vocabulary_ are views: what they point to must outlive the parse.
    std::string_view text_;
    Vocabulary vocabulary_;
    // pos_ is the 0-based byte index, which only moves forward.
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::size_t callDepth_ = 0;
    std::size_t expectedAt_ = 0;
    // These are the alternatives recorded at expectedAt_, the furthest position reached so far.
    std::vector<std::string> expected_;
    std::optional<Refusal> refusal_;
    Expression expression_;
};

}  // namespace

ExpressionResult ParseExpression(std::string_view text, Vocabulary vocabulary)
{
    // A fresh Parser is built for each call. The returned Expression holds its names as its own
    // strings, not as views of the text.
    return Parser(text, vocabulary).Parse();
}

}  // namespace rationary::exact
