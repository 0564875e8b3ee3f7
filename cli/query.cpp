/*
 * Turns the query options of the command line into a solver, answers one text with it, and renders
 * the answer as text, JSON, tsv or csv. ApplyQueryOption records each option in the order given.
 * CheckQueryOptions then checks how they combine and builds query.solver, which SolveQuery needs
 * before it can run. SolveQuery refills one QueryAnswer per text, and AppendQueryRendering appends
 * its output. An answer holds either machine-word fractions (when the number was read in words) or
 * exact Fractions, and templates render both the same way; the answer's strings and rows keep
 * their storage from one text to the next.
 */
#include "query.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "answer.h"
#include "exact/describe.h"
#include "options.h"
#include "escape.h"
#include "input.h"

namespace rationary::cli {

namespace {

using exact::Fraction;
using exact::Integer;

// How much of a text too long to show whole is kept: a 1500-byte text is shown as its first 999
// bytes and "...", 1002 bytes in all.
constexpr std::size_t kShownBytes = 999;
// The least --max-bits: the first precision the enclosures are taken at.
constexpr long kMinBits = 64;

// SolveQuery puts this in answer.error when the solver cut its list (solved.cut).
std::string ListCutMessage()
{
    return "the list is cut after " + std::to_string(exact::kMaxListLength) +
           " fractions; a smaller --max-den shortens it";
}

// Query options without a value; --tolerance and --grid are queries with one; the modifiers below
// refine a query.
bool IsQueryFlag(std::string_view name)
{
    return name == "--best" || name == "--convergents" || name == "--semiconvergents" || name == "--exact";
}
bool IsQueryWithValue(std::string_view name) { return name == "--tolerance" || name == "--grid"; }
bool IsModifierFlag(std::string_view name)
{
    return name == "--all" || name == "--below" || name == "--above" || name == "--mixed";
}
bool IsModifierWithValue(std::string_view name)
{
    return name == "--max-den" || name == "--max-num" || name == "--max-bits";
}

// The modifiers each query can use, and the list of queries that can use a
// modifier, for the messages.
bool Accepts(QueryKind kind, std::string_view modifier)
{
    // --mixed and --max-bits go with every query, but not with QueryKind::None, the window's list
    // given without a query option.
    if (modifier == "--mixed" || modifier == "--max-bits") return kind != QueryKind::None;
    // --max-den goes with every kind but --tolerance and --grid, and is the only modifier that
    // QueryKind::None accepts.
    if (modifier == "--max-den") {
        return kind == QueryKind::None || kind == QueryKind::Best || kind == QueryKind::BestAll ||
               kind == QueryKind::Convergents || kind == QueryKind::Semiconvergents || kind == QueryKind::Exact;
    }
    if (modifier == "--max-num") {
        return kind == QueryKind::Best || kind == QueryKind::Convergents || kind == QueryKind::Semiconvergents;
    }
    // --below and --above go with every query except --exact.
    if (modifier == "--below" || modifier == "--above") return kind != QueryKind::None && kind != QueryKind::Exact;
    // --all and any other name fall here; CheckQueryOptions skips --all before asking.
    return false;
}

// That no fraction meets the bounds of the query: the modifiers that
// bound it, in the order given.
std::string NoFractionMessage(const QueryOptions& query)
{
    // Bounds given as --max-den, --below, --max-den, --max-num give "... of --max-den, --below and
    // --max-num": repeats are dropped, and the last two names are joined by "and".
    std::string bounds;
    std::vector<std::string> names;
    for (const std::string& modifier : query.modifierNames) {
        // These modifiers do not bound which fractions qualify, so they are not named.
        if (modifier == "--mixed" || modifier == "--all" || modifier == "--max-bits") continue;
        if (std::find(names.begin(), names.end(), modifier) == names.end()) names.push_back(modifier);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) bounds += i + 1 == names.size() ? " and " : ", ";
        bounds += names[i];
    }
    // With no bounding modifier the message stops at "bounds".
    return "no fraction meets the bounds" + (bounds.empty() ? std::string() : " of " + bounds);
}

std::string UsersOf(std::string_view modifier)
{
    // Each list matches what Accepts allows; the last return serves --below and --above.
    if (modifier == "--mixed" || modifier == "--max-bits") return "every query option";
    if (modifier == "--max-den") return "--best, --best --all, --convergents, --semiconvergents or --exact";
    if (modifier == "--max-num") return "--best, --convergents or --semiconvergents";
    return "--best, --best --all, --convergents, --semiconvergents, --tolerance or --grid";
}

// The spelling of the query on the command line, for messages; QueryKind::None has none and gives
// an empty string.
std::string OptionNameOf(QueryKind kind)
{
    switch (kind) {
        case QueryKind::Best: return "--best";
        case QueryKind::BestAll: return "--best --all";
        case QueryKind::Convergents: return "--convergents";
        case QueryKind::Semiconvergents: return "--semiconvergents";
        case QueryKind::Tolerance: return "--tolerance";
        case QueryKind::Grid: return "--grid";
        case QueryKind::Exact: return "--exact";
        case QueryKind::None: break;
    }
    return "";
}

}  // namespace

