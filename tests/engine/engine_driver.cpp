// Runs the fraction search on one target text per line of standard input and
// prints, for each, "## <text>", one line per listed fraction with its three
// result lines separated by tabs, and "!! <message>" when the search failed.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "engine/search.h"
#include "vector_sink.h"
#include "engine/target.h"

int main()
{
    std::string text;
    while (std::getline(std::cin, text)) {
        std::cout << "## " << text << '\n';
        rationary::ParseTargetText(text);
        VectorSink fractions, ratios, values;
        std::string error;
        try {
            rationary::SearchFractions(fractions, ratios, values, [] {});
        } catch (const std::exception& e) {
            error = e.what();
        }
        for (std::size_t i = 0; i < fractions.lines.size(); ++i) {
            std::cout << fractions.lines[i] << '\t' << ratios.lines[i] << '\t' << values.lines[i] << '\n';
        }
        if (!error.empty()) std::cout << "!! " << error << '\n';
    }
    return 0;
}
