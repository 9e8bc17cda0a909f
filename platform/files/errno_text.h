#pragma once
// The text of an errno value, as the file helpers put it in their errors.

#include <string>
#include <system_error>

namespace skewer {

/// Returns the text of an errno value, e.g. "Permission denied".
[[nodiscard]] inline std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace skewer
