// The browser's storage: the data folder is an IDBFS mount (web/page/pre.js); SyncStorage asks
// the page to copy what changed into IndexedDB (Module.skewerSyncStorage gathers calls made
// during a copy into one more, and tells the page when all it was asked for is saved). Under
// node there is no such page, and the files are the disk's.
#include "platform/files/storage_sync.h"

#include <emscripten.h>

namespace skewer {
namespace {

EM_JS(void, AskPageToSync, (), {
    if (typeof Module.skewerSyncStorage == 'function') Module.skewerSyncStorage();
});

}  // namespace

void SyncStorage() {
    AskPageToSync();
}

}  // namespace skewer
