// Resources embedded with vcl_add_form_resource into a static library,
// registered through its generated header and found by name at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core_test_support.h"
#include "vcl/core/form_stream.h"
#include "vcl/core/resources.h"
#include "vcl_core_test_resources_resources.h"

namespace {

using namespace vcl_test;

// The library's resources are in the table before any test looks.
class CoreResources : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every test finds the embedded forms already
    // registered.
    static void SetUpTestSuite() { vcl_core_test_resources_resources::Register(); }
};

TEST_F(CoreResources, EmbeddedTestFormIsItsTextCompiled)
{
    // The resource is built from the same text file that is read below, so its bytes equal the
    // writer's output for the parsed tree.
    const auto bytes = vcl::FindResource("TCORETESTFORM");
    const vcl::FormObject fromText = vcl::ParseFormText(ReadTextFile(VCL_TEST_CORE_FORM_TEXT));
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), vcl::WriteFormStream(fromText));

    const vcl::FormObject form = vcl::ReadFormStream(bytes);
    EXPECT_EQ(form, fromText);
    EXPECT_EQ(form.className, "TCoreTestForm");
    EXPECT_EQ(*FindProperty(form, "Large"), Int(5000000000));
    EXPECT_EQ(*FindProperty(form, "Ratio"), Real(2.5L));
    EXPECT_EQ(*FindProperty(form, "Title"), Str("It's a ABC test"));
    // 280 bytes is more than 255, so this property exercises the LString encoding.
    EXPECT_EQ(FindProperty(form, "Long")->text.size(), 280u);
    EXPECT_EQ(*FindProperty(form, "Items"), List({Int(1), Str("two"), Ident("three"), List({Int(4), Int(5)})}));
    EXPECT_EQ(*FindProperty(form, "Link"), Nil());
    ASSERT_EQ(form.children.size(), 2u);
    EXPECT_EQ(form.children[0].children.at(0).name, "Inner");
    EXPECT_EQ(form.children[1].className, "TThing");
    // The second child is unnamed, and its name reads back as empty.
    EXPECT_EQ(form.children[1].name, "");
}

TEST_F(CoreResources, NamesCompareCaseInsensitively)
{
    const auto upper = vcl::FindResource("TCORETESTFORM");
    const auto mixed = vcl::FindResource("TCoreTestForm");
    // Both spellings return the same data pointer, so they find one entry rather than two copies.
    EXPECT_EQ(upper.data(), mixed.data());
    EXPECT_EQ(upper.size(), mixed.size());
}

TEST_F(CoreResources, MissingNameRaises)
{
    EXPECT_EQ(MessageOf([] { vcl::FindResource("TNOSUCHFORM"); }), "Resource TNOSUCHFORM not found");
    EXPECT_EQ(MessageOf([] { vcl::FindResource(""); }), "Resource  not found");
    // TFORM is a prefix of TFORM1 but does not match, because names must match whole.
    EXPECT_EQ(MessageOf([] { vcl::FindResource("TFORM"); }), "Resource TFORM not found");
}

TEST_F(CoreResources, BothEmbeddedFormsAreListed)
{
    const std::vector<std::string> names = vcl::ResourceNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "TFORM1"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "TCORETESTFORM"), names.end());
}

TEST_F(CoreResources, NameRegisteredTwiceIsAmbiguous)
{
    static constexpr unsigned char first[] = {1};
    static constexpr unsigned char second[] = {2};
    EXPECT_TRUE(vcl::RegisterResource("TCoreTwice", first));
    EXPECT_EQ(vcl::FindResource("TCoreTwice").data(), first);
    // Registration succeeds even for a name that differs only in case, and lookup then refuses to
    // choose between the two.
    EXPECT_TRUE(vcl::RegisterResource("TCORETWICE", second));
    EXPECT_EQ(MessageOf([] { vcl::FindResource("TCoreTwice"); }), "Resource TCoreTwice is embedded more than once");
}

TEST_F(CoreResources, RegisteringAgainChangesNothing)
{
    const auto before = vcl::FindResource("TCORETESTFORM");
    // Unlike TCoreTwice, repeating the generated registration leaves the name unambiguous and
    // bound to the same bytes.
    vcl_core_test_resources_resources::Register();
    const auto after = vcl::FindResource("TCORETESTFORM");
    EXPECT_EQ(after.data(), before.data());
    EXPECT_EQ(after.size(), before.size());
}

}  // namespace
