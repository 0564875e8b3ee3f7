// The parts of rationary-cli that the table of command lines reaches only
// with effort: line splitting at every chunk boundary, UTF-8 decoding, the
// escaping of texts and the argument rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answer.h"
#include "options.h"
#include "strict.h"
#include "escape.h"
#include "input.h"

namespace {

using namespace rationary::cli;

// One line as the splitter hands it on: the kept text, which may be only a prefix of the line, and
// the line's full length in bytes; the defaulted == lets whole vectors of lines be compared in one
// EXPECT_EQ.
struct Line {
    std::string kept;
    std::uint64_t length;
    bool operator==(const Line&) const = default;
};

// Feeds the stream to one fresh LineSplitter in slices of chunkSize bytes (substr clips the last
// slice), then calls Finish so that a final line without a line end is delivered too. The callback
// records every line and returns true, so neither Feed nor Finish may report a stop.
std::vector<Line> SplitInChunks(const std::string& stream, std::size_t chunkSize)
{
    std::vector<Line> lines;
    LineSplitter splitter;
    const auto collect = [&](const InputText& text) {
        lines.push_back({text.kept, text.length});
        return true;
    };
    for (std::size_t i = 0; i < stream.size(); i += chunkSize) {
        EXPECT_TRUE(splitter.Feed(std::string_view(stream).substr(i, chunkSize), collect));
    }
    EXPECT_TRUE(splitter.Finish(collect));
    return lines;
}

TEST(LineSplitter, SameLinesWhereverTheChunksEnd)
{
    // At 2500 digits each long line runs past what the splitter keeps, so the expected kept parts
    // below are prefixes while the lengths stay full.
    const std::string longLine(2500, '4');
    // Worked through: "1\r\n" gives "1" of length 1 (CRLF is one line end), "\n" and "\r\n" give
    // empty lines, and the lone "\r" after "3" stays inside its line. That line keeps "3\r" plus
    // kReadLimit - 1 digits, kReadLimit + 1 bytes in all, like the first long line, and its length
    // is 2 + 2500 = 2502.
    const std::string stream = "1\r\n\n2.5\n\r\n" + longLine + "\r\n3\r" + longLine + "\nlast\r";
    const std::vector<Line> expected = {
        {"1", 1},
        {"", 0},
        {"2.5", 3},
        {"", 0},
        {longLine.substr(0, kReadLimit + 1), 2500},
        {"3\r" + longLine.substr(0, kReadLimit - 1), 2502},
        {"last\r", 5},  // no line end follows the final carriage return
    };
    // From single bytes, which part every "\r" from its "\n", up to one chunk of 100000 that holds
    // the whole 5020-byte stream: the lines must not depend on where a chunk ends.
    for (std::size_t chunk : {1, 2, 3, 7, 999, 1000, 1001, 4096, 100000}) {
        EXPECT_EQ(SplitInChunks(stream, chunk), expected) << "chunks of " << chunk;
    }
}

// The "\r" of a CRLF that falls past the kept kReadLimit + 1 bytes still ends the line with its
// "\n": it is left out of the length (kReadLimit + 1, not + 2), and with one more digit the kept
// part stays the same prefix while only the length grows.
TEST(LineSplitter, CarriageReturnAfterTheKeptPartOnlyShortensTheLength)
{
    const std::string digits(kReadLimit + 1, '1');
    EXPECT_EQ(SplitInChunks(digits + "\r\n", 5), (std::vector<Line>{{digits, kReadLimit + 1}}));
    EXPECT_EQ(SplitInChunks(digits + "2\r\n", 5), (std::vector<Line>{{digits, kReadLimit + 2}}));
}

TEST(LineSplitter, NoLineInAnEmptyStreamAndAStopIsHonoured)
{
    // An empty stream yields no line at all, not one empty line.
    EXPECT_TRUE(SplitInChunks("", 4).empty());
    LineSplitter splitter;
    int seen = 0;
    // The callback returns false on the second line (seen becomes 2, and 2 < 2 fails), so Feed
    // reports the stop and "3" is never delivered.
    EXPECT_FALSE(splitter.Feed("1\n2\n3\n", [&](const InputText&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
}

TEST(StrictRefusal, LengthLimitAndFirstFault)
{
    // value_or turns "no refusal" (an empty optional) into the word "accepted", so every outcome
    // compares as text.
    const auto refusal = [](const std::string& text, std::uint64_t length) {
        return StrictRefusal(InputText{text, length}).value_or("accepted");
    };
    const std::string nines(kReadLimit, '9');
    // Exactly kReadLimit characters pass; one more is refused for its length alone.
    EXPECT_EQ(refusal(nines, kReadLimit), "accepted");
    EXPECT_EQ(refusal(nines + "9", kReadLimit + 1), "longer than 999 characters");
    // A fault inside the part that is read is named before the length.
    EXPECT_EQ(refusal("12x" + nines.substr(3) + "9", 5000), "'x' at position 3");
    // A valid multibyte character is quoted whole with its code point, and it counts as one
    // position.
    EXPECT_EQ(refusal("3\xe2\x82\xac", 4), "'\xe2\x82\xac' (U+20AC) at position 2");
    // A cut-short UTF-8 sequence is named by its first byte in hex instead.
    EXPECT_EQ(refusal("3\xe2\x82", 3), "byte 0xE2 at position 2");
    EXPECT_EQ(refusal(",", 1), "no digit");
}

// The length returned is the byte count of the first sequence, 0 for every invalid form; the code
// point is only checked where the length is nonzero. The valid cases sit at the edges of each
// length class: 0x7FF is the last two-byte value, 0x800 the first three-byte one, 0x10FFFF the
// highest.
TEST(Utf8, ShortestFormsOnly)
{
    struct Case {
        std::string bytes;
        std::size_t length;
        char32_t codePoint;
    };
    for (const Case& c : std::vector<Case>{
             {"A", 1, U'A'},
             {"\xc2\xa0", 2, 0xA0},
             {"\xdf\xbf", 2, 0x7FF},
             {"\xe0\xa0\x80", 3, 0x800},
             {"\xef\xbf\xbd", 3, 0xFFFD},
             {"\xf0\x90\x80\x80", 4, 0x10000},
             {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
             {"\xc0\x80", 0, 0},          // overlong NUL
             {"\xe0\x9f\xbf", 0, 0},      // overlong
             {"\xed\xa0\x80", 0, 0},      // a surrogate
             {"\xf4\x90\x80\x80", 0, 0},  // above U+10FFFF
             {"\x80", 0, 0},              // a continuation byte first
             {"\xe2\x82", 0, 0},          // cut short
             {"\xe2\x28\xa1", 0, 0},      // not a continuation byte
         }) {
        char32_t codePoint = 0;
        EXPECT_EQ(Utf8SequenceLength(c.bytes, &codePoint), c.length) << testing::PrintToString(c.bytes);
        if (c.length) {
            EXPECT_EQ(codePoint, c.codePoint);
        }
    }
}

TEST(Escaping, MessagesJsonTsvCsv)
{
    // Message quoting: the text in double quotes, with quote, backslash and tab escaped, ESC, the
    // C1 control U+0085 and the invalid byte 0xFF written as \xHH per byte, and the valid "é" kept
    // as it is.
    EXPECT_EQ(QuoteForMessage("a\"b\\c\td\x1b[0m\xc2\x85\xff\xc3\xa9"),
              "\"a\\\"b\\\\c\\td\\x1B[0m\\xC2\\x85\\xFF\xc3\xa9\"");
    // Seventy characters are cut to the first 64 and "...", inside the quotes.
    EXPECT_EQ(QuoteForMessage(std::string(70, '1')), "\"" + std::string(64, '1') + "...\"");
    EXPECT_EQ(JsonString(std::string("a\"\\\n\x01\x7f\xff\xe2\x82\xac", 10)),
              "\"a\\\"\\\\\\n\\u0001\\u007F\xef\xbf\xbd\xe2\x82\xac\"");
    EXPECT_EQ(JsonString(std::string("\0", 1)), "\"\\u0000\"");
    // TSV fields get backslash escapes for tab, backslash, LF and CR, and no quotes.
    EXPECT_EQ(TsvField("a\tb\\c\nd\re"), "a\\tb\\\\c\\nd\\re");
    // A heading line: escaped as a message is, but for its quotes; valid
    // UTF-8 kept.
    EXPECT_EQ(EscapeForTerminal("5\x1b[31m\"a\\b\tc\xc2\x9b\xff\xc3\xa9"),
              "5\\x1B[31m\"a\\\\b\\tc\\xC2\\x9B\\xFF\xc3\xa9");
    // Only printable ASCII passes, the space included; backslash, ESC, DEL, any non-ASCII byte and
    // tab each fail.
    EXPECT_TRUE(IsTerminalSafe("3.14159 x/y"));
    for (const std::string_view unsafe : {"a\\b", "\x1b", "\x7f", "\xc3\xa9", "a\tb"})
        EXPECT_FALSE(IsTerminalSafe(unsafe));
    // CSV: a field needing no quoting is written unchanged; one with a comma, a quote or a line
    // end is wrapped in quotes, inner quotes doubled and the CR LF kept.
    EXPECT_EQ(CsvField("plain text"), "plain text");
    EXPECT_EQ(CsvField("a,\"b\"\r\n"), "\"a,\"\"b\"\"\r\n\"");
}

TEST(ContinuedFraction, CanonicalExpansions)
{
    EXPECT_EQ(ContinuedFractionText(0, 1), "[0]");
    EXPECT_EQ(ContinuedFractionText(3, 1), "[3]");
    EXPECT_EQ(ContinuedFractionText(1, 2), "[0; 2]");
    // 355/113 = 3 rest 16; 113/16 = 7 rest 1; 16/1 = 16, giving [3; 7, 16]. The canonical form
    // ends in a term above 1, as 1/2 shows: [0; 2], not [0; 1, 1].
    EXPECT_EQ(ContinuedFractionText(355, 113), "[3; 7, 16]");
    // A term as large as INT64_MAX - 1 is written in full.
    EXPECT_EQ(ContinuedFractionText(9223372036854775806, 1), "[9223372036854775806]");
    // 75025/46368 are consecutive Fibonacci numbers: twenty-two 1s, and the last two 1s folded
    // into the final 2.
    EXPECT_EQ(ContinuedFraction(75025, 46368),
              std::vector<std::int64_t>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
}

// json, tsv and csv write each row as the search finds it; text keeps the
// rows (Solve). Both list the same rows with the same texts: the machine
// formats' rows are rebuilt here, field by field, from the rows Solve keeps,
// with --max-den, a too-large error after a row and the separators that
// need escapes (of the printable ones --decimal-separator takes).
TEST(AppendAnswer, MachineRowsAreTheRowsSolveKeeps)
{
    const std::string nines(999, '9');
    // Targets with a comma as decimal separator, zero, a long decimal and 999 nines; each is
    // passed both as the number and as its own text.
    const std::string targets[] = {"3.14159", "0,75", "0.001", "0", "140737488355327.00000762939453125", nines};
    for (const std::string& target : targets) {
        // Beside '.' and ',', '"' and '\\' are separators that must be escaped in JSON, TSV and
        // CSV.
        for (const char separator : {'.', ',', '"', '\\'}) {
            Answer kept;
            Solve(kept, target, target, separator, true);
            for (const std::optional<std::int32_t> maxDenominator :
                 {std::optional<std::int32_t>(), std::optional(113)}) {
                for (const Format format : {Format::Json, Format::Tsv, Format::Csv}) {
                    std::string rows;
                    for (const Row& row : kept.rows) {
                        // Rows above --max-den are dropped here to match what the streamed answer
                        // writes with that limit.
                        if (maxDenominator && row.hit.q > *maxDenominator) continue;
                        if (format == Format::Json) {
                            if (!rows.empty()) rows += ',';
                            // A negative count of agreeing decimals is written as JSON null.
                            const std::int32_t agreeing = row.texts.AgreeingDecimals();
                            rows += "{\"p\":" + std::to_string(row.hit.p) + ",\"q\":" + std::to_string(row.hit.q) +
                                    ",\"fraction\":" + JsonString(row.texts.Fraction()) +
                                    ",\"ratio\":" + JsonString(row.texts.Ratio()) +
                                    ",\"value\":" + JsonString(row.texts.Value()) +
                                    ",\"decimals\":" + (agreeing < 0 ? "null" : std::to_string(agreeing)) + "}";
                        } else {
                            // TSV and CSV rows start with the target text, then p, q, fraction,
                            // ratio and value, one field each, then a line end.
                            AppendField(rows, target, format, true);
                            for (const std::string& field :
                                 {std::to_string(row.hit.p), std::to_string(row.hit.q),
                                  std::string(row.texts.Fraction()), std::string(row.texts.Ratio()),
                                  std::string(row.texts.Value())}) {
                                AppendField(rows, field, format, false);
                            }
                            rows += '\n';
                        }
                    }
                    Options options;
                    options.format = format;
                    Answer streamed;
                    // The "before" prefix checks that AppendAnswer appends to out and does not
                    // overwrite it.
                    std::string out = "before";
                    AppendAnswer(out, streamed, target, target, options, maxDenominator, true, separator, true);
                    SCOPED_TRACE(target.substr(0, 40) + " with '" + separator + "', format " +
                                 std::to_string(static_cast<int>(format)));
                    EXPECT_EQ(streamed.error, kept.error);
                    // The streamed answer writes its rows straight into out and keeps none.
                    EXPECT_TRUE(streamed.rows.empty());
                    ASSERT_EQ(out.substr(0, 6), "before");
                    if (format != Format::Json) {
                        EXPECT_EQ(out.substr(6), rows);
                        continue;
                    }
                    // Only the part after "fractions":[ is rebuilt here; what JSON writes before
                    // the list is not compared.
                    const std::string list = "\"fractions\":[";
                    const std::size_t start = out.find(list);
                    ASSERT_NE(start, std::string::npos) << out;
                    // The list closes with "]", then the error field appears only when Solve kept
                    // an error, then "}" and a newline.
                    EXPECT_EQ(out.substr(start + list.size()),
                              rows + "]" + (kept.error ? ",\"error\":" + JsonString(*kept.error) : "") + "}\n");
                }
            }
        }
    }
}

// Lets each test pass its arguments as a braced list of string_views.
Command Parse(std::vector<std::string_view> arguments) { return ParseArguments(arguments); }

TEST(Arguments, OptionsAnywhereLastValueWins)
{
    // "--format=csv" and then "--format tsv" set the same option, and the later wins; "-" stays a
    // number, and after "--" even "--help" and "-x" are numbers.
    const auto command = Parse({"1", "--format=csv", "-", "--format", "tsv", "--cf", "--no-header", "--lenient",
                                "--decimal-separator", ";", "--", "--help", "-x"});
    ASSERT_TRUE(std::holds_alternative<Options>(command));
    const auto& options = std::get<Options>(command);
    EXPECT_EQ(options.format, Format::Tsv);
    EXPECT_TRUE(options.cf);
    EXPECT_FALSE(options.header);
    EXPECT_TRUE(options.lenient);
    EXPECT_EQ(options.decimalSeparator, ';');
    EXPECT_EQ(options.numbers, (std::vector<std::string>{"1", "-", "--help", "-x"}));
}

TEST(Arguments, FirstOfHelpVersionOrErrorDecides)
{
    // Whichever of help, version or a usage error comes first decides, whatever follows it.
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(Parse({"--help", "--bogus"})));
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(Parse({"x", "--version", "--help"})));
    EXPECT_TRUE(std::holds_alternative<UsageError>(Parse({"--bogus", "--help"})));
    // Refused: an uppercase format, a missing value, a tab or a non-ASCII separator, a value on a
    // flag, and the abbreviation "--form".
    for (const auto& bad : std::vector<std::vector<std::string_view>>{{"--format=TEXT"},
                                                                      {"--format"},
                                                                      {"--decimal-separator=\t"},
                                                                      {"--decimal-separator=\xc3\xa9"},
                                                                      {"--lenient=1"},
                                                                      {"--form=json"},
                                                                      {"--cf", "--no-header=no"}}) {
        EXPECT_TRUE(std::holds_alternative<UsageError>(Parse(bad))) << testing::PrintToString(bad);
    }
}

TEST(Arguments, DecimalSeparatorIsNoPartOfANumber)
{
    // Accepted: any printable ASCII character a reader cannot take for a
    // part of the number, a blank among them.
    for (const char separator : {' ', ',', '.', ';', '\'', '_', '~', 'x', 'D', '/'}) {
        const std::string argument = std::string("--decimal-separator=") + separator;
        const auto command = Parse({argument, "0.5"});
        ASSERT_TRUE(std::holds_alternative<Options>(command)) << argument;
        EXPECT_EQ(std::get<Options>(command).decimalSeparator, separator) << argument;
    }
    // Refused: digits (0.75 would read 0575), signs and the exponent's E
    // (which the renderings write, as in 5.45478671478959E-19).
    for (const std::string_view bad :
         {"--decimal-separator=0", "--decimal-separator=5", "--decimal-separator=9", "--decimal-separator=+",
          "--decimal-separator=-", "--decimal-separator=E", "--decimal-separator=e", "--decimal-separator=\x7f"}) {
        const auto command = Parse({bad, "0.5"});
        ASSERT_TRUE(std::holds_alternative<UsageError>(command)) << bad;
        // Each refusal names the rule in its message, which is what the find checks.
        EXPECT_NE(std::get<UsageError>(command).message.find("not a digit, a sign, E or e"), std::string::npos);
    }
}

TEST(Arguments, DashHIsHelpButNotAfterTheOptionsEnd)
{
    // "-h" obeys the same first-decides rule as "--help": after a number it still asks for help,
    // but after "--bogus" the error comes first.
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(Parse({"-h"})));
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(Parse({"0.5", "-h", "--bogus"})));
    EXPECT_TRUE(std::holds_alternative<UsageError>(Parse({"--bogus", "-h"})));
    // After "--", "-h" and "-2.5" are both taken as numbers.
    const auto command = Parse({"--", "-h", "-2.5"});
    ASSERT_TRUE(std::holds_alternative<Options>(command));
    EXPECT_EQ(std::get<Options>(command).numbers, (std::vector<std::string>{"-h", "-2.5"}));
}

TEST(Arguments, JobsCountOrAuto)
{
    // "0" and "auto" both give 0, leading zeros are read as decimal ("007" is 7), and 256 is the
    // largest count taken.
    const std::vector<std::pair<std::string_view, unsigned>> good{
        {"--jobs=1", 1}, {"--jobs=0", 0}, {"--jobs=auto", 0}, {"--jobs=007", 7}, {"--jobs=256", 256}};
    for (const auto& [argument, jobs] : good) {
        const auto command = Parse({argument, "0.5"});
        ASSERT_TRUE(std::holds_alternative<Options>(command)) << argument;
        EXPECT_EQ(std::get<Options>(command).jobs, jobs) << argument;
    }
    // Without --jobs the count is 1; across the two spellings the later value again wins.
    EXPECT_EQ(std::get<Options>(Parse({"0.5"})).jobs, 1U);
    EXPECT_EQ(std::get<Options>(Parse({"--jobs", "3", "--jobs=2"})).jobs, 2U);
    for (const std::string_view bad :
         {"--jobs=257", "--jobs=1000", "--jobs=-1", "--jobs=", "--jobs=2x", "--jobs=AUTO", "--jobs= 2", "--jobs=+2"}) {
        EXPECT_TRUE(std::holds_alternative<UsageError>(Parse({bad}))) << bad;
    }
    // "--jobs" as the last argument has no value to take.
    EXPECT_TRUE(std::holds_alternative<UsageError>(Parse({"--jobs"})));
}

}  // namespace
