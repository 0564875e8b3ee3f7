/*
 * Implements the setters and description reading of TWindowBounds. Each change reads the peer's
 * whole rectangle, alters one member and writes the rectangle back.
 */
#include "vcl/common/bounds.h"

#include "vcl/core/identifiers.h"
#include "vcl/core/property_reader.h"

namespace vcl {

void TWindowBounds::SetPart(int TBounds::*part, int value)
{
    WindowPeer& peer = BoundsPeer();
    // The whole rectangle is copied so that the three other members are written back as the peer
    // reports them.
    TBounds bounds = peer.Bounds();
    bounds.*part = value;
    peer.SetBounds(bounds);
}

bool TWindowBounds::ReadBounds(std::string_view name, const PropertyReader& value, int minWidth, int minHeight)
{
    if (SameText(name, "Left")) {
        SetLeft(value.Integer(-32768, 32767));
    } else if (SameText(name, "Top")) {
        SetTop(value.Integer(-32768, 32767));
    } else if (SameText(name, "Width")) {
        SetWidth(value.Integer(minWidth, 32767));
    } else if (SameText(name, "Height")) {
        SetHeight(value.Integer(minHeight, 32767));
    } else {
        return false;
    }
    return true;
}

}  // namespace vcl
