/*
 * Picks the bridge the rest of the program talks to: Current() asks CurrentService for the
 * installed one and otherwise hands out a shared do-nothing object, so callers always get a usable
 * reference. DescribeKinds() stands apart from that and only formats text.
 */
#include "platform/services/phone_bridge.h"

#include <utility>

#include "platform/core/current_service.h"

namespace skewer {
namespace {

// Used while no back end is installed: a build without a phone runtime has nothing to call.
class EmptyPhoneBridge final : public PhoneBridge {
  public:
    ClassHandle FindClass(std::string_view) override { return {}; }
    ObjectHandle CallStaticObject(ClassHandle, std::string_view, BridgeArgs) override { return {}; }
    void CallStaticVoid(ClassHandle, std::string_view, BridgeArgs) override {}
    ObjectHandle CallObject(ObjectHandle, std::string_view, BridgeArgs) override { return {}; }
    void CallVoid(ObjectHandle, std::string_view, BridgeArgs) override {}
    ObjectHandle CurrentActivity() override { return {}; }
};

}  // namespace

// Values are left out, so calls that differ only in their numbers give the same text; no arguments
// give "()".
std::string DescribeKinds(BridgeArgs args) {
    std::string text = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ", ";
        text += args[i].kind == BridgeArg::Kind::Int ? "int" : "object";
    }
    return text + ")";
}

PhoneBridge& PhoneBridge::Current() {
    if (PhoneBridge* installed = CurrentService<PhoneBridge>::Get()) return *installed;
    // Built on first need and kept until exit, so a reference to it outlives a later Install().
    static EmptyPhoneBridge fallback;
    return fallback;
}

void PhoneBridge::Install(std::unique_ptr<PhoneBridge> bridge) {
    CurrentService<PhoneBridge>::Install(std::move(bridge));
}

}  // namespace skewer