// The query's name as JSON writes it in the "query" field; empty for QueryKind::None.
std::string_view QueryName(QueryKind kind)
{
    switch (kind) {
        case QueryKind::Best: return "best";
        case QueryKind::BestAll: return "best-all";
        case QueryKind::Convergents: return "convergents";
        case QueryKind::Semiconvergents: return "semiconvergents";
        case QueryKind::Tolerance: return "tolerance";
        case QueryKind::Grid: return "grid";
        case QueryKind::Exact: return "exact";
        case QueryKind::None: break;
    }
    return "";
}

// takesValue must point somewhere: it is written for every name, false for names that are not
// query options.
bool IsQueryOption(std::string_view name, bool* takesValue)
{
    *takesValue = IsQueryWithValue(name) || IsModifierWithValue(name);
    return *takesValue || IsQueryFlag(name) || IsModifierFlag(name);
}

// Called once per option, in the order given; value is dereferenced for the options that take one,
// so the caller must pass it for those. Returns a message when the option is refused, with query
// possibly changed only in its name lists.
std::optional<std::string> ApplyQueryOption(QueryOptions& query, std::string_view name,
                                            std::optional<std::string_view> value)
{
    if (IsQueryFlag(name) || IsQueryWithValue(name)) {
        // The same query again only replaces its value, as a repeated
        // option does.
        if (!query.queryNames.empty() && query.queryNames.front() != name) {
            return query.queryNames.front() + " and " + std::string(name) + " are two queries: give one of them";
        }
        // Only the first query name is kept, which the check above compares against.
        if (query.queryNames.empty()) query.queryNames.emplace_back(name);
    } else {
        // Every modifier is recorded, repeats included: CheckQueryOptions checks each one, and
        // NoFractionMessage drops repeats.
        query.modifierNames.emplace_back(name);
    }
    // --best --all becomes BestAll only in CheckQueryOptions; here --all only sets its flag.
    if (name == "--best") query.kind = QueryKind::Best;
    if (name == "--convergents") query.kind = QueryKind::Convergents;
    if (name == "--semiconvergents") query.kind = QueryKind::Semiconvergents;
    if (name == "--exact") query.kind = QueryKind::Exact;
    if (name == "--all") query.all = true;
    if (name == "--mixed") query.mixed = true;
    if (name == "--below" || name == "--above") {
        const exact::Side side = name == "--below" ? exact::Side::Below : exact::Side::Above;
        // Repeating the same side is accepted; --below together with --above is refused whatever
        // their order.
        if (query.side != exact::Side::Either && query.side != side) {
            return std::string("--below and --above exclude each other: give one of them");
        }
        query.side = side;
    }
    if (name == "--tolerance") {
        // The parse gives either a Tolerance or a Refusal whose message explains why.
        const exact::ToleranceResult parsed = exact::ParseTolerance(*value);
        if (const auto* refusal = std::get_if<exact::Refusal>(&parsed)) {
            return "invalid tolerance " + QuoteForMessage(*value) + ": " + refusal->message +
                   " (write a number such as 1e-4, 1/64, 0.5% or 20ppm)";
        }
        query.kind = QueryKind::Tolerance;
        query.tolerance = std::get<exact::Tolerance>(parsed);
    }
    if (name == "--max-bits") {
        // The bound on the working precision of a real number's enclosures.
        exact::WholeResult parsed = exact::ParseWholeNumber(*value, kMinBits);
        const Integer* bits = std::get_if<Integer>(&parsed);
        if (!bits || *bits > exact::kLargestMaxBits) {
            const std::string why =
                bits ? "above " + std::to_string(exact::kLargestMaxBits) : std::get<exact::Refusal>(parsed).message;
            return "invalid value " + QuoteForMessage(*value) + " for --max-bits: " + why +
                   " (write a whole number of bits from " + std::to_string(kMinBits) + " to " +
                   std::to_string(exact::kLargestMaxBits) + ", such as 65536 or 2^20)";
        }
        query.maxBits = static_cast<std::int64_t>(*bits);
    }
    if (name == "--grid" || name == "--max-den" || name == "--max-num") {
        // A whole number in the exact syntax: 1000, 1e6, 10^12, 2^64.
        const bool zeroAllowed = name == "--max-num";
        // --max-num may be 0; --grid and --max-den must be at least 1.
        exact::WholeResult parsed = exact::ParseWholeNumber(*value, zeroAllowed ? 0 : 1);
        if (const auto* refusal = std::get_if<exact::Refusal>(&parsed)) {
            return "invalid value " + QuoteForMessage(*value) + " for " + std::string(name) + ": " + refusal->message +
                   " (write " + (zeroAllowed ? "a whole number" : "a positive whole number") +
                   " such as 1000, 1e6 or 2^64)";
        }
        const Integer* number = &std::get<Integer>(parsed);
        if (name == "--grid") {
            query.kind = QueryKind::Grid;
            query.gridDenominator = *number;
        }
        if (name == "--max-den") query.maxDenominator = *number;
        if (name == "--max-num") query.maxNumerator = *number;
    }
    return std::nullopt;
}

