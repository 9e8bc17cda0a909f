/*
 * Sends calls made by handle to plugin code registered in memory. Classes are found by name and
 * then by id, objects by id or by address. The object and void variants of a call share Static()
 * or Instance(), which look up the handle, run the plugin method, log a miss and pass the returned
 * object through HandleFor(). A typical path is FindClass(), a static call that yields an object
 * handle, then instance calls on that handle.
 */
#include "platform/services/desktop/desktop_phone_bridge.h"

#include <fmt/format.h>

#include <utility>

#include "platform/core/log.h"

namespace skewer {
namespace {

// The app's activity on the desktop: something to hand to SetContext, with no methods.
class DesktopActivity final : public DesktopBridgeObject {
  public:
    std::string_view ClassName() const override { return "org.skewer.desktop.Activity"; }
    DesktopCallResult Call(std::string_view, BridgeArgs) override {
        return DesktopCallResult::NoSuchMethod();
    }
};

}  // namespace

DesktopPhoneBridge::DesktopPhoneBridge() {
    // Registered like any other object, so a plugin can be given this handle and a call on it ends
    // in the usual "no method" error.
    activity_ = HandleFor(std::make_shared<DesktopActivity>());
}

DesktopPhoneBridge::~DesktopPhoneBridge() = default;

void DesktopPhoneBridge::RegisterClass(std::string qualifiedName,
                                       std::unique_ptr<DesktopBridgeClass> cls) {
    // A class registered again keeps its id, so handles found earlier reach the new one.
    if (auto it = classIds_.find(qualifiedName); it != classIds_.end()) {
        // The previous class is destroyed here, but objects it returned earlier stay in objects_
        // and their handles still work.
        classes_[it->second].cls = std::move(cls);
        return;
    }
    // The constructor has already used id 1 for the activity, so the first class registered gets
    // 2. Id 0 is never given out.
    const uint64_t id = ++lastId_;
    classIds_.emplace(qualifiedName, id);
    // The name is moved only now, after classIds_ has made its own copy.
    classes_.emplace(id, ClassEntry{std::move(qualifiedName), std::move(cls)});
}

ClassHandle DesktopPhoneBridge::FindClass(std::string_view qualifiedName) {
    auto it = classIds_.find(qualifiedName);
    if (it == classIds_.end()) {
        Log::Error(fmt::format("PhoneBridge: unknown class {}", qualifiedName));
        return {};
    }
    return {it->second};
}

ObjectHandle DesktopPhoneBridge::CallStaticObject(ClassHandle cls, std::string_view method,
                                                  BridgeArgs args) {
    return Static(cls, method, args);
}

void DesktopPhoneBridge::CallStaticVoid(ClassHandle cls, std::string_view method, BridgeArgs args) {
    (void)Static(cls, method, args);
}

ObjectHandle DesktopPhoneBridge::CallObject(ObjectHandle object, std::string_view method,
                                            BridgeArgs args) {
    return Instance(object, method, args);
}

void DesktopPhoneBridge::CallVoid(ObjectHandle object, std::string_view method, BridgeArgs args) {
    (void)Instance(object, method, args);
}

ObjectHandle DesktopPhoneBridge::CurrentActivity() {
    return activity_;
}

ObjectHandle DesktopPhoneBridge::Static(ClassHandle cls, std::string_view method, BridgeArgs args) {
    auto it = classes_.find(cls.id);
    if (it == classes_.end()) {
        Log::Error(fmt::format("PhoneBridge: static method {} called on an unknown class handle {}",
                               method, cls.id));
        return {};
    }
    DesktopCallResult result = it->second.cls->CallStatic(method, args);
    if (!result.found) {
        Log::Error(fmt::format("PhoneBridge: class {} has no static method {}{}", it->second.name,
                               method, DescribeKinds(args)));
        return {};
    }
    // CallStaticVoid() comes through here too, so an object returned to it is registered and kept
    // although the caller gets no handle.
    return HandleFor(result.object);
}

ObjectHandle DesktopPhoneBridge::Instance(ObjectHandle object, std::string_view method,
                                          BridgeArgs args) {
    auto it = objects_.find(object.id);
    if (it == objects_.end()) {
        Log::Error(fmt::format("PhoneBridge: method {} called on an unknown object handle {}",
                               method, object.id));
        return {};
    }
    // Held here: the method may register objects, which must not move the one running.
    std::shared_ptr<DesktopBridgeObject> target = it->second;
    DesktopCallResult result = target->Call(method, args);
    if (!result.found) {
        Log::Error(fmt::format("PhoneBridge: class {} has no method {}{}", target->ClassName(),
                               method, DescribeKinds(args)));
        return {};
    }
    return HandleFor(result.object);
}

// Looks objects up by address, so a plugin that returns the same instance twice gives the same
// handle twice. Entries are never removed, and the shared_ptr in objects_ keeps the object alive
// as long as the bridge. That is what makes the address a valid key: it cannot be reused by a
// later object.
ObjectHandle DesktopPhoneBridge::HandleFor(const std::shared_ptr<DesktopBridgeObject>& object) {
    if (!object) return {};
    if (auto it = objectIds_.find(object.get()); it != objectIds_.end()) return {it->second};
    const uint64_t id = ++lastId_;
    objectIds_.emplace(object.get(), id);
    objects_.emplace(id, object);
    return {id};
}

}  // namespace skewer
