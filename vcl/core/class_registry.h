// A registry of factories by class name, for building objects named in form
// descriptions ("TButton") without a compile-time switch over the classes.
//
//   vcl::ClassRegistry<Result(Args...)> registry;
//   registry.Register("TButton", [](QWidget* parent) { return new TButton(parent); });
//   Result r = registry.Create("TButton", parent);
//
// Result is whatever the factories hand back: a std::unique_ptr, or a pointer
// whose ownership a parent object takes. Class names compare ASCII
// case-insensitively, like the identifiers of the form text. Register raises
// vcl::Exception "Class TFoo is already registered" for a name that is
// there; Create raises vcl::Exception "Class TFoo not found" for a name that
// is not. Exceptions thrown by a factory pass through Create unchanged.
// The registry holds no global state: its owner decides its lifetime.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/core/exception.h"
#include "vcl/core/identifiers.h"

namespace vcl {

template <class Signature>
class ClassRegistry;

template <class Result, class... Args>
class ClassRegistry<Result(Args...)> {
public:
    using Factory = std::function<Result(Args...)>;

    void Register(std::string className, Factory factory)
    {
        if (!factory) throw Exception("Class " + className + " has no factory");
        if (factories_.contains(className)) throw Exception("Class " + className + " is already registered");
        factories_.emplace(std::move(className), std::move(factory));
    }

    bool Contains(std::string_view className) const { return factories_.find(className) != factories_.end(); }

    Result Create(std::string_view className, Args... args) const
    {
        const auto it = factories_.find(className);
        if (it == factories_.end()) throw Exception("Class " + std::string(className) + " not found");
        return it->second(std::forward<Args>(args)...);
    }

    // For tests: the registered names, sorted case-insensitively.
    std::vector<std::string> ClassNames() const
    {
        std::vector<std::string> names;
        names.reserve(factories_.size());
        for (const auto& entry : factories_) names.push_back(entry.first);
        return names;
    }

private:
    std::map<std::string, Factory, TextLess> factories_;
};

}  // namespace vcl
