// The desktop's files are kept once they are written and synced: nothing is left to do.
#include "platform/files/storage_sync.h"

namespace skewer {

void SyncStorage() {}

}  // namespace skewer
