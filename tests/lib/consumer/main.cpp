// A program of someone else's on librationary: the window's list for the
// number on its command line, one fraction a line, then its closest
// fraction with q <= 1000 as text and in integers. It builds as C++17 and as
// C++20 alike, as a caller's program may be either.
#include <rationary/rationary.h>

#include <iostream>

int main(int argc, char** argv)
{
    const char* const number = argc > 1 ? argv[1] : "3.14159";
    const rationary::Answer answer = rationary::Hurwitz(number);
    for (const rationary::Row& row : answer.rows) {
        std::cout << row.fraction << '\t' << row.ratio << '\t' << row.value << '\n';
    }
    if (answer.error) std::cerr << *answer.error << '\n';

    rationary::Bounds bounds;
    bounds.maxDenominator = "1000";
    const std::optional<rationary::Fraction> best = rationary::Best(number, bounds);
    const std::optional<rationary::Ratio> ratio = rationary::BestOfRatio(314159, 100000, 1000);
    if (best && ratio) {
        // The comparisons of the header, as a caller uses them.
        const bool same = *best == rationary::Fraction{std::to_string(ratio->p), std::to_string(ratio->q)};
        const bool other = *ratio != rationary::Ratio{ratio->p, ratio->q + 1};
        std::cout << "best " << best->p << '/' << best->q << (same && other ? " agrees" : " differs") << '\n';
    }
    std::cout << "librationary " << rationary::Version() << '\n';
    return answer.error ? 1 : 0;
}
