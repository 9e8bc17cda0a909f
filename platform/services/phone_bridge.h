#pragma once
// The bridge to the phone's runtime: find a class by its fully qualified name, call its static
// methods and the methods of the objects they return, and fetch the app's current activity.
//
// Use:
//   PhoneBridge& bridge = PhoneBridge::Current();
//   ClassHandle cls = bridge.FindClass("org.skewer.plugins.Vibration");
//   ObjectHandle obj = bridge.CallStaticObject(cls, "getInstance", {});
//   bridge.CallVoid(obj, "SetContext", {BridgeArg::Object(bridge.CurrentActivity())});
//   bridge.CallVoid(obj, "Vibrate", {BridgeArg::Int(30), BridgeArg::Int(160)});
//
// Methods are found by name and by the kinds of the arguments (32-bit int or object), with the
// result kind given by the call used (object or nothing), which is all a phone back end needs
// to pick the method's signature. A failed lookup or call is reported by the back end and gives
// a null handle. Handles stay valid for the life of the bridge. The application installs the
// back end once at start-up with Install(); until then Current() is a bridge with no classes,
// which quietly returns null handles. Main thread only; every call is synchronous.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace skewer {

/// A class in the phone's runtime; id 0 is the null handle.
struct ClassHandle {
    uint64_t id = 0;
    explicit constexpr operator bool() const { return id != 0; }
    friend constexpr bool operator==(ClassHandle, ClassHandle) = default;
};

/// An object in the phone's runtime; id 0 is the null handle.
struct ObjectHandle {
    uint64_t id = 0;
    explicit constexpr operator bool() const { return id != 0; }
    friend constexpr bool operator==(ObjectHandle, ObjectHandle) = default;
};

/// One argument of a bridge call: a 32-bit int or an object handle.
struct BridgeArg {
    enum class Kind : uint8_t { Int, Object };
    Kind kind = Kind::Int;
    int32_t intValue = 0;   // set when kind is Int
    ObjectHandle object{};  // set when kind is Object

    [[nodiscard]] static constexpr BridgeArg Int(int32_t value) { return {Kind::Int, value, {}}; }
    [[nodiscard]] static constexpr BridgeArg Object(ObjectHandle handle) {
        return {Kind::Object, 0, handle};
    }
    friend constexpr bool operator==(const BridgeArg&, const BridgeArg&) = default;
};

/// The arguments of one call, as a view: valid only during the call, so nothing is allocated.
class BridgeArgs {
  public:
    constexpr BridgeArgs() = default;
    constexpr BridgeArgs(std::initializer_list<BridgeArg> args)
        : args_(args.begin(), args.size()) {}
    constexpr BridgeArgs(std::span<const BridgeArg> args) : args_(args) {}

    [[nodiscard]] constexpr size_t size() const { return args_.size(); }
    [[nodiscard]] constexpr bool empty() const { return args_.empty(); }
    [[nodiscard]] constexpr const BridgeArg& operator[](size_t i) const { return args_[i]; }
    [[nodiscard]] constexpr auto begin() const { return args_.begin(); }
    [[nodiscard]] constexpr auto end() const { return args_.end(); }

  private:
    std::span<const BridgeArg> args_;
};

/// Returns the argument kinds as text for messages, e.g. "(int, object)".
[[nodiscard]] std::string DescribeKinds(BridgeArgs args);

class PhoneBridge {
  public:
    virtual ~PhoneBridge() = default;

    /// Returns the installed bridge, or the empty one when none is installed.
    [[nodiscard]] static PhoneBridge& Current();
    /// Makes `bridge` the current one (nullptr restores the empty one); call at start-up,
    /// before anyone holds a reference from Current() or a handle from it.
    static void Install(std::unique_ptr<PhoneBridge> bridge);

    /// Finds a class by fully qualified name ("org.skewer.plugins.Vibration"); null if unknown.
    [[nodiscard]] virtual ClassHandle FindClass(std::string_view qualifiedName) = 0;
    /// Calls a static method that returns an object; null on failure.
    [[nodiscard]] virtual ObjectHandle CallStaticObject(ClassHandle cls, std::string_view method,
                                                        BridgeArgs args) = 0;
    /// Calls a static method whose result is not used.
    virtual void CallStaticVoid(ClassHandle cls, std::string_view method, BridgeArgs args) = 0;
    /// Calls a method of `object` that returns an object; null on failure.
    [[nodiscard]] virtual ObjectHandle CallObject(ObjectHandle object, std::string_view method,
                                                  BridgeArgs args) = 0;
    /// Calls a method of `object` whose result is not used.
    virtual void CallVoid(ObjectHandle object, std::string_view method, BridgeArgs args) = 0;
    /// Returns the app's current activity; null when there is none.
    [[nodiscard]] virtual ObjectHandle CurrentActivity() = 0;
};

}  // namespace skewer
