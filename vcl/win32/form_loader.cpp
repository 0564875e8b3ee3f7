/*
 * Builds a form and its controls from a form description, given as a byte stream or already
 * parsed, and checks the description against the form's class. LoadForm checks the top-level class
 * name and reads the form's own properties. For each child, it then creates the named control
 * class from a registry, reads the child's properties and binds the control to the class field of
 * the same name. Afterwards every field of the class must have been bound. PropertyReader gives
 * each property value to a ReadProperty as the type that method asks for. On a wrong type, a value
 * out of range or an unknown handler, it raises vcl::Exception prefixed with the property's dotted
 * path. EndLoading runs only after every check has passed.
 */
#include "vcl/win32/form_loader.h"

#include <algorithm>
#include <memory>

#include "vcl/core/class_registry.h"
#include "vcl/core/exception.h"
#include "vcl/win32/controls.h"
#include "vcl/win32/forms.h"

namespace vcl {

namespace {

using ControlRegistry = ClassRegistry<std::unique_ptr<TControl>(TForm&)>;

// Registers a factory under the control's class name that makes that control, owned by a
// unique_ptr, for the given form.
template <class Control>
void RegisterControl(ControlRegistry& registry)
{
    registry.Register(std::string(Control::StaticClassName),
                      [](TForm& form) -> std::unique_ptr<TControl> { return std::make_unique<Control>(form); });
}

// The control classes that form descriptions can name.
const ControlRegistry& Controls()
{
    // Filled once, on first use, while the static is initialised; these four classes are the only
    // ones a description may name.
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

// Names a value type with its article, for messages such as "expected a string, not an integer".
std::string_view TypeName(FormValue::Type type)
{
    switch (type) {
    case FormValue::Type::Null: return "nil";
    case FormValue::Type::Integer: return "an integer";
    case FormValue::Type::Extended: return "a real number";
    case FormValue::Type::String: return "a string";
    case FormValue::Type::Identifier: return "an identifier";
    case FormValue::Type::Boolean: return "a boolean";
    case FormValue::Type::Set: return "a set";
    case FormValue::Type::List: return "a list";
    }
    return "an unknown value";
}

// The value as the form text would show it, for messages.
std::string Describe(const FormValue& value)
{
    // A set holding A and B gives "[A, B]"; a type without a case here gives its type name.
    switch (value.type) {
    case FormValue::Type::Integer: return std::to_string(value.integer);
    case FormValue::Type::String: return "'" + value.text + "'";
    case FormValue::Type::Identifier: return value.text;
    case FormValue::Type::Boolean: return value.boolean ? "True" : "False";
    case FormValue::Type::Set: {
        std::string text = "[";
        for (std::size_t i = 0; i < value.set.size(); ++i) text += (i == 0 ? "" : ", ") + value.set[i];
        return text + "]";
    }
    default: return std::string(TypeName(value.type));
    }
}

// Passes every property to read, which is the form's or a control's ReadProperty, with a path such
// as "Form1.Button1.Caption". The first property that read refuses throws an exception naming the
// class.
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

// --- PropertyReader ---

void PropertyReader::WrongType(std::string_view expected) const
{
    // WrongType always throws, so the accessors below return only a value of the type they
    // checked.
    throw Exception(path_ + ": expected " + std::string(expected) + ", not " + std::string(TypeName(value_.type)));
}

void PropertyReader::Unsupported() const
{
    throw Exception(path_ + ": unsupported value " + Describe(value_));
}

// Accepts only an Integer within min..max inclusive; 300 against 0..255 throws "... 300 is out of
// range 0..255". Passing that check keeps the cast to int in range.
int PropertyReader::Integer(int min, int max) const
{
    if (value_.type != FormValue::Type::Integer) WrongType("an integer");
    if (value_.integer < min || value_.integer > max) {
        throw Exception(path_ + ": " + std::to_string(value_.integer) + " is out of range " + std::to_string(min) +
                        ".." + std::to_string(max));
    }
    return static_cast<int>(value_.integer);
}

std::string PropertyReader::String() const
{
    if (value_.type != FormValue::Type::String) WrongType("a string");
    return value_.text;
}

bool PropertyReader::Boolean() const
{
    if (value_.type != FormValue::Type::Boolean) WrongType("True or False");
    return value_.boolean;
}

std::string PropertyReader::Identifier() const
{
    if (value_.type != FormValue::Type::Identifier) WrongType("an identifier");
    return value_.text;
}

std::vector<std::string> PropertyReader::Set() const
{
    if (value_.type != FormValue::Type::Set) WrongType("a set");
    return value_.set;
}

TNotifyEvent PropertyReader::Handler() const
{
    // nil clears the event by returning an empty handler.
    if (value_.type == FormValue::Type::Null) return {};
    if (value_.type != FormValue::Type::Identifier) WrongType("a handler name");
    // The identifier must name a handler of the form class, and its binding must give a non-empty
    // event for this form.
    const FormClass::HandlerBinding* binding = formClass_.FindHandler(value_.text);
    if (binding == nullptr) throw Exception(path_ + ": " + formClass_.Name() + " has no handler " + value_.text);
    TNotifyEvent handler = binding->bind(form_);
    if (!handler) throw Exception(path_ + ": the handler " + value_.text + " is not a method of this form");
    return handler;
}

// --- LoadForm ---

void LoadForm(TForm& form, const FormClass& formClass, std::span<const unsigned char> stream)
{
    // The stream is parsed before the call, so a parse error is raised before the form is touched.
    LoadForm(form, formClass, ReadFormStream(stream));
}

void LoadForm(TForm& form, const FormClass& formClass, const FormObject& description)
{
    // Class names compare with SameText; a mismatch is refused before the form is named or starts
    // loading.
    if (!SameText(description.className, formClass.Name())) {
        throw Exception("The form description is of class " + description.className + ", not " + formClass.Name());
    }
    // An unnamed form is reported under its class name in paths.
    const std::string formPath = description.name.empty() ? formClass.Name() : description.name;
    form.SetName(description.name);
    form.BeginLoading(formClass.Name());

    ReadProperties(form, formClass, formPath, description.properties,
                   [&form](std::string_view name, const PropertyReader& value) { return form.ReadProperty(name, value); },
                   formClass.Name());

    // The field bindings that children have filled, checked afterwards against all fields of the
    // class.
    std::vector<const FormClass::FieldBinding*> bound;
    for (const FormObject& child : description.children) {
        // Each check below throws before the control is created, so a refused child adds nothing
        // to the form.
        const std::string path = formPath + "." + (child.name.empty() ? "(unnamed)" : child.name);
        if (child.name.empty()) throw Exception(path + ": a " + child.className + " without a name");
        if (form.FindComponent(child.name) != nullptr) throw Exception(path + ": the name is used twice");
        if (!Controls().Contains(child.className)) throw Exception(path + ": unknown class " + child.className);
        // Controls are flat: a child that holds children is refused, naming its first one.
        if (!child.children.empty()) {
            throw Exception(path + ": a " + child.className + " cannot hold other controls (" +
                            child.children.front().name + ")");
        }

        // The form takes the control made by the registry's factory before that control's
        // properties are read.
        TControl& control = form.InsertControl(Controls().Create(child.className, form));
        control.SetName(child.name);
        ReadProperties(
            form, formClass, path, child.properties,
            [&control](std::string_view name, const PropertyReader& value) { return control.ReadProperty(name, value); },
            control.ClassName());

        // Every child must match a form class field by name. bind reports false when the field's
        // class differs from the control's, such as a TEdit field given a TButton.
        const FormClass::FieldBinding* field = formClass.FindField(child.name);
        if (field == nullptr) throw Exception(path + ": " + formClass.Name() + " has no field " + child.name);
        if (!field->bind(form, control)) {
            throw Exception(path + ": the field " + field->name + " of " + formClass.Name() + " is a " +
                            std::string(field->className) + ", not a " + std::string(control.ClassName()));
        }
        bound.push_back(field);
    }

    // The reverse check: a class field that no child bound means the description lacks that
    // control.
    for (const FormClass::FieldBinding& field : formClass.Fields()) {
        if (std::find(bound.begin(), bound.end(), &field) == bound.end()) {
            throw Exception(formClass.Name() + "." + field.name + ": the form description has no control " +
                            field.name);
        }
    }
    // Reached only when every property has been read and every field bound.
    form.EndLoading();
}

}  // namespace vcl
