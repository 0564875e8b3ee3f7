// The class registry: creating by name, its errors, and case-insensitive names.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core_test_support.h"
#include "vcl/core/class_registry.h"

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

Registry MakeRegistry() {
    Registry registry;
    registry.Register("TButton", [](int tag) { return std::make_unique<Button>(tag); });
    registry.Register("TLabel", [](int tag) { return std::make_unique<Label>(tag); });
    return registry;
}

TEST(CoreClassRegistry, CreatesTheRegisteredClassWithItsArguments) {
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

TEST(CoreClassRegistry, ErrorsNameTheClass) {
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

TEST(CoreClassRegistry, FactoryExceptionsPassThrough) {
    vcl::ClassRegistry<Component*(int)> registry;  // a registry of parent-owned objects
    registry.Register("TBroken", [](int) -> Component* { throw std::runtime_error("no parent"); });
    EXPECT_THROW(registry.Create("TBroken", 0), std::runtime_error);
}

}  // namespace
