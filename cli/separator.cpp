#include "separator.h"

#include <clocale>
#include <string>

namespace rationary::cli {

char LocaleDecimalSeparator()
{
    std::string point;
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const std::lconv* conventions = std::localeconv();
        if (conventions != nullptr && conventions->decimal_point != nullptr) point = conventions->decimal_point;
    }
    // Every other conversion of the program is locale-independent; the C
    // locale goes back in force so that nothing can pick the setting up.
    std::setlocale(LC_NUMERIC, "C");

    // The renderings hold the separator as one byte. A locale whose decimal
    // point is a multi-byte character (an Arabic decimal separator, U+066B,
    // is two bytes in UTF-8) cannot be rendered by its first byte alone, which
    // would leave a broken character in the output: like the window, such a
    // locale gets '.', as does an unknown or uninstalled one.
    if (point.size() == 1 && point[0] > 0x20 && point[0] < 0x7F) return point[0];
    return '.';
}

}  // namespace rationary::cli
