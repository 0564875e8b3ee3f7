#include "query.h"

#include <algorithm>
#include <array>

#include "exact/describe.h"
#include "options.h"
#include "text.h"

namespace rationary::cli {

namespace {

using exact::Fraction;
using exact::Integer;

constexpr std::size_t kShownBytes = 999;

bool IsQueryFlag(std::string_view name)
{
    return name == "--best" || name == "--convergents" || name == "--semiconvergents" || name == "--exact";
}
bool IsQueryWithValue(std::string_view name) { return name == "--tolerance" || name == "--grid"; }
bool IsModifierFlag(std::string_view name)
{
    return name == "--all" || name == "--below" || name == "--above" || name == "--mixed";
}
bool IsModifierWithValue(std::string_view name) { return name == "--max-den" || name == "--max-num"; }

// A non-negative integer written in digits alone, of any size up to the
// exact syntax's length.
std::optional<Integer> PlainInteger(std::string_view text)
{
    if (text.empty() || text.size() > exact::kMaxTextLength) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const exact::ParseResult parsed = exact::ParseNumber(text);
    return std::get<Fraction>(parsed).p;
}

// The modifiers each query can use, and the list of queries that can use a
// modifier, for the messages.
bool Accepts(QueryKind kind, std::string_view modifier)
{
    if (modifier == "--mixed") return kind != QueryKind::None;
    if (modifier == "--max-den") {
        return kind == QueryKind::None || kind == QueryKind::Best || kind == QueryKind::BestAll ||
               kind == QueryKind::Convergents || kind == QueryKind::Semiconvergents || kind == QueryKind::Exact;
    }
    if (modifier == "--max-num") {
        return kind == QueryKind::Best || kind == QueryKind::Convergents || kind == QueryKind::Semiconvergents;
    }
    if (modifier == "--below" || modifier == "--above") return kind != QueryKind::None && kind != QueryKind::Exact;
    return false;
}

std::string UsersOf(std::string_view modifier)
{
    if (modifier == "--mixed") return "every query option";
    if (modifier == "--max-den") return "--best, --best --all, --convergents, --semiconvergents or --exact";
    if (modifier == "--max-num") return "--best, --convergents or --semiconvergents";
    return "--best, --best --all, --convergents, --semiconvergents, --tolerance or --grid";
}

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

bool IsQueryOption(std::string_view name, bool* takesValue)
{
    *takesValue = IsQueryWithValue(name) || IsModifierWithValue(name);
    return *takesValue || IsQueryFlag(name) || IsModifierFlag(name);
}

std::optional<std::string> ApplyQueryOption(QueryOptions& query, std::string_view name,
                                            std::optional<std::string_view> value)
{
    if (IsQueryFlag(name) || IsQueryWithValue(name)) {
        // The same query again only replaces its value, as a repeated
        // option does.
        if (!query.queryNames.empty() && query.queryNames.front() != name) {
            return query.queryNames.front() + " and " + std::string(name) + " are two queries: give one of them";
        }
        if (query.queryNames.empty()) query.queryNames.emplace_back(name);
    } else {
        query.modifierNames.emplace_back(name);
    }
    if (name == "--best") query.kind = QueryKind::Best;
    if (name == "--convergents") query.kind = QueryKind::Convergents;
    if (name == "--semiconvergents") query.kind = QueryKind::Semiconvergents;
    if (name == "--exact") query.kind = QueryKind::Exact;
    if (name == "--all") query.all = true;
    if (name == "--mixed") query.mixed = true;
    if (name == "--below" || name == "--above") {
        const exact::Side side = name == "--below" ? exact::Side::Below : exact::Side::Above;
        if (query.side != exact::Side::Either && query.side != side) {
            return std::string("--below and --above exclude each other: give one of them");
        }
        query.side = side;
    }
    if (name == "--tolerance") {
        const exact::ToleranceResult parsed = exact::ParseTolerance(*value);
        if (const auto* refusal = std::get_if<exact::Refusal>(&parsed)) {
            return "invalid tolerance " + QuoteForMessage(*value) + ": " + refusal->message +
                   " (write a number such as 1e-4, 1/64, 0.5% or 20ppm)";
        }
        query.kind = QueryKind::Tolerance;
        query.tolerance = std::get<exact::Tolerance>(parsed);
    }
    if (name == "--grid" || name == "--max-den" || name == "--max-num") {
        const std::optional<Integer> number = PlainInteger(*value);
        const bool zeroAllowed = name == "--max-num";
        if (!number || (*number == 0 && !zeroAllowed)) {
            return "invalid value " + QuoteForMessage(*value) + " for " + std::string(name) + " (write " +
                   (zeroAllowed ? "a whole number such as 1000" : "a positive whole number such as 1000") + ")";
        }
        if (name == "--grid") {
            query.kind = QueryKind::Grid;
            query.gridDenominator = *number;
        }
        if (name == "--max-den") query.maxDenominator = *number;
        if (name == "--max-num") query.maxNumerator = *number;
    }
    return std::nullopt;
}

std::optional<std::string> CheckQueryOptions(QueryOptions& query, bool lenient)
{
    if (query.all) {
        if (query.kind != QueryKind::Best) return std::string("--all goes with --best: write --best --all");
        query.kind = QueryKind::BestAll;
    }
    if (lenient && query.kind != QueryKind::None) {
        return "--lenient reads the window's entry, " + OptionNameOf(query.kind) +
               " reads the exact syntax: leave out --lenient";
    }
    for (const std::string& modifier : query.modifierNames) {
        if (modifier == "--all" || Accepts(query.kind, modifier)) continue;
        if (query.kind == QueryKind::None) {
            return modifier + " needs a query option: write it with " + UsersOf(modifier);
        }
        return modifier + " does not apply to " + OptionNameOf(query.kind) + "; it goes with " + UsersOf(modifier);
    }
    if (query.kind == QueryKind::None && query.maxDenominator &&
        *query.maxDenominator > exact::kDefaultMaxDenominator) {
        return std::string(
            "--max-den above 99999 needs a query option: the window's list ends at 99999; write "
            "--exact --max-den=N for that list beyond it");
    }
    return std::nullopt;
}

std::string QueryShownText(std::string_view kept, std::uint64_t length)
{
    if (length <= exact::kMaxTextLength && kept.size() == length) return std::string(kept);
    return std::string(kept.substr(0, kShownBytes)) + "...";
}

void SolveQuery(QueryAnswer& answer, std::string_view kept, std::uint64_t length, const QueryOptions& query)
{
    answer.input = QueryShownText(kept, length);
    answer.number.reset();
    answer.fractions.clear();
    answer.error.reset();
    if (length > exact::kMaxTextLength) {
        answer.error = "not a number: longer than " + std::to_string(exact::kMaxTextLength) + " characters";
        return;
    }
    exact::ParseResult parsed = exact::ParseNumber(kept);
    if (const auto* refusal = std::get_if<exact::Refusal>(&parsed)) {
        answer.error = "not a number: " + refusal->message;
        return;
    }
    const Fraction& x = answer.number.emplace(std::get<Fraction>(std::move(parsed)));
    exact::Bounds bounds;
    if (query.maxDenominator) bounds.maxDenominator = *query.maxDenominator;
    bounds.maxNumerator = query.maxNumerator;
    bounds.side = query.side;
    exact::FractionList list;
    switch (query.kind) {
        case QueryKind::Best:
            if (auto best = exact::Best(x, bounds)) list.fractions.push_back(std::move(*best));
            break;
        case QueryKind::BestAll: list = exact::BestAll(x, bounds); break;
        case QueryKind::Convergents: list = exact::Convergents(x, bounds); break;
        case QueryKind::Semiconvergents: list = exact::Semiconvergents(x, bounds); break;
        case QueryKind::Tolerance:
            list.fractions.push_back(exact::Simplest(x, exact::AbsoluteTolerance(query.tolerance, x), query.side));
            break;
        case QueryKind::Grid: list.fractions.push_back(exact::Grid(x, query.gridDenominator, query.side)); break;
        case QueryKind::Exact: list = exact::HurwitzList(x, bounds); break;
        case QueryKind::None: break;
    }
    answer.fractions = std::move(list.fractions);
    if (list.cut) {
        answer.error = "the list is cut after " + std::to_string(exact::kMaxListLength) +
                       " fractions; a smaller --max-den shortens it";
    }
}

std::string MixedNumberText(const Fraction& fraction)
{
    if (fraction.q == 1) return fraction.p.str();
    const bool negative = fraction.p < 0;
    const Integer magnitude = negative ? Integer(-fraction.p) : fraction.p;
    const Integer whole = magnitude / fraction.q;
    const Integer rest = magnitude % fraction.q;
    std::string out = negative ? "-" : "";
    if (whole != 0) out += whole.str() + " ";
    return out + rest.str() + "/" + fraction.q.str();
}

namespace {

// The texts of one fraction's row, in the order of the columns.
struct RowTexts {
    std::string p, q, fraction, mixed, error, ppm, ratio, decimals, cf;
    std::optional<std::string> ppmValue;
    std::optional<std::size_t> decimalsValue;
};

RowTexts TextsOf(const Fraction& c, const Fraction& x, const Options& options, char separator)
{
    RowTexts row;
    row.p = c.p.str();
    row.q = c.q.str();
    row.fraction = exact::FractionText(c);
    if (options.query.mixed) row.mixed = MixedNumberText(c);
    row.error = exact::ErrorText(c, x, separator);
    row.ppmValue = exact::PpmText(c, x, separator);
    row.ppm = row.ppmValue.value_or("");
    if (options.query.kind == QueryKind::Exact) {
        row.ratio = exact::HurwitzRatioText(c, x, separator);
        row.decimalsValue = exact::AgreeingDecimals(x, c);
        row.decimals = row.decimalsValue ? std::to_string(*row.decimalsValue) : "";
    }
    if (options.cf) row.cf = exact::ContinuedFractionText(c);
    return row;
}

// A JSON number from a figure text: the same digits without a '+'.
void AppendJsonFigure(std::string& out, std::string_view figure)
{
    if (!figure.empty() && figure.front() == '+') figure.remove_prefix(1);
    out += figure;
}

void AppendJsonCf(std::string& out, const Fraction& c)
{
    out += '[';
    bool first = true;
    for (const Integer& term : exact::ContinuedFraction(c)) {
        if (!first) out += ',';
        first = false;
        out += term.str();
    }
    out += ']';
}

void AppendJson(std::string& out, const QueryAnswer& answer, const Options& options)
{
    out += "{\"input\":";
    AppendJsonString(out, answer.input);
    if (answer.number) {
        out += ",\"number\":\"";
        out += exact::ValueText(*answer.number);
        out += '"';
    }
    out += ",\"query\":\"";
    out += QueryName(options.query.kind);
    out += "\",\"fractions\":[";
    for (std::size_t i = 0; i < answer.fractions.size(); ++i) {
        const Fraction& c = answer.fractions[i];
        const RowTexts row = TextsOf(c, *answer.number, options, '.');
        if (i > 0) out += ',';
        out += "{\"p\":" + row.p + ",\"q\":" + row.q + ",\"fraction\":";
        AppendJsonString(out, row.fraction);
        if (options.query.mixed) {
            out += ",\"mixed\":";
            AppendJsonString(out, row.mixed);
        }
        out += ",\"error\":";
        AppendJsonFigure(out, row.error);
        out += ",\"ppm\":";
        if (row.ppmValue) {
            AppendJsonFigure(out, *row.ppmValue);
        } else {
            out += "null";
        }
        if (options.query.kind == QueryKind::Exact) {
            out += ",\"ratio\":";
            AppendJsonFigure(out, row.ratio);
            out += ",\"decimals\":";
            out += row.decimalsValue ? std::to_string(*row.decimalsValue) : "null";
        }
        if (options.cf) {
            out += ",\"cf\":";
            AppendJsonCf(out, c);
        }
        out += '}';
    }
    out += ']';
    if (answer.error) {
        out += ",\"error\":";
        AppendJsonString(out, *answer.error);
    }
    out += "}\n";
}

std::vector<std::string> Columns(const RowTexts& row, const Options& options, bool forText)
{
    std::vector<std::string> columns;
    if (!forText) {
        columns.push_back(row.p);
        columns.push_back(row.q);
    }
    columns.push_back(row.fraction);
    if (options.query.mixed) columns.push_back(row.mixed);
    columns.push_back(row.error);
    if (forText) {
        columns.push_back(row.ppmValue ? row.ppm + " ppm" : "");
    } else {
        columns.push_back(row.ppm);
    }
    if (options.query.kind == QueryKind::Exact) {
        if (forText) {
            columns.push_back("E/M=" + row.ratio);
            columns.push_back(row.decimalsValue ? "(" + row.decimals + " zc)" : "( = )");
        } else {
            columns.push_back(row.ratio);
            columns.push_back(row.decimals);
        }
    }
    if (options.cf) columns.push_back(row.cf);
    return columns;
}

void AppendDelimited(std::string& out, std::string_view field, Format format, bool first)
{
    if (format == Format::Tsv) {
        if (!first) out += '\t';
        AppendTsvField(out, field);
    } else {
        if (!first) out += ',';
        AppendCsvField(out, field);
    }
}

}  // namespace

void AppendQueryHeaderRow(std::string& out, const Options& options)
{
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
    for (std::size_t i = 0; i < names.size(); ++i) AppendDelimited(out, names[i], options.format, i == 0);
    out += '\n';
}

void AppendQueryRendering(std::string& out, const QueryAnswer& answer, const Options& options, bool first,
                          char separator)
{
    if (options.format == Format::Json) {
        AppendJson(out, answer, options);
        return;
    }
    if (!answer.number) return;  // a refused text: its message goes to standard error
    if (options.format == Format::Text) {
        if (!first) out += '\n';
        out += answer.input;
        out += '\n';
        std::vector<std::vector<std::string>> rows;
        std::vector<std::size_t> widths;
        for (const Fraction& c : answer.fractions) {
            rows.push_back(Columns(TextsOf(c, *answer.number, options, separator), options, true));
            widths.resize(rows.back().size());
            for (std::size_t i = 0; i < rows.back().size(); ++i) {
                widths[i] = std::max(widths[i], rows.back()[i].size());
            }
        }
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) {
                line += row[i];
                if (i + 1 < row.size()) line.append(widths[i] - row[i].size() + 2, ' ');
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line;
            out += '\n';
        }
        return;
    }
    for (const Fraction& c : answer.fractions) {
        AppendDelimited(out, answer.input, options.format, true);
        for (const std::string& field : Columns(TextsOf(c, *answer.number, options, separator), options, false)) {
            AppendDelimited(out, field, options.format, false);
        }
        out += '\n';
    }
}

}  // namespace rationary::cli
