#include "game/scenes/ui_kit.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/blit.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/art/egg_art.h"
#include "game/art/music.h"
#include "game/art/paint.h"
#include "game/art/sounds.h"
#include "game/art/ui_art.h"
#include "game/scenes/back_button_sense_script.h"
#include "game/scenes/game_setup.h"
#include "game/scenes/notice_panel.h"
#include "game/screens/sound_manager.h"

namespace game::ui {

namespace {

/// Whether pictures asked for now will be drawn: then they are painted on the helper threads.
bool drawing() { return eng::Engine::hasCurrent() && eng::Renderer::openIn(eng::Engine::current()); }

/// A `width` x `height` picture: painted ahead where something draws, and where nothing does only
/// if it is ever read.
template <class Paint>
eng::Sprite pictureOfSize(int width, int height, Paint paint) {
  return eng::Sprite::paintedWhereDrawn(drawing(), width, height, std::move(paint));
}

template <class Paint>
eng::Sprite squarePicture(int side, Paint paint) {
  return pictureOfSize(side, side, std::move(paint));
}

// Boxes are painted at the screen's own scale, rounded up to one or two pixels per reference
// unit: drawn at one to one on a 1280x720 screen (a quarter of the pixels to paint, and no edges
// thinned out by sampling a larger picture down), sharp up to a 2560-pixel-wide one. A screen that
// grows past one pixel per unit gets its boxes painted again at two, once.
float paintScaleFor(float screenScale) { return screenScale > 1.0f + 1e-3f ? 2.0f : 1.0f; }

struct Slices {
  eng::Sprite body, gloss, shadow;
  float bodyBorder = 0, glossBorder = 0, shadowBorder = 0;  // reference units
};

const Slices& slicesFor(float radius, float lip, float outline, float blur, float screenScale) {
  using Key = std::tuple<int, int, int, int, int>;
  static std::map<Key, Slices> cache;
  const float paintScale = paintScaleFor(screenScale);
  const int r = std::max(2, static_cast<int>(std::lround(radius * paintScale)));
  const int l = std::max(0, static_cast<int>(std::lround(lip * paintScale)));
  const int o = std::max(0, static_cast<int>(std::lround(outline * paintScale * 4)));
  const int b = std::max(1, static_cast<int>(std::lround(blur * paintScale)));
  auto [it, fresh] = cache.try_emplace(Key{r, l, o, b, static_cast<int>(paintScale)});
  if (fresh) {
    // Painted on the helper threads from here on: a box is asked for when its scene is built, and
    // its first draw follows soon after. Boxes that differ only in their shadow share the body and
    // gloss, and those that differ only in lip and outline share the shadow.
    static std::map<std::tuple<int, int, int>, std::pair<eng::Sprite, eng::Sprite>> faces;
    static std::map<std::pair<int, int>, eng::Sprite> shadows;
    Slices& s = it->second;
    const int border = art::boxBorder(r, l), shadowBorder = art::boxShadowBorder(r, b);
    const int side = 2 * border + 2, shadowSide = 2 * shadowBorder + 2;
    s.bodyBorder = s.glossBorder = static_cast<float>(border) / paintScale;
    s.shadowBorder = static_cast<float>(shadowBorder) / paintScale;
    auto [face, newFace] = faces.try_emplace({r, l, o});
    if (newFace)
      face->second = {
          eng::Sprite::paintedAhead(
              side, side, [r, l, o] { return art::boxBody(r, l, static_cast<float>(o) / 4.0f).image; }),
          eng::Sprite::paintedAhead(side, side, [r, l] { return art::boxGloss(r, l).image; })};
    auto [shadow, newShadow] = shadows.try_emplace({r, b});
    if (newShadow)
      shadow->second = eng::Sprite::paintedAhead(shadowSide, shadowSide,
                                                 [r, b] { return art::boxShadow(r, b, 1.0f).image; });
    s.body = face->second.first;
    s.gloss = face->second.second;
    s.shadow = shadow->second;
  }
  return it->second;
}

/// Draws `sprite` nine-sliced over `rect` (reference units) with `border` reference units of
/// corner (the texture's corner being `srcBorder` pixels), colour-modulated by `c`.
void drawSliced(eng::UIDrawContext& ctx, const eng::Sprite& sprite, const eng::Rect& rect, float border,
                eng::Color c) {
  if (!sprite.valid() || c.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
  SDL_Texture* tex = sprite.texture->sdlTexture();
  if (!tex) return;
  const int tw = sprite.width(), th = sprite.height();
  const int srcB = (tw - 2) / 2;  // every slice image has a 2-pixel stretching middle
  // Corners shrink together when the box is smaller than two of them.
  const float b = std::min({border, rect.w * 0.5f, rect.h * 0.5f});
  const SDL_Color col = eng::toSdl(c);
  SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex, col.a);
  const SDL_FRect px = ctx.toPixels(rect);
  const float bp = b * ctx.scale;
  // The slices' edges are snapped to whole pixels once, so neighbours share each edge: rounded one
  // slice at a time, two could overlap by a pixel (a darker line through a see-through shadow or
  // gloss) or leave one out, which showed as a cross through boxes at scales other than 1.
  const auto snap = [](float v) { return static_cast<int>(std::lround(v)); };
  const int xs[4] = {snap(px.x), snap(px.x + bp), snap(px.x + px.w - bp), snap(px.x + px.w)};
  const int ys[4] = {snap(px.y), snap(px.y + bp), snap(px.y + px.h - bp), snap(px.y + px.h)};
  const int sx[4] = {0, srcB, tw - srcB, tw};
  const int sy[4] = {0, srcB, th - srcB, th};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const SDL_Rect d{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (d.w <= 0 || d.h <= 0) continue;
      const SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      eng::copyTexture(ctx.sdl, ctx.target, *sprite.texture, s, d);
    }
}

eng::SceneObject& placed(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                         eng::Vec2 size) {
  auto& o = parent.engine().create(name, &parent);
  o.add<eng::RectTransform>(anchor, anchor, pos, size);
  return o;
}

// The pointer's button of this frame, found once per frame for every ButtonFeel.
eng::Button* hoveredButton(eng::Engine& e) {
  static std::uint64_t frame = 0;
  static eng::ObjRef obj;
  static eng::Button* button = nullptr;
  if (frame != e.time.frameCount) {
    frame = e.time.frameCount;
    button = nullptr;
    obj = {};
    if (eng::Input::pointerKnown() && eng::Input::isDesktop())
      if (auto* ui = e.findSystem<eng::UISystem>()) {
        button = ui->buttonAt(eng::Input::pointerPosition());
        if (button) obj = button->object().ref();
      }
  }
  return obj.get() ? button : nullptr;
}

// How wide a bold label is, from DejaVu Sans Bold's advance widths (em) letter by letter: an
// average per character put the icon into "Menu" and far from "Restart".
float textWidthGuess(const std::string& s, float fontSize) {
  static constexpr float kLower[26] = {0.675f, 0.716f, 0.593f, 0.716f, 0.678f, 0.435f, 0.716f, 0.712f, 0.343f,
                                       0.343f, 0.665f, 0.343f, 1.042f, 0.712f, 0.687f, 0.716f, 0.716f, 0.493f,
                                       0.595f, 0.478f, 0.712f, 0.652f, 0.924f, 0.645f, 0.652f, 0.582f};
  static constexpr float kUpper[26] = {0.774f, 0.762f, 0.734f, 0.830f, 0.683f, 0.683f, 0.821f, 0.837f, 0.372f,
                                       0.372f, 0.775f, 0.637f, 0.995f, 0.837f, 0.850f, 0.733f, 0.850f, 0.770f,
                                       0.720f, 0.682f, 0.812f, 0.774f, 1.103f, 0.771f, 0.724f, 0.725f};
  float em = 0;
  for (unsigned char c : s) {
    if (c >= 'a' && c <= 'z')
      em += kLower[c - 'a'];
    else if (c >= 'A' && c <= 'Z')
      em += kUpper[c - 'A'];
    else if (c >= '0' && c <= '9')
      em += 0.696f;
    else if (c == ' ')
      em += 0.348f;
    else if ((c & 0xC0) == 0x80)
      continue;  // the rest of a character written in several bytes
    else
      em += c < 0x80 ? 0.42f : 0.7f;
  }
  return em * fontSize;
}

void playClick(eng::Engine& e) {
  if (auto* o = e.find("SoundManager"))
    if (auto* s = o->get<SoundManager>()) s->MakeClickNoise();
}

std::shared_ptr<const eng::SoundBuffer> shared(eng::SoundBuffer b) {
  return std::make_shared<const eng::SoundBuffer>(std::move(b));
}

}  // namespace

// ---------------------------------------------------------------- widgets

void RoundedImage::created() {
  // The pictures are started now, while the scene is being built, if they will ever be drawn.
  if (eng::Renderer::openIn(engine()))
    slicesFor(radius, lip, outline, shadowBlur, eng::Canvas::scaleFactor());
}

void RoundedImage::draw(eng::UIDrawContext& ctx, const eng::Rect& rect, eng::Color tint) {
  eng::Color col = color * tint;
  if (col.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
  if (greyed)
    col = {eng::lerp(col.r, 0.62f, 0.6f), eng::lerp(col.g, 0.6f, 0.6f), eng::lerp(col.b, 0.68f, 0.6f), col.a};
  if (highlight > 0) col = art::paint::lighten(col, 0.18f * eng::clamp01(highlight));
  const eng::Rect sh{rect.x - shadowBlur + shadowOffset.x, rect.y - shadowBlur + shadowOffset.y,
                     rect.w + 2 * shadowBlur, rect.h + 2 * shadowBlur};
  // A box parked off the screen (a notice waiting to slide in) neither needs its pictures nor draws.
  const eng::Rect screen = eng::Canvas::rect();
  if (!rect.overlaps(screen) && (shadowOpacity <= 0 || !sh.overlaps(screen))) return;
  const Slices& s = slicesFor(radius, lip, outline, shadowBlur, ctx.scale);
  if (shadowOpacity > 0) drawSliced(ctx, s.shadow, sh, s.shadowBorder, {1, 1, 1, shadowOpacity * col.a});
  drawSliced(ctx, s.body, rect, s.bodyBorder, col);
  if (gloss) drawSliced(ctx, s.gloss, rect, s.glossBorder, {1, 1, 1, col.a});
}

void FitWidth::update() {
  if (!text || text->text == fittedFor_) return;
  fittedFor_ = text->text;
  if (largest_ == 0) largest_ = text->fontSize;
  const auto* rt = text->object().get<eng::RectTransform>();
  int chars = 0;
  for (unsigned char c : fittedFor_) chars += (c & 0xC0) != 0x80;
  // A little wider than the labels' guess: a title that runs over is worse than one a size smaller.
  const float wide = static_cast<float>(chars) * 0.66f;
  text->fontSize = rt && wide > 0 ? std::clamp(rt->sizeDelta.x / wide, smallest, largest_) : largest_;
}

void ButtonFeel::update() {
  eng::Button* b = button.get();
  if (!b) return;
  const float dt = std::min(engine().time.unscaledDeltaTime, 0.05f);
  hovered_ = b->interactable && hoveredButton(engine()) == b;
  const bool down = b->pressed() && b->interactable;
  const float target = down ? 0.95f : (hovered_ ? 1.04f : 1.0f);
  // An underdamped spring: a press sinks quickly, a release overshoots a little and settles.
  velocity_ += ((target - scale_) * 900.0f - velocity_ * 26.0f) * dt;
  scale_ += velocity_ * dt;
  drop_ += ((down ? pressDrop : 0.0f) - drop_) * std::min(1.0f, dt * 30.0f);
  if (RoundedImage* img = image.get()) {
    img->highlight += ((hovered_ ? 1.0f : 0.0f) - img->highlight) * std::min(1.0f, dt * 14.0f);
    img->greyed = !b->interactable;
  }
  if (eng::RectTransform* f = face.get()) {
    if (&f->object() == &b->object()) {
      // The button's own rectangle: moved and scaled about where the scene put it.
      if (!based_) {
        based_ = true;
        basePos_ = f->anchoredPosition;
        baseSize_ = f->sizeDelta;
      }
      f->sizeDelta = baseSize_ * scale_;
      f->anchoredPosition = {basePos_.x, basePos_.y - drop_};
    } else {
      const eng::Rect r = f->parentRect();
      f->sizeDelta = {r.w * (scale_ - 1), r.h * (scale_ - 1)};
      f->anchoredPosition = {0, -drop_};
    }
  }
}

void GridLayout::layout(const eng::Rect& rect) {
  int n = 0;
  for (eng::SceneObject* c : object().children())
    if (c->activeSelf() && c->get<eng::RectTransform>()) ++n;
  used_ =
      columns > 0 ? columns : std::max(1, static_cast<int>((rect.w + spacing.x) / (cellSize.x + spacing.x)));
  const int rows = (n + used_ - 1) / used_;
  const float rowW = static_cast<float>(used_) * cellSize.x + static_cast<float>(used_ - 1) * spacing.x;
  const float left = (rect.w - rowW) * 0.5f;
  int k = 0;
  for (eng::SceneObject* c : object().children()) {
    if (!c->activeSelf()) continue;
    auto* rt = c->get<eng::RectTransform>();
    if (!rt) continue;
    const int col = k % used_, row = k / used_;
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->sizeDelta = cellSize;
    rt->anchoredPosition = {left + static_cast<float>(col) * (cellSize.x + spacing.x),
                            -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y))};
    ++k;
  }
  const float h =
      paddingTop + paddingBottom +
      (rows > 0 ? static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y : 0);
  if (fitHeight)
    if (auto* own = object().get<eng::RectTransform>()) own->sizeDelta.y = h;
}

