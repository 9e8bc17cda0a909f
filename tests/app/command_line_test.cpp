// The executable's command line: good arguments, and errors that name the bad one.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace skewer::app {
namespace {

TEST(CommandLineTest, ParsesEveryOption) {
    auto r = ParseCommandLine({"--headless", "--size", "720x1280", "--max-frames", "30", "--seed",
                               "42", "--data-dir", "/tmp/x", "--dev", "--screenshot", "a.png"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_TRUE(r.options->dev);
    EXPECT_EQ(r.options->width, 720);
    EXPECT_EQ(r.options->height, 1280);
    EXPECT_EQ(r.options->maxFrames, 30);
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_EQ(r.options->dataDir, "/tmp/x");
    EXPECT_EQ(r.options->screenshot, "a.png");
    EXPECT_FALSE(ParseCommandLine({}).options->headless);
}

TEST(CommandLineTest, RejectsUnknownAndMalformedArguments) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--fly"}, "unknown argument '--fly'"},
        {{"--size", "540"}, "--size needs WxH with sides from 64 to 8192, e.g. 540x960"},
        {{"--size", "10x10"}, "--size needs WxH with sides from 64 to 8192, e.g. 540x960"},
        {{"--max-frames", "-3"}, "--max-frames needs a whole number of 0 or more"},
        {{"--max-frames", "12abc"}, "--max-frames needs a whole number of 0 or more"},
        {{"--seed"}, "--seed needs a whole number"},
        {{"--data-dir"}, "--data-dir needs a folder"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_EQ(r.error, c.error);
    }
}

}  // namespace
}  // namespace skewer::app
