// Left, Top, Width and Height read from a form description, alike for
// controls and forms: positions from -32768 to 32767, sizes from the given
// minimum to 32767.
#pragma once

#include <string_view>

#include "vcl/core/property_reader.h"

namespace vcl {

// False when name is none of the four.
template <class Object>
bool ReadBounds(Object& object, std::string_view name, const PropertyReader& value, int minWidth, int minHeight)
{
    if (SameText(name, "Left")) {
        object.SetLeft(value.Integer(-32768, 32767));
    } else if (SameText(name, "Top")) {
        object.SetTop(value.Integer(-32768, 32767));
    } else if (SameText(name, "Width")) {
        object.SetWidth(value.Integer(minWidth, 32767));
    } else if (SameText(name, "Height")) {
        object.SetHeight(value.Integer(minHeight, 32767));
    } else {
        return false;
    }
    return true;
}

}  // namespace vcl
