// The options a page refuses, read through the same parser as the command line: each one that
// names a file or folder on a disk, or shapes a window, is refused with its reason; the ones a
// page can use pass.
#include "app/page_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace skewer::app {
namespace {

using ::testing::HasSubstr;

Options Parsed(const std::vector<std::string>& args) {
    const ParseResult parsed = ParseCommandLine(args);
    EXPECT_TRUE(parsed.options) << parsed.message;
    return parsed.options.value_or(Options{});
}

TEST(PageOptionsTest, OptionsThatNeedADiskOrAWindowAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* refused;
        const char* reason;
    };
    const Case cases[] = {
        {{"--data-dir=d"}, "--data-dir", "browser's storage"},
        {{"--content=levels"}, "--content", "levels packed into it"},
        {{"--screenshot=a.png"}, "--screenshot", "no file to write"},
        {{"--balance"}, "--balance", "starts processes"},
        {{"--record=run.skr"}, "--record", "no file to write the recording"},
        {{"--replay=run.skr"}, "--replay", "no file to read"},
        {{"--headless"}, "--headless", "always shows the game"},
        {{"--size=400x800"}, "--size", "as large as the screen"},
    };
    for (const Case& c : cases) {
        const std::string why = RefusedInPage(Parsed(c.args));
        EXPECT_THAT(why,
                    HasSubstr(std::string("skewer: ") + c.refused + " makes no sense in a page: "))
            << c.args[0];
        EXPECT_THAT(why, HasSubstr(c.reason)) << c.args[0];
    }
}

TEST(PageOptionsTest, TheOptionsOfAPageAddressPass) {
    EXPECT_EQ(RefusedInPage(Parsed({})), "");
    EXPECT_EQ(RefusedInPage(Parsed({"--autoplay", "--levels=3", "--seed=1", "--fixed-dt=0.0166667",
                                    "--level=4", "--no-screens", "--fps=30", "--dev"})),
              "");
}

}  // namespace
}  // namespace skewer::app
