#pragma once
// The menus' UI kit: every screen, the run's pause and death menus and the notice panel are made
// of these pieces, so they all share one look (rounded cards with a soft shadow, candy buttons
// that light up under the mouse and sink when pressed, procedural icons, one palette).
//
// Placing: every piece gets a RectTransform anchored at `anchor` of its parent (0..1 fractions:
// {0.5, 0.5} the middle, {0, 1} the top-left corner), its centre `pos` reference units away from
// that point, `size` reference units large. The canvas is 1280x720 reference units at 16:9 and
// grows on the longer axis at other shapes, so pieces anchored to an edge follow that edge.
//
// A screen in four steps (see main_menu_scene.cpp, shop_scene.cpp, stats_scene.cpp):
//
//   ui::ScreenOptions options;
//   options.back.shop = true;                  // what the device back key does here
//   auto s = ui::screen(e, options);
//   auto& card = ui::card(*s.canvas, "Detail", {0.5f, 0.5f}, {0, 0}, {400, 300});
//   auto& buy = ui::button(card, "Buy", "Buy", {0.5f, 0}, {0, 50}, {260, 70}, [] { ... });
//   controller.buyButton = &buy.object();      // wire the controller by its named fields
//
// `screen` makes the parts every screen has (the profile, the camera, the sound manager with its
// music, the device back key, the canvas, the notice panel) and hands back references to them.
// Buttons play the click of the scene's "SoundManager" before their action.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widget.h"
#include "game/art/icon_art.h"

namespace eng {
class Engine;
class SceneObject;
class UIText;
class Button;
class Toggle;
class RectTransform;
class ScrollView;
}  // namespace eng

namespace game {
class SoundManager;
class UnlockPanelScript;
}  // namespace game

namespace game::ui {

// ---------------------------------------------------------------- palette

namespace palette {
inline constexpr eng::Color ink{0.20f, 0.13f, 0.27f, 1};       ///< text on light cards
inline constexpr eng::Color inkSoft{0.42f, 0.36f, 0.5f, 1};    ///< secondary text on light cards
inline constexpr eng::Color cream{1.0f, 0.98f, 0.93f, 1};      ///< cards
inline constexpr eng::Color night{0.18f, 0.15f, 0.3f, 0.96f};  ///< dark cards (run menus, notices)
inline constexpr eng::Color gold{0.99f, 0.80f, 0.26f, 1};      ///< coins, highlights
inline constexpr eng::Color green{0.36f, 0.82f, 0.45f, 1};     ///< play, confirm
inline constexpr eng::Color orange{1.0f, 0.6f, 0.26f, 1};      ///< shop
inline constexpr eng::Color blue{0.33f, 0.7f, 0.98f, 1};       ///< stats, info
inline constexpr eng::Color purple{0.6f, 0.47f, 0.92f, 1};     ///< online
inline constexpr eng::Color teal{0.22f, 0.76f, 0.7f, 1};       ///< sound
inline constexpr eng::Color red{0.96f, 0.38f, 0.4f, 1};        ///< leave, danger
inline constexpr eng::Color grey{0.72f, 0.72f, 0.8f, 1};       ///< neutral buttons
inline constexpr eng::Color white{1, 1, 1, 1};
inline constexpr eng::Color dim{0.05f, 0.03f, 0.12f, 0.55f};  ///< veil behind a modal card
}  // namespace palette

// ---------------------------------------------------------------- widgets

/// A rounded box with a soft shadow and a gloss, drawn nine-sliced so its corners keep their shape
/// at any size. It is a UIImage: its `color` tints it like any image (the main menu tints the play
/// button this way), and it is found by get<eng::UIImage>().
class RoundedImage : public eng::UIImage {
 public:
  /// Corner radius, reference units.
  float radius = 18;
  /// Height of the darker band along the bottom that makes a button stand up; 0 for cards.
  float lip = 0;
  /// Outline thickness, reference units.
  float outline = 1.5f;
  float shadowBlur = 10;
  eng::Vec2 shadowOffset{0, -6};
  float shadowOpacity = 0.32f;
  bool gloss = true;
  /// 0..1: lighter while the pointer is over its button (set by ButtonFeel).
  float highlight = 0;
  /// Drawn greyed out (a button that cannot be pressed).
  bool greyed = false;

  void created() override;
  void draw(eng::UIDrawContext& ctx, const eng::Rect& rect, eng::Color tint) override;
};

/// Shrinks a one-line text that is written at run time (a room's title: up to 48 characters) so
/// that it fits its rectangle's width, from its font size when built down to `smallest`.
class FitWidth : public eng::Component {
 public:
  eng::UIText* text = nullptr;
  float smallest = 16;
  void update() override;

