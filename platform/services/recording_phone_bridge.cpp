/*
 * Turns each bridge call into a stored entry through Record(), which also makes up the ids
 * returned as handles. Names and targets are not checked, so a null target is recorded and
 * answered like any other. The stored entries can then be read back as text.
 */
#include "platform/services/recording_phone_bridge.h"

#include <fmt/format.h>

namespace skewer {
namespace {

// Shows values rather than kinds: Int(30) and an object with id 2 give "(30, object 2)".
std::string DescribeArgs(const std::vector<BridgeArg>& args) {
    std::string text = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ", ";
        text += args[i].kind == BridgeArg::Kind::Int ? fmt::format("{}", args[i].intValue)
                                                     : fmt::format("object {}", args[i].object.id);
    }
    return text + ")";
}

}  // namespace

std::string Describe(const BridgeCall& call) {
    switch (call.kind) {
        case BridgeCall::Kind::FindClass:
            return "find-class " + call.name;
        case BridgeCall::Kind::StaticCall:
            return fmt::format("static {}{} on class {}", call.name, DescribeArgs(call.args),
                               call.target);
        case BridgeCall::Kind::InstanceCall:
            return fmt::format("instance {}{} on object {}", call.name, DescribeArgs(call.args),
                               call.target);
        case BridgeCall::Kind::CurrentActivity:
            return "current-activity";
    }
    return "unknown";
}

ClassHandle RecordingPhoneBridge::FindClass(std::string_view qualifiedName) {
    // A class handle is a result but not an object, hence true followed by false.
    return {Record(BridgeCall::Kind::FindClass, qualifiedName, {}, 0, true, false)};
}

ObjectHandle RecordingPhoneBridge::CallStaticObject(ClassHandle cls, std::string_view method,
                                                    BridgeArgs args) {
    return {Record(BridgeCall::Kind::StaticCall, method, args, cls.id, true, true)};
}

void RecordingPhoneBridge::CallStaticVoid(ClassHandle cls, std::string_view method,
                                          BridgeArgs args) {
    Record(BridgeCall::Kind::StaticCall, method, args, cls.id, false, false);
}

ObjectHandle RecordingPhoneBridge::CallObject(ObjectHandle object, std::string_view method,
                                              BridgeArgs args) {
    return {Record(BridgeCall::Kind::InstanceCall, method, args, object.id, true, true)};
}

void RecordingPhoneBridge::CallVoid(ObjectHandle object, std::string_view method, BridgeArgs args) {
    Record(BridgeCall::Kind::InstanceCall, method, args, object.id, false, false);
}

ObjectHandle RecordingPhoneBridge::CurrentActivity() {
    return {Record(BridgeCall::Kind::CurrentActivity, {}, {}, 0, true, true)};
}

std::vector<std::string> RecordingPhoneBridge::Describe() const {
    std::vector<std::string> lines;
    // The qualifier is needed because the member Describe(), which takes no arguments, hides the
    // free function here.
    for (const BridgeCall& call : calls_) lines.push_back(skewer::Describe(call));
    return lines;
}

uint64_t RecordingPhoneBridge::Record(BridgeCall::Kind kind, std::string_view name, BridgeArgs args,
                                      uint64_t target, bool wantsResult, bool wantsObject) {
    // Incrementing first makes the first id 1, as 0 means null. FindClass, CallStaticObject,
    // CallVoid and CurrentActivity on a new bridge give 1, 2, 0 and 3: void calls use up no id.
    const uint64_t result = wantsResult ? ++lastId_ : 0;
    // The arguments arrive as a view that may end with the call, so the entry keeps its own copy
    // of them and of the name.
    calls_.push_back({kind, std::string(name), std::vector<BridgeArg>(args.begin(), args.end()),
                      target, wantsObject, result});
    return result;
}

}  // namespace skewer