// Runs once, after every option has been applied, and must run before SolveQuery: it builds
// query.solver. The first problem found is returned; the order of checks decides which message a
// command line with several problems gets.
std::optional<std::string> CheckQueryOptions(QueryOptions& query, bool lenient)
{
    if (query.all) {
        // "--convergents --all" is refused; "--best --all" becomes BestAll, the kind the modifier
        // checks below then see.
        if (query.kind != QueryKind::Best) return std::string("--all goes with --best: write --best --all");
        query.kind = QueryKind::BestAll;
    }
    // --lenient goes only with QueryKind::None.
    if (lenient && query.kind != QueryKind::None) {
        return "--lenient reads the window's entry, " + OptionNameOf(query.kind) +
               " reads the exact syntax: leave out --lenient";
    }
    // Modifiers are checked in the order given; with no query, --mixed and --max-bits get messages
    // of their own.
    for (const std::string& modifier : query.modifierNames) {
        if (modifier == "--all" || Accepts(query.kind, modifier)) continue;
        if (query.kind == QueryKind::None) {
            if (modifier == "--mixed") {
                return std::string(
                    "--mixed shows a query's fractions as mixed numbers: give it with a query option, such as "
                    "--best or --convergents");
            }
            if (modifier == "--max-bits") {
                return std::string(
                    "--max-bits bounds the precision a query decides a real number at: give it with a query "
                    "option, such as --best");
            }
            return modifier + " needs a query option: write it with " + UsersOf(modifier);
        }
        return modifier + " does not apply to " + OptionNameOf(query.kind) + "; it goes with " + UsersOf(modifier);
    }
    // QueryKind::None accepts --max-den only up to the default list's end.
    if (query.kind == QueryKind::None && query.maxDenominator &&
        *query.maxDenominator > exact::kDefaultMaxDenominator) {
        return std::string(
            "--max-den above 99999 needs a query option: the window's list ends at 99999; write "
            "--exact --max-den=N for that list beyond it");
    }
    exact::Bounds bounds;
    // maxDenominator keeps the Bounds default unless --max-den was given; maxNumerator passes
    // through as an optional.
    if (query.maxDenominator) bounds.maxDenominator = *query.maxDenominator;
    bounds.maxNumerator = query.maxNumerator;
    bounds.side = query.side;
    // --exact and QueryKind::None both solve as Hurwitz.
    exact::QueryKind kind = exact::QueryKind::Hurwitz;
    switch (query.kind) {
        case QueryKind::Best: kind = exact::QueryKind::Best; break;
        case QueryKind::BestAll: kind = exact::QueryKind::BestAll; break;
        case QueryKind::Convergents: kind = exact::QueryKind::Convergents; break;
        case QueryKind::Semiconvergents: kind = exact::QueryKind::Semiconvergents; break;
        case QueryKind::Tolerance: kind = exact::QueryKind::Simplest; break;
        case QueryKind::Grid: kind = exact::QueryKind::Grid; break;
        case QueryKind::Exact:
        case QueryKind::None: break;
    }
    // emplace replaces any solver built before.
    query.solver.emplace(kind, std::move(bounds), query.tolerance, query.gridDenominator);
    query.solver->SetMaxBits(query.maxBits);
    return std::nullopt;
}

