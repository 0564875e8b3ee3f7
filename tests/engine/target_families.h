// Seeded families of targets for comparing the fast search with the walk.
// Each target is either a text typed into the entry (parsed as the window
// parses it) or, for the "bits" family, an extended real set directly, so that
// the full 64-bit significands that no short text produces are covered too.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/extended_bits.h"
#include "engine/target.h"

namespace target_families {

struct Target {
    std::string text;               // what was typed; empty for a value set directly
    rationary::Extended value = 0;  // TargetValue after it was set
};

inline const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = {"short",     "long",  "tiny",      "near_rational", "near_bound",
                                                   "threshold", "large", "too_large", "bits"};
    return names;
}

// The exact value of an extended real as its fields, "0x<significand>p<exponent>"
// (significand * 2^(exponent - 63)), the same on every platform.
inline std::string Describe(rationary::Extended value)
{
    const auto [significand, exponent] = rationary::BitsOf(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s0x%016llXp%d", rationary::SignBit(value) ? "-" : "",
                  static_cast<unsigned long long>(significand), exponent);
    return buffer;
}

class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    // Sets TargetValue to the next target of the family and returns it.
    Target Next(const std::string& family)
    {
        if (family == "bits") return SetBits();
        const std::string text = Text(family);
        rationary::ParseTargetText(text);
        return {text, rationary::TargetValue};
    }

private:
    std::uint64_t Below(std::uint64_t n) { return random_() % n; }
    std::string Digits(int count)
    {
        std::string digits;
        for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Below(10));
        return digits;
    }
    static std::string Printed(long double value, int decimals)
    {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);  // the C locale: tests never set one
        return buffer;
    }

    std::string Text(const std::string& family)
    {
        if (family == "short") return std::to_string(Below(1000)) + "." + Digits(1 + static_cast<int>(Below(8)));
        if (family == "long") {
            // 19 to 27 significant digits: the accumulator rounds as it grows.
            const int digits = 19 + static_cast<int>(Below(9));
            const int integer = static_cast<int>(Below(6));
            return (integer == 0 ? "0" : std::to_string(1 + Below(9)) + Digits(integer - 1)) + "." +
                   Digits(digits - integer);
        }
        if (family == "tiny")
            return "0." + std::string(Below(30), '0') + std::to_string(1 + Below(9)) +
                   Digits(static_cast<int>(Below(15)));
        if (family == "near_rational") {
            // p/q rounded to 18..26 decimals: many are the exact value of p/q.
            const long double q = static_cast<long double>(1 + Below(99999));
            const long double p = static_cast<long double>(Below(static_cast<std::uint64_t>(q) * 100));
            return Printed(p / q, 18 + static_cast<int>(Below(9)));
        }
        if (family == "near_bound") {
            // Just inside or outside the bound of p/q, by a relative 1e-16..1e-6.
            const long double q = static_cast<long double>(1 + Below(2000));
            const long double p = static_cast<long double>(Below(static_cast<std::uint64_t>(q) * 10));
            const long double side = Below(2) ? 1 : -1;
            const long double nudge = std::pow(10.0L, -static_cast<long double>(6 + Below(11))) * (Below(2) ? 1 : -1);
            return Printed(p / q + side * 0.4472135954999579L / (q * q) * (1 + nudge), 24);
        }
        if (family == "threshold") {
            // Around 2^26 = 67108864, where the fast search hands over to the
            // walk, with enough decimals that few targets are exact hits.
            const std::int64_t offset = (static_cast<std::int64_t>(Below(2001)) - 1000) *
                                        static_cast<std::int64_t>(std::pow(10.0, static_cast<double>(Below(5))));
            return std::to_string(67108864 + offset / 10) + "." + Digits(5 + static_cast<int>(Below(10)));
        }
        if (family == "large") {
            // 10^8 to 10^14, beyond the fast search's own range, where the
            // walk lists exact hits of the extended arithmetic that are no
            // convergents.
            return std::to_string(1 + Below(9)) + Digits(8 + static_cast<int>(Below(7))) + "." +
                   Digits(1 + static_cast<int>(Below(9)));
        }
        if (family == "too_large") {
            // q * x reaches 2^63 at some denominator q' below 100000, or never:
            // x = 2^63 / q' within a relative 10^-9, with 5 to 9 decimals.
            const long double q = static_cast<long double>(1 + Below(120000));
            const long double x =
                9223372036854775807.0L / q * (1 + (static_cast<long double>(Below(2001)) - 1000) * 1e-12L);
            return Printed(std::floor(x), 0) + "." + Digits(5 + static_cast<int>(Below(5)));
        }
        throw std::invalid_argument("no target family " + family);
    }

    Target SetBits()
    {
        // A random significand with its integer bit, at an exponent from
        // 2^-40 to 2^40.
        const std::uint64_t significand = random_() | (std::uint64_t{1} << 63);
        const int exponent = static_cast<int>(Below(81)) - 40;
        rationary::TargetValue =
            rationary::ExtendedFromFields(false, static_cast<std::uint16_t>(16383 + exponent), significand);
        return {"", rationary::TargetValue};
    }

    std::mt19937_64 random_;
};

}  // namespace target_families
