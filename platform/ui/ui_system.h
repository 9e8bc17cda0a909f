#pragma once
// UiSystem: the UI service. It keeps the live canvases and, in step 1 of every frame (right
// after the Input service has read the pointer), routes the pointer to them:
//
// - A press goes to the topmost image that takes hits under it (canvases by descending
//   sortingOrder, then the last drawn element first). When there is one, the press is taken from
//   the game (Input::TakePress): the game's pointer calls see nothing of that finger, down,
//   held or up, until it is released. The nearest Button on that image or above it is pressed.
// - The release of a taken press clicks that Button when the topmost hit-taking image under the
//   release belongs to the same Button and the button is still interactable.
// - A press outside every hit-taking image reaches the game unchanged.
// - A taken finger handed over to the game (Input::HandOverHeldFinger) is forgotten: its release
//   clicks nothing.
//
// Use (the application):
//   engine.AddService(input);
//   engine.AddService(ui);            // its place (kUserInterface) calls it right after Input
//
// Clicks therefore run in step 1, before any every-frame call of that frame.

#include <vector>

#include "platform/core/current_service.h"
#include "platform/core/frame_service.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace skewer {

class Canvas;
class Button;
class UiImage;

/// What lies under a screen point.
struct UiHit {
    UiImage* image = nullptr;  ///< the topmost image that takes hits, or nullptr
    Button* button = nullptr;  ///< the nearest Button on it or above it, or nullptr
};

class UiSystem final : public FrameService {
  public:
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Returns the newest one alive (see current_service.h), or nullptr.
    [[nodiscard]] static UiSystem* Current();

    /// Registers a live canvas (Canvas does this itself when it becomes live).
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    /// Returns the live canvases in drawing order (ascending sortingOrder, then registration).
    [[nodiscard]] const std::vector<Canvas*>& canvases();

    /// Lays the canvases out and returns what lies under `screenPoint` (pixels, y up).
    [[nodiscard]] UiHit HitTest(Vec2 screenPoint);

    /// Step 1: routes this frame's pointer edges (see the header comment).
    void OnInput() override;

  private:
    void Release(Vec2 position);
    void Forget();

    std::vector<ObjectId> ids_;
    std::vector<Canvas*> ordered_;  // reused by canvases()
    Ref<Button> pressedButton_;
    bool tracking_ = false;  // the finger down now was taken by the UI
    CurrentService<UiSystem>::Registration registration_{*this};
};

}  // namespace skewer