 private:
  std::string fittedFor_;
  float largest_ = 0;
};

/// Gives a kit button its feel: lights its face while the mouse is over it, sinks it while it is
/// pressed and springs it back with a small bounce when let go, greys it while not interactable.
/// Runs on real time, so the pause menu feels the same while the game is paused.
class ButtonFeel : public eng::Component {
 public:
  eng::CompRef<eng::Button> button;
  /// The part that moves and scales (a child stretched over the button).
  eng::CompRef<eng::RectTransform> face;
  eng::CompRef<RoundedImage> image;
  /// How far the face sinks while pressed, reference units.
  float pressDrop = 4;

  /// Current size factor of the face (1 at rest).
  float scale() const { return scale_; }
  bool hovered() const { return hovered_; }

  void update() override;

 private:
  float scale_ = 1, velocity_ = 0, drop_ = 0;
  bool hovered_ = false, based_ = false;
  eng::Vec2 basePos_{}, baseSize_{};
};

/// Lays its active children out in rows of equal cells, left to right and top down, centred
/// horizontally; sizes its own height to fit when `fitHeight` is set. Children without a
/// RectTransform are skipped; inactive children take no place.
class GridLayout : public eng::Widget {
 public:
  eng::Vec2 cellSize{150, 170};
  eng::Vec2 spacing{18, 18};
  float paddingTop = 12, paddingBottom = 12;
  /// Columns; 0 = as many as fit the width.
  int columns = 0;
  bool fitHeight = true;

  void layout(const eng::Rect& rect) override;
  /// Columns used by the last layout.
  int usedColumns() const { return used_; }

 private:
  int used_ = 1;
};

/// An image whose picture is painted the first time it is drawn: scenes that are only stepped
/// (tests, headless runs) never pay for their pictures.
class LazyPicture : public eng::UIImage {
 public:
  std::function<eng::Sprite()> make;
  /// `make` only starts a painting on the helpers (and shares it): asked for as the image starts
  /// where something draws, so that the picture is ready by its first frame.
  bool askAtStart = false;
  void start() override;
  void draw(eng::UIDrawContext& ctx, const eng::Rect& rect, eng::Color tint) override;
};

/// Keeps a world sprite (the menus' scenery) covering the main camera's whole view, behind
/// everything, whatever the window's shape.
class BackdropFit : public eng::Component {
 public:
  /// Painted when a renderer is open, on the first frame.
  std::function<eng::Sprite()> make;
  void update() override;
};

/// The world is drawn in a 16:9 area of the window; at other window shapes the menus' scenery is
/// carried on into the bars beside it (or above and below it) by four UI images, each showing the
/// scenery next to its edge mirrored, at the scenery's own scale: the bar meets the world without a
/// seam and nothing in it is stretched.
class BackdropBars : public eng::Component {
 public:
  /// Left, right, top and bottom, each a UIImage on the canvas.
  eng::UIImage* bars[4] = {nullptr, nullptr, nullptr, nullptr};
  /// The scenery mirrored left to right, and top to bottom.
  std::function<eng::Sprite()> makeMirroredX, makeMirroredY;
  void update() override;