void LazyPicture::start() {
  // Shown from the first frame: where something draws, its picture is asked for now and painted
  // on a helper while the frame runs, instead of on the main thread as it is drawn.
  if (make && askAtStart && drawing()) {
    sprite = make();
    make = nullptr;
  }
}

void LazyPicture::draw(eng::UIDrawContext& ctx, const eng::Rect& rect, eng::Color tint) {
  if (!rect.overlaps(eng::Canvas::rect())) return;  // off the screen: not painted until it shows
  if (make) {
    sprite = make();
    make = nullptr;
  }
  eng::UIImage::draw(ctx, rect, tint);
}

void BackdropFit::update() {
  const eng::Camera* cam = eng::Camera::main();
  auto* r = object().get<eng::SpriteRenderer>();
  if (!cam || !r) return;
  if (make) {
    if (!eng::Renderer::openIn(engine())) return;
    r->sprite = make();
    make = nullptr;
  }
  if (!r->sprite.valid()) return;
  const eng::Rect view = cam->viewRect();
  const eng::Vec2 size = r->sprite.worldSize();
  object().setPosition(view.center());
  // Stretched to the view's shape rather than cropped: the hills stay in view on every screen.
  object().setLocalScale({view.w / size.x * 1.01f, view.h / size.y * 1.01f});
}