// length is the text's full length and kept may hold only its start, so the text is whole only
// when both agree and it is not over the limit.
std::string QueryShownText(std::string_view kept, std::uint64_t length)
{
    if (length <= exact::kMaxTextLength && kept.size() == length) return std::string(kept);
    return std::string(kept.substr(0, kShownBytes)) + "...";
}

namespace {

// "sqrt(2)^2 may be exactly 2/1" from "may be exactly 2/1"; a reason that
// names its own place ("tan at position 1: ...") as it stands.
std::string UndecidedReason(std::string_view input, const std::string& reason)
{
    // Only reasons that open with "may be" or "its " get the input put before them.
    if (reason.starts_with("may be") || reason.starts_with("its ")) return std::string(input) + " " + reason;
    return reason;
}

}  // namespace

// Every field a previous text set is reset first, so one QueryAnswer can serve line after line. A
// text over kMaxTextLength is refused before it is read; otherwise it is read, solved, and for a
// real number its figures are decided, each step able to end the answer with an error. exactOnly
// restricts the solver to Path::ExactOnly.
void SolveQuery(QueryAnswer& answer, std::string_view kept, std::uint64_t length, const QueryOptions& query,
                bool exactOnly)
{
    // clear and append keep the string's capacity, where assigning a new string would not.
    if (length <= exact::kMaxTextLength && kept.size() == length) {
        answer.input.clear();  // the room of the lines before is kept
        answer.input.append(kept);
    } else {
        answer.input = QueryShownText(kept, length);
    }
    answer.read = false;
    answer.exactNumber.reset();
    answer.realDigits.clear();
    answer.realBits = 0;
    answer.error.reset();
    answer.note.reset();
    // A refused text shows no fraction: its answer is left empty, with
    // the room it had.
    const auto refuse = [&answer](const std::string& message) {
        answer.error = "not a number: " + message;
        answer.solved.fractions.clear();
        answer.solved.fastFractions.clear();
        answer.solved.inWords = false;
        answer.solved.cut = false;
    };
    if (length > exact::kMaxTextLength) {
        refuse("longer than " + std::to_string(exact::kMaxTextLength) + " characters");
        return;
    }
    // ReadNumber fills answer.number and returns a Refusal only when the text is not a number.
    if (const std::optional<exact::Refusal> refusal = exact::ReadNumber(kept, answer.number)) {
        refuse(refusal->message);
        return;
    }
    answer.read = true;
    const exact::Number& x = answer.number;
    exact::Solve(x, *query.solver, answer.solved, exactOnly ? exact::Path::ExactOnly : exact::Path::Any);
    if (x.IsReal()) {
        const std::string within = "cannot decide within " + std::to_string(query.maxBits) + " bits (--max-bits): ";
        // A refusal by the solver also sets read to false, so the rendering takes the exact path,
        // where exactNumber is empty and no number is shown.
        if (answer.solved.refusal) {
            refuse(answer.solved.refusal->message);
            answer.read = false;
            return;
        }
        // An undecided real keeps read true but has its fractions cleared and no exactNumber, so
        // JSON shows only the input and the error.
        if (answer.solved.undecided) {
            answer.error = within + UndecidedReason(answer.input, *answer.solved.undecided);
            answer.solved.fractions.clear();
            return;
        }
        auto figures = exact::FiguresOfReal(x.Real(), answer.solved, query.kind == QueryKind::Exact, query.valueDigits,
                                            query.maxBits);
        if (auto* refusal = std::get_if<exact::Refusal>(&figures)) {
            refuse(refusal->message);
            answer.read = false;
            return;
        }
        if (auto* why = std::get_if<std::string>(&figures)) {
            answer.error = within + "the figures of its answer: " + UndecidedReason(answer.input, *why);
            answer.solved.fractions.clear();
            return;
        }
        // exactNumber becomes the rational the rows measure their errors against; realBits is the
        // larger of the precisions the solving and the figures needed.
        auto& real = std::get<exact::RealFigures>(figures);
        answer.exactNumber = std::move(real.standIn);
        answer.realDigits = std::move(real.digits);
        answer.realBits = std::max(answer.solved.bits, real.bits);
    } else if (!answer.solved.inWords) {
        answer.exactNumber = x.Exact();
    }
    // A cut list is an error; an empty one only a note.
    if (answer.solved.cut) {
        answer.error = ListCutMessage();
    } else if (answer.solved.Size() == 0) {
        answer.note = NoFractionMessage(query);
    }
}