 private:
  eng::Sprite mirroredX_, mirroredY_;
};

// ---------------------------------------------------------------- pieces

/// A canvas root object.
eng::SceneObject& canvas(const std::string& name, int sortOrder = 0);
/// A light rounded card with a soft shadow.
eng::SceneObject& card(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                       eng::Vec2 size, eng::Color colour = palette::cream, float radius = 22);
/// A rounded panel in `colour` (a card of that colour).
eng::SceneObject& panel(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, eng::Color colour);
/// A plain rectangle (no shadow, no corners).
eng::SceneObject& flat(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                       eng::Vec2 size, eng::Color colour);
/// An empty rectangle filling its parent less the given margins (reference units).
eng::SceneObject& region(eng::SceneObject& parent, const std::string& name, float left, float bottom,
                         float right, float top);
/// A plain rectangle that fills its parent (veils behind modal cards).
eng::SceneObject& fullPanel(eng::SceneObject& parent, const std::string& name, eng::Color colour);
/// A text in the kit's font, white (for dark cards and the run's HUD).
eng::UIText& text(eng::SceneObject& parent, const std::string& name, const std::string& s, eng::Vec2 anchor,
                  eng::Vec2 pos, eng::Vec2 size, float fontSize = 32);
/// A heading: bold, larger, white.
eng::UIText& title(eng::SceneObject& parent, const std::string& name, const std::string& s, eng::Vec2 anchor,
                   eng::Vec2 pos, eng::Vec2 size, float fontSize = 48);
/// The same in ink, for light cards.
eng::UIText& inkText(eng::SceneObject& parent, const std::string& name, const std::string& s,
                     eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, float fontSize = 32);
eng::UIText& inkTitle(eng::SceneObject& parent, const std::string& name, const std::string& s,
                      eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, float fontSize = 48);
/// A picture (sprite stretched over the rectangle); catches no touches.
eng::UIImage& picture(eng::SceneObject& parent, const std::string& name, const eng::Sprite& sprite,
                      eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size);
/// A picture painted on first draw by `make`.
LazyPicture& lazyPicture(eng::SceneObject& parent, const std::string& name, std::function<eng::Sprite()> make,
                         eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size);
/// An icon's symbol without a disc (see art::glyphSprite), cached per icon and colour.
eng::UIImage& glyph(eng::SceneObject& parent, const std::string& name, art::Icon icon, eng::Vec2 anchor,
                    eng::Vec2 pos, eng::Vec2 size, eng::Color colour = palette::white);
/// A round icon face (see art::iconSprite), cached per icon.
eng::UIImage& iconFace(eng::SceneObject& parent, const std::string& name, art::Icon icon, eng::Vec2 anchor,
                       eng::Vec2 pos, eng::Vec2 size);
/// The sprite of an icon's symbol or face, painted once and kept.
const eng::Sprite& glyphPicture(art::Icon icon, eng::Color colour = palette::white);
const eng::Sprite& iconPicture(art::Icon icon);
/// A large picture of egg `egg` (the same egg its template shows, painted at menu size), kept.
const eng::Sprite& eggPortrait(int egg);

/// A candy button. Its object is the hit area; child 0 ("Face") carries the rounded image, and
/// under it the label ("Label") and the icon ("Icon"), and moves when pressed. With an icon, the
/// icon sits just left of the label (or alone in the middle when the label is empty). Light faces
/// get ink labels and icons, strong ones white.
eng::Button& button(eng::SceneObject& parent, const std::string& name, const std::string& label,
                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, std::function<void()> onClick,
                    eng::Color colour = palette::gold);
eng::Button& iconButton(eng::SceneObject& parent, const std::string& name, art::Icon icon,
                        const std::string& label, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                        std::function<void()> onClick, eng::Color colour = palette::gold);
/// A kit button that switches on and off: a box at the left of its face is ticked while on. Its
/// state and onValueChanged are the Toggle's; it starts at `on` without calling onValueChanged.
eng::Toggle& toggle(eng::SceneObject& parent, const std::string& name, const std::string& label,
                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, bool on,
                    eng::Color colour = palette::white);
/// The face (child 0) of a kit button: its RoundedImage, and the label text under it.
RoundedImage* faceImage(eng::Button& b);
eng::UIText* faceLabel(eng::Button& b);

/// A pill showing a coin and a number (the balance); returns the number's text.
eng::UIText& coinBadge(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                       float width = 200);
/// The round back button at the top-left corner.
eng::Button& backButton(eng::SceneObject& parent, std::function<void()> onBack);
/// The sound switch: a round button whose child 0 is the sound-off mark (shown while sound is off,
/// by SoundManager.SetSoundButton); wires itself as `sound`'s thisScenesButton.
eng::Button& soundButton(eng::SceneObject& parent, SoundManager& sound, eng::Vec2 anchor, eng::Vec2 pos,
                         float size = 76);

// ---------------------------------------------------------------- screens

/// The scenery behind a menu.
enum class Backdrop { Meadow, Dusk };

/// Which reactions the scene's back key has (see BackButtonSenseScript).
struct BackKeyFlags {
  bool exitapp = false, shop = false, stats = false, leaderboard = false, multiplayer = false, ingame = false;
};

struct ScreenOptions {
  Backdrop backdrop = Backdrop::Meadow;
  BackKeyFlags back;
  /// Music for menus (false: the run's loop).
  bool menuMusic = true;
  /// Add a notice panel (level-ups, unlocks).
  bool noticePanel = true;
};

/// What `screen` made.
struct Screen {
  eng::SceneObject* profile = nullptr;   ///< carries Constants
  eng::SceneObject* camera = nullptr;    ///< "Main Camera"
  SoundManager* sound = nullptr;         ///< on "SoundManager"
  eng::SceneObject* canvas = nullptr;    ///< "Canvas": the screen's widgets go here
  eng::SceneObject* backdrop = nullptr;  ///< the scenery, a world sprite behind everything
  UnlockPanelScript* notices = nullptr;  ///< "UnlockPanel", on a canvas above everything
};

/// Builds the parts every menu screen has. Call first in a scene builder.
Screen screen(eng::Engine& e, const ScreenOptions& options);

/// The scene's SoundManager with its click, thud, crack and music sources (music for menus or
/// for runs), on the object "SoundManager".
SoundManager& soundManager(eng::Engine& e, bool menuMusic);

}  // namespace game::ui
