#include "target.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "extended_bits.h"
#include "power_of_ten_table.h"

namespace rationary {

Extended TargetValue = 0;

namespace {

constexpr std::size_t kWorkingCopySize = 1000;  // 999 characters and the terminator

bool IsNumberCharacter(char ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == ','; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// One digit step: three rounded extended operations, in this order.
Extended AppendDigit(Extended value, char code)
{
    value = value * 10;
    value = value + static_cast<Extended>(static_cast<unsigned char>(code));
    return value - 48;
}

}  // namespace

Extended PowerOfTen(int count)
{
    if (count < 0 || count >= kPowerOfTenCount) {
        throw std::out_of_range("no power of ten 10^" + std::to_string(count) + " in the table");
    }
    const PowerOfTenFields& power = kPowersOfTen[count];
    return ExtendedFromFields(false, power.exponentField, power.significand);
}

Extended ParseTarget(std::string_view text)
{
    // Only the first 999 characters count; everything from the first
    // character that cannot belong to a number on is ignored.
    const std::size_t length = std::min(text.size(), kWorkingCopySize - 1);
    std::size_t end = 0;
    while (end < length && IsNumberCharacter(text[end])) ++end;
    const std::string_view number = text.substr(0, end);

    Extended value = 0;
    std::size_t position = 0;
    while (position < number.size() && IsDigit(number[position])) {
        value = AppendDigit(value, number[position]);
        ++position;
    }
    if (position < number.size()) ++position;  // the one decimal separator

    // A second separator ends the number.
    std::int32_t fractionDigits = 0;
    while (position < number.size() && IsDigit(number[position])) {
        value = AppendDigit(value, number[position]);
        ++fractionDigits;
        ++position;
    }

    return value / PowerOfTen(fractionDigits);
}

Extended ParseTarget(const char* text)
{
    return ParseTarget(text ? std::string_view(text, strnlen(text, kWorkingCopySize - 1)) : std::string_view());
}

void ParseTargetText(const char* text) { TargetValue = ParseTarget(text); }

}  // namespace rationary
