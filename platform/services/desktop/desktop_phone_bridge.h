#pragma once
// The desktop phone bridge: stands in for the phone's runtime with "plugin classes" written in
// C++ and registered by fully qualified name.
//
// Use: auto bridge = std::make_unique<DesktopPhoneBridge>();
//      RegisterDesktopVibrationPlugin(*bridge);
//      PhoneBridge::Install(std::move(bridge));
//
// A plugin class answers static calls and a plugin object instance calls; either returns
// another object (given a handle by the bridge), nothing, or "no such method". An unknown class,
// an unknown method or a null or stale handle gives one Log::Error naming it, and a null result.
// The current activity is a desktop object with no methods, the same handle on every call.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/services/phone_bridge.h"

namespace skewer {

class DesktopBridgeObject;

/// What a desktop plugin method gave back.
struct DesktopCallResult {
    bool found = false;                           // false: no method of that name and arguments
    std::shared_ptr<DesktopBridgeObject> object;  // the object returned, or null for none

    [[nodiscard]] static DesktopCallResult NoSuchMethod() { return {}; }
    [[nodiscard]] static DesktopCallResult Nothing() { return {true, nullptr}; }
    [[nodiscard]] static DesktopCallResult Object(std::shared_ptr<DesktopBridgeObject> object) {
        return {true, std::move(object)};
    }
};

/// An object behind the desktop bridge.
class DesktopBridgeObject {
  public:
    virtual ~DesktopBridgeObject() = default;
    /// Returns the fully qualified class name, for messages.
    [[nodiscard]] virtual std::string_view ClassName() const = 0;
    /// Runs an instance method.
    virtual DesktopCallResult Call(std::string_view method, BridgeArgs args) = 0;
};

/// A class behind the desktop bridge.
class DesktopBridgeClass {
  public:
    virtual ~DesktopBridgeClass() = default;
    /// Runs a static method.
    virtual DesktopCallResult CallStatic(std::string_view method, BridgeArgs args) = 0;
};

class DesktopPhoneBridge final : public PhoneBridge {
  public:
    DesktopPhoneBridge();
    ~DesktopPhoneBridge() override;

    /// Registers `cls` under `qualifiedName`, replacing a class of the same name.
    void RegisterClass(std::string qualifiedName, std::unique_ptr<DesktopBridgeClass> cls);

    ClassHandle FindClass(std::string_view qualifiedName) override;
    ObjectHandle CallStaticObject(ClassHandle cls, std::string_view method,
                                  BridgeArgs args) override;
    void CallStaticVoid(ClassHandle cls, std::string_view method, BridgeArgs args) override;
    ObjectHandle CallObject(ObjectHandle object, std::string_view method, BridgeArgs args) override;
    void CallVoid(ObjectHandle object, std::string_view method, BridgeArgs args) override;
    ObjectHandle CurrentActivity() override;

  private:
    struct ClassEntry {
        std::string name;
        std::unique_ptr<DesktopBridgeClass> cls;
    };

    ObjectHandle Static(ClassHandle cls, std::string_view method, BridgeArgs args);
    ObjectHandle Instance(ObjectHandle object, std::string_view method, BridgeArgs args);
    /// Returns the handle of `object`, giving it one on first sight; null for null.
    ObjectHandle HandleFor(const std::shared_ptr<DesktopBridgeObject>& object);

    std::map<uint64_t, ClassEntry> classes_;
    std::map<std::string, uint64_t, std::less<>> classIds_;
    std::map<uint64_t, std::shared_ptr<DesktopBridgeObject>> objects_;
    std::map<const DesktopBridgeObject*, uint64_t> objectIds_;
    ObjectHandle activity_;
    uint64_t lastId_ = 0;  // class and object ids share one count
};

}  // namespace skewer
