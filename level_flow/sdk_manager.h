#pragma once
// SdkManager: the game's only contact with the analytics service and the social SDK. It
// initialises the social SDK (and tells it the app was activated) when it is created, starts the
// analytics service before its first frame, and offers the level reports as static functions, so
// callers need no reference to it. A persistent singleton: the first one made lives for the
// process, so each service is started once; a copy in a scene loaded later destroys its own
// scene object when it is created.
//
// Use: SdkManager::LevelSuccessEvent(7, 3);   // a complete event with the names "7", "3"
//
// In a development run (Application::isDevelopmentRun) nothing reaches the analytics service: the
// start and success reports only write debug lines ("Start : Level_7",
// "Success : Level_7 Stars_3"). The fail report writes "Fail : Level_7 Stars_0" in every run.
// Main thread only.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace skewer {

class SdkManager : public ComponentOf<SdkManager> {
  public:
    /// The one live instance; reads as absent once its object is destroyed (so each test's
    /// engine teardown clears it).
    static Ref<SdkManager> Instance;

    /// Reports that `level` started.
    static void LevelStartEvent(int level);
    /// Reports that `level` was completed with `stars`.
    static void LevelSuccessEvent(int level, int stars);
    /// Reports that `level` was failed with `stars`.
    static void LevelFailEvent(int level, int stars);

    /// Keeps the first instance alive across scene loads and initialises the social SDK; a
    /// later copy destroys its object.
    void OnCreated() override;
    /// Starts the analytics service, except in a development run.
    void OnStart() override;

  private:
    static void InitSocialSdk();
    static void OnSocialSdkInitialized();
};

}  // namespace skewer
