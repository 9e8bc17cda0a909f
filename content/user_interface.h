#pragma once
// The game's user interface, built into the open scene by the first scene's builder: one
// canvas (540 x 960 portrait reference, scaled to any window) carrying the UIManager and its
// screens:
// - main menu: the title, a pulsing play button and the vibration, music and sound toggles
//   (shown on the first start of the process; later the game goes straight to play);
// - in-game: the level label, the coin display and the left/right steering hint with its
//   swinging hand;
// - win: "LEVEL n CLEARED", the reward label and a pulsing next-level button, revealed one
//   after another, with confetti over the whole screen; lose: the title, a hint and a pulsing
//   restart button, revealed likewise;
// - the finger picture, the full-screen fade (which takes every press while it is opaque
//   enough) and, in a development run (--dev), the frame-rate label.
// It also registers the "GameAssets" resource with the toggles' on/off pictures. Every picture
// is painted in code (content/ui_pictures.h) and kept in `assets`.
//
// Use (in the first scene's builder, with the persistent singletons):
//   content::BuildUserInterface(assets);
//
// The canvas root survives scene loads (UIManager keeps it); building the first scene again
// makes a second UIManager, which destroys its own canvas.

namespace skewer {

class RenderAssets;
class SceneObject;

namespace content {

/// Builds the canvas with UIManager and every screen into the open scene and registers the
/// "GameAssets" resource; returns the canvas's root object.
SceneObject& BuildUserInterface(RenderAssets& assets);

}  // namespace content
}  // namespace skewer
