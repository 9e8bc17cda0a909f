#pragma once
// LineFile: a text file that whole lines are appended to (the analytics events, the log). Each
// line goes out in a single write() with its newline, so a process killed between two lines
// leaves whole lines only; a file that an earlier run left ending mid-line gets a
// line break before the first new line, so the fragment never glues onto it.
//
// A kill can still cut a line inside its write: the kernel copies a write into the file one
// page (4 KiB) of the file at a time and stops between two pages when the process is killed.
// AppendWhole makes that impossible for lines of at most kMaxWholeLine bytes: it never lets a
// line cross a page boundary of the file. Where the next line might not fit in what is left
// of the page, the line is padded with spaces before its newline to the page's end (trailing
// spaces are blanks to a JSON reader), so every line lies in one page and is written in one
// piece or not at all. The processes appending to one file take turns (a lock on the file).
//
// Use:
//   LineFile file;
//   if (int error = file.Open(folder / "events.jsonl"); error != 0) Log::Error(strerror(error));
//   if (int error = file.Append(line, true); error != 0) Log::Error(strerror(error));
//   if (int error = file.AppendWhole(event, true); error != 0) Log::Error(strerror(error));
//
// A file that Open creates is synced together with its folder, so the file itself survives a
// power loss, not only its contents. A synced line is also handed to SyncStorage
// (storage_sync.h), which keeps it in a browser's database.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/errno_text.h"

namespace skewer {

class LineFile {
  public:
    LineFile() = default;
    ~LineFile();
    LineFile(LineFile&& other) noexcept;
    LineFile& operator=(LineFile&& other) noexcept;
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    /// Opens `path` for appending, creating it when missing; returns 0 or the errno value.
    [[nodiscard]] int Open(const std::filesystem::path& path);
    /// Longest line AppendWhole takes, newline and padding left out: bytes.
    static constexpr size_t kMaxWholeLine = 511;

    /// Appends `line` and a newline in one write, then syncs to disk when `sync`; returns 0 or
    /// the errno value (ENOSPC for a write cut short).
    [[nodiscard]] int Append(std::string_view line, bool sync);
    /// Appends `line` so that a kill leaves it whole or absent (see above), then syncs to disk
    /// when `sync`; returns 0 or the errno value (EMSGSIZE for a line longer than
    /// kMaxWholeLine, which is not written).
    [[nodiscard]] int AppendWhole(std::string_view line, bool sync);
    /// Tells whether the file is open.
    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
    /// Tells whether the open file is a regular file (not a pipe or a device, whose writes may
    /// wait for a reader or go nowhere).
    [[nodiscard]] bool isRegularFile() const;

  private:
    // Writes buffer_ in one call; returns 0 or the errno value.
    int WriteBuffer();
    int Sync(bool sync);

    int fd_ = -1;
    bool startWithNewline_ = false;  // the file ended mid-line when it was opened
    std::string buffer_;             // the bytes of one write
};

}  // namespace skewer
