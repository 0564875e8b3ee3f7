// The power-of-ten table against GNU MPFR, an independent computation of
// 10^k correctly rounded at 64 bits, and the parser's use of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

// MPFR's prototypes with intmax_t need <stdint.h> before the header.
#include <stdint.h>  // NOLINT
#include <mpfr.h>

#include "engine/extended_bits.h"
#include "engine/power_of_ten_table.h"
#include "engine/target.h"

namespace {

// The power-of-ten table against MPFR: 10^k correctly rounded at 64 bits.
TEST(PowerOfTenTable, EachEntryIsTheCorrectlyRoundedPower)
{
    mpfr_t power, entry;
    mpfr_inits2(64, power, entry, static_cast<mpfr_ptr>(nullptr));
    for (int k = 0; k < rationary::kPowerOfTenCount; ++k) {
        mpfr_ui_pow_ui(power, 10, static_cast<unsigned long>(k), MPFR_RNDN);
        const auto& fields = rationary::kPowersOfTen[k];
        ASSERT_EQ(fields.significand >> 63, 1u) << k;
        mpfr_set_uj_2exp(entry, fields.significand, fields.exponentField - 16383 - 63, MPFR_RNDN);
        EXPECT_TRUE(mpfr_equal_p(power, entry)) << "10^" << k;
    }
    mpfr_clears(power, entry, static_cast<mpfr_ptr>(nullptr));
}

TEST(PowerOfTen, IsTheTableEntryForEveryCountTheParserReaches)
{
    for (int k = 0; k < rationary::kPowerOfTenCount; ++k) {
        const auto bits = rationary::BitsOf(rationary::PowerOfTen(k));
        EXPECT_EQ(bits.significand, rationary::kPowersOfTen[k].significand) << k;
        EXPECT_EQ(bits.exponent, rationary::kPowersOfTen[k].exponentField - 16383) << k;
    }
    // Exact while 10^k fits the significand: the integer itself.
    rationary::Extended exact = 1;
    for (int k = 0; k <= 27; ++k, exact = exact * 10) EXPECT_TRUE(rationary::PowerOfTen(k) == exact) << k;
    EXPECT_THROW(rationary::PowerOfTen(-1), std::out_of_range);
    EXPECT_THROW(rationary::PowerOfTen(1000), std::out_of_range);
    // The longest fraction the parser reads: 998 decimals.
    EXPECT_TRUE(rationary::ParseTarget("." + std::string(997, '0') + "1") == 1 / rationary::PowerOfTen(998));
}

}  // namespace