void BackdropBars::update() {
  if (makeMirroredX) {
    if (!eng::Renderer::openIn(engine())) return;
    mirroredX_ = makeMirroredX();
    mirroredY_ = makeMirroredY ? makeMirroredY() : eng::Sprite{};
    makeMirroredX = makeMirroredY = nullptr;
  }
  const eng::Rect c = eng::Canvas::rect();
  const float wide = c.w / c.h > 16.0f / 9.0f ? (c.w - c.h * 16.0f / 9.0f) * 0.5f : 0.0f;
  const float tall = c.w / c.h < 16.0f / 9.0f ? (c.h - c.w * 9.0f / 16.0f) * 0.5f : 0.0f;
  // Left, right, top, bottom: where each bar is.
  const float sizes[4] = {wide, wide, tall, tall};
  const eng::Vec2 anchors[4] = {{0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0.5f, 0}};
  for (int i = 0; i < 4; ++i) {
    eng::UIImage* img = bars[i];
    if (!img) continue;
    const eng::Sprite& mirrored = i < 2 ? mirroredX_ : mirroredY_;
    auto* rt = img->object().get<eng::RectTransform>();
    const bool shown = sizes[i] > 0.5f && mirrored.valid();
    img->setEnabled(shown);
    if (!rt || !shown) continue;
    rt->anchorAt(anchors[i]);
    rt->pivot = anchors[i];
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = i < 2 ? eng::Vec2{sizes[i] + 1, c.h} : eng::Vec2{c.w, sizes[i] + 1};
    // The world's 16:9 area shows the whole scenery: a bar of the same scale shows as many of its
    // pixels as it is wide (or tall), taken from the mirrored copy next to the shared edge.
    const int iw = mirrored.texture->width(), ih = mirrored.texture->height();
    const float worldW = wide > 0 ? c.h * 16.0f / 9.0f : c.w, worldH = tall > 0 ? c.w * 9.0f / 16.0f : c.h;
    img->sprite = mirrored;
    if (i < 2) {
      const int s =
          std::clamp(static_cast<int>(std::ceil((sizes[i] + 1) / worldW * static_cast<float>(iw))), 1, iw);
      // Left bar: its right edge meets the scenery's left column, the mirrored copy's right one.
      img->sprite.rectX = i == 0 ? iw - s : 0;
      img->sprite.rectY = 0;
      img->sprite.rectW = s;
      img->sprite.rectH = ih;
    } else {
      const int s =
          std::clamp(static_cast<int>(std::ceil((sizes[i] + 1) / worldH * static_cast<float>(ih))), 1, ih);
      // Top bar: its bottom edge meets the scenery's top row, the mirrored copy's bottom one.
      img->sprite.rectX = 0;
      img->sprite.rectY = i == 2 ? ih - s : 0;
      img->sprite.rectW = iw;
      img->sprite.rectH = s;
    }
  }
}

