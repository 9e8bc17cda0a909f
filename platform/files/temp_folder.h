#pragma once
// TempFolder: a new folder of its own in the temporary folder ($TMPDIR, else /tmp), named
// `<prefix>-XXXXXX` so that no other user of the machine gets the same one, and removed with
// everything in it when the TempFolder goes.
//
// A process killed (SIGKILL) cannot remove its folder: making a new TempFolder with the same
// prefix removes every such folder that is ours, held by no live TempFolder and untouched for
// two seconds (platform/files/left_behind.h).
//
// Use:
//   const TempFolder temp("skewer-balance");
//   if (temp.path().empty()) Log::Error(temp.error());
//   if (const std::string e = WriteWholeFile(temp.path() / "out.txt", text); !e.empty())
//       Log::Error(e);

#include <filesystem>
#include <string>
#include <string_view>

namespace skewer {

class TempFolder {
  public:
    /// Makes the folder; path() is empty when it cannot be made, and error() says why.
    explicit TempFolder(std::string_view prefix);
    ~TempFolder();
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// Returns the folder; empty when it could not be made.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    /// Returns why the folder could not be made ("" when it was).
    [[nodiscard]] const std::string& error() const { return error_; }

  private:
    void Remove();

    std::filesystem::path path_;
    std::string error_;
    int lock_ = -1;  // the folder, open and locked while it lives
};

}  // namespace skewer
