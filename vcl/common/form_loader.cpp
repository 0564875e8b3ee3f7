// Building a form from its description, through the form's and the
// controls' ReadProperty.
#include "vcl/common/form_loader.h"

#include <algorithm>
#include <memory>

#include "vcl/common/controls.h"
#include "vcl/common/forms.h"
#include "vcl/core/class_registry.h"
#include "vcl/core/exception.h"

namespace vcl {

namespace {

using ControlRegistry = ClassRegistry<std::unique_ptr<TControl>(TForm&)>;

// Keys each factory by the class's StaticClassName, so a description's class name maps to the
// control that reports that ClassName. The factory builds the control on the given form.
template <class Control>
void RegisterControl(ControlRegistry& registry)
{
    registry.Register(std::string(Control::StaticClassName),
                      [](TForm& form) -> std::unique_ptr<TControl> { return std::make_unique<Control>(form); });
}

// The control classes that form descriptions can name.
const ControlRegistry& Controls()
{
    // Built once, on first use, by a static local whose initialization the language makes
    // thread-safe; it is never changed afterwards.
    static const ControlRegistry registry = [] {
        ControlRegistry r;
        RegisterControl<TLabel>(r);
        RegisterControl<TEdit>(r);
        RegisterControl<TMemo>(r);
        RegisterControl<TButton>(r);
        return r;
    }();
    return registry;
}

// Each property's reader gets the object path plus the property name, such as
// Form1.Button1.Caption. Loading stops at the first property for which read returns false.
void ReadProperties(TForm& form, const FormClass& formClass, const std::string& objectPath,
                    const std::vector<FormProperty>& properties, const auto& read, std::string_view className)
{
    for (const FormProperty& property : properties) {
        const PropertyReader reader(objectPath + "." + property.name, property.value, formClass, form);
        if (!read(property.name, reader)) {
            throw Exception(objectPath + ": " + std::string(className) + " has no property " + property.name);
        }
    }
}

}  // namespace

void LoadForm(TForm& form, const FormClass& formClass, std::span<const unsigned char> stream)
{
    LoadForm(form, formClass, ReadFormStream(stream));
}

void LoadForm(TForm& form, const FormClass& formClass, const FormObject& description)
{
    if (!SameText(description.className, formClass.Name())) {
        throw Exception("The form description is of class " + description.className + ", not " + formClass.Name());
    }
    // An unnamed root is reported under its class name, but the form's own Name is still set to
    // the empty name.
    const std::string formPath = description.name.empty() ? formClass.Name() : description.name;
    form.SetName(description.name);
    // Events stay off from here; if anything below throws, EndLoading is never reached and they
    // remain off.
    form.BeginLoading(formClass.Name());

    ReadProperties(
        form, formClass, formPath, description.properties,
        [&form](std::string_view name, const PropertyReader& value) { return form.ReadProperty(name, value); },
        formClass.Name());

    // The fields bound so far, checked after the loop against every published field.
    std::vector<const FormClass::FieldBinding*> bound;
    for (const FormObject& child : description.children) {
        // The path is built before the name check so that the error for an unnamed child reads
        // Form1.(unnamed).
        const std::string path = formPath + "." + (child.name.empty() ? "(unnamed)" : child.name);
        if (child.name.empty()) throw Exception(path + ": a " + child.className + " without a name");
        // Searches only the controls inserted so far, case-insensitively, so the second of two
        // children with the same name fails.
        if (form.FindComponent(child.name) != nullptr) throw Exception(path + ": the name is used twice");
        if (!Controls().Contains(child.className)) throw Exception(path + ": unknown class " + child.className);
        if (!child.children.empty()) {
            throw Exception(path + ": a " + child.className + " cannot hold other controls (" +
                            child.children.front().name + ")");
        }

        // The form owns the control before its properties are read, so a control that fails is
        // destroyed with the form.
        TControl& control = form.InsertControl(Controls().Create(child.className, form));
        control.SetName(child.name);
        ReadProperties(
            form, formClass, path, child.properties,
            [&control](std::string_view name, const PropertyReader& value) {
                return control.ReadProperty(name, value);
            },
            control.ClassName());

        const FormClass::FieldBinding* field = formClass.FindField(child.name);
        if (field == nullptr) throw Exception(path + ": " + formClass.Name() + " has no field " + child.name);
        // bind returns false when the field's class differs from the control's, such as a TEdit
        // field given a TButton.
        if (!field->bind(form, control)) {
            throw Exception(path + ": the field " + field->name + " of " + formClass.Name() + " is a " +
                            std::string(field->className) + ", not a " + std::string(control.ClassName()));
        }
        bound.push_back(field);
    }

    // Any published field that no child filled fails here. Together with the duplicate check
    // above, each field is bound exactly once.
    for (const FormClass::FieldBinding& field : formClass.Fields()) {
        if (std::find(bound.begin(), bound.end(), &field) == bound.end()) {
            throw Exception(formClass.Name() + "." + field.name + ": the form description has no control " +
                            field.name);
        }
    }
    // Runs Loaded for each control, sets the tab order and enables events; this is reached only
    // when nothing above threw.
    form.EndLoading();
}

}  // namespace vcl
