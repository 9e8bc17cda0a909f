/*
 * Builds the whole interface as one tree of scene objects in code and hands its parts to the
 * components that run it. BuildUserInterface first registers the settings icons as a loadable
 * resource, then a short-lived Builder paints or finds its shared pictures and creates the
 * screens. Small helpers make the elements, labels, buttons and toggles, and the Build methods
 * place them and store what must change later in UIManager or PauseFlow. The order of creation
 * matters twice: later siblings are drawn over earlier ones, and some steps use panels that
 * earlier steps stored.
 */
#include "content/user_interface.h"

#include <functional>
#include <memory>
#include <string>

#include "content/ui_pictures.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/render/render_assets.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui/body_counter.h"
#include "ui/button_animator.h"
#include "ui/click_sound.h"
#include "ui/confetti_burst.h"
#include "ui/finger_visualiser.h"
#include "ui/first_start_menu.h"
#include "ui/fps_text.h"
#include "ui/game_assets.h"
#include "ui/pause_flow.h"
#include "ui/run_progress.h"
#include "ui/settings_toggle.h"
#include "ui/shield_hint.h"
#include "ui/ui_manager.h"
#include "ui/ui_panel.h"
#include "ui/ui_reveal_sequencer.h"

namespace skewer::content {
namespace {

namespace pic = ui_pictures;
using Reveal = UIRevealHandler::RevealType;

// Colours of the interface: bold, and dark enough behind white letters.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kShadow{0.05f, 0.03f, 0.15f, 0.45f};
constexpr Color kGold{1.0f, 0.83f, 0.22f, 1};
constexpr Color kGreen{0.16f, 0.76f, 0.36f, 1};
constexpr Color kOrange{1.0f, 0.52f, 0.12f, 1};
constexpr Color kPill{0.04f, 0.03f, 0.12f, 0.42f};
constexpr Color kDim{0.02f, 0.02f, 0.08f, 0.55f};
constexpr Color kWinCard{0.22f, 0.17f, 0.50f, 0.97f};
constexpr Color kLoseCard{0.46f, 0.11f, 0.19f, 0.97f};
constexpr Color kPauseCard{0.10f, 0.20f, 0.42f, 0.97f};
constexpr Color kVibrationBlue{0.16f, 0.55f, 0.95f, 1};
constexpr Color kMusicPink{0.93f, 0.30f, 0.56f, 1};
constexpr Color kSoundTeal{0.10f, 0.72f, 0.70f, 1};
constexpr Color kQuitGrey{0.45f, 0.47f, 0.56f, 1};
constexpr Color kEnemyRed{0.86f, 0.18f, 0.16f, 1};

// Below this the fade is too faint to matter and lets presses through to the screens under it.
constexpr float kFadeHitAlpha = 0.1f;  // the fade takes presses from this alpha up
constexpr int kConfettiPieces = 48;

// Sizes of the painted pictures, pixels.
constexpr int kRoundSize = 64, kRoundRadius = 26;
// The same as the 96-unit grid the icons are drawn on, so their shapes are painted at scale 1.
constexpr int kIconSize = 96;

// The pictures, each made once per RenderAssets and found again by name.
Texture2D& Painted(RenderAssets& assets, const char* name,
                   const std::function<std::unique_ptr<Texture2D>()>& make) {
    // `make` runs only when the name is new, so building the interface again with the same assets
    // paints nothing twice. Two different pictures must not share a name: the second would get the
    // first one's texture.
    if (auto* found = assets.Find<Texture2D>(name)) return *found;
    Texture2D& made = assets.Add(make());
    // Without the name the next lookup would miss and paint the picture again.
    made.name = name;
    return made;
}

// Leaves the border unset, so the picture is stretched as a whole; the constructor adds a border
// for the rounded square alone.
Sprite Whole(Texture2D& tex) {
    return {.texture = tex,
            .textureSize = {static_cast<float>(tex.width()), static_cast<float>(tex.height())}};
}

// Holds the pictures and sounds only while the tree is being made. The sounds are kept by
// reference, so they must outlive the builder; the objects it creates belong to the scene and stay
// after it is gone.
class Builder {
  public:
    Builder(RenderAssets& assets, const UiSounds& sounds) : sounds_(sounds) {
        Texture2D& round = Painted(assets, "ui.round",
                                   [] { return pic::RoundedSquare(kRoundSize, kRoundRadius); });
        round_ = Whole(round);
        // The border must cover the whole rounded corner or nine-slicing would stretch its curve.
        // With a radius of 26 it is 28 pixels, which leaves 64 - 2 * 28 = 8 pixels in the middle
        // to stretch.
        const float b = kRoundRadius + 2;
        round_.border = {b, b, b, b};
        disc_ = Whole(Painted(assets, "ui.disc", [] { return pic::Disc(128); }));
        ring_ = Whole(Painted(assets, "ui.ring", [] { return pic::Ring(96, 7); }));
        coin_ = Whole(Painted(assets, "ui.coin", [] { return pic::Coin(64); }));
        hand_ = Whole(Painted(assets, "ui.hand", [] { return pic::Hand(96); }));
        menuBack_ = Whole(Painted(assets, "ui.menuBack", [] {
            return pic::VerticalGradient(128, {0.36f, 0.13f, 0.62f, 0.95f},
                                         {0.07f, 0.52f, 0.92f, 0.95f});
        }));
    }

