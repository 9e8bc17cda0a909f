// Phone bridge: the recording bridge's call order, the desktop bridge's vibration plugin
// (controller rumble or a debug line) and its errors for unknown classes, methods and handles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/desktop/desktop_phone_bridge.h"
#include "platform/services/desktop/desktop_vibration_plugin.h"
#include "platform/services/phone_bridge.h"
#include "platform/services/recording_phone_bridge.h"
#include "platform/services/vibration_plugin.h"

namespace skewer {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace vp = vibration_plugin;

// The game's first vibration: class, instance, activity, context, then the vibration itself.
ObjectHandle FirstVibration(PhoneBridge& bridge, int ms, int amplitude) {
    // Each handle feeds a later step: the class gives the plugin, and the activity becomes the
    // argument of SetContext. The sequence makes exactly five bridge calls, a number the tests on
    // a recording bridge depend on. The plugin handle is returned so that a test can vibrate again
    // without repeating the set-up.
    ClassHandle cls = bridge.FindClass(vp::kClassName);
    ObjectHandle plugin = bridge.CallStaticObject(cls, vp::kGetInstance, {});
    ObjectHandle activity = bridge.CurrentActivity();
    bridge.CallVoid(plugin, vp::kSetContext, {BridgeArg::Object(activity)});
    bridge.CallVoid(plugin, vp::kVibrate, {BridgeArg::Int(ms), BridgeArg::Int(amplitude)});
    return plugin;
}

TEST(RecordingPhoneBridge, RecordsEveryCallInOrderWithFreshHandles) {
    RecordingPhoneBridge bridge;
    ObjectHandle plugin = FirstVibration(bridge, 30, 160);
    bridge.CallVoid(plugin, vp::kVibrate, {BridgeArg::Int(50), BridgeArg::Int(255)});

    // Classes and objects draw their numbers from one counter, so the class is 1, the plugin 2 and
    // the activity 3. The later lines repeat those numbers, which shows that each handle was
    // passed on to the right call.
    EXPECT_THAT(
        bridge.Describe(),
        ElementsAre("find-class org.skewer.plugins.Vibration", "static getInstance() on class 1",
                    "current-activity", "instance SetContext(object 3) on object 2",
                    "instance Vibrate(30, 160) on object 2",
                    "instance Vibrate(50, 255) on object 2"));
    const std::vector<BridgeCall>& calls = bridge.calls();
    // A fatal check, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, BridgeCall::Kind::FindClass);
    EXPECT_EQ(calls[1].kind, BridgeCall::Kind::StaticCall);
    EXPECT_TRUE(calls[1].wantsObject);
    EXPECT_EQ(calls[3].args, std::vector<BridgeArg>{BridgeArg::Object({3})});
    EXPECT_EQ(calls[4].result, 0u) << "a void call returns no handle";
}

// Looking up the same name twice must give two different handles here, whereas the desktop bridge
// gives the same one again.
TEST(RecordingPhoneBridge, EveryLookupGivesANewHandle) {
    RecordingPhoneBridge bridge;
    ClassHandle a = bridge.FindClass("org.skewer.A");
    ClassHandle b = bridge.FindClass("org.skewer.A");
    // Handle 7 was not given out by this bridge. The call is still recorded and answered with a
    // fresh handle, so a recording needs no real objects behind it.
    ObjectHandle x = bridge.CallObject(ObjectHandle{7}, "make", {BridgeArg::Int(-1)});
    EXPECT_TRUE(a && b && x);
    EXPECT_NE(a, b);
    // Class and object handles are separate types, so the raw numbers are compared to show that
    // they do not overlap.
    EXPECT_NE(x.id, b.id);
    EXPECT_EQ(bridge.Describe().back(), "instance make(-1) on object 7");
}

// Stands in for a controller; records each rumble asked for.
class FakeRumble final : public ControllerRumble {
  public:
    struct Request {
        uint32_t ms;
        uint16_t strength;
        // Memberwise equality is what lets ElementsAre compare whole requests.
        friend bool operator==(const Request&, const Request&) = default;
    };
    // The list is borrowed and must outlive every Rumble call made on this object.
    FakeRumble(std::vector<Request>* requests, bool connected)
        : requests_(requests), connected_(connected) {}
    bool Rumble(uint32_t ms, uint16_t strength) override {
        // With no controller nothing is recorded, and the false result is what sends the plugin to
        // its debug line.
        if (!connected_) return false;
        requests_->push_back({ms, strength});
        return true;
    }

  private:
    // Not owned. The plugin takes ownership of the fake, so the requests are kept outside it,
    // where the test can still read them.
    std::vector<Request>* requests_;
    bool connected_;
};

class DesktopBridgeTest : public ::testing::Test {
  protected:
    // May be called more than once in a test; each call builds a new fake, but they all write to
    // the same rumbles_ list.
    void Register(bool connected) {
        RegisterDesktopVibrationPlugin(bridge_, std::make_unique<FakeRumble>(&rumbles_, connected));
    }

