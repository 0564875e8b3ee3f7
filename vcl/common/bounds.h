// Left, Top, Width and Height, alike for controls and forms: the rectangle
// of their native window (see WindowPeer::Bounds), set and read one edge or
// size at a time, or read from a form description.
#pragma once

#include <string_view>

#include "vcl/common/backend.h"

namespace vcl {

class PropertyReader;

class TWindowBounds {
public:
    int Left() const { return BoundsPeer().Bounds().Left; }
    int Top() const { return BoundsPeer().Bounds().Top; }
    int Width() const { return BoundsPeer().Bounds().Width; }
    int Height() const { return BoundsPeer().Bounds().Height; }
    void SetLeft(int left) { SetPart(&TBounds::Left, left); }
    void SetTop(int top) { SetPart(&TBounds::Top, top); }
    void SetWidth(int width) { SetPart(&TBounds::Width, width); }
    void SetHeight(int height) { SetPart(&TBounds::Height, height); }

protected:
    TWindowBounds() = default;
    TWindowBounds(const TWindowBounds&) = delete;
    TWindowBounds& operator=(const TWindowBounds&) = delete;
    ~TWindowBounds() = default;

    // The native window whose rectangle these are.
    virtual WindowPeer& BoundsPeer() const noexcept = 0;
    // One of Left, Top, Width and Height from a form description: positions
    // from -32768 to 32767, sizes from the given minimum to 32767. False
    // when name is none of the four.
    bool ReadBounds(std::string_view name, const PropertyReader& value, int minWidth, int minHeight);

private:
    void SetPart(int TBounds::*part, int value);
};

}  // namespace vcl
