/*
 * Copies text byte by byte, replacing control bytes with visible escapes.
 */
#include "platform/core/printable.h"

#include <fmt/format.h>

namespace skewer {

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed: a UTF-8 byte such as 0xc3 would be negative and pass the <
        // 0x20 test.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace skewer
