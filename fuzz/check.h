// The checks of the fuzz targets: a failed one names its target and line
// on standard error, then aborts, so that the fuzzer's report follows it.
// A target defines kFuzzTarget, its name, before it uses Require.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "exact/fast.h"
#include "exact/parse.h"

namespace rationary::fuzz {

inline void Check(bool condition, const char* target, int line)
{
    if (condition) return;
    std::fprintf(stderr, "%s: check at line %d failed\n", target, line);
    std::abort();
}

// The number syntax's contract on a refused text: one line that names a
// position inside the text (or none), and no value in machine words
// either. True when the text was read, false when it was refused.
inline bool CheckReading(std::string_view text, const exact::ParseResult& parsed,
                         const std::optional<exact::FastFraction>& fastRead)
{
    const auto* refusal = std::get_if<exact::Refusal>(&parsed);
    if (!refusal) return true;
    Check(!refusal->message.empty() && refusal->message.find('\n') == std::string::npos, "reading", __LINE__);
    Check(refusal->position <= text.size() + 1, "reading", __LINE__);
    Check(!fastRead, "reading", __LINE__);
    return false;
}

}  // namespace rationary::fuzz

#define Require(condition) ::rationary::fuzz::Check((condition), kFuzzTarget, __LINE__)
