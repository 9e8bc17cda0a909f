#pragma once
// The social-network SDK: the game initialises it once and tells it each time the app is
// activated.
//
// Use: SocialSdk& sdk = SocialSdk::Current();
//      if (sdk.IsInitialized()) sdk.ActivateApp();
//      else sdk.Init([] { /* check IsInitialized(), then ActivateApp() */ }, [](bool) {});
// The engine's main loop calls Poll() once per frame on the main thread, before the game's own
// update; Init's callback runs from a later Poll(), never inside Init(). The application installs
// the back end once at start-up with Install(); until then Current() is an offline SDK whose
// Init never succeeds (its callback still runs on the next Poll()). Main thread only.

#include <functional>
#include <memory>

namespace skewer {

class SocialSdk {
  public:
    virtual ~SocialSdk() = default;

    /// Returns the installed SDK, or the offline one when none is installed.
    [[nodiscard]] static SocialSdk& Current();
    /// Makes `sdk` the current one (nullptr restores the offline one); call at start-up,
    /// before anyone holds a reference from Current().
    static void Install(std::unique_ptr<SocialSdk> sdk);

    /// Returns true once an earlier Init() has finished successfully.
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    /// Starts initialising; `onInitComplete` runs once from a later Poll() when it has finished,
    /// successfully or not. `onHideShow` runs with false when the SDK covers the game with its
    /// own screen and true when the game shows again. Either callback may be empty.
    virtual void Init(std::function<void()> onInitComplete,
                      std::function<void(bool)> onHideShow) = 0;
    /// Records that the app was activated (brought to the front).
    virtual void ActivateApp() = 0;
    /// Delivers finished work (such as Init's callback); called once per frame.
    virtual void Poll() = 0;
};

}  // namespace skewer