    DesktopPhoneBridge bridge_;
    std::vector<FakeRumble::Request> rumbles_;
    LogCapture log_;
};

// Amplitudes 0 to 255 are spread over the 16-bit strength range by a factor of 257: 160 becomes
// 41120 and 255 becomes exactly 65535.
TEST_F(DesktopBridgeTest, VibrationRumblesTheControllerWithMappedStrength) {
    Register(true);
    ObjectHandle plugin = FirstVibration(bridge_, 30, 160);
    struct Case {
        int ms, amplitude;
        FakeRumble::Request expected;
    };
    // These are the edges of the mapping. Amplitude 300 is held to 255 and so gives full strength,
    // -1 is held to 0, and a duration of -5 ms becomes 0. A zero amplitude is still sent to the
    // controller, not dropped.
    for (const Case& c : {Case{50, 255, {50, 65535}}, Case{30, 0, {30, 0}},
                          Case{20, 300, {20, 65535}}, Case{-5, -1, {0, 0}}}) {
        bridge_.CallVoid(plugin, vp::kVibrate, {BridgeArg::Int(c.ms), BridgeArg::Int(c.amplitude)});
    }
    // The first request comes from FirstVibration, the other four from the loop, in call order.
    EXPECT_THAT(rumbles_, ElementsAre(FakeRumble::Request{30, 160 * 257},
                                      FakeRumble::Request{50, 65535}, FakeRumble::Request{30, 0},
                                      FakeRumble::Request{20, 65535}, FakeRumble::Request{0, 0}));
    EXPECT_TRUE(log_.errors().empty());
    EXPECT_TRUE(log_.debug().empty()) << "a rumble writes no debug line";
}

// The debug line shows the amplitude as the game passed it, 160, not the mapped strength.
TEST_F(DesktopBridgeTest, VibrationWithoutControllerWritesADebugLine) {
    Register(false);
    FirstVibration(bridge_, 30, 160);
    EXPECT_THAT(log_.debug(), ElementsAre("Vibrate 30 ms at 160"));
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(DesktopBridgeTest, HandlesAreStableForTheSameClassObjectAndActivity) {
    Register(true);
    ClassHandle cls = bridge_.FindClass(vp::kClassName);
    EXPECT_TRUE(cls);
    EXPECT_EQ(bridge_.FindClass(vp::kClassName), cls);
    ObjectHandle plugin = bridge_.CallStaticObject(cls, vp::kGetInstance, {});
    EXPECT_TRUE(plugin);
    EXPECT_EQ(bridge_.CallStaticObject(cls, vp::kGetInstance, {}), plugin);
    EXPECT_TRUE(bridge_.CurrentActivity());
    EXPECT_EQ(bridge_.CurrentActivity(), bridge_.CurrentActivity());
    // The activity is an object like the plugin, so the two must not share a handle.
    EXPECT_NE(bridge_.CurrentActivity(), plugin);
    Register(true);  // registering again keeps the class handle
    EXPECT_EQ(bridge_.FindClass(vp::kClassName), cls);
}

TEST_F(DesktopBridgeTest, BadLookupsAndCallsGiveOneErrorNamingThemAndANullResult) {
    Register(true);
    ClassHandle cls = bridge_.FindClass(vp::kClassName);
    ObjectHandle plugin = bridge_.CallStaticObject(cls, vp::kGetInstance, {});
    ObjectHandle activity = bridge_.CurrentActivity();
    // The set-up has to succeed quietly, otherwise the cases below would start from null handles
    // and fail for the wrong reason.
    ASSERT_TRUE(log_.errors().empty());

    struct Case {
        const char* what;
        std::function<bool()> call;  // returns true when the result is null
        const char* message;
    };
    // Methods are found by name and argument kinds together, so getInstance(int) is unknown
    // although getInstance() exists. The error prints the kinds, not the values.
    const std::vector<Case> cases = {
        {"unknown class", [&] { return !bridge_.FindClass("org.skewer.Missing"); },
         "PhoneBridge: unknown class org.skewer.Missing"},
        {"unknown static method", [&] { return !bridge_.CallStaticObject(cls, "create", {}); },
         "PhoneBridge: class org.skewer.plugins.Vibration has no static method create()"},
        {"static method with arguments",
         [&] { return !bridge_.CallStaticObject(cls, vp::kGetInstance, {BridgeArg::Int(1)}); },
         "PhoneBridge: class org.skewer.plugins.Vibration has no static method getInstance(int)"},
        {"unknown instance method", [&] { return !bridge_.CallObject(plugin, "Cancel", {}); },
         "PhoneBridge: class org.skewer.plugins.Vibration has no method Cancel()"},
        {"wrong argument kinds",
         [&] {
             // Vibrate exists only for two ints here; an object in first place makes it a
             // different, unknown method.
             bridge_.CallVoid(plugin, vp::kVibrate,
                              {BridgeArg::Object(activity), BridgeArg::Int(1)});
             // A void call has no result to test, so this case rests on the error line alone.
             return true;
         },
         "PhoneBridge: class org.skewer.plugins.Vibration has no method Vibrate(object, int)"},
        {"method of the activity", [&] { return !bridge_.CallObject(activity, "finish", {}); },
         "PhoneBridge: class org.skewer.desktop.Activity has no method finish()"},
        {"null class",
         [&] {
             // A default-made handle is the null handle, which the message prints as 0.
             bridge_.CallStaticVoid(ClassHandle{}, vp::kGetInstance, {});
             return true;
         },
         "PhoneBridge: static method getInstance called on an unknown class handle 0"},
        {"stale object", [&] { return !bridge_.CallObject(ObjectHandle{999}, vp::kVibrate, {}); },
         "PhoneBridge: method Vibrate called on an unknown object handle 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing before each case lets ElementsAre demand exactly one error from that case.
        log_.Clear();
        EXPECT_TRUE(c.call());
        EXPECT_THAT(log_.errors(), ElementsAre(c.message));
    }
    // The rejected Vibrate calls must not have reached the controller.
    EXPECT_TRUE(rumbles_.empty());
}

// The real SDL back end on a machine with no controller (and no display or sound card): it
// must fall back to the debug line without an error and without needing SDL_VIDEODRIVER.
TEST(DesktopVibrationPluginSdl, WithoutControllerFallsBackToTheDebugLine) {
    LogCapture log;
    {
        // The bridge lives in an inner block so that it is destroyed before the checks, and errors
        // logged during its shutdown count too.
        DesktopPhoneBridge bridge;
        RegisterDesktopVibrationPlugin(bridge);
        ObjectHandle plugin = FirstVibration(bridge, 30, 160);
        bridge.CallVoid(plugin, vp::kVibrate, {BridgeArg::Int(50), BridgeArg::Int(255)});
    }
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(log.Count("Vibrate 30 ms at 160"), 1)
        << "fails only if a game controller is connected to this machine";
    EXPECT_EQ(log.Count("Vibrate 50 ms at 255"), 1);
    // Apart from the vibration lines, at most the one line saying SDL could not start.
    EXPECT_LE(log.debug().size(), 3u);
}

class CurrentPhoneBridgeTest : public ::testing::Test {
  protected:
    // The installed bridge is shared by the whole process, so it is removed after each test to
    // keep it from reaching the next one.
    void TearDown() override { PhoneBridge::Install(nullptr); }
};

// Handle 1 is not null, yet the calls still give null and log nothing, unlike the desktop bridge,
// which reports an unknown handle as an error.
TEST_F(CurrentPhoneBridgeTest, EmptyBridgeQuietlyReturnsNullHandles) {
    LogCapture log;
    PhoneBridge& bridge = PhoneBridge::Current();
    EXPECT_FALSE(bridge.FindClass(vp::kClassName));
    EXPECT_FALSE(bridge.CallStaticObject(ClassHandle{1}, vp::kGetInstance, {}));
    EXPECT_FALSE(bridge.CallObject(ObjectHandle{1}, "x", {}));
    EXPECT_FALSE(bridge.CurrentActivity());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(CurrentPhoneBridgeTest, InstalledBridgeReceivesTheCalls) {
    auto owned = std::make_unique<RecordingPhoneBridge>();
    // The raw pointer is taken before the move, since Install takes over ownership. It stays
    // usable until TearDown removes the bridge.
    RecordingPhoneBridge* recording = owned.get();
    PhoneBridge::Install(std::move(owned));
    FirstVibration(PhoneBridge::Current(), 30, 160);
    EXPECT_EQ(recording->calls().size(), 5u);
}

TEST(BridgeArgs, DescribeKindsNamesEachArgument) {
    EXPECT_EQ(DescribeKinds({}), "()");
    EXPECT_EQ(DescribeKinds({BridgeArg::Int(1), BridgeArg::Object({2})}), "(int, object)");
    // A null object and zero ints still print as object and int, because only the kind of each
    // argument counts. The array also covers the span form, next to the braced lists above.
    const BridgeArg stored[] = {BridgeArg::Object({}), BridgeArg::Int(0), BridgeArg::Int(0)};
    EXPECT_EQ(DescribeKinds(std::span<const BridgeArg>(stored)), "(object, int, int)");
}

}  // namespace
}  // namespace skewer