namespace {

using RowTexts = QueryRowTexts;

// The first row's room, for the renderings that fill one row at a time.
RowTexts& FirstRow(const QueryAnswer& answer)
{
    // JSON and the tsv or csv rows fill this one entry for each fraction and write it before the
    // next, so the entry's strings keep their capacity.
    if (answer.rowTexts.empty()) answer.rowTexts.emplace_back();
    return answer.rowTexts.front();
}

// ratio and decimals are filled only for --exact; otherwise they keep older text, which the
// renderings read only for --exact.
void FillFigures(RowTexts& row, const Fraction& c, const Fraction& x, const Options& options, char separator)
{
    row.error = exact::ErrorText(c, x, separator);
    const std::optional<std::string> ppm = exact::PpmText(c, x, separator);
    row.hasPpm = ppm.has_value();
    row.ppm = ppm.value_or("");
    if (options.query.kind == QueryKind::Exact) {
        row.ratio = exact::HurwitzRatioText(c, x, separator);
        const std::optional<std::size_t> decimals = exact::AgreeingDecimals(x, c);
        row.hasDecimals = decimals.has_value();
        row.decimals = decimals ? std::to_string(*decimals) : "";
    }
}

void FillTexts(RowTexts& row, const Fraction& c, const Fraction& x, const Options& options, char separator)
{
    row.p = c.p.str();
    row.q = c.q.str();
    row.fraction = exact::FractionText(c);
    if (options.query.mixed) row.mixed = exact::MixedNumberText(c);
    FillFigures(row, c, x, options, separator);
    if (options.cf) row.cf = exact::ContinuedFractionText(c);
}

// WriteDecimal returns the end of the digits it wrote into the 48-byte room.
void AssignDecimal(std::string& out, const exact::Word& value)
{
    char digits[48];
    out.assign(digits, exact::WriteDecimal(digits, value));
}

// The same texts from the machine words; a figure whose computation does
// not fit them is taken from cpp_int, with all the others.
void FillTexts(RowTexts& row, const exact::FastFraction& c, const exact::FastFraction& x, const Options& options,
               char separator)
{
    AssignDecimal(row.p, c.p);
    AssignDecimal(row.q, c.q);
    // The fraction text is built from the two terms just written, "22 / 7" for 22 and 7.
    row.fraction.assign(row.p).append(" / ").append(row.q);
    if (options.query.mixed) row.mixed = exact::MixedNumberText(exact::ToExact(c));
    try {
        row.error = exact::FastErrorText(c, x, separator);
        std::optional<std::string> ppm = exact::FastPpmText(c, x, separator);
        row.hasPpm = ppm.has_value();
        if (ppm) {
            row.ppm = std::move(*ppm);
        } else {
            row.ppm.clear();
        }
        if (options.query.kind == QueryKind::Exact) {
            row.ratio = exact::FastHurwitzRatioText(c, x, separator);
            const std::optional<std::size_t> decimals = exact::FastAgreeingDecimals(x, c);
            row.hasDecimals = decimals.has_value();
            row.decimals.clear();
            if (decimals) {
                char digits[24];
                // 24 bytes hold any std::size_t in decimal.
                row.decimals.assign(digits, std::to_chars(digits, digits + sizeof digits, *decimals).ptr);
            }
        }
    } catch (const exact::Overflow&) {
        // On overflow every figure is recomputed from exact fractions, so the figures of a row
        // never mix the two arithmetics; the terms and the fraction text stay as written from the
        // words.
        FillFigures(row, exact::ToExact(c), exact::ToExact(x), options, separator);
    }
    if (options.cf) row.cf = exact::ContinuedFractionText(c);
}

void AppendValueText(std::string& out, const Fraction& x) { out += exact::ValueText(x); }

void AppendValueText(std::string& out, const exact::FastFraction& x)
{
    char digits[48];
    out.append(digits, exact::WriteDecimal(digits, x.p));
    // An integer is written without a denominator: 3/1 as "3", 22/7 as "22/7".
    if (x.q != 1) {
        out += '/';
        out.append(digits, exact::WriteDecimal(digits, x.q));
    }
}

void AppendTerm(std::string& out, const Integer& term) { out += term.str(); }
void AppendTerm(std::string& out, const exact::Word& term)
{
    char digits[48];
    out.append(digits, exact::WriteDecimal(digits, term));
}

// A JSON number from a figure text: the same digits without a '+'.
void AppendJsonFigure(std::string& out, std::string_view figure)
{
    // "+1.5e-3" becomes 1.5e-3, since JSON numbers take no leading '+'.
    if (!figure.empty() && figure.front() == '+') figure.remove_prefix(1);
    out += figure;
}

template <class F>
void AppendJsonCf(std::string& out, const F& c)
{
    // The terms as a JSON array, such as [3,7,16].
    out += '[';
    const auto terms = exact::ContinuedFraction(c);
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i > 0) out += ',';
        AppendTerm(out, terms[i]);
    }
    out += ']';
}