// ---------------------------------------------------------------- pieces

namespace {
/// `img` mirrored left to right (`acrossX`) or top to bottom.
eng::Image mirrored(eng::Image img, bool acrossX) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const int mx = acrossX ? img.width - 1 - x : x, my = acrossX ? y : img.height - 1 - y;
      if (acrossX ? x < mx : y < my) std::swap(img.at(x, y), img.at(mx, my));
    }
  return img;
}

/// The menus' scenery (`dusk` or by day) mirrored left to right (`acrossX`) or top to bottom, for the
/// bars of a window that has them: each of the four painted once, when first drawn.
eng::Sprite mirroredBackdrop(bool dusk, bool acrossX) {
  static const std::array<eng::Sprite, 4> pictures = [] {
    std::array<eng::Sprite, 4> p;
    for (int i = 0; i < 4; ++i) {
      const bool d = (i & 1) != 0, x = (i & 2) != 0;
      p[static_cast<size_t>(i)] =
          eng::Sprite::painted(960, 540, [d, x] { return mirrored(art::menuBackdrop(960, 540, d), x); });
    }
    return p;
  }();
  return pictures[static_cast<size_t>((dusk ? 1 : 0) | (acrossX ? 2 : 0))];
}
}  // namespace

eng::SceneObject& canvas(const std::string& name, int sortOrder) {
  auto& o = eng::engine().create(name);
  o.add<eng::Canvas>().sortOrder = sortOrder;
  return o;
}

