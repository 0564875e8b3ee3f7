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

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsSeparator(char ch) { return ch == '.' || ch == ','; }

// While v stays below 10^18, every digit step ((v * 10) + code) - 48 is an
// integer below 10^19 + 57 < 2^64, which the 64-bit significand holds
// exactly: the first 19 digits are read as an integer, bit for bit the
// value of the steps.
constexpr int kExactDigits = 19;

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
    // character that cannot belong to a number on is ignored. One pass: the
    // digits, one separator, the digits after it (a second separator ends
    // the number).
    const char* position = text.data();
    const char* const end = position + std::min(text.size(), kWorkingCopySize - 1);
    std::uint64_t whole = 0;  // the digits read so far, while they are exact
    int digits = 0;
    Extended value = 0;
    const auto readDigits = [&] {
        for (; position != end && IsDigit(*position); ++position) {
            if (digits < kExactDigits) {
                whole = whole * 10 + static_cast<std::uint64_t>(*position - '0');
                if (++digits == kExactDigits) value = static_cast<Extended>(whole);
            } else {
                value = AppendDigit(value, *position);
            }
        }
    };
    readDigits();
    std::int32_t fractionDigits = 0;
    if (position != end && IsSeparator(*position)) {
        const char* const first = ++position;
        readDigits();
        fractionDigits = static_cast<std::int32_t>(position - first);
    }
    if (digits < kExactDigits) value = static_cast<Extended>(whole);
    return value / PowerOfTen(fractionDigits);
}

Extended ParseTarget(const char* text)
{
    return ParseTarget(text ? std::string_view(text, strnlen(text, kWorkingCopySize - 1)) : std::string_view());
}

void ParseTargetText(const char* text) { TargetValue = ParseTarget(text); }

}  // namespace rationary
