// The engine's texts must not follow the C locale: a desktop toolkit sets it
// from the environment, and a decimal comma there must change nothing.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/search.h"
#include "engine/target.h"
#include "pi_lists.h"
#include "vector_sink.h"

namespace {

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ctest points LOCPATH at a de_DE.UTF-8 compiled into the build tree.
        const char* name = "de_DE.UTF-8";
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr)
            << "The comma-decimal locale " << name
            << " could not be loaded (LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "unset") << ")";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_EQ(std::string(probe), "1,5") << "the locale does not use a decimal comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, ResultLinesAreUnchanged)
{
    rationary::ParseTargetText("3.14159");
    VectorSink fractions, ratios, values;
    rationary::SearchFractions(fractions, ratios, values, [] {});
    EXPECT_EQ(ratios.lines, pi_lists::kRatios);
    EXPECT_EQ(values.lines, pi_lists::kValues);
}

TEST_F(CommaLocale, RenderingFollowsOnlyTheSeparatorSetting)
{
    EXPECT_EQ(rationary::FloatToStr(5.45478671478959e-19), "5.45478671478959E-19");
    EXPECT_EQ(rationary::FloatToStr(0.001), "0.001");
    const rationary::ScopedDecimalSeparator comma(',');
    EXPECT_EQ(rationary::FloatToStr(0.001), "0,001");
}

TEST_F(CommaLocale, ParserAcceptsBothSeparators)
{
    rationary::ParseTargetText("2,5");
    EXPECT_EQ(rationary::TargetValue, rationary::Extended(2.5));
    rationary::ParseTargetText("2.5");
    EXPECT_EQ(rationary::TargetValue, rationary::Extended(2.5));
}

}  // namespace