eng::SceneObject& card(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                       eng::Vec2 size, eng::Color colour, float radius) {
  auto& o = placed(parent, name, anchor, pos, size);
  auto& img = o.add<RoundedImage>();
  img.color = colour;
  img.radius = radius;
  return o;
}

eng::SceneObject& panel(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, eng::Color colour) {
  return card(parent, name, anchor, pos, size, colour, std::min(22.0f, std::min(size.x, size.y) * 0.3f));
}

eng::SceneObject& flat(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                       eng::Vec2 size, eng::Color colour) {
  auto& o = placed(parent, name, anchor, pos, size);
  o.add<eng::UIImage>(colour);
  return o;
}

eng::SceneObject& region(eng::SceneObject& parent, const std::string& name, float left, float bottom,
                         float right, float top) {
  auto& o = parent.engine().create(name, &parent);
  o.add<eng::RectTransform>(eng::Vec2{0, 0}, eng::Vec2{1, 1}, eng::Vec2{left, bottom},
                            eng::Vec2{-(left + right), -(bottom + top)}, eng::Vec2{0, 0});
  return o;
}

eng::SceneObject& fullPanel(eng::SceneObject& parent, const std::string& name, eng::Color colour) {
  auto& o = parent.engine().create(name, &parent);
  o.add<eng::RectTransform>().stretch();
  o.add<eng::UIImage>(colour);
  return o;
}

eng::UIText& text(eng::SceneObject& parent, const std::string& name, const std::string& s, eng::Vec2 anchor,
                  eng::Vec2 pos, eng::Vec2 size, float fontSize) {
  auto& o = placed(parent, name, anchor, pos, size);
  return o.add<eng::UIText>(s, fontSize);
}

eng::UIText& inkText(eng::SceneObject& parent, const std::string& name, const std::string& s,
                     eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, float fontSize) {
  auto& t = text(parent, name, s, anchor, pos, size, fontSize);
  t.color = palette::ink;
  return t;
}

eng::UIText& inkTitle(eng::SceneObject& parent, const std::string& name, const std::string& s,
                      eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, float fontSize) {
  auto& t = title(parent, name, s, anchor, pos, size, fontSize);
  t.color = palette::ink;
  return t;
}

eng::UIText& title(eng::SceneObject& parent, const std::string& name, const std::string& s, eng::Vec2 anchor,
                   eng::Vec2 pos, eng::Vec2 size, float fontSize) {
  auto& t = text(parent, name, s, anchor, pos, size, fontSize);
  t.bold = true;
  return t;
}

eng::UIImage& picture(eng::SceneObject& parent, const std::string& name, const eng::Sprite& sprite,
                      eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
  auto& o = placed(parent, name, anchor, pos, size);
  auto& img = o.add<eng::UIImage>();
  img.sprite = sprite;
  img.catchesTouches = false;
  return img;
}

const eng::Sprite& glyphPicture(art::Icon icon, eng::Color colour) {
  using Key = std::pair<int, std::uint32_t>;
  static std::map<Key, eng::Sprite> cache;
  auto [it, fresh] = cache.try_emplace(Key{static_cast<int>(icon), eng::Image::pack(colour)});
  if (fresh) it->second = squarePicture(96, [icon, colour] { return art::glyphSprite(icon, 96, colour); });
  return it->second;
}

const eng::Sprite& eggPortrait(int egg) {
  static std::map<int, eng::Sprite> cache;
  auto [it, fresh] = cache.try_emplace(egg);
  if (fresh) {
    constexpr int kPortraitPpu = 180;
    const art::PixelSize size = art::eggSpriteSize(kPortraitPpu);
    it->second = pictureOfSize(size.width, size.height,
                               [egg] { return art::eggSprite(art::eggLookFor(egg), 0, 4, kPortraitPpu); });
  }
  return it->second;
}

const eng::Sprite& iconPicture(art::Icon icon) {
  static std::map<int, eng::Sprite> cache;
  auto [it, fresh] = cache.try_emplace(static_cast<int>(icon));
  if (fresh) it->second = squarePicture(128, [icon] { return art::iconSprite(icon, 128); });
  return it->second;
}

