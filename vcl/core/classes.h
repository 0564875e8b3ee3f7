// The roots of the class hierarchy: TObject (what an event's Sender is),
// TComponent (a named object) and the event type TNotifyEvent. Identifiers
// (SameText) come with them, as every unit compares names that way.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "vcl/core/identifiers.h"

namespace vcl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The class name as form descriptions spell it ("TButton").
    virtual std::string_view ClassName() const = 0;
};

// An event handler: called with the object whose event it is.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named object. It is constructed with its owner, as the class library's
// components are, but nothing asks for the owner: the owning container (a
// form's control list, the application's form list) holds the component.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* /*Owner*/) {}

    const std::string& Name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

}  // namespace vcl
