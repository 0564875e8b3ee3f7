// FormClass: the table that binds a form class's published fields and
// handlers by name, for the form loader.
//
// A form class publishes its controls and handlers through a static Class():
//
//   class TForm1 : public vcl::TForm {
//   public:
//       vcl::TEdit* Edit1 = nullptr;
//       void Edit1Change(vcl::TObject* Sender);
//       explicit TForm1(vcl::TComponent* Owner) : TForm(Owner) {}
//       static vcl::FormClass Class() {
//           return vcl::FormClass("TForm1")
//               .Field("Edit1", &TForm1::Edit1)
//               .Handler("Edit1Change", &TForm1::Edit1Change);
//       }
//   };
//
// Names compare as identifiers do (SameText). The table knows TForm and
// TControl only by name; Field and Handler need them complete where they are
// called, which is where the form class is declared.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "vcl/core/classes.h"

namespace vcl {

class TControl;
class TForm;

// The published fields and handlers of one form class.
class FormClass {
public:
    struct FieldBinding {
        std::string name;
        std::string_view className;                   // the field's control class
        std::function<bool(TForm&, TControl&)> bind;  // false: wrong control class
    };
    struct HandlerBinding {
        std::string name;
        std::function<TNotifyEvent(TForm&)> bind;  // the handler bound to a form
    };

    explicit FormClass(std::string name) : name_(std::move(name)) {}

    template <class Form, class Control>
    FormClass& Field(std::string name, Control* Form::*member)
    {
        static_assert(std::is_base_of_v<TForm, Form> && std::is_base_of_v<TControl, Control>);
        fields_.push_back({std::move(name), Control::StaticClassName, [member](TForm& form, TControl& control) {
                               auto* owner = dynamic_cast<Form*>(&form);
                               auto* typed = dynamic_cast<Control*>(&control);
                               if (owner == nullptr || typed == nullptr) return false;
                               owner->*member = typed;
                               return true;
                           }});
        return *this;
    }

    template <class Form>
    FormClass& Handler(std::string name, void (Form::*method)(TObject*))
    {
        static_assert(std::is_base_of_v<TForm, Form>);
        handlers_.push_back({std::move(name), [method](TForm& form) -> TNotifyEvent {
                                 auto* owner = dynamic_cast<Form*>(&form);
                                 if (owner == nullptr) return {};
                                 return [owner, method](TObject* sender) { (owner->*method)(sender); };
                             }});
        return *this;
    }

    const std::string& Name() const noexcept { return name_; }
    const std::vector<FieldBinding>& Fields() const noexcept { return fields_; }
    // nullptr when the class publishes no field or handler of that name.
    const FieldBinding* FindField(std::string_view name) const noexcept;
    const HandlerBinding* FindHandler(std::string_view name) const noexcept;

private:
    std::string name_;
    std::vector<FieldBinding> fields_;
    std::vector<HandlerBinding> handlers_;
};

}  // namespace vcl
