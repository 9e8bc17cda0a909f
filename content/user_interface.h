#pragma once
// The game's user interface, built into the open scene by the first scene's builder: one
// canvas (540 x 960 portrait reference, scaled to any window) carrying the UIManager and its
// screens:
// - main menu: the title, a pulsing play button and the vibration, music and sound toggles
//   (shown on the first start of the process; later the game goes straight to play);
// - in-game: the pause button, the level label, the run's progress bar and the count of the
//   bodies on the spear (which pops with each body), the "HOLD TO START" line, the "LET GO!"
//   callout of the first levels and the left/right steering hint with its swinging hand;
// - the coin display, over the in-game and the end screens (coins a win earns fly to it);
// - win: "LEVEL n CLEARED", the marker reached with the coins it earned and a pulsing
//   next-level button, revealed one after another, with confetti over the whole screen; lose:
//   the title, a hint and a pulsing restart button, revealed likewise;
// - pause: Resume, the three settings toggles and Quit over the dimmed game, and the count-in
//   after Resume;
// - the finger picture, the full-screen fade (which takes every press while it is opaque
//   enough) and, in a development run (--dev), the frame-rate label.
// Every button and toggle clicks (UiSounds); the end screens play the win and lose sounds.
// It also registers the "GameAssets" resource with the toggles' on/off pictures. Every picture
// is painted in code (content/ui_pictures.h) and kept in `assets`.
//
// Use (in the first scene's builder, with the persistent singletons):
//   content::BuildUserInterface(assets);
//
// The canvas root survives scene loads (UIManager keeps it); building the first scene again
// makes a second UIManager, which destroys its own canvas.

#include "platform/audio/audio_clip.h"
#include "platform/core/ref.h"

namespace skewer {

class RenderAssets;
class SceneObject;

namespace content {

/// The interface's own sounds; any may be missing (silence).
struct UiSounds {
    Ref<AudioClip> click;  ///< every button and toggle
    Ref<AudioClip> win;    ///< the win screen opens
    Ref<AudioClip> lose;   ///< the lose screen opens
};

/// Builds the canvas with UIManager and every screen into the open scene and registers the
/// "GameAssets" resource; returns the canvas's root object.
SceneObject& BuildUserInterface(RenderAssets& assets, const UiSounds& sounds = {});

}  // namespace content
}  // namespace skewer