LazyPicture& lazyPicture(eng::SceneObject& parent, const std::string& name, std::function<eng::Sprite()> make,
                         eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
  auto& o = placed(parent, name, anchor, pos, size);
  auto& img = o.add<LazyPicture>();
  img.make = std::move(make);
  img.catchesTouches = false;
  return img;
}

eng::UIImage& glyph(eng::SceneObject& parent, const std::string& name, art::Icon icon, eng::Vec2 anchor,
                    eng::Vec2 pos, eng::Vec2 size, eng::Color colour) {
  auto& img = lazyPicture(
      parent, name, [icon, colour] { return glyphPicture(icon, colour); }, anchor, pos, size);
  img.askAtStart = true;
  return img;
}

eng::UIImage& iconFace(eng::SceneObject& parent, const std::string& name, art::Icon icon, eng::Vec2 anchor,
                       eng::Vec2 pos, eng::Vec2 size) {
  auto& img = lazyPicture(
      parent, name, [icon] { return iconPicture(icon); }, anchor, pos, size);
  img.askAtStart = true;
  return img;
}

namespace {

/// Where an icon goes beside a label: just left of the label's guessed width, never past the
/// face's left edge.
float iconX(const std::string& label, float fontSize, float shift, float side, float width) {
  return std::max(shift - textWidthGuess(label, fontSize) * 0.5f - side * 0.5f - 8,
                  -width * 0.5f + side * 0.5f + 10);
}

/// Keeps an icon button's icon beside its label when the label is written again (the shop's
/// "Buy for 1500" is longer than the "Buy" it was built with).
class IconBesideLabel : public eng::Component {
 public:
  eng::UIText* label = nullptr;
  eng::RectTransform* icon = nullptr;
  float shift = 0, side = 0, width = 0;
  std::string placedFor;
  void update() override {
    if (!label || !icon || label->text == placedFor) return;
    placedFor = label->text;
    icon->anchoredPosition.x = iconX(placedFor, label->fontSize, shift, side, width);
  }
};

/// A kit switch: clicking it sounds like any kit button.
class KitToggle : public eng::Toggle {
 protected:
  void clicked() override {
    playClick(engine());
    eng::Toggle::clicked();
  }
};

template <class B = eng::Button>
B& makeButton(eng::SceneObject& parent, const std::string& name, const art::Icon* icon,
              const std::string& label, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
              std::function<void()> onClick, eng::Color colour) {
  auto& o = placed(parent, name, anchor, pos, size);
  eng::Engine& e = o.engine();
  auto& b = o.add<B>();
  b.onClick = [&e, f = std::move(onClick)] {
    playClick(e);
    if (f) f();
  };
  // The button's own tint would darken the face twice: the feel does pressed and disabled.
  b.pressedColor = b.disabledColor = {1, 1, 1, 1};
  auto& face = e.create("Face", &o);
  auto& rt = face.add<eng::RectTransform>();
  rt.stretch();
  auto& img = face.add<RoundedImage>();
  img.color = colour;
  img.radius = std::min(24.0f, std::min(size.x, size.y) * 0.36f);
  img.lip = std::clamp(size.y * 0.08f, 3.0f, 7.0f);
  img.shadowBlur = 7;
  img.shadowOffset = {0, -4};
  img.catchesTouches = false;
  // Dark text on light faces, white on strong ones.
  const float lum = 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b;
  const eng::Color ink = lum > 0.74f ? palette::ink : palette::white;
  const float side = size.y * 0.6f;
  const bool both = icon && !label.empty();
  // With an icon, the label takes the room right of it.
  const float shift = both ? side * 0.55f : 0.0f;
  auto& text = ui::text(face, "Label", label, {0.5f, 0.5f}, {shift, 0}, {size.x - 2 * shift, size.y},
                        std::min(size.y * 0.36f, 56.0f));
  text.bold = true;
  text.color = ink;
  if (icon) {
    const float x = both ? iconX(label, text.fontSize, shift, side, size.x) : 0;
    auto& g = glyph(face, "Icon", *icon, {0.5f, 0.5f}, {x, 2}, {side, side}, ink);
    if (both) {
      auto& follow = face.add<IconBesideLabel>();
      follow.label = &text;
      follow.icon = g.object().get<eng::RectTransform>();
      follow.shift = shift;
      follow.side = side;
      follow.width = size.x;
      follow.placedFor = label;
    }
  }
  auto& feel = o.add<ButtonFeel>();
  feel.button = &b;
  feel.face = &rt;
  feel.image = &img;
  feel.pressDrop = img.lip * 0.8f;
  return b;
}

}  // namespace

eng::Button& iconButton(eng::SceneObject& parent, const std::string& name, art::Icon icon,
                        const std::string& label, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                        std::function<void()> onClick, eng::Color colour) {
  return makeButton(parent, name, &icon, label, anchor, pos, size, std::move(onClick), colour);
}

