#include "solve.h"

#include "describe.h"

namespace rationary::exact {

Number::Number(Fraction value)
{
    if (auto words = ToFast(value)) {
        value_ = *words;
    } else {
        value_ = std::move(value);
    }
}

Fraction Number::Exact() const { return InWords() ? ToExact(Words()) : std::get<Fraction>(value_); }

std::optional<Refusal> ReadExpressionNumber(std::string_view text, Number& number)
{
    ParseResult parsed = ParseNumber(text);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return std::move(*refusal);
    number = Number(std::get<Fraction>(std::move(parsed)));
    return std::nullopt;
}

NumberResult ReadNumber(std::string_view text)
{
    if (const auto words = ReadFastNumber(text)) return Number(*words);
    ParseResult parsed = ParseNumber(text);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) return std::move(*refusal);
    return Number(std::get<Fraction>(std::move(parsed)));
}

Query::Query(QueryKind kind, Bounds bounds, Tolerance tolerance, Integer gridDenominator)
    : kind_(kind),
      bounds_(std::move(bounds)),
      tolerance_(std::move(tolerance)),
      gridDenominator_(std::move(gridDenominator)),
      fastBounds_(ToFast(bounds_)),
      fastGridDenominator_(ToWord(gridDenominator_))
{
}

struct QuerySolver {
    // The query in words; false when a value does not fit (the answer's
    // fractions in words are then left empty).
    static bool InWords(const FastFraction& x, const Query& query, Answer& answer)
    {
        if (!query.fastBounds_) return false;
        const FastBounds& bounds = *query.fastBounds_;
        try {
            answer.cut = false;
            if (query.kind_ == QueryKind::Best) {
                // Into the answer's own vector, which keeps its room.
                const auto best = FastBest(x, bounds);
                answer.fastFractions.resize(best ? 1 : 0);
                if (best) answer.fastFractions.front() = *best;
                return true;
            }
            FastList list;
            switch (query.kind_) {
                case QueryKind::Best: break;
                case QueryKind::BestAll: list = FastBestAll(x, bounds); break;
                case QueryKind::Convergents: list = FastConvergents(x, bounds); break;
                case QueryKind::Semiconvergents: list = FastSemiconvergents(x, bounds); break;
                case QueryKind::Simplest:
                    list.fractions.push_back(
                        FastSimplest(x, FastAbsoluteTolerance(query.tolerance_, x), query.bounds_.side));
                    break;
                case QueryKind::Grid:
                    if (!query.fastGridDenominator_) return false;
                    list.fractions.push_back(FastGrid(x, *query.fastGridDenominator_, query.bounds_.side));
                    break;
                case QueryKind::Hurwitz: list = FastHurwitzList(x, bounds.maxDenominator); break;
            }
            answer.fastFractions = std::move(list.fractions);
            answer.cut = list.cut;
            return true;
        } catch (const Overflow&) {
            answer.fastFractions.clear();
            return false;
        }
    }

    static void Exactly(const Fraction& x, const Query& query, Answer& answer)
    {
        FractionList list;
        switch (query.kind_) {
            case QueryKind::Best:
                if (auto best = Best(x, query.bounds_)) list.fractions.push_back(std::move(*best));
                break;
            case QueryKind::BestAll: list = BestAll(x, query.bounds_); break;
            case QueryKind::Convergents: list = Convergents(x, query.bounds_); break;
            case QueryKind::Semiconvergents: list = Semiconvergents(x, query.bounds_); break;
            case QueryKind::Simplest:
                list.fractions.push_back(Simplest(x, AbsoluteTolerance(query.tolerance_, x), query.bounds_.side));
                break;
            case QueryKind::Grid: list.fractions.push_back(Grid(x, query.gridDenominator_, query.bounds_.side)); break;
            case QueryKind::Hurwitz: list = HurwitzList(x, query.bounds_); break;
        }
        answer.fractions = std::move(list.fractions);
        answer.cut = list.cut;
    }
};

bool SolveInWords(const FastFraction& x, const Query& query, Answer& answer)
{
    if (!QuerySolver::InWords(x, query, answer)) return false;
    answer.inWords = true;
    answer.fractions.clear();
    return true;
}

void SolveExactly(const Fraction& x, const Query& query, Answer& answer)
{
    answer.inWords = false;
    answer.fastFractions.clear();
    QuerySolver::Exactly(x, query, answer);
}

Figures FiguresOf(const Number& x, const Answer& answer, std::size_t index, char separator, bool hurwitz)
{
    if (answer.inWords && x.InWords()) {
        const FastFraction& c = answer.fastFractions[index];
        const FastFraction& value = x.Words();
        try {
            Figures figures{FastErrorText(c, value, separator), FastPpmText(c, value, separator), {}, {}};
            if (hurwitz) {
                figures.ratio = FastHurwitzRatioText(c, value, separator);
                figures.decimals = FastAgreeingDecimals(value, c);
            }
            return figures;
        } catch (const Overflow&) {
        }
    }
    const Fraction c = answer.inWords ? ToExact(answer.fastFractions[index]) : answer.fractions[index];
    const Fraction value = x.Exact();
    Figures figures{ErrorText(c, value, separator), PpmText(c, value, separator), {}, {}};
    if (hurwitz) {
        figures.ratio = HurwitzRatioText(c, value, separator);
        figures.decimals = AgreeingDecimals(value, c);
    }
    return figures;
}

}  // namespace rationary::exact
