#pragma once
// The engine's persistent key-value store of 32-bit integers, kept in `prefs.db` in a data folder.
//
// Use:
//   PrefsStore::Install(std::make_unique<PrefsStore>(dataFolder));  // once, at start-up
//   PrefsStore& prefs = PrefsStore::Current();
//   int level = prefs.GetInt("currentLevel", 1);
//   prefs.SetInt("currentLevel", level + 1);
//   prefs.Flush();  // on disk when this returns, even if the process is killed right after
//
// Reads come from a copy loaded when the store opens. SetInt changes the copy and marks the key;
// Flush writes every marked key in one durable transaction; the destructor flushes what is left.
// Writes never flushed are lost if the process is killed.
// In a browser the file lives in the page's file system: after each Flush, SyncStorage
// (platform/files/storage_sync.h) copies it into the browser's database, and the change is
// saved there once that copy has arrived.
//
// Nothing here stops the game:
// - a prefs.db that is unreadable, not a database, damaged or holds a different `prefs` table is
//   reported in one error line, moved aside to prefs.db.bad (prefs.db.bad-2, ... when taken), and
//   the store starts empty;
// - a folder that cannot be created or used gives one error line and a store in memory only;
// - a stored value that is not an integer in the 32-bit range reads as absent (one error line
//   names such keys at open) and stays in the file until the key is written again;
// - a file that is no longer the one the store opened (removed, its folder removed, another
//   file moved over it) is noticed at the next Flush, and one that a write finds spoilt
//   (overwritten in place, its table gone) at that write: the store opens the file at its path
//   again as at start (making it, or moving a bad one aside) and writes every value it holds,
//   with one error line saying what happened;
// - a failed Flush is reported once and tried again by the next Flush (a store that could not
//   open its file tries to open it again then); after one that works, the next failure is
//   reported again. unsaved() tells whether changes are still only in memory, so a run can end
//   by saying that its progress was not saved;
// - any number of processes may open one folder at the same moment: the table is made once,
//   and only a file that really is not a prefs store (not a database, damaged, another `prefs`)
//   counts as bad; locks, permissions and I/O errors leave the file alone. A write waits for
//   the other processes' writes (kPrefsLockWaitMs) before it counts as failed.
//
// File layout, readable by the ordinary sqlite3 tool:
//   CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)
// Use from the main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skewer {

class PrefsStore {
  public:
    /// Name of the store's file inside its data folder.
    static constexpr std::string_view kFileName = "prefs.db";

    /// Opens or creates `folder/prefs.db`, creating the folder when missing. Never throws.
    explicit PrefsStore(const std::filesystem::path& folder);
    /// Makes a store that lives only in memory; Flush keeps nothing.
    [[nodiscard]] static PrefsStore InMemory();

    /// Flushes pending writes, then closes the file.
    ~PrefsStore();
    /// Moves the store; the moved-from store may only be assigned to or destroyed.
    PrefsStore(PrefsStore&& other) noexcept;
    PrefsStore& operator=(PrefsStore&& other) noexcept;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Returns the value stored under `key`, or `defaultValue` when there is none.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const;
    /// Stores `value` under `key` in memory; the next Flush writes it to the file.
    void SetInt(std::string_view key, int value);
    /// Tells whether a value is stored under `key`.
    [[nodiscard]] bool HasKey(std::string_view key) const;
    /// Returns every stored key with its value, in byte order of the keys.
    [[nodiscard]] std::vector<std::pair<std::string, int>> Entries() const;
    /// Writes every pending change; durable on return unless the write failed (then logged).
    void Flush();
    /// Removes every key, from memory and from the file at once.
    void DeleteAll();
    /// Returns the file the store writes to; empty while it has none (in memory only).
    [[nodiscard]] const std::filesystem::path& path() const;
    /// True when changes are held in memory only because they could not be saved: the file
    /// could not be opened, or the last Flush failed. Never for a store made InMemory.
    [[nodiscard]] bool unsaved() const;
    /// Returns why the changes could not be saved, naming the file ("" while nothing failed).
    [[nodiscard]] const std::string& saveError() const;

    /// Returns the store the game reads and writes: an in-memory store until one is installed.
    /// The reference stays valid until the next Install.
    [[nodiscard]] static PrefsStore& Current();
    /// Makes `store` the current store (null: a fresh in-memory one); the old one is flushed.
    static void Install(std::unique_ptr<PrefsStore> store);

  private:
    struct Impl;
    explicit PrefsStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace skewer
