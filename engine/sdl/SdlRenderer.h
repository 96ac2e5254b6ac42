#pragma once
// Draws the UI tree as it stands onto the current target of an SDL renderer:
// pictures scaled to their node's rectangle, tinted and faded; turns about the
// pivot; scale; children over their parent in order; inactive subtrees
// skipped; fade groups multiplying the opacity of their subtree; text labels
// and text fields; scroll views clipping their content; particle effects drawn
// from their kind and age. Drawing never changes the tree.

#include <SDL.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/TextLabel.h"
#include "engine/UiTree.h"
#include "engine/sdl/FontBook.h"
#include "engine/sdl/ParticlePainter.h"
#include "engine/sdl/ParticleSprites.h"
#include "engine/sdl/PictureCache.h"
#include "engine/sdl/PictureSource.h"
#include "engine/sdl/ScreenQuad.h"
#include "engine/sdl/ScaledCopies.h"
#include "engine/sdl/TargetSpace.h"
#include "engine/sdl/TextCache.h"

namespace engine {
class Node;
class Image;
class ParticleEffect;
class TextInput;
}  // namespace engine

namespace engine::sdl {

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, PictureSource& pictures, FontBook& fonts, Log& log);

  // Clears the target and draws the whole tree at virtual time now.
  void Draw(UiTree& tree, double now, const TargetSpace& space);
  // Draws again only the pixels inside the box (where particles move); the
  // tree must be as it was at the last Draw.
  void DrawRegion(UiTree& tree, double now, const TargetSpace& space, const SDL_Rect& box);
  // The pixel boxes of particle effects on screen that still move, as of the
  // last drawing; empty when the picture stays as it is until the tree changes.
  const std::vector<SDL_Rect>& MovingRegions() const { return moving_; }
  // Seconds between frames of those effects that look different; 0 when none moves.
  double MovingStep() const { return movingStep_; }
  // When the moving effects repeat together (one kind, period and start): the
  // look of their box at virtual time at, drawn at the last whole step before
  // it (equal looks give equal pixels), or -1. The time of that step goes to stepTime.
  int MovingLook(double at, double& stepTime) const;
  // Forgets every texture (after the renderer has lost them).
  void DropTextures();
  // Drops the pictures, and their scaled copies, that no node of the tree shows
  // (a scene has left), so that the source may free them.
  void KeepPicturesOf(UiTree& tree);

  PictureCache& Pictures() { return pictures_; }
  TextCache& Texts() { return texts_; }
  const ScaledCopies& Copies() const { return scaled_; }

 private:
  // The text's look: the label's, or a text field's own.
  struct TextStyle {
    float size = 36;
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
  };

  void DrawTree(UiTree& tree, const SDL_Rect& clip);
  // Draws a node and its subtree; what lies under the tree's cover is skipped.
  void DrawNode(const Node& node, const Affine& parentWorld, float parentOpacity, const SDL_Rect& clip);
  // A node's children, clipped to it when it scrolls.
  void DrawChildren(const Node& node, const Affine& world, float opacity, const SDL_Rect& clip);
  // Darkens a node under the scene's dialogs as much as their dimmer darkens the scene.
  void DrawShade(const Node& node, const Affine& world, const SDL_Rect& clip);
  // Draws the node's own picture, text and particles.
  void DrawParts(const Node& node, const Affine& world, float opacity, const SDL_Rect& clip);
  void DrawImage(const Node& node, const Image& image, const Affine& world, float opacity, const SDL_Rect& clip);
  void DrawTextField(const Node& node, const TextInput& field, const Affine& world, float opacity, const SDL_Rect& clip);
  void DrawString(const Node& node, const std::string& text, const TextStyle& style, const Affine& world,
                  float opacity, const SDL_Rect& clip);
  void DrawParticles(const Node& node, const ParticleEffect& effect, const Affine& world, float opacity,
                     const SDL_Rect& clip);
  // Draws a texture over a rectangle of a node's space, tinted; skipped when off the clip.
  void DrawTexture(SDL_Texture* texture, const Affine& world, Vec2 centre, Vec2 size, Color tint, const SDL_Rect& clip);
  // Draws a texture over a placed quad, tinted.
  void Submit(SDL_Texture* texture, const ScreenQuad& quad, Color tint);
  // On a CPU renderer, a copy of the picture already scaled to the quad's size
  // and tinted (the tint's colour then becomes white, the quad takes the copy's
  // whole-pixel size); nullptr where the picture is best drawn as it is.
  SDL_Texture* Prescaled(const std::string& name, SDL_Surface* picture, ScreenQuad& quad, Color& tint);
  void SetClip(const SDL_Rect& clip);
  // Takes the space to draw in; at a new scale (a resized window), drops the
  // copies and texts made at the old pixel sizes before any of the new is made,
  // so that the two sets are never held together.
  void UseSpace(const TargetSpace& space);

  SDL_Renderer* renderer_;
  PictureCache pictures_;
  // Only for a renderer that draws on the CPU, where scaling costs every frame.
  bool onCpu_;
  ScaledCopies scaled_;
  TextCache texts_;
  ParticleSprites sprites_;
  Log& log_;
  double now_ = 0;
  TargetSpace space_;
  bool drawn_ = false;  // space_ is the space of an earlier drawing
  SDL_Rect currentClip_{};
  std::vector<SDL_Rect> moving_;
  // The tree's cover while a drawing runs, and whether it has not been reached yet.
  const Node* cover_ = nullptr;
  bool underCover_ = false;
  // The overlay's nodes under the scene's dialogs, and how strongly the scene is dimmed this frame.
  const std::vector<Node*>* shaded_ = nullptr;
  float sceneDim_ = 0;
  double movingStep_ = 0;
  // The moving effects repeat together: their kind and start.
  bool together_ = false;
  std::string movingKind_;
  double movingStart_ = 0;
  std::vector<ParticlePainter::Piece> pieces_;
  std::unordered_set<std::string> unknownKinds_;
};

}  // namespace engine::sdl