eng::Button& button(eng::SceneObject& parent, const std::string& name, const std::string& label,
                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, std::function<void()> onClick,
                    eng::Color colour) {
  return makeButton(parent, name, nullptr, label, anchor, pos, size, std::move(onClick), colour);
}

eng::Toggle& toggle(eng::SceneObject& parent, const std::string& name, const std::string& label,
                    eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, bool on, eng::Color colour) {
  eng::Toggle& t = makeButton<KitToggle>(parent, name, nullptr, label, anchor, pos, size, {}, colour);
  // A box at the left of the face, ticked (a filled square) while on; the label takes the rest.
  eng::SceneObject& face = t.object().child(0);
  const float side = size.y * 0.52f, margin = size.y * 0.24f;
  if (eng::UIText* text = faceLabel(t))
    if (auto* rt = text->object().get<eng::RectTransform>()) {
      rt->anchoredPosition.x = (side + margin) * 0.5f;
      rt->sizeDelta.x = size.x - side - 2 * margin;
    }
  auto& box = flat(face, "Box", {0, 0.5f}, {margin + side * 0.5f, 0}, {side, side}, palette::ink);
  box.get<eng::UIImage>()->catchesTouches = false;
  flat(box, "Inside", {0.5f, 0.5f}, {0, 0}, {side - 6, side - 6}, palette::white)
      .get<eng::UIImage>()
      ->catchesTouches = false;
  auto& check = flat(box, "Check", {0.5f, 0.5f}, {0, 0}, {side - 16, side - 16}, palette::green);
  check.get<eng::UIImage>()->catchesTouches = false;
  t.checkmark = check.ref();
  t.setOn(on, false);
  return t;
}

RoundedImage* faceImage(eng::Button& b) {
  auto& o = b.object();
  return o.childCount() > 0 ? o.child(0).get<RoundedImage>() : nullptr;
}

eng::UIText* faceLabel(eng::Button& b) {
  auto& o = b.object();
  return o.childCount() > 0 ? o.child(0).getInChildren<eng::UIText>() : nullptr;
}

eng::UIText& coinBadge(eng::SceneObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                       float width) {
  auto& pill = card(parent, name, anchor, pos, {width, 64}, palette::night, 30);
  pill.get<RoundedImage>()->catchesTouches = false;
  iconFace(pill, "Coin", art::Icon::Coin, {0, 0.5f}, {34, 0}, {58, 58});
  auto& t = text(pill, "Value", "0", {0, 0.5f}, {70 + (width - 80) * 0.5f, 0}, {width - 80, 56}, 34);
  t.color = palette::gold;
  t.bold = true;
  return t;
}

eng::Button& backButton(eng::SceneObject& parent, std::function<void()> onBack) {
  auto& b = button(parent, "BackButton", "", {0, 1}, {64, -60}, {84, 84}, std::move(onBack), palette::grey);
  glyph(b.object().child(0), "Icon", art::Icon::Back, {0.5f, 0.5f}, {0, 2}, {56, 56});
  return b;
}

eng::Button& soundButton(eng::SceneObject& parent, SoundManager& sound, eng::Vec2 anchor, eng::Vec2 pos,
                         float size) {
  SoundManager* sm = &sound;
  // The face is the button's own object here: its child 0 must be the sound-off mark, drawn over it.
  auto& o = placed(parent, "SoundButton", anchor, pos, {size, size});
  eng::Engine& e = o.engine();
  auto& face = o.add<RoundedImage>();
  face.color = palette::teal;
  face.radius = std::min(24.0f, size * 0.36f);
  face.lip = std::clamp(size * 0.08f, 3.0f, 7.0f);
  face.shadowBlur = 7;
  face.shadowOffset = {0, -4};
  auto& on = o.add<LazyPicture>();
  on.make = [] { return glyphPicture(art::Icon::SoundOn); };
  on.catchesTouches = false;
  auto& b = o.add<eng::Button>([&e, sm] {
    playClick(e);
    sm->ToggleSound();
  });
  b.pressedColor = b.disabledColor = {1, 1, 1, 1};
  auto& off = e.create("SoundOff", &o);
  off.add<eng::RectTransform>().stretch();
  auto& offFace = off.add<RoundedImage>();
  offFace.color = palette::grey;
  offFace.radius = face.radius;
  offFace.lip = face.lip;
  offFace.shadowOpacity = 0;
  offFace.catchesTouches = false;
  auto& offIcon = off.add<LazyPicture>();
  offIcon.make = [] { return glyphPicture(art::Icon::SoundOff); };
  offIcon.catchesTouches = false;
  auto& feel = o.add<ButtonFeel>();
  feel.button = &b;
  feel.face = o.get<eng::RectTransform>();
  feel.image = &face;
  feel.pressDrop = face.lip * 0.8f;
  sm->thisScenesButton = &o;
  return b;
}

