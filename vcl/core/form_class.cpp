/*
 * Looks up a form class's published fields and handlers by name, scanning each table in
 * declaration order and returning the first SameText match, or nullptr.
 */
#include "vcl/core/form_class.h"

namespace vcl {

const FormClass::FieldBinding* FormClass::FindField(std::string_view name) const noexcept
{
    for (const FieldBinding& field : fields_) {
        if (SameText(field.name, name)) return &field;
    }
    return nullptr;
}

const FormClass::HandlerBinding* FormClass::FindHandler(std::string_view name) const noexcept
{
    for (const HandlerBinding& handler : handlers_) {
        if (SameText(handler.name, name)) return &handler;
    }
    return nullptr;
}

}  // namespace vcl
