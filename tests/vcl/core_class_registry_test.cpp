// The class registry: creating by name, its errors, and case-insensitive
// names; and the one ASCII case folding that every identifier comparison uses.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core_test_support.h"
#include "vcl/core/class_registry.h"
#include "vcl/core/identifiers.h"

namespace {

using vcl_test::MessageOf;

struct Component {
    explicit Component(int tag) : tag(tag) {}
    virtual ~Component() = default;
    virtual std::string Kind() const = 0;
    int tag;
};
struct Button : Component {
    using Component::Component;
    std::string Kind() const override { return "button"; }
};
struct Label : Component {
    using Component::Component;
    std::string Kind() const override { return "label"; }
};

using Registry = vcl::ClassRegistry<std::unique_ptr<Component>(int)>;

Registry MakeRegistry()
{
    Registry registry;
    registry.Register("TButton", [](int tag) { return std::make_unique<Button>(tag); });
    registry.Register("TLabel", [](int tag) { return std::make_unique<Label>(tag); });
    return registry;
}

TEST(CoreClassRegistry, CreatesTheRegisteredClassWithItsArguments)
{
    const Registry registry = MakeRegistry();
    const auto button = registry.Create("TButton", 7);
    const auto label = registry.Create("tlabel", 8);  // names compare case-insensitively
    EXPECT_EQ(button->Kind(), "button");
    EXPECT_EQ(button->tag, 7);
    EXPECT_EQ(label->Kind(), "label");
    EXPECT_EQ(label->tag, 8);
    EXPECT_TRUE(registry.Contains("TBUTTON"));
    EXPECT_FALSE(registry.Contains("TButton1"));
    EXPECT_EQ(registry.ClassNames(), (std::vector<std::string>{"TButton", "TLabel"}));
}

TEST(CoreClassRegistry, ErrorsNameTheClass)
{
    Registry registry = MakeRegistry();
    EXPECT_EQ(MessageOf([&] { registry.Create("TFoo", 0); }), "Class TFoo not found");
    EXPECT_EQ(MessageOf([&] { registry.Create("", 0); }), "Class  not found");
    EXPECT_EQ(MessageOf([&] { registry.Register("TButton", [](int t) { return std::make_unique<Label>(t); }); }),
              "Class TButton is already registered");
    EXPECT_EQ(MessageOf([&] { registry.Register("tbutton", [](int t) { return std::make_unique<Label>(t); }); }),
              "Class tbutton is already registered");
    EXPECT_EQ(MessageOf([&] { registry.Register("TEmpty", nullptr); }), "Class TEmpty has no factory");
    // The failed registrations changed nothing.
    EXPECT_EQ(registry.Create("TButton", 1)->Kind(), "button");
    EXPECT_FALSE(registry.Contains("TEmpty"));
}

TEST(CoreClassRegistry, FactoryExceptionsPassThrough)
{
    vcl::ClassRegistry<Component*(int)> registry;  // a registry of parent-owned objects
    registry.Register("TBroken", [](int) -> Component* { throw std::runtime_error("no parent"); });
    EXPECT_THROW(registry.Create("TBroken", 0), std::runtime_error);
}

// SameText, CompareText, UpperCase and TextLess fold A-Z and a-z only: a
// locale's folding, a signed char or folding to upper case would change the
// rows with bytes above 0x7F and the '[' row.
TEST(CoreIdentifiers, CaseFoldingIsAsciiOnly)
{
    struct Case {
        std::string a;
        std::string b;
        int order;  // the sign of CompareText(a, b)
    };
    const Case cases[] = {
        {"Caption", "CAPTION", 0},
        {"tedit", "TEdit", 0},
        {"", "", 0},
        {"TButton", "tedit", -1},  // "tbutton" < "tedit"
        {"TEdit", "TEdit1", -1},   // a prefix sorts first
        {"TEDIT1", "tedit", 1},
        {"Edit_1", "EDIT_1", 0},
        {"[", "A", -1},        // folded to lower case: '[' (0x5B) before 'a' (0x61), though after 'A'
        {"\xC4", "\xE4", -1},  // Latin-1 Ä and ä stay distinct
        {"\xE4", "z", 1},      // bytes above 0x7F compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        const int order = vcl::CompareText(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(vcl::SameText(c.a, c.b), c.order == 0);
        EXPECT_EQ(vcl::TextLess{}(c.a, c.b), c.order < 0);
        EXPECT_EQ(vcl::SameText(vcl::UpperCase(c.a), vcl::UpperCase(c.b)), c.order == 0);
    }
    EXPECT_EQ(vcl::UpperCase("TForm1_x\xE4"), "TFORM1_X\xE4");
}

}  // namespace
