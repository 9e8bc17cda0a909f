#pragma once
// CurrentService<T>: which instance of a service is "the current one", the one that game code
// reaches through T::Current(). One rule for every service of the engine layer:
//
//   the current instance is the newest registered instance that is still alive.
//
// An instance is registered either for its whole life, by a Registration member (the frame
// services, made by the application or a test: each is current from its construction on), or
// while it sits in the service's install slot (the outside services: the slot owns what
// Install was given, until the next Install). Destroying instances in any order never leaves a
// freed one current: the newest one still alive takes over, and with none Get() is null (the
// service's Current() then gives its fallback, or says that there is none).
//
// Use:
//   class Tweens final : public FrameService {
//       /* ... */
//       CurrentService<Tweens>::Registration registration_{*this};  // the last member
//   };
//   Tweens tweens;                                                  // current while it lives
//   Tweens* current = CurrentService<Tweens>::Get();
//
//   struct Store { /* ... */ };
//   CurrentService<Store>::Install(std::make_unique<Store>());      // the slot owns it
//
// Main thread only.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace skewer {

template <class T>
class CurrentService {
  public:
    /// Returns the newest registered instance still alive, or null.
    [[nodiscard]] static T* Get() {
        const std::vector<T*>& live = Live();
        return live.empty() ? nullptr : live.back();
    }

    /// Keeps `service` registered while it lives, or until End(); make it the service's last
    /// member, so that it registers a whole instance and unregisters before the rest goes.
    class Registration {
      public:
        explicit Registration(T& service) : service_(&service) { Live().push_back(service_); }
        ~Registration() { End(); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        /// Unregisters now (a destructor that must hand over before it tears down); idempotent.
        void End() {
            if (!service_) return;
            std::vector<T*>& live = Live();
            // The newest registration of it goes: one instance may be registered twice over.
            const auto it = std::find(live.rbegin(), live.rend(), service_);
            if (it != live.rend()) live.erase(std::next(it).base());
            service_ = nullptr;
        }

      private:
        T* service_;
    };

    /// Puts `service` in the install slot, registered (null: empties the slot); the one there
    /// before is unregistered, then destroyed.
    static void Install(std::unique_ptr<T> service) {
        Slot& slot = TheSlot();
        slot.registration.reset();
        std::unique_ptr<T> old = std::move(slot.service);
        slot.service = std::move(service);
        if (slot.service) slot.registration.emplace(*slot.service);
        old.reset();
    }

  private:
    struct Slot {
        std::unique_ptr<T> service;
        std::optional<Registration> registration;  // declared after: at exit it ends first
    };

    static std::vector<T*>& Live() {
        static std::vector<T*> live;
        return live;
    }
    static Slot& TheSlot() {
        // Made after the list of live instances, so destroyed before it at exit.
        static Slot slot = [] {
            Live();
            return Slot{};
        }();
        return slot;
    }
};

}  // namespace skewer
