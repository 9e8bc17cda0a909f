#pragma once
// A phone bridge for tests: records every call in order and answers each class lookup, object
// call and activity fetch with a fresh non-null handle, so a test can check the exact calls.
//
// Use (a test):
//   auto rec = std::make_unique<RecordingPhoneBridge>();
//   RecordingPhoneBridge* seen = rec.get();
//   PhoneBridge::Install(std::move(rec));
//   /* ... vibrate ... */
//   EXPECT_EQ(seen->Describe().front(), "find-class org.skewer.plugins.Vibration");

#include <string>
#include <vector>

#include "platform/services/phone_bridge.h"

namespace skewer {

/// One call made on the bridge.
struct BridgeCall {
    enum class Kind { FindClass, StaticCall, InstanceCall, CurrentActivity };
    Kind kind = Kind::FindClass;
    std::string name;  // class name (FindClass) or method name (calls)
    std::vector<BridgeArg> args;
    uint64_t target = 0;       // class id (StaticCall) or object id (InstanceCall), else 0
    bool wantsObject = false;  // true for the calls that return an object
    uint64_t result = 0;       // id of the handle returned, 0 when none
    friend bool operator==(const BridgeCall&, const BridgeCall&) = default;
};

/// Returns a call as one line: "find-class NAME", "static NAME(ARGS) on class ID",
/// "instance NAME(ARGS) on object ID", "current-activity"; object arguments read "object ID".
[[nodiscard]] std::string Describe(const BridgeCall& call);

class RecordingPhoneBridge final : public PhoneBridge {
  public:
    ClassHandle FindClass(std::string_view qualifiedName) override;
    ObjectHandle CallStaticObject(ClassHandle cls, std::string_view method,
                                  BridgeArgs args) override;
    void CallStaticVoid(ClassHandle cls, std::string_view method, BridgeArgs args) override;
    ObjectHandle CallObject(ObjectHandle object, std::string_view method, BridgeArgs args) override;
    void CallVoid(ObjectHandle object, std::string_view method, BridgeArgs args) override;
    ObjectHandle CurrentActivity() override;

    /// Returns every call in the order made.
    [[nodiscard]] const std::vector<BridgeCall>& calls() const { return calls_; }
    /// Returns every call as Describe() text, in order.
    [[nodiscard]] std::vector<std::string> Describe() const;

  private:
    uint64_t Record(BridgeCall::Kind kind, std::string_view name, BridgeArgs args, uint64_t target,
                    bool wantsResult, bool wantsObject);

    std::vector<BridgeCall> calls_;
    uint64_t lastId_ = 0;  // class and object ids share one count, so every handle differs
};

}  // namespace skewer