    SceneObject& Build();

  private:
    // Both anchors are one point, so `size` is the element's real size and `at` is the offset of
    // its pivot from that point of the parent, y upwards. The coin balance, with anchor and pivot
    // {1, 1} and `at` {-20, -34}, has its top right corner 20 units in from the right edge and 34
    // below the top.
    RectTransform& Element(SceneObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size,
                           Vec2 pivot = Vec2(0.5f)) {
        SceneObject& o = CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.pivot = pivot;
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return rt;
    }
    // With the anchors on opposite corners the size is added to the parent's, so the zero size set
    // by Element means exactly as large as the parent, whatever the screen's shape.
    RectTransform& Stretch(SceneObject& parent, const char* name) {
        RectTransform& rt = Element(parent, name, Vec2(0), Vec2(0), Vec2(0));
        rt.anchorMax = Vec2(1);
        return rt;
    }
    // `takesHits` must be false for decoration lying over a button, or the picture would catch the
    // press meant for what is under it. An empty Sprite serves for plain rectangles of colour,
    // such as the dims and the confetti.
    UiImage& AddImage(RectTransform& rt, const Sprite& sprite, Color color, bool takesHits) {
        auto& image = rt.object().AddComponent<UiImage>();
        image.sprite = sprite;
        image.color = color;
        image.raycastTarget = takesHits;
        return image;
    }
    Text& Label(RectTransform& rt, std::string text, float size, Color color, FontFace face) {
        auto& label = rt.object().AddComponent<Text>();
        label.text = std::move(text);
        label.fontSize = size;
        label.color = color;
        label.font = face;
        label.shadowColor = kShadow;
        return label;
    }
    // A screen of its own, filling the root. Its place among the root's children decides what it
    // covers, so the order of the calls in Build is the drawing order.
    UIPanel& Panel(SceneObject& root, const char* name) {
        RectTransform& rt = Stretch(root, name);
        auto& panel = rt.object().AddComponent<UIPanel>();
        panel.transitionTime = 0.45f;
        return panel;
    }
    // A big rounded button: a darker lip under a coloured face with its label. The holder is
    // what a reveal grows; the body inside it pulses (one scale each), and the face takes the
    // presses.
    struct BigButton {
        // Both point at components the scene owns; MakeButton always sets them, so callers
        // dereference them unchecked.
        RectTransform* holder;
        Button* button;
    };
    // Nests holder, body, then lip, face and label. `at` places the holder only; everything inside
    // is centred on it, so moving or scaling the holder carries the whole button along.
    BigButton MakeButton(SceneObject& parent, const char* name, Vec2 at, Vec2 size, Color color,
                         const char* text) {
        RectTransform& holder = Element(parent, name, {0.5f, 0.5f}, at, size);
        RectTransform& body = Element(holder.object(), "body", {0.5f, 0.5f}, {0, 0}, size);
        body.object().AddComponent<ButtonAnimator>().scale = 0.92f;
        // The face's colour at 60 % and fully opaque: orange {1, 0.52, 0.12} gives a lip of about
        // {0.6, 0.31, 0.07}.
        const Color lip{color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1};
        // Added before the face, so the face covers all of it but the 8 units that stick out
        // below. It takes no presses.
        AddImage(Element(body.object(), "lip", {0.5f, 0.5f}, {0, -8}, size), round_, lip, false);
        RectTransform& face = Element(body.object(), "face", {0.5f, 0.5f}, {0, 0}, size);
        AddImage(face, round_, color, true);
        auto& button = face.object().AddComponent<Button>();
        face.object().AddComponent<ClickSound>().clip = sounds_.click;
        // The label is inset by 20 units at each side and 15 above and below, and its letters are
        // half the button's height: 68 for the 136 high PLAY, 43 for the 86 high QUIT.
        Label(Element(face.object(), "label", {0.5f, 0.5f}, {0, 2}, size - Vec2(40, 30)), text,
              size.y * 0.5f, kWhite, FontFace::Bold);
        return {&holder, &button};
    }
    // Only attaches and sets up the handler; the caller must also put it in its screen's
    // UIRevealSequencer list, whose order is the order of the screen's reveals.
    UIRevealHandler& Reveals(RectTransform& rt, Reveal type, float seconds) {
        auto& h = rt.object().AddComponent<UIRevealHandler>();
        h.revealType = type;
        h.transitionTime = seconds;
        return h;
    }
    // Button, sound and setting sit on the disc's object, since the disc is what takes the
    // presses; the icon above it lets them through.
    SettingsToggle& Toggle(SceneObject& parent, Vec2 anchor, Vec2 at, Color color,
                           SettingsToggle::Setting setting) {
        RectTransform& rt = Element(parent, "toggle", anchor, at, {108, 108});
        AddImage(rt, disc_, color, true);
        rt.object().AddComponent<Button>();
        rt.object().AddComponent<ClickSound>().clip = sounds_.click;
        auto& toggle = rt.object().AddComponent<SettingsToggle>();
        toggle.setting = setting;
        // Starts without a picture: the on and off looks come from the GameAssets resource that
        // RegisterGameAssets fills.
        toggle.icon = AddImage(Element(rt.object(), "icon", {0.5f, 0.5f}, {0, 0}, {70, 70}),
                               Sprite{}, kWhite, false);
        return toggle;
    }
    // The three settings in a row centred on `at` (under `anchor`).
    void SettingsRow(SceneObject& parent, Vec2 anchor, Vec2 at) {
        // Centres 140 apart with discs 108 wide leave gaps of 32, and the row is 388 wide in all,
        // which fits the 476 wide pause card.
        Toggle(parent, anchor, at + Vec2(-140, 0), kVibrationBlue,
               SettingsToggle::Setting::Vibration);
        Toggle(parent, anchor, at, kMusicPink, SettingsToggle::Setting::Music);
        Toggle(parent, anchor, at + Vec2(140, 0), kSoundTeal, SettingsToggle::Setting::Sound);
    }

