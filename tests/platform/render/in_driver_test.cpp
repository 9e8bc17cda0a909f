// InDriver keeps out of the leak report only what is allocated while its call runs: a block
// leaked inside the call is not reported, one leaked right after it is.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/render/gl/in_driver.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace skewer {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The block's address, kept so that the leak checker does not take it for a pointer: the
// block counts as lost, and the test can still free it.
constexpr uintptr_t kDisguise = 0x5a5a5a5a5a5a5a5a;
uintptr_t lost = 0;

[[gnu::noinline]] void Lose(char* block) {
    lost = reinterpret_cast<uintptr_t>(block) ^ kDisguise;
}

void FreeLost() {
    delete[] reinterpret_cast<char*>(lost ^ kDisguise);
    lost = 0;
}
#endif

TEST(InDriverTest, OnlyWhatItsCallAllocatesIsKeptOutOfTheLeakReport) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak checker comes with AddressSanitizer";
#else
    ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a leak before the test";

    gl::InDriver([] { Lose(new char[64]); });  // the driver's own cache, as it were
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a block allocated inside the call";
    FreeLost();

    Lose(gl::InDriver([] { return 7; }) > 0 ? new char[64] : nullptr);  // ours, after the call
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "a block of ours after the call";
    FreeLost();

    // The value of the call comes back.
    EXPECT_EQ(gl::InDriver([] { return 42; }), 42);
#endif
}

}  // namespace
}  // namespace skewer