template <class F>
void AppendJson(std::string& out, const QueryAnswer& answer, const F* x, const std::vector<F>& fractions,
                const Options& options)
{
    // x is null only for a refused text, and then fractions is empty, so the loop below never
    // dereferences a null x.
    out += "{\"input\":";
    AppendJsonString(out, answer.input);
    // A real number gets its digits and the bits that decided it; an exact one its value; a
    // refused text neither.
    if (!answer.realDigits.empty()) {
        // A real number: its first digits, and the precision that decided.
        out += ",\"value\":\"";
        out += answer.realDigits;
        out += "\",\"value_digits\":" + std::to_string(exact::kValueDigits);
        out += ",\"bits\":" + std::to_string(answer.realBits);
    } else if (x) {
        out += ",\"number\":\"";
        AppendValueText(out, *x);
        out += '"';
    }
    out += ",\"query\":\"";
    out += QueryName(options.query.kind);
    out += "\",\"fractions\":[";
    RowTexts& row = FirstRow(answer);
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        const F& c = fractions[i];
        // JSON always writes '.', whatever separator the options chose.
        FillTexts(row, c, *x, options, '.');
        if (i > 0) out += ',';
        out += "{\"p\":";
        out += row.p;
        out += ",\"q\":";
        out += row.q;
        out += ",\"fraction\":";
        AppendJsonString(out, row.fraction);
        if (options.query.mixed) {
            out += ",\"mixed\":";
            AppendJsonString(out, row.mixed);
        }
        out += ",\"error\":";
        AppendJsonFigure(out, row.error);
        out += ",\"ppm\":";
        if (row.hasPpm) {
            AppendJsonFigure(out, row.ppm);
        } else {
            out += "null";
        }
        if (options.query.kind == QueryKind::Exact) {
            out += ",\"ratio\":";
            AppendJsonFigure(out, row.ratio);
            out += ",\"decimals\":";
            if (row.hasDecimals) {
                out += row.decimals;
            } else {
                out += "null";
            }
        }
        if (options.cf) {
            out += ",\"cf\":";
            AppendJsonCf(out, c);
        }
        out += '}';
    }
    out += ']';
    // Only answer.error goes into the object; answer.note does not.
    if (answer.error) {
        out += ",\"error\":";
        AppendJsonString(out, *answer.error);
    }
    out += "}\n";
}

// The columns of a text row, in order: (text, its width); the ppm and the
// decimals come with their words.
template <class Visit>
void TextColumns(const RowTexts& row, const Options& options, Visit&& visit)
{
    // Each call gives (text, before, after); an empty text with no before is an empty column of
    // width 0. A missing ppm still takes a column so the later ones line up, and missing decimals
    // show "( = )".
    visit(std::string_view(row.fraction), "", "");
    if (options.query.mixed) visit(std::string_view(row.mixed), "", "");
    visit(std::string_view(row.error), "", "");
    if (row.hasPpm) {
        visit(std::string_view(row.ppm), "", " ppm");
    } else {
        visit(std::string_view(), "", "");
    }
    if (options.query.kind == QueryKind::Exact) {
        visit(std::string_view(row.ratio), "E/M=", "");
        if (row.hasDecimals) {
            visit(std::string_view(row.decimals), "(", " zc)");
        } else {
            visit(std::string_view("( = )"), "", "");
        }
    }
    if (options.cf) visit(std::string_view(row.cf), "", "");
}

