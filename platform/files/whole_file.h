#pragma once
// Whole files, written durably: after a crash or a power cut the target is either the old file
// or the whole new one, never a part. The bytes go to a temporary file beside the target, which
// is synced and renamed over it; then the folder is synced, so that the new name lasts too.
// A target that exists and is not a regular file (a device such as /dev/stdout, a pipe) cannot
// be replaced: it is written in place.
//
// Use (all at once, for a screenshot or a report; or in two steps, when a name that cannot be
// written must be known before the bytes exist, as for a recording written when the run ends):
//   if (std::string error = WriteWholeFile(path, bytes); !error.empty()) Log::Error(error);
//
//   std::string error;
//   std::optional<WholeFileWriter> out = WholeFileWriter::Open(path, error);
//   if (!out) Log::Error(error);
//   /* ... later, when the bytes exist: */
//   if (std::string e = out->Commit(bytes); !e.empty()) Log::Error(e);
//
// Every error names the target: "Cannot write <path>: <reason>". A writer that is never
// committed removes its temporary file and leaves the target as it was. One killed before its
// commit cannot: its temporary file (<target>.partial-XXXXXX) stays, and the next writer to the
// same target removes every such file that is ours, held by no live writer and untouched for
// two seconds (platform/files/left_behind.h). A new file gets the
// usual permissions (0666 less the umask).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skewer {

class WholeFileWriter {
  public:
    /// Makes the temporary file for `target`; on failure `error` says why, naming the target.
    [[nodiscard]] static std::optional<WholeFileWriter> Open(const std::filesystem::path& target,
                                                             std::string& error);
    ~WholeFileWriter();
    WholeFileWriter(WholeFileWriter&& other) noexcept;
    WholeFileWriter& operator=(WholeFileWriter&&) = delete;
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    /// Writes `bytes` as the target's whole content; returns "" or why not (naming the target).
    /// Only the first call writes.
    [[nodiscard]] std::string Commit(std::string_view bytes);

  private:
    WholeFileWriter(std::filesystem::path target, std::filesystem::path temporary, int fd)
        : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty: the target itself is written (not a regular file)
    int fd_ = -1;                      // open while nothing was committed
};

/// Writes `bytes` as the whole content of `target` (WholeFileWriter's Open, then Commit);
/// returns "" or why not, naming the target.
[[nodiscard]] std::string WriteWholeFile(const std::filesystem::path& target,
                                         std::string_view bytes);

}  // namespace skewer