    void BuildMainMenu(UIManager& m, SceneObject& root);
    void BuildInGame(UIManager& m, SceneObject& root);
    void BuildWin(UIManager& m, SceneObject& root);
    void BuildLose(UIManager& m, SceneObject& root);
    void BuildCoins(UIManager& m, SceneObject& root);
    void BuildPause(PauseFlow& pause, SceneObject& root);
    void BuildRunReadouts(SceneObject& screen);
    // The round pause button in the screen's top left corner.
    Button& PauseButton(UIPanel& screen) {
        // Spans 20 to 92 from the left edge, so it ends 12 units before the level pill that starts
        // at 104. Moving or widening either one must keep that gap.
        RectTransform& rt = Element(screen.object(), "pause", {0, 1}, {20, -34}, {72, 68}, {0, 1});
        AddImage(rt, round_, kPill, true);
        auto& button = rt.object().AddComponent<Button>();
        rt.object().AddComponent<ClickSound>().clip = sounds_.click;
        // Two bars 11 wide, centred 9 to each side, leave 7 units between them.
        for (const float x : {-9.0f, 9.0f})
            AddImage(Element(rt.object(), "bar", {0.5f, 0.5f}, {x, 0}, {11, 32}), Sprite{}, kWhite,
                     false);
        return button;
    }