template <class F>
void AppendText(std::string& out, const QueryAnswer& answer, const F& x, const std::vector<F>& fractions,
                const Options& options, bool first, char separator)
{
    // Answers are separated by a blank line; first is true only for the first number shown.
    if (!first) out += '\n';
    out += answer.input;
    out += '\n';
    std::vector<RowTexts>& rows = answer.rowTexts;
    if (rows.size() < fractions.size()) rows.resize(fractions.size());
    // Two passes: the first fills every row and takes each column's widest width, the second
    // writes them. Eight slots cover the most columns TextColumns gives, seven.
    std::array<std::size_t, 8> widths{};
    for (std::size_t r = 0; r < fractions.size(); ++r) {
        FillTexts(rows[r], fractions[r], x, options, separator);
        std::size_t column = 0;
        TextColumns(rows[r], options, [&](std::string_view text, std::string_view before, std::string_view after) {
            const std::size_t width = text.empty() && before.empty() ? 0 : before.size() + text.size() + after.size();
            widths[column] = std::max(widths[column], width);
            ++column;
        });
    }
    for (std::size_t r = 0; r < fractions.size(); ++r) {
        const RowTexts& row = rows[r];
        const std::size_t start = out.size();
        std::size_t column = 0;
        std::size_t pad = 0;
        TextColumns(row, options, [&](std::string_view text, std::string_view before, std::string_view after) {
            // The padding of the column before goes down only when another column follows, so the
            // last column gets none.
            out.append(pad, ' ');
            const std::size_t width = text.empty() && before.empty() ? 0 : before.size() + text.size() + after.size();
            if (width > 0) {
                out += before;
                out += text;
                out += after;
            }
            // Each column is padded to its widest plus two spaces: with a widest fraction of 9
            // bytes, "1 / 3" (5 bytes) is followed by 6 spaces.
            pad = widths[column] - width + 2;
            ++column;
        });
        while (out.size() > start && out.back() == ' ') out.pop_back();
        out += '\n';
    }
}

// A term written before (at most kTermRoom bytes), copied to out, which
// has room for kTermRoom: returns the end of the copy.
constexpr std::size_t kTermRoom = 48;
// Always moves kTermRoom bytes whatever size is, and returns the end of the term's own size bytes,
// where the next text goes.
char* CopyTerm(char* out, const char* term, std::size_t size)
{
    char piece[kTermRoom];
    std::memcpy(piece, term, kTermRoom);
    std::memcpy(out, piece, kTermRoom);
    return out + size;
}

// A row of tsv or csv from the machine words, without mixed numbers,
// continued fractions or the Hurwitz figures: built in place, so that it
// needs no text of its own. False when a figure does not fit the words
// (nothing is then written).
bool AppendPlainRow(std::string& out, std::string_view input, const exact::FastFraction& c,
                    const exact::FastFraction& x, char between, char separator)
{
    // A short input, two fractions' terms, two figures and the tabs.
    constexpr std::size_t kInputRoom = 64;
    char row[kInputRoom + 4 * kTermRoom + 2 * exact::kFigureRoom + 8];
    char* at = row;
    // An input over 64 bytes is appended straight to out just before the row, so the row's buffer
    // holds only the rest.
    const bool shortInput = input.size() <= kInputRoom;
    if (shortInput) {
        std::memcpy(at, input.data(), input.size());
        at += input.size();
    }
    *at++ = between;
    char* const p = at;
    at = exact::WriteDecimal(at, c.p);
    const auto pSize = static_cast<std::size_t>(at - p);
    *at++ = between;
    char* const q = at;
    at = exact::WriteDecimal(at, c.q);
    const auto qSize = static_cast<std::size_t>(at - q);
    *at++ = between;
    // The terms again, each by one copy of fixed size through a register
    // sized piece: the room past them is the row's own.
    at = CopyTerm(at, p, pSize);
    std::memcpy(at, " / ", 3);
    at = CopyTerm(at + 3, q, qSize);
    *at++ = between;
    try {
        // Both figures come after the terms; since out is appended only at the end, an overflow
        // here leaves out unchanged.
        at = exact::WriteErrorText(at, c, x, separator);
        *at++ = between;
        // A null return leaves the ppm field empty.
        if (char* ppmEnd = exact::WritePpmText(at, c, x, separator)) at = ppmEnd;
    } catch (const exact::Overflow&) {
        return false;
    }
    *at++ = '\n';
    if (!shortInput) out += input;
    out.append(row, at);
    return true;
}

