#pragma once
// Keeping written files: on the desktop a file is on disk once it is written and synced, so
// SyncStorage has nothing more to do. In a browser the game's files live in the page's memory
// and are kept in the browser's database (IndexedDB) behind it; SyncStorage starts copying
// what changed there and returns at once. Calls made while a copy is under way are gathered
// into one more copy after it.
//
// Use (the writers of this folder and the store call it after every durable write):
//   SyncStorage();

namespace skewer {

/// Starts making every file written so far last (see above).
void SyncStorage();

}  // namespace skewer
