// Rectangles, margins and fonts as the class library and its backends pass
// them: plain values in logical pixels, free of any toolkit.
#pragma once

#include <string>

namespace vcl {

// A rectangle: its left and top edge and its size.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// What a frame adds on each side of a window's client area.
struct TMargins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// A form's font, which its controls share.
struct TFont {
    std::string Name;
    int Height = 0;  // negative: character height in pixels without internal leading
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

}  // namespace vcl
