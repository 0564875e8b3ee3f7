/*
 * Exposes the queries on exact fractions by unpacking Bounds into the generic templates of
 * queries_impl.h and passing x, the bounds and the side through. ListOf turns each generic list
 * into a FractionList, keeping its cut flag. BestAll and HurwitzList throw std::invalid_argument
 * for bounds their algorithms do not take.
 */
#include "queries.h"

#include <stdexcept>
#include <utility>

#include "queries_impl.h"

namespace rationary::exact {

std::optional<Fraction> Best(const Fraction& x, const Bounds& bounds)
{
    return generic::BestOf(x, bounds.maxDenominator, bounds.maxNumerator, bounds.side);
}

namespace {

// The fractions are moved, not copied, out of the generic list.
FractionList ListOf(generic::List<Fraction> list) { return FractionList{std::move(list.fractions), list.cut}; }

}  // namespace

FractionList BestAll(const Fraction& x, const Bounds& bounds)
{
    // A numerator bound is refused outright rather than ignored.
    if (bounds.maxNumerator) throw std::invalid_argument("BestAll takes no bound on the numerator");
    return ListOf(generic::BestAllOf(x, bounds.maxDenominator, bounds.side));
}

FractionList Convergents(const Fraction& x, const Bounds& bounds)
{
    return ListOf(generic::ConvergentsOf(x, bounds.maxDenominator, bounds.maxNumerator, bounds.side));
}

FractionList Semiconvergents(const Fraction& x, const Bounds& bounds)
{
    return ListOf(generic::SemiconvergentsOf(x, bounds.maxDenominator, bounds.maxNumerator, bounds.side));
}

Fraction Simplest(const Fraction& x, const Fraction& tolerance, Side side)
{
    return generic::SimplestOf(x, tolerance, side);
}

Fraction Grid(const Fraction& x, const Integer& denominator, Side side)
{
    return generic::GridOf(x, denominator, side);
}

bool WithinHurwitzBound(const Fraction& x, const Fraction& c) { return generic::WithinHurwitzBoundOf(x, c); }

FractionList HurwitzList(const Fraction& x, const Bounds& bounds)
{
    // Both a numerator bound and any side but Either are refused: the test is two-sided.
    if (bounds.maxNumerator || bounds.side != Side::Either) {
        throw std::invalid_argument("HurwitzList takes no bound on the numerator and no side");
    }
    return ListOf(generic::HurwitzListOf(x, bounds.maxDenominator));
}

}  // namespace rationary::exact
