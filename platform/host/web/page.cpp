/*
 * Reaches the page's JavaScript; a message is dropped where Module has no skewerMessage function.
 */
#include "platform/host/web/page.h"

#include <emscripten.h>

#include <string>

namespace skewer {
namespace {

EM_JS(int, HasDocument, (), { return typeof document != 'undefined' ? 1 : 0; });

EM_JS(void, ShowMessage, (const char* text), {
    if (typeof Module.skewerMessage == 'function') Module.skewerMessage(UTF8ToString(text));
});

}  // namespace

bool InPage() {
    return HasDocument() != 0;
}

void ShowOnPage(std::string_view text) {
    // A string_view may lack the terminating zero that UTF8ToString stops at.
    ShowMessage(std::string(text).c_str());
}

}  // namespace skewer
