/*
 * Formats a count with its noun; zero takes the plural: "0 markers".
 */
#include "content/count_text.h"

#include <fmt/format.h>

namespace skewer::content {

std::string Count(size_t n, Noun noun) {
    return fmt::format("{} {}", n, n == 1 ? noun.one : noun.many);
}

}  // namespace skewer::content
