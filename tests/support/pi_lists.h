// The three lists a search of 3.14159 leaves: the five fractions that come
// closer than every one before them, with their error ratios and values.
#pragma once

#include <string>
#include <vector>

namespace pi_lists {

inline const std::vector<std::string> kFractions = {"3 / 1", "22 / 7", "355 / 113", "9563 / 3044", "76149 / 24239"};
inline const std::vector<std::string> kRatios = {"E/M=0.316604852676392", "E/M=0.138837456703186",
                                                 "E/M=0.0833829715847969", "E/M=0.272263646125793",
                                                 "E/M=0.542000532150269"};
inline const std::vector<std::string> kValues = {"3 (0 zc)", "3.14285714285714 (2 zc)", "3.14159292035398 (5 zc)",
                                                 "3.1415900131406 (7 zc)", "3.14158999958744 (4 zc)"};

}  // namespace pi_lists
