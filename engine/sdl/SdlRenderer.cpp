/*
 * Draws the UI tree depth first onto an SDL renderer, a node's own parts before its children, so
 * later nodes cover earlier ones. Draw and DrawRegion set the time and target space, then DrawTree
 * resets the per-pass state and DrawNode carries the world transform, opacity and clip down the
 * tree. Images, text and particles all end in Submit. On SDL's software renderer, images and glows
 * go through scaled copies first. Each pass also gathers the boxes of particles still moving,
 * which MovingLook relies on to name a repeating frame.
 */
#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/ScrollView.h"
#include "engine/TextInput.h"
#include "engine/sdl/ScreenQuad.h"

namespace engine::sdl {
namespace {

// Below this opacity nothing shows (less than half a step of 8-bit alpha).
constexpr float kInvisible = 1.0f / 512;
// Multiplied into the node's opacity, so a placeholder still fades along with its groups.
constexpr float kPlaceholderOpacity = 0.5f;

// Clamps before scaling, so a colour outside 0 to 1 cannot wrap round in 8 bits; 0.5 gives 127.5,
// rounded to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// The centre of a node's rectangle in its own space (its origin is the pivot).
Vec2 RectCentre(const Node& node) {
  // With a pivot of (0, 0) and a size of 100 by 40 the centre is (50, 20); a pivot in the middle
  // gives (0, 0).
  const Vec2 size = node.Size(), pivot = node.Pivot();
  return {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
}

// Lets DrawNode reuse the parent's transform and skip a matrix product for nodes that only group
// others.
bool Untransformed(const Node& node) {
  return node.LocalPosition() == Vec2{} && node.Scale() == Vec2{1, 1} && node.Rotation() == 0;
}

// The whole pixels a box touches, one more on each side for filtering's bleed.
SDL_Rect Covering(const SDL_FRect& box) {
  // A box from 10.4 to 15.6 becomes 9 to 17: floor and ceiling give 10 and 16, then one pixel is
  // added at each end.
  const int x0 = static_cast<int>(std::floor(box.x)) - 1, y0 = static_cast<int>(std::floor(box.y)) - 1;
  const int x1 = static_cast<int>(std::ceil(box.x + box.w)) + 1, y1 = static_cast<int>(std::ceil(box.y + box.h)) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

// SDL names its CPU renderer "software". If the query fails, the renderer is treated as a GPU one
// and pictures are drawn from their full textures.
bool DrawsOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string(info.name) == "software";
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, PictureSource& pictures, FontBook& fonts, Log& log)
    : renderer_(renderer),
      pictures_(renderer, pictures, log),
      onCpu_(DrawsOnCpu(renderer)),
      scaled_(renderer),
      texts_(renderer, fonts),
      sprites_(renderer),
      log_(log) {}

void SdlRenderer::Draw(UiTree& tree, double now, const TargetSpace& space) {
  now_ = now;
  UseSpace(space);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  DrawTree(tree, space.Bounds());
  // The copies' ages count in whole frames, so this must follow DrawTree, when every copy this
  // frame needs has been asked for.
  scaled_.EndFrame();  // whole frames only: a part drawn again uses what the last one made
}

void SdlRenderer::DrawRegion(UiTree& tree, double now, const TargetSpace& space, const SDL_Rect& box) {
  now_ = now;
  UseSpace(space);
  const SDL_Rect whole = space.Bounds();
  SDL_Rect clip{};
  // A box wholly off the target leaves everything as it was, including the list of moving boxes
  // from the last pass.
  if (!SDL_IntersectRect(&box, &whole, &clip)) return;
  SetClip(clip);
  // SDL_RenderClear ignores the clip and would wipe the whole target, so the box is filled with
  // black instead. Blending is off so that the black replaces the old pixels; otherwise
  // translucent parts would build up over the previous frame.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer_, &clip);
  DrawTree(tree, clip);
}

void SdlRenderer::UseSpace(const TargetSpace& space) {
  // Must compare before space_ is overwritten. Copies and texts are made at pixel sizes that
  // follow from the scale, so a new scale makes them useless, while a change that keeps the scale
  // leaves them valid. The first pass has nothing to forget.
  if (drawn_ && space.scale != space_.scale) {
    scaled_.Clear();
    texts_.Reset();
  }
  space_ = space;
  drawn_ = true;
}

namespace {

// Adds the picture names of a subtree's images, shown or not.
void CollectPictures(const Node& node, std::unordered_set<std::string>& names) {
  if (const Image* image = node.GetImage()) names.insert(image->Picture());
  for (std::size_t i = 0; i < node.ChildCount(); ++i) CollectPictures(node.Child(i), names);
}

}  // namespace

// Hidden images count as in use, so their pictures survive until they are shown. The scaled copies
// all go, whichever picture they came from, and those still needed are made again at the next
// draw.
void SdlRenderer::KeepPicturesOf(UiTree& tree) {
  std::unordered_set<std::string> names;
  CollectPictures(tree.Canvas(), names);
  scaled_.Clear();
  pictures_.KeepOnly(names);
}

void SdlRenderer::DropTextures() {
  pictures_.Clear();
  scaled_.Clear();
  texts_.Clear();
  sprites_.Clear();
}

// The moving boxes and their shared rhythm are gathered afresh in each pass, so after DrawRegion
// they describe only what lies inside its clip.
void SdlRenderer::DrawTree(UiTree& tree, const SDL_Rect& clip) {
  moving_.clear();
  movingStep_ = 0;
  together_ = false;
  SetClip(clip);
  cover_ = tree.Cover();
  // While underCover_ is set, nodes are walked but their own parts are not drawn, because the
  // cover will hide them. An inactive cover would never be reached and the flag never cleared,
  // hence the check on the whole hierarchy.
  underCover_ = cover_ && cover_->ActiveInHierarchy();
  shaded_ = &tree.UnderSceneDialogs();
  sceneDim_ = shaded_->empty() ? 0 : tree.SceneDim();
  DrawNode(tree.Canvas(), Affine{}, 1, clip);
  SDL_RenderSetClipRect(renderer_, nullptr);
  texts_.EndFrame();
}

// A text field takes the place of the node's label, which then only lends its style to
// DrawTextField. Particles come last and so lie over the node's image and text.
void SdlRenderer::DrawParts(const Node& node, const Affine& world, float opacity, const SDL_Rect& clip) {
  if (const Image* image = node.GetImage(); image && !image->Picture().empty())
    DrawImage(node, *image, world, opacity, clip);
  if (const TextInput* field = node.GetTextInput()) {
    DrawTextField(node, *field, world, opacity, clip);
  } else if (const TextLabel* label = node.GetText()) {
    DrawString(node, label->Text(), {label->FontSize(), label->TextColor(), label->Align(), label->Bold()}, world,
               opacity, clip);
  }
  if (const ParticleEffect* effect = node.GetParticleEffect(); effect && effect->Playing())
    DrawParticles(node, *effect, world, opacity, clip);
}

void SdlRenderer::SetClip(const SDL_Rect& clip) {
  // Skips the SDL call when the clip is already in force. The remembered rectangle alone is not
  // enough: Draw and DrawTree switch clipping off without touching currentClip_, so SDL is asked
  // as well.
  if (clip.x == currentClip_.x && clip.y == currentClip_.y && clip.w == currentClip_.w && clip.h == currentClip_.h &&
      SDL_RenderIsClipEnabled(renderer_))
    return;
  currentClip_ = clip;
  SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlRenderer::DrawNode(const Node& node, const Affine& parentWorld, float parentOpacity, const SDL_Rect& clip) {
  // Returning early drops the whole subtree: a zero scale leaves no area for it, and the opacity
  // below only shrinks on the way down, since each group's factor is at most 1.
  if (!node.ActiveSelf() || node.Scale().x == 0 || node.Scale().y == 0) return;
  float opacity = parentOpacity;
  if (const FadeGroup* group = node.GetFadeGroup()) opacity *= std::clamp(group->Alpha(), 0.0f, 1.0f);
  if (opacity < kInvisible) return;
  const Affine world = Untransformed(node) ? parentWorld : parentWorld * node.LocalTransform();
  if (underCover_ && &node == cover_) underCover_ = false;  // from here on everything shows
  // The children are still visited under the cover, as the cover itself may be one of them.
  if (!underCover_) DrawParts(node, world, opacity, clip);
  // The shade goes on after the children so that it darkens the whole dialog, and before any later
  // sibling so that those stay bright.
  if (sceneDim_ > 0 && std::find(shaded_->begin(), shaded_->end(), &node) != shaded_->end()) {
    DrawChildren(node, world, opacity, clip);
    DrawShade(node, world, clip);
    return;
  }
  if (node.ChildCount() == 0) return;
  DrawChildren(node, world, opacity, clip);
}

// Fills the upright box around the node's rectangle with black. Its strength comes from the scene
// dim alone, not from the node's opacity.
void SdlRenderer::DrawShade(const Node& node, const Affine& world, const SDL_Rect& clip) {
  const SDL_FRect box = ScreenQuad::Place(world, RectCentre(node), node.Size(), space_).Bounds();
  SetClip(clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, Byte(sceneDim_));
  SDL_RenderFillRectF(renderer_, &box);
}

void SdlRenderer::DrawChildren(const Node& node, const Affine& world, float opacity, const SDL_Rect& clip) {
  if (node.ChildCount() == 0) return;

  SDL_Rect childClip = clip;
  const ScrollView* scroll = node.GetScrollView();
  if (scroll && scroll->Clipping()) {
    const ScreenQuad viewport = ScreenQuad::Place(world, RectCentre(node), node.Size(), space_);
    const SDL_FRect box = viewport.Bounds();
    // Rounds both edges rather than the width, so the view ends on the pixel nearest its true
    // edge: x 10.4 with width 20.3 runs from 10 to 31, 21 pixels wide.
    const int x0 = static_cast<int>(std::lround(box.x)), y0 = static_cast<int>(std::lround(box.y));
    const SDL_Rect view{x0, y0, static_cast<int>(std::lround(box.x + box.w)) - x0,
                        static_cast<int>(std::lround(box.y + box.h)) - y0};
    // Intersecting with the incoming clip keeps a scroll view inside another from drawing outside
    // the outer one.
    if (!SDL_IntersectRect(&clip, &view, &childClip)) return;
    SetClip(childClip);
  }
  for (std::size_t i = 0; i < node.ChildCount(); ++i) DrawNode(node.Child(i), world, opacity, childClip);
  // Puts the caller's clip back, or whatever is drawn next would be cut to this view.
  if (scroll && scroll->Clipping()) SetClip(clip);
}

void SdlRenderer::DrawImage(const Node& node, const Image& image, const Affine& world, float opacity,
                            const SDL_Rect& clip) {
  Color tint = image.Tint();
  tint.a *= opacity;
  if (tint.a < kInvisible) return;
  ScreenQuad quad = ScreenQuad::Place(world, RectCentre(node), node.Size(), space_);
  if (quad.Empty() || !Overlaps(quad.Bounds(), clip)) return;
  // On the CPU the full texture is not asked for yet. It is made only if Prescaled gives no copy,
  // as for a placeholder, which has no surface.
  const PictureCache::Picture picture = pictures_.Get(image.Picture(), !onCpu_);
  SDL_Texture* texture = onCpu_ ? Prescaled(image.Picture(), picture.surface, quad, tint) : picture.texture;
  if (!texture) texture = pictures_.Get(image.Picture()).texture;
  if (!texture) return;
  // An opaque picture drawn at full strength is copied, not blended: far cheaper on a CPU.
  SDL_SetTextureBlendMode(texture, picture.opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  Submit(texture, quad, tint);
}

// Swaps a picture for a copy already scaled and tinted. The quad and tint are changed only on
// success, so after nullptr the caller can draw the original with them untouched.
SDL_Texture* SdlRenderer::Prescaled(const std::string& name, SDL_Surface* picture, ScreenQuad& quad, Color& tint) {
  if (!picture) return nullptr;
  const SDL_Rect snapped = quad.Snapped();
  // An upright quad takes the size of its snapped pixels; a turned one has no pixel edges to meet,
  // so its own size is rounded.
  const int w = quad.angle == 0 ? snapped.w : static_cast<int>(std::lround(quad.rect.w));
  const int h = quad.angle == 0 ? snapped.h : static_cast<int>(std::lround(quad.rect.h));
  // Alpha stays out of the copy and is applied at draw time, so a fade reuses one copy instead of
  // making one for each step.
  const SDL_Color colour{Byte(tint.r), Byte(tint.g), Byte(tint.b), 255};
  const bool white = colour.r == 255 && colour.g == 255 && colour.b == 255;
  if (white && w == picture->w && h == picture->h) return nullptr;  // the picture itself fits
  // Shrinking always pays; growing only for a picture far smaller than the screen.
  const SDL_Rect target = space_.Bounds();
  const bool shrinks = w <= picture->w && h <= picture->h;
  // Refuses to enlarge a picture beyond a quarter of the target's area. On 1280 by 720, 480 by 480
  // is just allowed (921600 against 921600) and 500 by 500 is not.
  if (!shrinks && static_cast<long>(w) * h * 4 > static_cast<long>(target.w) * target.h) return nullptr;
  SDL_Texture* copy = scaled_.Get(name, picture, w, h, colour);
  if (!copy) return nullptr;
  // The colour is now in the copy's pixels, so the tint turns white; left as it was, it would be
  // applied twice.
  tint = {1, 1, 1, tint.a};
  // Gives the quad the copy's exact size about the same centre, so that it is drawn without
  // scaling.
  quad.rect = {quad.rect.x + (quad.rect.w - static_cast<float>(w)) * 0.5f,
               quad.rect.y + (quad.rect.h - static_cast<float>(h)) * 0.5f, static_cast<float>(w), static_cast<float>(h)};
  return copy;
}

// Names the repeating frame shown at a time, or gives -1, with stepTime untouched, when the moving
// effects do not share one kind and start. stepTime is the start of the step: with start 10, step
// 0.1 and time 10.37, the index is 3 and stepTime 10.3.
int SdlRenderer::MovingLook(double at, double& stepTime) const {
  if (!together_ || movingStep_ <= 0) return -1;
  const int phases = static_cast<int>(std::lround(ParticlePainter::Period(movingKind_) / movingStep_));
  const double index = std::floor((at - movingStart_) / movingStep_);
  stepTime = movingStart_ + index * movingStep_;
  // Times before the start give a negative index, which fmod keeps negative. With 12 phases, -1
  // becomes 11, while -12 becomes 0 + 12, which the last remainder brings back to 0.
  const int phase = static_cast<int>(std::fmod(index, phases) + (index < 0 ? phases : 0)) % phases;
  return ParticlePainter::Look(movingKind_, phase, phases);
}

void SdlRenderer::DrawTextField(const Node& node, const TextInput& field, const Affine& world, float opacity,
                                const SDL_Rect& clip) {
  TextStyle style;
  style.align = TextAlign::Left;
  if (const TextLabel* label = node.GetText())
    style = {label->FontSize(), label->TextColor(), label->Align(), label->Bold()};
  const bool empty = field.Text().empty();
  // A focused empty field skips the placeholder and shows just the caret.
  if (empty && !field.Focused()) {
    DrawString(node, field.Placeholder(), style, world, opacity * kPlaceholderOpacity, clip);
    return;
  }
  std::string shown = field.Text();
  if (field.Focused()) shown += "|";  // where typing goes
  const int pixels = static_cast<int>(std::lround(style.size * space_.scale));
  const TextCache::Rendered* rendered = texts_.Get(shown, pixels, style.bold, style.align);
  if (!rendered) return;
  // A text is not shrunk to fit the field: once longer, its end (where the
  // caret is) stays in view and its start is cut at the field's left edge.
  const Vec2 size{static_cast<float>(rendered->width) / space_.scale, static_cast<float>(rendered->height) / space_.scale};
  const Vec2 box = node.Size(), centre = RectCentre(node);
  float x = centre.x;
  // With a box of 200 and a text of 260 the centre moves 30 to the left, which lines up the right
  // edges and pushes 60 units out past the left one.
  if (size.x > box.x || style.align == TextAlign::Right) x = centre.x + (box.x - size.x) * 0.5f;
  else if (style.align == TextAlign::Left) x = centre.x - (box.x - size.x) * 0.5f;
  SDL_Rect fieldClip = clip;
  const SDL_Rect fieldBox = Covering(ScreenQuad::Place(world, centre, box, space_).Bounds());
  if (!SDL_IntersectRect(&clip, &fieldBox, &fieldClip)) return;
  SetClip(fieldClip);
  if (field.AllSelected()) {
    // The selection: a light band behind the text, which typing replaces.
    const float bandX = size.x > box.x ? centre.x : x;
    // The band never exceeds the field: an overlong text gets one of the field's width about its
    // centre, a shorter one gets a band of its own width.
    const SDL_FRect band = ScreenQuad::Place(world, {bandX, centre.y}, {std::min(size.x, box.x), size.y}, space_).Bounds();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0x7f, 0xb8, 0xff, Byte(0.55f * opacity));
    SDL_RenderFillRectF(renderer_, &band);
  }
  Color color = style.color;
  color.a *= opacity;
  DrawTexture(rendered->texture.get(), world, {x, centre.y}, size, color, fieldClip);
  SetClip(clip);
}

void SdlRenderer::DrawString(const Node& node, const std::string& text, const TextStyle& style, const Affine& world,
                             float opacity, const SDL_Rect& clip) {
  if (text.empty()) return;
  const int pixels = static_cast<int>(std::lround(style.size * space_.scale));
  const TextCache::Rendered* rendered = texts_.Get(text, pixels, style.bold, style.align);
  if (!rendered) return;
  // Sizes in the node's units; a text wider than its rectangle is shrunk to fit.
  Vec2 size{static_cast<float>(rendered->width) / space_.scale, static_cast<float>(rendered->height) / space_.scale};
  const Vec2 box = node.Size();
  // A text of 250 by 40 in a box 200 wide becomes 200 by 32, keeping its proportions. A node with
  // no width does not shrink its text.
  if (box.x > 0 && size.x > box.x) size = size * (box.x / size.x);
  const Vec2 centre = RectCentre(node);
  float x = centre.x;
  // Uses the width after shrinking, so a shrunk text has no offset left. In a node of zero width,
  // a left-aligned text starts at the node's centre and a right-aligned one ends there.
  if (style.align == TextAlign::Left) x = centre.x - (box.x - size.x) * 0.5f;
  if (style.align == TextAlign::Right) x = centre.x + (box.x - size.x) * 0.5f;
  Color color = style.color;
  color.a *= opacity;
  DrawTexture(rendered->texture.get(), world, {x, centre.y}, size, color, clip);
}

void SdlRenderer::DrawParticles(const Node& node, const ParticleEffect& effect, const Affine& world, float opacity,
                                const SDL_Rect& clip) {
  const std::string& kind = effect.Kind();
  if (!ParticlePainter::Knows(kind)) {
    // The set remembers names already reported, so a bad one is logged once and not in every
    // frame.
    if (unknownKinds_.insert(kind).second) log_.Error("no particle effect named \"" + kind + "\": drawing nothing");
    return;
  }
  const double age = now_ - effect.StartedAt();
  const Vec2 centre = RectCentre(node), size = node.Size();
  ParticlePainter::Paint(kind, age, centre, size, pieces_);
  for (const auto& piece : pieces_) {
    Color color = piece.color;
    color.a *= opacity;
    SDL_Texture* texture = sprites_.Texture(piece.sprite);
    if (!texture || color.a < kInvisible) continue;
    // The piece's own place and turn are applied inside the node's space first, so it follows the
    // node when that moves, turns or scales.
    ScreenQuad quad = ScreenQuad::Place(world * Affine::Make(piece.centre, piece.angle, {1, 1}), {}, piece.size, space_);
    if (quad.Empty() || !Overlaps(quad.Bounds(), clip)) continue;
    // Glows keep their size: worth a scaled copy. Turning, spinning pieces are not.
    if (onCpu_ && piece.sprite == ParticlePainter::Sprite::Glow) {
      if (SDL_Texture* copy = Prescaled("sprite/glow", sprites_.Surface(piece.sprite), quad, color)) texture = copy;
    }
    SDL_SetTextureBlendMode(texture, piece.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    Submit(texture, quad, color);
  }
  // From here on the effect is only recorded for later redraws. A finished coin burst is left out,
  // and so is an effect wholly outside the clip.
  if (!ParticlePainter::Moves(kind, age)) return;
  const SDL_Rect region = Covering(ScreenQuad::Place(world, centre, size, space_).Bounds());
  SDL_Rect visible{};
  if (!SDL_IntersectRect(&region, &clip, &visible)) return;
  const double step = ParticlePainter::Step(kind);
  const bool repeats = ParticlePainter::Period(kind) > 0;
  if (moving_.empty()) {
    together_ = repeats;
    movingKind_ = kind;
    movingStart_ = effect.StartedAt();
  } else {
    // One effect of another kind or start ends the sharing for the rest of the pass, since a
    // single look could no longer describe all the boxes.
    together_ = together_ && kind == movingKind_ && effect.StartedAt() == movingStart_;
  }
  // The quickest effect sets the pace for all. This must come before the push below, as an empty
  // list marks the first effect.
  movingStep_ = moving_.empty() ? step : std::min(movingStep_, step);
  moving_.push_back(visible);
}

void SdlRenderer::DrawTexture(SDL_Texture* texture, const Affine& world, Vec2 centre, Vec2 size, Color tint,
                              const SDL_Rect& clip) {
  // Leaves the blend mode as the texture has it, unlike DrawImage and DrawParticles, which set it
  // for each draw.
  if (tint.a < kInvisible) return;
  const ScreenQuad quad = ScreenQuad::Place(world, centre, size, space_);
  if (quad.Empty() || !Overlaps(quad.Bounds(), clip)) return;
  Submit(texture, quad, tint);
}

void SdlRenderer::Submit(SDL_Texture* texture, const ScreenQuad& quad, Color tint) {
  // SDL keeps these values in the texture, and one texture may serve many draws, so both are set
  // each time or the last user's tint would carry over.
  SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(texture, Byte(tint.a));
  quad.Draw(renderer_, texture);
}

}  // namespace engine::sdl
