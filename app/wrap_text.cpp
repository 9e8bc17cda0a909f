/*
 * Fills each line greedily, word by word, until the next word would make it too wide. Any run of
 * whitespace in the text, line breaks included, ends up as one space or a break.
 */
#include "app/wrap_text.h"

#include <sstream>

namespace skewer::app {

std::vector<std::string> WrapText(ScreenDrawList& screen, std::string_view text, float width,
                                  float pixelHeight, std::string_view indent) {
    std::vector<std::string> lines;
    std::istringstream words{std::string(text)};
    std::string line;
    for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        // The whole candidate is measured, indent included; the first word is taken unmeasured, so
        // no empty line comes before it.
        if (!line.empty() && screen.MeasureText(longer, pixelHeight).x > width) {
            lines.push_back(line);
            line = std::string(indent) + word;
        } else {
            line = longer;
        }
    }
    // Text without words still gives one empty line.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

}  // namespace skewer::app
