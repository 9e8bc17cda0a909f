#pragma once
// A file name in the temporary folder that no other test, and no other run of the tests on this
// machine, uses at the same time; the file is removed when the TempFile goes.
//
// Use:
//   const test::TempFile shot("gl_frame", ".png");
//   ASSERT_EQ(WritePng(shot.path(), frame), "");

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace skewer::test {

class TempFile {
  public:
    /// Names `skewer-<stem>-<process id>-<number>.<extension>` in the temporary folder.
    TempFile(std::string_view stem, std::string_view extension) {
        static std::atomic<int> made{0};
        path_ = std::filesystem::temp_directory_path() /
                ("skewer-" + std::string(stem) + "-" + std::to_string(getpid()) + "-" +
                 std::to_string(++made) + std::string(extension));
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace skewer::test