template <class F>
void AppendRows(std::string& out, const QueryAnswer& answer, const F& x, const std::vector<F>& fractions,
                const Options& options, char separator)
{
    // The figures hold digits, signs, 'e' and the separator; the fractions
    // digits, '-', ' ' and '/': they need no escape unless the separator
    // does, and are then copied as they stand.
    const bool printable = separator > ' ' && separator < '\x7f';
    const bool plain =
        printable && (options.format == Format::Tsv ? separator != '\\' : separator != ',' && separator != '"');
    const char between = options.format == Format::Tsv ? '\t' : ',';
    const auto figure = [&](std::string_view field) {
        if (plain) {
            out += between;
            out += field;
        } else {
            AppendField(out, field, options.format, false);
        }
    };
    // A plain number as input needs no escape, and the rows from the
    // machine words are then built in place.
    bool inPlace = false;
    // Only machine-word answers can be built in place, and only without mixed numbers, continued
    // fractions or --exact, for an input made only of digits, '.', '+', '-', 'e' and 'E':
    // "3.14159" qualifies, "pi" does not.
    if constexpr (std::is_same_v<F, exact::FastFraction>) {
        static constexpr auto kPlain = [] {
            std::array<bool, 256> plainCharacters{};
            for (const char c : std::string_view("0123456789.-+eE"))
                plainCharacters[static_cast<unsigned char>(c)] = true;
            return plainCharacters;
        }();
        inPlace = plain && !options.query.mixed && !options.cf && options.query.kind != QueryKind::Exact &&
                  std::all_of(answer.input.begin(), answer.input.end(),
                              [](char c) { return kPlain[static_cast<unsigned char>(c)]; });
    }
    for (const F& c : fractions) {
        if constexpr (std::is_same_v<F, exact::FastFraction>) {
            // When a figure overflows the words, the row is built again through FillTexts below.
            if (inPlace && AppendPlainRow(out, answer.input, c, x, between, separator)) continue;
        }
        RowTexts& row = FirstRow(answer);
        FillTexts(row, c, x, options, separator);
        // The input opens the row and may need escaping; passing true puts no separator before it,
        // while the fields after get theirs.
        AppendField(out, answer.input, options.format, true);
        out += between;
        // The terms and the fraction text hold only digits, '-', ' ' and '/', so they are copied
        // without escaping.
        out += row.p;
        out += between;
        out += row.q;
        out += between;
        out += row.fraction;
        if (options.query.mixed) {
            out += between;
            out += row.mixed;
        }
        figure(row.error);
        figure(row.ppm);
        if (options.query.kind == QueryKind::Exact) {
            figure(row.ratio);
            figure(row.decimals);
        }
        if (options.cf) AppendField(out, row.cf, options.format, false);
        out += '\n';
    }
}

template <class F>
void AppendRendering(std::string& out, const QueryAnswer& answer, const F* x, const std::vector<F>& fractions,
                     const Options& options, bool first, char separator)
{
    // JSON writes an object even for a refused text, where x is null.
    if (options.format == Format::Json) {
        AppendJson(out, answer, x, fractions, options);
        return;
    }
    if (!x) return;  // a refused text: its message goes to standard error
    if (options.format == Format::Text) {
        AppendText(out, answer, *x, fractions, options, first, separator);
        return;
    }
    AppendRows(out, answer, *x, fractions, options, separator);
}

}  // namespace

void AppendQueryHeaderRow(std::string& out, const Options& options)
{
    // Only tsv and csv with a header get this row; its columns are in the same order AppendRows
    // writes them.
    if (!options.header || (options.format != Format::Tsv && options.format != Format::Csv)) return;
    std::vector<std::string> names = {"input", "p", "q", "fraction"};
    if (options.query.mixed) names.push_back("mixed");
    names.push_back("error");
    names.push_back("ppm");
    if (options.query.kind == QueryKind::Exact) {
        names.push_back("ratio");
        names.push_back("decimals");
    }
    if (options.cf) names.push_back("cf");
    for (std::size_t i = 0; i < names.size(); ++i) AppendField(out, names[i], options.format, i == 0);
    out += '\n';
}

void AppendQueryRendering(std::string& out, const QueryAnswer& answer, const Options& options, bool first,
                          char separator)
{
    // A number answered in words renders its machine-word fractions; every other answer renders
    // the exact ones against exactNumber, which is empty when the text was refused or left
    // undecided.
    if (answer.read && answer.solved.inWords) {
        AppendRendering(out, answer, &answer.number.Words(), answer.solved.fastFractions, options, first, separator);
    } else {
        AppendRendering(out, answer, answer.exactNumber ? &*answer.exactNumber : nullptr, answer.solved.fractions,
                        options, first, separator);
    }
}

}  // namespace rationary::cli
