#include "target.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rationary {

Extended TargetValue = 0;

namespace {

constexpr std::size_t kWorkingCopySize = 1000;  // 999 characters and the terminator

bool IsNumberCharacter(char ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == ','; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// One digit step: three rounded extended operations, in this order.
void AppendDigit(char code)
{
    TargetValue = TargetValue * 10;
    TargetValue = TargetValue + static_cast<Extended>(static_cast<unsigned char>(code));
    TargetValue = TargetValue - 48;
}

// 10^0 .. 10^27, each exact in the extended format (5^27 < 2^64).
constexpr std::array<Extended, 28> kExactPowersOfTen = [] {
    std::array<Extended, 28> powers{};
    Extended power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

}  // namespace

// The power function gives these exact values too, only some hundred times
// slower; beyond 10^27 its own rounding is the result.
Extended PowerOfTen(int count)
{
    if (count >= 0 && count < static_cast<int>(kExactPowersOfTen.size())) return kExactPowersOfTen[count];
    return std::pow(static_cast<Extended>(10), static_cast<Extended>(count));
}

void ParseTargetText(const char* text)
{
    char work[kWorkingCopySize];
    const std::size_t length = text ? strnlen(text, kWorkingCopySize - 1) : 0;
    std::memcpy(work, text ? text : "", length);
    work[length] = '\0';

    // Everything from the first character that cannot belong to a number on
    // is blanked out; the walk goes on past the terminators it writes.
    for (std::size_t i = 0; i < length; ++i) {
        if (!IsNumberCharacter(work[i])) work[i] = '\0';
    }

    TargetValue = 0;
    std::int32_t position = 0;
    while (work[position] != '\0' && work[position] != '.' && work[position] != ',') {
        AppendDigit(work[position]);
        ++position;
    }
    if (work[position] != '\0') ++position;  // the one decimal separator

    // A second separator ends the number.
    std::int32_t fractionDigits = 0;
    while (IsDigit(work[position])) {
        AppendDigit(work[position]);
        ++fractionDigits;
        ++position;
    }

    TargetValue = TargetValue / PowerOfTen(fractionDigits);
}

}  // namespace rationary
