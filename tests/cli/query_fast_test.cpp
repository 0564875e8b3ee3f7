// The exact queries in machine words against the same queries on cpp_int:
// the same bytes in every format, for seeded numbers and bounds that sit at
// the edges where the words stop holding the values (2^63, 2^64, 2^127,
// 10^38), long decimals, negatives and the ties of --best and --grid.
#include <gtest/gtest.h>

#include <boost/multiprecision/integer.hpp>

#include <random>
#include <string>
#include <vector>

#include "exact/describe.h"
#include "exact/fast.h"
#include "exact/parse.h"
#include "exact/queries.h"
#include "options.h"
#include "query.h"

namespace {

using namespace rationary::cli;
using rationary::exact::Fraction;
using rationary::exact::Integer;

// Builds base^n by repeated multiplication in the exact Integer type, so results past any machine
// word (2^128, 10^40) come out exactly; n = 0 gives 1.
Integer Power(int base, unsigned n)
{
    Integer value = 1;
    for (unsigned i = 0; i < n; ++i) value *= base;
    return value;
}

// Integers around the edges: 2^k and 10^k, each -2 .. +2.
std::vector<Integer> Edges()
{
    std::vector<Integer> edges;
    for (const Integer& base : {Power(2, 31), Power(2, 62), Power(2, 63), Power(2, 64), Power(2, 126), Power(2, 127),
                                Power(2, 128), Power(10, 18), Power(10, 19), Power(10, 37), Power(10, 38)}) {
        // Eleven bases times five offsets gives 55 integers, each just inside or just outside a
        // word's range.
        for (int d = -2; d <= 2; ++d) edges.push_back(base + d);
    }
    return edges;
}

// count random decimal digits, leading zeros allowed, taken from the shared generator so the whole
// test is reproducible.
std::string Digits(std::mt19937_64& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
}

// The numbers: the edges as integers, as decimals with the point anywhere
// and with an exponent, decimals of 1 to 45 digits, small fractions, ties.
std::vector<std::string> Numbers(std::mt19937_64& random)
{
    // Fixed cases: signed zero, commas, blanks, spaced fractions, repeating decimals, continued
    // fractions, and texts that the word reader leaves to the exact parser ("1/0", "x", "1.5/2",
    // "."), so that error texts are compared as well.
    std::vector<std::string> numbers = {"0",       "-0",         "0.5",    "-2.5", "1e-38",  "1e38",
                                        "3.14159", "  -1,5e+2 ", "22 / 7", "7/14", "0.1(6)", "[3; 7, 16]",
                                        "1/0",     "x",          "1.5/2",  "."};
    for (const Integer& edge : Edges()) {
        const std::string digits = edge.str();
        numbers.push_back(digits);
        numbers.push_back("-" + digits);
        // The smallest edge, 2^31 - 2, has 10 digits, so the modulus is never 0 and the point
        // lands between 1 and size - 1, with digits on both sides.
        const std::size_t point = 1 + random() % (digits.size() - 1);
        numbers.push_back(digits.substr(0, point) + "." + digits.substr(point));
        numbers.push_back("-0." + digits);
        // Exponents from e-0 to e-44 move the value across the range of 10^-38 and beyond.
        numbers.push_back(digits + "e-" + std::to_string(random() % 45));
        numbers.push_back("1/" + digits);
        numbers.push_back(digits + "/3");
    }
    for (int i = 0; i < 120; ++i) {
        // 1 to 45 digits with the point anywhere, both ends included, so ".123" and "123." both
        // occur.
        const int count = 1 + static_cast<int>(random() % 45);
        std::string digits = Digits(random, count);
        const std::size_t point = random() % (digits.size() + 1);
        digits.insert(point, ".");
        if (digits == ".") digits = "0";
        if (random() % 3 == 0) digits = "-" + digits;
        // One in five gets an exponent from -20 to 20.
        if (random() % 5 == 0) digits += "e" + std::to_string(static_cast<int>(random() % 41) - 20);
        numbers.push_back(digits);
    }
    return numbers;
}

// Ties of --best with q <= N: the midpoint of the two neighbours of a
// number among the fractions with q <= N.
std::string BestTie(const std::string& number, const Integer& maxDenominator)
{
    // The number must parse to a Fraction: std::get throws otherwise, so only valid numbers are
    // passed in.
    const auto parsed = rationary::exact::ParseNumber(number);
    const Fraction x = std::get<Fraction>(parsed);
    rationary::exact::Bounds bounds;
    bounds.maxDenominator = maxDenominator;
    bounds.side = rationary::exact::Side::Below;
    // Best on each side under the same denominator bound gives the two neighbours; their midpoint
    // lies equally far from both, which is the tie that --best must break the same way on either
    // path.
    const Fraction lower = *rationary::exact::Best(x, bounds);
    bounds.side = rationary::exact::Side::Above;
    const Fraction upper = *rationary::exact::Best(x, bounds);
    const Fraction mid = rationary::exact::Multiply(rationary::exact::Add(lower, upper), Fraction{1, 2});
    return rationary::exact::ValueText(mid);
}

std::vector<std::vector<std::string>> QuerySets()
{
    // The first word of each set names the query kind; 170141183460469231731687303715884105727 is
    // 2^127 - 1, the largest value a signed 128-bit word holds, and 9223372036854775808 is 2^63,
    // one past the signed 64-bit range.
    return {{"--best"},
            {"--best", "--below"},
            {"--best", "--above", "--mixed"},
            {"--best", "--max-num=1000"},
            {"--best", "--max-num=0"},
            {"--semiconvergents", "--max-num=0", "--below"},
            {"--best", "--all"},
            {"--best", "--all", "--above"},
            {"--convergents"},
            {"--convergents", "--below", "--max-num=170141183460469231731687303715884105727"},
            {"--semiconvergents"},
            {"--semiconvergents", "--above"},
            {"--tolerance=1e-9"},
            {"--tolerance=0.5%", "--below"},
            {"--tolerance=20ppm", "--mixed"},
            {"--tolerance=1/170141183460469231731687303715884105727"},
            {"--grid=64"},
            {"--grid=9223372036854775808", "--above"},
            {"--grid=170141183460469231731687303715884105727"},
            {"--exact"}};
}

std::vector<std::string> MaxDenominators()
{
    // Small limits, every edge, and 10^40, which no 128-bit word can hold.
    std::vector<std::string> limits = {"1", "100", "99999", "1000000"};
    for (const Integer& edge : Edges()) limits.push_back(edge.str());
    limits.push_back(Power(10, 40).str());
    return limits;
}

// What one path produced: the rendered bytes, the error text (empty when none) and whether the
// answer was solved in words.
struct Rendered {
    std::string out;
    std::string error;
    bool fast = false;
};

// exactOnly forces the cpp_int path, so two calls that differ only in that flag give the two
// renderings to compare; the header row and the rendering go into one string, with '.' when no
// separator was chosen.
Rendered Render(const std::string& number, const Options& options, bool exactOnly)
{
    QueryAnswer answer;
    SolveQuery(answer, number, number.size(), options.query, exactOnly);
    Rendered rendered;
    AppendQueryHeaderRow(rendered.out, options);
    AppendQueryRendering(rendered.out, answer, options, false, options.decimalSeparator.value_or('.'));
    rendered.error = answer.error.value_or("");
    rendered.fast = answer.solved.inWords;
    return rendered;
}

TEST(QueryInWords, SameBytesAsTheExactPathAtEveryEdge)
{
    // A fixed seed gives the same numbers and combinations on every run, so a failure can be
    // reproduced.
    std::mt19937_64 random(20261217);
    std::vector<std::string> numbers = Numbers(random);
    const std::vector<std::string> limits = MaxDenominators();
    // Ties at limits of 100, 99999, 2^63 and 10^40, the last being limits.back().
    for (const std::string& limit : {std::string("100"), std::string("99999"), Power(2, 63).str(), limits.back()}) {
        for (const char* base : {"3.14159", "0.3", "-2.718281828459045", "1e-20"}) {
            numbers.push_back(BestTie(base, Integer(limit)));
        }
    }
    for (const char* tie : {"0.5", "1.5", "-2.5", "3/128", "-5/128", "170141183460469231731687303715884105727/2"}) {
        numbers.push_back(tie);
    }
    // Expressions, whose values go into words when they fit them.
    for (const char* expression : {"2^64/3", "-(2^127 - 1)/2", "binary64(0.1)", "0x1.921fb54442d18p+1", "-2 5/8",
                                   "[-3; -7, -16]", "10^38 + 1/3", "sqrt(2^126)"}) {
        numbers.push_back(expression);
    }
    // Either side of 64 bits in p and q.
    for (const char* edge : {"9223372036854775807", "-9223372036854775807/2", "9223372036854775808/3",
                             "1/9223372036854775807", "-9223372036854775806/9223372036854775807",
                             "9223372036854775807/9223372036854775808", "4611686018427387903.5"}) {
        numbers.push_back(edge);
    }
    const std::vector<std::vector<std::string>> querySets = QuerySets();
    const char* formats[] = {"--format=text", "--format=tsv", "--format=csv", "--format=json"};
    int fast = 0;
    int fallback = 0;
    for (const std::string& number : numbers) {
        // Each number under a few seeded combinations, each query at least
        // once with a limit drawn from the edges.
        for (const auto& querySet : querySets) {
            std::vector<std::string> arguments = querySet;
            // Only these query kinds take --max-den; the tolerance and grid sets are used as they
            // stand.
            const bool takesMaxDen = querySet[0] == "--best" || querySet[0] == "--convergents" ||
                                     querySet[0] == "--semiconvergents" || querySet[0] == "--exact";
            // One limit, format and option mix is drawn per number and set.
            if (takesMaxDen) arguments.push_back("--max-den=" + limits[random() % limits.size()]);
            arguments.push_back(formats[random() % 4]);
            if (random() % 4 == 0) arguments.push_back("--cf");
            if (random() % 4 == 0) arguments.push_back("--decimal-separator=,");
            std::vector<std::string_view> views(arguments.begin(), arguments.end());
            const Command command = ParseArguments(views);
            ASSERT_TRUE(std::holds_alternative<Options>(command)) << arguments[0];
            const Options& options = std::get<Options>(command);
            // A list cut at its longest costs a hundred times the others
            // and shows nothing more: a few of them only.
            QueryAnswer probe;
            // A first solve, path unspecified, finds lists cut at kMaxListLength; fifteen out of
            // sixteen of them are skipped to keep the run short.
            SolveQuery(probe, number, number.size(), options.query);
            if (probe.solved.Size() == rationary::exact::kMaxListLength && random() % 16 != 0) {
                continue;
            }
            const Rendered inWords = Render(number, options, false);
            const Rendered exact = Render(number, options, true);
            std::string line;
            for (const auto& argument : arguments) line += argument + " ";
            // Output first, then the error text: both paths must agree byte for byte.
            ASSERT_EQ(inWords.out, exact.out) << line << number;
            ASSERT_EQ(inWords.error, exact.error) << line << number;
            // Counts which path the word solve took, for the totals checked below.
            ++(inWords.fast ? fast : fallback);
        }
    }
    // Both paths are taken, with 128-bit words the words in most cases.
    EXPECT_GT(fast, 500);
    EXPECT_GT(fallback, 500);
    // With 128-bit words most cases fit, so the word path must outnumber the fallback; with
    // narrower words only the two floors above apply.
    if (rationary::exact::Word::kBits == 128) {
        EXPECT_GT(fast, fallback);
    }
}

TEST(QueryInWords, ReadsWhatTheExactSyntaxReads)
{
    // Each text the word reader takes it reads as the exact parser does;
    // the rest it leaves to it.
    const struct {
        const char* text;
        bool inWords;
    } cases[] = {
        {" -3.14159 ", true},
        {"2.5e-3", true},
        {"22 / 7", true},
        {"+,5", true},
        {"5.", true},
        {"1e38", true},
        {"170141183460469231731687303715884105727", true},
        {"170141183460469231731687303715884105728", false},
        {"-170141183460469231731687303715884105728", false},
        {"0.1(6)", false},
        {"[3; 7]", false},
        {"1/0", false},
        {"1.5/2", false},
        {"1e", false},
        {"1 2", false},
        {".", false},
        {"", false},
        {"--1", false},
        {"1e99", false},
        {"0e99999", false},
        {"9999999999999999999", true},
        {"-99999999999999999999", true},
        {"0000000000000000001.5", true},
        {"-.5", true},
        {"1,", true},
        {"1.2.3", false},
        {"1,2.3", false},
        {"-", false},
        {"+", false},
        {"-+1", false},
    };
    for (const auto& c : cases) {
        const auto inWords = rationary::exact::ReadFastNumber(c.text);
        // Which texts fit depends on the word width, so that expectation is checked only for 128
        // bits; the agreement below holds at any width.
        if (rationary::exact::Word::kBits == 128) {
            EXPECT_EQ(inWords.has_value(), c.inWords) << c.text;
        }
        // For each text that the word reader takes, the exact parser must read a Fraction with the
        // same value.
        if (!inWords) continue;
        const auto parsed = rationary::exact::ParseNumber(c.text);
        ASSERT_TRUE(std::holds_alternative<Fraction>(parsed)) << c.text;
        EXPECT_EQ(rationary::exact::ToExact(*inWords), std::get<Fraction>(parsed)) << c.text;
    }
}

// Parses a text that must be a number; std::get throws on anything else.
Fraction Exact(const std::string& text) { return std::get<Fraction>(rationary::exact::ParseNumber(text)); }

TEST(QueryInWords, FiguresRoundAsTheExactOnesAtTheirBoundaries)
{
    // The figures in words round from a floating-point estimate and leave
    // to the exact rounding what lies near a boundary: gaps c - x that are
    // ties of half to even, a hair either side of one, powers of ten and
    // their neighbours, values that round up to the next power, and scales
    // past the estimate's powers. Each gap is tried at a few c, both signs.
    const char* gaps[] = {"1.234565e-7",
                          "1.234575e-7",
                          "1.2345650000000000000000001e-7",
                          "1.2345649999999999999999999e-7",
                          "9.999995e-5",
                          "9.999985e-5",
                          "9.9999950000000000000000001e-5",
                          "9.9999949999999999999999999e-5",
                          "1e-5",
                          "1.0000000000000000000000001e-5",
                          "0.9999999999999999999999999e-5",
                          "0.5",
                          "2.5",
                          "123456.5",
                          "1e-36",
                          "3/7",
                          "1/300000000000000000000",
                          "1e25",
                          "999999.5e20"};
    const char* fractions[] = {"22/7", "-355/113", "1", "0"};
    int inWords = 0;
    for (const char* gapText : gaps) {
        for (const char* cText : fractions) {
            for (const bool negative : {false, true}) {
                // c and x are exact, with x = c - gap, so the error c - x is exactly the gap or
                // its negation.
                const Fraction c = Exact(cText);
                Fraction gap = Exact(gapText);
                if (negative) gap = rationary::exact::Negate(gap);
                const Fraction x = rationary::exact::Subtract(c, gap);
                const auto fc = rationary::exact::ToFast(c);
                const auto fx = rationary::exact::ToFast(x);
                // A pair is only tested when both c and x fit in words.
                if (!fc || !fx) continue;
                const std::string label = std::string(cText) + " - " + rationary::exact::ValueText(x);
                try {
                    for (const char separator : {'.', ','}) {
                        // Both separators are tried, since the rounded text is the same for each
                        // apart from that one character.
                        EXPECT_EQ(rationary::exact::FastErrorText(*fc, *fx, separator),
                                  rationary::exact::ErrorText(c, x, separator))
                            << label;
                        EXPECT_EQ(rationary::exact::FastPpmText(*fc, *fx, separator),
                                  rationary::exact::PpmText(c, x, separator))
                            << label;
                    }
                } catch (const rationary::exact::Overflow&) {
                    // An Overflow from the word texts leaves the case to the exact path, and the
                    // pair is not counted.
                    continue;  // past the words: the exact figures are the answer
                }
                ++inWords;
            }
        }
    }
    // At least a hundred pairs must be checked in words, so the skips cannot hollow the test out.
    EXPECT_GT(inWords, 100);
    // The exact texts themselves, for the ties and the step to a power:
    // x = c - gap.
    const struct {
        const char* c;
        const char* gap;
        const char* error;
        const char* ppm;
    } cases[] = {
        {"22/7", "1.234565e-7", "+1.23456e-07", "+0.0392816"},
        {"22/7", "1.234575e-7", "+1.23458e-07", "+0.0392819"},
        {"1", "-9.999995e-5", "-0.0001", "-99.99"},
        {"0", "-1e-30", "-1e-30", "-1e+06"},
        {"1e25", "9999999999999999999999999", "+1e+25", "+1e+31"},
    };
    for (const auto& c : cases) {
        const Fraction x = rationary::exact::Subtract(Exact(c.c), Exact(c.gap));
        const auto fc = rationary::exact::ToFast(Exact(c.c));
        const auto fx = rationary::exact::ToFast(x);
        ASSERT_TRUE(fc && fx) << c.gap;
        EXPECT_EQ(rationary::exact::FastErrorText(*fc, *fx), c.error) << c.gap;
        EXPECT_EQ(rationary::exact::FastPpmText(*fc, *fx), c.ppm) << c.gap;
    }
}

TEST(QueryInWords, WordArithmeticStopsAtItsRange)
{
    using rationary::exact::Overflow;
    using rationary::exact::Word;
    // top is the largest Word value; its negation is the smallest, so -top - 1 already lies
    // outside the range.
    const Word top = Word::FromValue(Word::kMax);
    EXPECT_THROW(top + 1, Overflow);
    EXPECT_THROW(-top - 1, Overflow);
    EXPECT_THROW(top * 2, Overflow);
    EXPECT_THROW(Word(1) / Word(0), Overflow);
    EXPECT_EQ(top - top, Word(0));
    EXPECT_EQ(-top + top, Word(0));
    // Division truncates toward zero, so 7 / -2 is -3, and the remainder takes the dividend's
    // sign, so -7 % 2 is -1.
    EXPECT_EQ(Word(7) / Word(-2), Word(-3));
    EXPECT_EQ(Word(-7) % Word(2), Word(-1));
    // kMax is 2^(kBits - 1) - 1; one more has no Word, while -kMax still has one.
    EXPECT_EQ(rationary::exact::ToInteger(top), Power(2, Word::kBits - 1) - 1);
    EXPECT_EQ(rationary::exact::ToWord(Power(2, Word::kBits - 1)), std::nullopt);
    EXPECT_EQ(rationary::exact::ToWord(Integer(0)), Word(0));
    EXPECT_EQ(rationary::exact::ToWord(-(Power(2, Word::kBits - 1) - 1)), -top);
    EXPECT_EQ(rationary::exact::DecimalText(-top), "-" + rationary::exact::ToInteger(top).str());
    // Products and decimals at the edges of the 64-bit halves, against
    // cpp_int; a factor past 64 bits is checked.
    const std::int64_t edges[] = {0,
                                  1,
                                  -1,
                                  9,
                                  10,
                                  99,
                                  100,
                                  101,
                                  INT64_MAX,
                                  INT64_MIN,
                                  INT64_MAX - 1,
                                  INT64_MIN + 1,
                                  4294967296,
                                  -4294967296,
                                  999999999999999999,
                                  1000000000000000000};
    // The product is computed exactly in cpp_int: when it fits a Word the word product must equal
    // it, otherwise the word product must throw Overflow.
    const auto expectProduct = [](const Word& a, const Word& b) {
        const Integer product = rationary::exact::ToInteger(a) * rationary::exact::ToInteger(b);
        if (rationary::exact::ToWord(product)) {
            EXPECT_EQ(rationary::exact::ToInteger(a * b), product) << product;
        } else {
            EXPECT_THROW(a * b, Overflow) << product;
        }
    };
    // Only 128-bit words hold the 64-bit edges' products; wide, 4 * INT64_MAX, lies just past 64
    // bits, and wide * 10^6 further still.
    if (Word::kBits == 128) {
        const Word wide = Word(INT64_MAX) * 4;
        for (const std::int64_t a : edges) {
            EXPECT_EQ(rationary::exact::DecimalText(Word(a)), Integer(a).str()) << a;
            for (const std::int64_t b : edges) expectProduct(Word(a), Word(b));
            expectProduct(wide, Word(a));
            expectProduct(Word(a), wide * 1000000);
        }
    }
    // Decimals past 64 bits: chunks of 19 digits with zeros inside.
    for (const Integer& wide : {Power(10, 19), Power(10, 19) + 1, Power(2, 64), Power(10, 19) * 7 + 5,
                                Power(10, 38) + Power(10, 19), rationary::exact::ToInteger(top)}) {
        // ToWord skips values past the word's range, so the same list serves any word width.
        if (const auto word = rationary::exact::ToWord(wide)) {
            EXPECT_EQ(rationary::exact::DecimalText(*word), wide.str());
            EXPECT_EQ(rationary::exact::DecimalText(-*word), "-" + wide.str());
        }
    }
    // 15, 16 and 17 sit around the perfect square 16, and top - 1 and top at the range's end; the
    // word root must match boost's integer square root, which rounds down.
    for (const Word& n : {Word(0), Word(15), Word(16), Word(17), top - 1, top}) {
        EXPECT_EQ(rationary::exact::ToInteger(rationary::exact::IntegerSquareRoot(n)),
                  boost::multiprecision::sqrt(rationary::exact::ToInteger(n)));
    }
}

}  // namespace