    const UiSounds& sounds_;
    Sprite round_, disc_, ring_, coin_, hand_, menuBack_;
};

// The title and PLAY hang from the screen's middle but the settings from its bottom edge, so a
// taller screen widens the space between them instead of moving the settings out of the thumb's
// reach.
void Builder::BuildMainMenu(UIManager& m, SceneObject& root) {
    UIPanel& menu = Panel(root, "MainMenu");
    m.mainMenuPanel = menu;
    SceneObject& p = menu.object();
    AddImage(Stretch(p, "backdrop"), menuBack_, kWhite, true);  // blocks the game under it
    Label(Element(p, "title", {0.5f, 0.5f}, {0, 260}, {500, 150}), "SKEWER", 118, kWhite,
          FontFace::Bold);
    Label(Element(p, "tagline", {0.5f, 0.5f}, {0, 160}, {480, 44}),
          "DRAG TO STEER - HOLD TO STRIKE", 26, {1, 1, 1, 0.9f}, FontFace::Bold);
    m.playButton = *MakeButton(p, "play", {0, -40}, {340, 136}, kOrange, "PLAY").button;
    Label(Element(p, "settings", {0.5f, 0}, {0, 250}, {400, 40}), "SETTINGS", 26, {1, 1, 1, 0.8f},
          FontFace::Bold);
    SettingsRow(p, {0.5f, 0}, {0, 150});
}

// Must run before anything that uses m.ingamePanel, such as the pause button that Build adds to
// this screen.
void Builder::BuildInGame(UIManager& m, SceneObject& root) {
    UIPanel& ingame = Panel(root, "InGame");
    m.ingamePanel = ingame;
    SceneObject& p = ingame.object();

    RectTransform& levelPill = Element(p, "level", {0, 1}, {104, -34}, {210, 68}, {0, 1});
    AddImage(levelPill, round_, kPill, false);
    m.levelText = Label(Element(levelPill.object(), "text", {0.5f, 0.5f}, {0, 2}, {186, 56}),
                        "LEVEL 1", 40, kWhite, FontFace::Bold);

    RectTransform& hint = Element(p, "leftRight", {0.5f, 0}, {0, 230}, {440, 190});
    // The manager gets the object that holds the whole hint, so the text, track, arrows and hand
    // are shown or hidden together.
    m.leftRightPanel = hint.object();
    Label(Element(hint.object(), "text", {0.5f, 1}, {0, -10}, {440, 50}, {0.5f, 1}),
          "DRAG TO STEER", 36, kWhite, FontFace::Bold);
    AddImage(Element(hint.object(), "track", {0.5f, 0.5f}, {0, -10}, {340, 16}), round_,
             {1, 1, 1, 0.45f}, false);
    Label(Element(hint.object(), "left", {0.5f, 0.5f}, {-200, -8}, {40, 50}), "<", 44, kWhite,
          FontFace::Bold);
    Label(Element(hint.object(), "right", {0.5f, 0.5f}, {200, -8}, {40, 50}), ">", 44, kWhite,
          FontFace::Bold);
    // The fingertip (near the top of the picture) rides along the track.
    RectTransform& hand =
        Element(hint.object(), "hand", {0.5f, 0.5f}, {-150, -10}, {92, 92}, {0.48f, 0.88f});
    AddImage(hand, hand_, kWhite, false);
    m.handImage = hand;
    // An element without a picture that only marks a position: the right end of the hand's ride.
    // The hand starts at -150 and this lies at 150 on the same height, so the ride of 300 stays 20
    // units inside each end of the 340 wide track.
    m.rightPoint = Element(hint.object(), "rightPoint", {0.5f, 0.5f}, {150, -10}, {1, 1});

    // The start line, pulsing over the road ahead until the first press.
    RectTransform& start = Element(p, "holdToStart", {0.5f, 0.5f}, {0, 190}, {460, 120});
    AddImage(start, round_, kPill, false);
    Label(Element(start.object(), "text", {0.5f, 0.5f}, {0, 14}, {440, 60}), "HOLD TO START", 50,
          kWhite, FontFace::Bold);
    Label(Element(start.object(), "more", {0.5f, 0.5f}, {0, -32}, {440, 30}),
          "HOLD: SPEAR  -  LET GO: SHIELD", 22, {1, 1, 1, 0.85f}, FontFace::Bold);
    start.object().AddComponent<ButtonAnimator>().scale = 0.94f;
    m.startPrompt = start.object();

    // When to let go, in the first levels: over the road, as the first big one comes.
    RectTransform& letGo = Element(p, "letGo", {0.5f, 0.5f}, {0, 190}, {480, 130});
    // This callout has the same centre as the start line, 190 above the middle, so the two would
    // overlap if they were ever shown together.
    Label(Element(letGo.object(), "text", {0.5f, 0.5f}, {0, 18}, {460, 80}), "LET GO!", 76, kOrange,
          FontFace::Bold);
    Label(Element(letGo.object(), "why", {0.5f, 0.5f}, {0, -40}, {460, 34}),
          "THE SHIELD STOPS THE BIG ONES", 26, kWhite, FontFace::Bold);
    letGo.object().AddComponent<ButtonAnimator>().scale = 1.08f;
    // The component sits on the panel and not on the callout, so switching the callout off does
    // not switch off the component that refers to it.
    p.AddComponent<ShieldHint>().callout = letGo.object();

    BuildRunReadouts(p);
}

// The run's own readouts, in a row under the top one: the bodies on the spear at the left, the
// path's progress beside them.
void Builder::BuildRunReadouts(SceneObject& p) {
    // The pivot is at the middle of the left edge, so -146 is the bar's centre line. The bodies
    // pill hangs from -116 and is 60 high, which puts its centre at -146 too, and it ends at 156,
    // 20 units before the bar.
    RectTransform& track = Element(p, "progress", {0, 1}, {176, -146}, {330, 16}, {0, 0.5f});
    AddImage(track, round_, kPill, false);
    // Starts with no width and has its pivot on the left edge, so widening it grows the bar to the
    // right from the track's start.
    RectTransform& fill = Element(track.object(), "fill", {0, 0.5f}, {0, 0}, {0, 16}, {0, 0.5f});
    AddImage(fill, round_, kGold, false);
    // Centred on the track's left end at first. It comes after the fill so that it is drawn over
    // the fill's leading edge.
    RectTransform& dot = Element(track.object(), "hero", {0, 0.5f}, {0, 0}, {30, 30});
    AddImage(dot, disc_, {0.25f, 0.45f, 1, 1}, false);
    RectTransform& flag = Element(track.object(), "end", {1, 0.5f}, {0, 0}, {26, 26});
    AddImage(flag, disc_, kGreen, false);
    auto& progress = track.object().AddComponent<RunProgress>();
    progress.fill = fill;
    progress.dot = dot;

    RectTransform& bodies = Element(p, "bodies", {0, 1}, {20, -116}, {136, 60}, {0, 1});
    AddImage(bodies, round_, kPill, false);
    AddImage(Element(bodies.object(), "enemy", {0, 0.5f}, {34, 0}, {36, 36}), disc_, kEnemyRed,
             false);
    Text& count = Label(Element(bodies.object(), "count", {0, 0.5f}, {92, 2}, {80, 52}), "0", 42,
                        kGold, FontFace::Bold);
    bodies.object().AddComponent<BodyCounter>().label = count;
}

// The coin balance, over the in-game screen and the end screens alike, so that the coins a win
// earns fly to it while the win card shows.
void Builder::BuildCoins(UIManager& m, SceneObject& root) {
    RectTransform& coins = Element(root, "coins", {1, 1}, {-20, -34}, {176, 68}, {1, 1});
    AddImage(coins, round_, kPill, false);
    // Added directly instead of through Panel(), which would stretch it over the screen; it
    // therefore keeps the component's own transition time and not the 0.45 s of the full screens.
    m.coinsPanel = coins.object().AddComponent<UIPanel>();
    RectTransform& coin = Element(coins.object(), "coin", {0, 0.5f}, {36, 0}, {54, 54});
    AddImage(coin, coin_, kWhite, false);
    m.coinsText = Label(Element(coins.object(), "text", {0, 0.5f}, {112, 2}, {108, 56}), "0", 40,
                        kGold, FontFace::Bold);
}

// The pause button on the in-game screen, the pause panel over everything, and the count-in.
void Builder::BuildPause(PauseFlow& pause, SceneObject& root) {
    UIPanel& panel = Panel(root, "Pause");
    pause.pausePanel = panel;
    SceneObject& p = panel.object();
    AddImage(Stretch(p, "dim"), Sprite{}, kDim, true);  // takes every press meanwhile
    RectTransform& card = Element(p, "card", {0.5f, 0.5f}, {0, 10}, {476, 600});
    AddImage(card, round_, kPauseCard, false);
    Label(Element(card.object(), "title", {0.5f, 0.5f}, {0, 220}, {440, 84}), "PAUSED", 64, kWhite,
          FontFace::Bold);
    // Only the button is kept here. QUIT below needs its holder as well, hence the BigButton
    // variable there.
    pause.resumeButton =
        *MakeButton(card.object(), "resume", {0, 90}, {330, 124}, kGreen, "RESUME").button;
    Label(Element(card.object(), "settings", {0.5f, 0.5f}, {0, -20}, {400, 40}), "SETTINGS", 26,
          {1, 1, 1, 0.8f}, FontFace::Bold);
    SettingsRow(card.object(), {0.5f, 0.5f}, {0, -100});
    const BigButton quit =
        MakeButton(card.object(), "quit", {0, -220}, {220, 86}, kQuitGrey, "QUIT");
    pause.quitButton = *quit.button;
    // The holder and not the face, so that hiding QUIT takes its lip, face and label away
    // together.
    pause.quitElement = quit.holder->object();

    // A child of the root and not of the pause panel, so the count does not depend on that panel
    // being shown; being created after it, it is drawn over it.
    RectTransform& count = Element(root, "countIn", {0.5f, 0.5f}, {0, 60}, {300, 220});
    pause.countInText = Label(count, "3", 180, kWhite, FontFace::Bold);
}

void Builder::BuildWin(UIManager& m, SceneObject& root) {
    UIPanel& win = Panel(root, "Win");
    m.winPanel = win;
    SceneObject& p = win.object();
    AddImage(Stretch(p, "dim"), Sprite{}, kDim, true);
    RectTransform& card = Element(p, "card", {0.5f, 0.5f}, {0, 10}, {476, 560});
    AddImage(card, round_, kWinCard, false);
    // Kept in a variable because the title is both the label the manager rewrites for each level
    // and the first element to be revealed.
    RectTransform& title = Element(card.object(), "title", {0.5f, 0.5f}, {0, 190}, {440, 84});
    m.levelClearedText = Label(title, "LEVEL 1 CLEARED", 54, kGold, FontFace::Bold);
    RectTransform& reward = Element(card.object(), "reward", {0.5f, 0.5f}, {0, 20}, {300, 96});
    // Opaque: a fade-in brings the labels to this image's alpha too.
    AddImage(reward, round_, {0.14f, 0.10f, 0.34f, 1}, false);
    m.markerText = Label(Element(reward.object(), "marker", {0.5f, 0.5f}, {0, 84}, {300, 50}),
                         "MARKER 1", 40, kWhite, FontFace::Bold);
    // The coin the flying coins are copies of, beside the coins the win earned.
    RectTransform& coin = Element(reward.object(), "coin", {0.5f, 0.5f}, {-92, 0}, {64, 64});
    AddImage(coin, coin_, kWhite, false);
    // The manager gets the coin's object rather than its image, since it is the object that is
    // copied.
    m.coinImage = coin.object();
    m.rewardsText = Label(Element(reward.object(), "text", {0.5f, 0.5f}, {36, 2}, {190, 70}), "+0",
                          54, kGold, FontFace::Bold);
    const BigButton next = MakeButton(card.object(), "next", {0, -150}, {330, 124}, kGreen, "NEXT");
    m.nextLevelButton = *next.button;

    // Over the card and the dimmed game, and still while the card slides in: bits of paper in
    // the markers' bright colours, on a layer of their own drawn right after the win panel.
    RectTransform& confetti = Stretch(root, "WinConfetti");
    // Five colours against two sizes that alternate: as five is odd, each colour comes in both
    // shapes. Pieces 0 and 5 are both gold, the first 14 x 22 and the second 18 x 12.
    const Color colours[] = {kGold, {0.25f, 0.8f, 1, 1}, {1, 0.35f, 0.55f, 1}, kGreen, kOrange};
    for (int i = 0; i < kConfettiPieces; ++i) {
        const Vec2 size = i % 2 == 0 ? Vec2(14, 22) : Vec2(18, 12);
        // The pieces wait with their centres 40 units below the screen's bottom edge; the tallest
        // is 22 high, so its top is still 29 below the edge and nothing shows before the burst.
        AddImage(Element(confetti.object(), "piece", {0.5f, 0}, {0, -40}, size), Sprite{},
                 colours[i % 5], false);
    }
    m.winConfetti = confetti.object().AddComponent<ConfettiBurst>();

    auto& sequence = p.AddComponent<UIRevealSequencer>();
    // In the order they appear: title, reward, then NEXT. Played one after another they take 0.9
    // s. The button gives its holder, because the scale of its body belongs to the ButtonAnimator.
    sequence.uIRevealers = {Reveals(title, Reveal::MoveDown, 0.35f),
                            Reveals(reward, Reveal::FadeIn, 0.25f),
                            Reveals(*next.holder, Reveal::ScaleUp, 0.3f)};
}

// Laid out like the win screen, with a tip in place of the reward and no confetti, so a change to
// the shared look has to be made in both.
void Builder::BuildLose(UIManager& m, SceneObject& root) {
    UIPanel& lose = Panel(root, "Lose");
    m.losePanel = lose;
    SceneObject& p = lose.object();
    AddImage(Stretch(p, "dim"), Sprite{}, kDim, true);
    RectTransform& card = Element(p, "card", {0.5f, 0.5f}, {0, 10}, {476, 520});
    AddImage(card, round_, kLoseCard, false);
    RectTransform& title = Element(card.object(), "title", {0.5f, 0.5f}, {0, 170}, {440, 84});
    Label(title, "LEVEL FAILED", 58, kWhite, FontFace::Bold);
    RectTransform& tip = Element(card.object(), "tip", {0.5f, 0.5f}, {0, 40}, {420, 80});
    // Starts with the manager's own constant, so the wording is kept in one place.
    m.loseTipText = Label(tip, UIManager::kLoseTip, 28, {1, 0.85f, 0.85f, 1}, FontFace::Bold);
    const BigButton retry =
        MakeButton(card.object(), "retry", {0, -140}, {330, 124}, kOrange, "RETRY");
    m.restartLevelButton = *retry.button;

    auto& sequence = p.AddComponent<UIRevealSequencer>();
    // The tip rises from below without overshooting, so it never slides through the title.
    UIRevealHandler& tipReveal = Reveals(tip, Reveal::MoveUp, 0.35f);
    tipReveal.easingCurve = TweenEase::InOutSine;
    // The tip takes the middle place, so it is up before RETRY grows in.
    sequence.uIRevealers = {Reveals(title, Reveal::MoveDown, 0.35f), tipReveal,
                            Reveals(*retry.holder, Reveal::ScaleUp, 0.3f)};
}

SceneObject& Builder::Build() {
    // Lives until the return, so the whole tree is created inside one scope. Many fields are set
    // well after their component is added, such as the manager's panels and buttons, and all are
    // filled in by the time the scope closes.
    Engine::BuildScope build(Engine::Current());
    SceneObject& root = CreateObject("UserInterface");
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    // Added before any screen is built, since the Build methods store their panels, labels and
    // buttons in it as they go.
    auto& m = root.AddComponent<UIManager>();
    root.AddComponent<FirstStartMenu>();  // after the UIManager: it starts after it

    auto& pause = root.AddComponent<PauseFlow>();
    m.winClip = sounds_.win;
    m.loseClip = sounds_.lose;

    // Drawn in this order: the in-game screen under the others, the fade over everything.
    BuildInGame(m, root);
    // Reads the panel that BuildInGame has just stored, so it cannot move above that call; the two
    // end screens' buttons depend on BuildWin and BuildLose in the same way.
    pause.pauseButton = PauseButton(*m.ingamePanel);
    BuildWin(m, root);
    BuildLose(m, root);
    // The end cards keep a pause button: the panel's settings are in reach on every screen.
    pause.endScreenPauseButtons = {PauseButton(*m.winPanel), PauseButton(*m.losePanel)};
    // After the end screens, so the balance lies over their dimmed background, and before the main
    // menu, whose backdrop then covers it.
    BuildCoins(m, root);
    BuildMainMenu(m, root);
    BuildPause(pause, root);

    if (Application::isDevelopmentRun()) {
        RectTransform& fps = Element(root, "fps", {0, 0}, {14, 12}, {190, 36}, {0, 0});
        Text& label = Label(fps, "FPS : 0", 24, kWhite, FontFace::Bold);
        label.alignment = TextAlignment::Left;
        fps.object().AddComponent<FPSText>().fpsText = label;
    }

    // Starts fully transparent and takes no presses, so the ring stays unseen until its alpha is
    // raised and never blocks the button under the finger.
    RectTransform& finger = Element(root, "finger", {0.5f, 0.5f}, {0, 0}, {84, 84});
    AddImage(finger, ring_, {1, 1, 1, 0}, false);
    finger.object().AddComponent<FingerVisualiser>().canvas = canvas;

    // The last child, so it covers all the others. It is set to take presses but starts at alpha
    // 0, under its hit limit, and so blocks the interface only once it has darkened to 0.1.
    UiImage& fade = AddImage(Stretch(root, "fade"), Sprite{}, {0.02f, 0.02f, 0.06f, 0}, true);
    fade.minHitAlpha = kFadeHitAlpha;
    m.fadeImage = fade;
    return root;
}

// Makes sure the six icons exist in `assets`, then registers a builder that puts them on a
// GameAssets component whenever the resource is made.
void RegisterGameAssets(RenderAssets& assets) {
    // Both looks of an icon at once: its shape is painted a single time.
    auto icons = [&assets](const char* onName, const char* offName, pic::Icon kind) {
        Texture2D* on = assets.Find<Texture2D>(onName);
        Texture2D* off = assets.Find<Texture2D>(offName);
        // The pair is painted if either look is missing, but only the missing one is added; one
        // already there is kept, so sprites that use it stay valid.
        if (!on || !off) {
            pic::SettingIcons made = pic::SettingIconPair(kind, kIconSize);
            // Capturing by reference is fine because Painted calls the maker before it returns,
            // and at most once, so the texture is moved out a single time. It is also needed:
            // std::function must be copyable, and a lambda owning a unique_ptr is not.
            if (!on) on = &Painted(assets, onName, [&] { return std::move(made.on); });
            if (!off) off = &Painted(assets, offName, [&] { return std::move(made.off); });
        }
        return std::pair{Whole(*on), Whole(*off)};
    };
    // Pairs, not structured bindings: clang 14 (the browser's build) cannot capture those.
    const auto vibration = icons("ui.vibrationOn", "ui.vibrationOff", pic::Icon::Vibration);
    const auto music = icons("ui.musicOn", "ui.musicOff", pic::Icon::Music);
    const auto sound = icons("ui.soundOn", "ui.soundOff", pic::Icon::Sound);
    // Captures copies of the sprite pairs, because the function is kept and called after these
    // locals are gone. The textures themselves stay in `assets`.
    Resources::Register(GameAssets::kResourceName, [=](SceneObject& root) {
        auto& a = root.AddComponent<GameAssets>();
        a.vibrationOnSprite = vibration.first;
        a.vibrationOffSprite = vibration.second;
        a.musicOnSprite = music.first;
        a.musicOffSprite = music.second;
        a.soundOnSprite = sound.first;
        a.soundOffSprite = sound.second;
    });
}

}  // namespace

// The icons are registered first so that they can be found as soon as the toggles in the new tree
// look for them. The Builder is a temporary that ends with this statement; the returned root
// belongs to the scene.
SceneObject& BuildUserInterface(RenderAssets& assets, const UiSounds& sounds) {
    RegisterGameAssets(assets);
    return Builder(assets, sounds).Build();
}

}  // namespace skewer::content
