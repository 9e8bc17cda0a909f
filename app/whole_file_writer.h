#pragma once
// WholeFileWriter: a file written in one piece at the end of a run. Opening makes a temporary
// file beside the target at once, so a name that cannot be written is known before the run
// starts; Commit writes the bytes, syncs them and renames the temporary file over the target,
// so the target is either the old file or the whole new one. A writer that is never committed
// removes its temporary file.
//
// Use:
//   std::string error;
//   std::optional<WholeFileWriter> out = WholeFileWriter::Open(path, error);
//   if (!out) { report error; }
//   ... later: if (std::string e = out->Commit(bytes); !e.empty()) report e;

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skewer::app {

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
    std::filesystem::path temporary_;
    int fd_ = -1;  // open while nothing was committed
};

}  // namespace skewer::app