// ---------------------------------------------------------------- screens

namespace {
/// Says (in the debug log) when the screen takes touches: its widgets have been laid out once.
class ScreenReady : public eng::Component {
 public:
  void update() override {
    if (++frames_ != 2) return;
    eng::logDebugf("Screen {} ready", engine().sceneName());
    setEnabled(false);
  }

 private:
  int frames_ = 0;
};
}  // namespace

SoundManager& soundManager(eng::Engine& e, bool menuMusic) {
  auto& o = e.create("SoundManager");
  auto& s = o.add<SoundManager>();
  // Synthesized once per launch and shared by every scene. Without an audio device nobody hears
  // them: a silent stand-in of about the same length keeps the sources' timing and costs nothing.
  const bool silent = eng::AudioMixer::headless();
  static const auto quiet =
      shared(eng::SoundBuffer{art::kSoundRate, std::vector<float>(art::kSoundRate / 4, 0.0f)});
  static const auto click = silent ? quiet : shared(art::clickSound());
  static const auto thud0 = silent ? quiet : shared(art::thudSound(0));
  static const auto thud1 = silent ? quiet : shared(art::thudSound(1));
  static const auto crack = silent ? quiet : shared(art::crackSound());
  auto source = [&o](const std::shared_ptr<const eng::SoundBuffer>& clip) {
    auto& a = o.add<eng::AudioSource>();
    a.clip = clip;
    return &a;
  };
  s.ClickNoise = source(click);
  s.Thud1 = source(thud0);
  s.Thud2 = source(thud1);
  s.CrackNoise = source(crack);
  // Without an audio device nobody hears the music: it is not even made then.
  if (!eng::AudioMixer::headless()) {
    static const auto menuTune = shared(art::music(art::Tune::Menu));
    static const auto runTune = shared(art::music(art::Tune::Run));
    auto* music = source(menuMusic ? menuTune : runTune);
    music->volume = art::kMusicVolume;
    s.Music = music;
  }
  return s;
}

Screen screen(eng::Engine& e, const ScreenOptions& options) {
  Screen s;
  s.profile = &e.create("Constants");
  addConstants(*s.profile);
  s.camera = &e.create("Main Camera");
  s.camera->add<eng::Camera>().background = options.backdrop == Backdrop::Dusk
                                                ? eng::Color{0.36f, 0.3f, 0.55f, 1}
                                                : eng::Color{0.53f, 0.8f, 0.96f, 1};
  s.sound = &soundManager(e, options.menuMusic);
  auto& back = e.create("BackSense").add<BackButtonSenseScript>();
  back.object().add<ScreenReady>();
  back.exitapp = options.back.exitapp;
  back.shop = options.back.shop;
  back.stats = options.back.stats;
  back.leaderboard = options.back.leaderboard;
  back.multiplayer = options.back.multiplayer;
  back.ingame = options.back.ingame;
  s.canvas = &canvas("Canvas");
  // The scenery is in the world, so that the menu's thrown eggs fly in front of it.
  auto& bg = e.create("Backdrop");
  bg.setDepth(50);
  bg.add<eng::SpriteRenderer>();
  const bool isDusk = options.backdrop == Backdrop::Dusk;
  auto scenery = [isDusk] {
    // Painted on first sight: a menu that is left before it is drawn (a launch straight into a run)
    // never paints its scenery, and each look is painted once per process.
    static const eng::Sprite meadow =
        eng::Sprite::painted(960, 540, [] { return art::menuBackdrop(960, 540, false); });
    static const eng::Sprite dusk =
        eng::Sprite::painted(960, 540, [] { return art::menuBackdrop(960, 540, true); });
    return isDusk ? dusk : meadow;
  };
  bg.add<BackdropFit>().make = scenery;
  s.backdrop = &bg;
  auto& bars = s.canvas->add<BackdropBars>();
  // The bars' mirrored copies, painted only for a window that has bars.
  bars.makeMirroredX = [isDusk] { return mirroredBackdrop(isDusk, true); };
  bars.makeMirroredY = [isDusk] { return mirroredBackdrop(isDusk, false); };
  for (int i = 0; i < 4; ++i) {
    auto& bar = s.canvas->engine().create("BackdropBar", s.canvas);
    bar.add<eng::RectTransform>();
    auto& img = bar.add<eng::UIImage>();
    img.catchesTouches = false;
    img.setEnabled(false);
    bars.bars[i] = &img;
  }
  if (options.noticePanel) {
    auto& top = canvas("NoticeCanvas", 10);
    s.notices = &addNoticePanel(&top);
  }
  return s;
}

}  // namespace game::ui
