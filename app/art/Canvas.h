#pragma once
// An RGBA32 surface being drawn: masks filled with paints, rounded boxes,
// outlines and soft shadows rasterised straight onto the pixels row by row
// (so large ones cost no mask), other pictures laid over it (scaled with area
// sampling, or turned), halves mirrored. Compositing is "over" with straight
// alpha, the convention of SDL surfaces.

#include <cstdint>
#include <vector>

#include "app/art/Box.h"
#include "app/art/Mask.h"
#include "app/art/Paint.h"
#include "app/art/PixelArena.h"
#include "app/art/Surface.h"

namespace art {

class Canvas {
 public:
  // A fully transparent canvas.
  Canvas(int width, int height);
  // The same with its pixels in the arena: for finished pictures that are kept.
  Canvas(int width, int height, PixelArena& arena);
  // A canvas holding a copy of the surface's pixels (any pixel format), in
  // the arena when one is given.
  static Canvas Copy(const SDL_Surface& surface, PixelArena* arena = nullptr);

  // The canvas size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The drawn surface; valid until the canvas is released or destroyed.
  const SDL_Surface& Surface() const { return *surface_; }
  // Hands over the surface; the canvas is empty afterwards.
  SurfacePtr Release();

  // The paint over the whole canvas.
  void Fill(const Paint& paint, float opacity = 1);
  // The paint through the mask, where the mask lies.
  void Fill(const Mask& mask, const Paint& paint, float opacity = 1);
  // The mask moved so that the centre of its ink lands on centre, then filled.
  void FillCentred(const Mask& mask, Point centre, const Paint& paint, float opacity = 1);
  // A mask (text, say) moved so that the centre of its ink lands on centre.
  static Mask Centred(const Mask& mask, Point centre);
  // A box with corners rounded by radius.
  void FillRoundedRect(Box box, float radius, const Paint& paint, float opacity = 1);
  // The outline of a rounded box, width wide and centred on its edge.
  void FillOutline(Box box, float radius, float width, const Paint& paint, float opacity = 1);
  // The soft shadow of a rounded box: its edge fading over softness pixels,
  // drawn only outside the part a body over the box will hide, so that a
  // large shadow costs only its rim. The offset must stay under softness / 2.
  void BoxShadow(Box box, float radius, float softness, Point offset, Rgba colour);
  // A blurred copy of the mask in colour, moved by offset: a soft shadow or glow.
  void Shadow(const Mask& mask, float blur, Point offset, Rgba colour);
  // Another picture laid over this one, scaled to the box.
  void Draw(const SDL_Surface& picture, Box to, float opacity = 1);
  // Another picture laid over this one with its middle at centre, scaled by
  // scale and turned by angle (radians, clockwise): a card in a fan.
  void DrawTurned(const SDL_Surface& picture, Point centre, float scale, float angle, float opacity = 1);
  // Copies the left half over the right half, turned over, and likewise the
  // top half over the bottom: a picture symmetric about its middle is drawn
  // in part and mirrored.
  void MirrorLeftHalf();
  void MirrorTopHalf();
  // Keeps the picture only where the mask covers it (multiplies alpha).
  void Clip(const Mask& keep);

 private:
  std::uint8_t* Pixel(int x, int y);
  // The paint over the pixels [from, to) of a row, each at its coverage
  // 0..255 (coverage[0] is the pixel at from; nullptr means fully covered).
  void BlendRun(int row, int from, int to, const std::uint8_t* coverage, const Paint& paint, float opacity);
  // The paint through the mask moved by (dx, dy).
  void FillMoved(const Mask& mask, const Paint& paint, float opacity, int dx, int dy);
  // Rasterises around a rounded box, row by row: coverage(x, y) for pixels
  // within margin of its edge, the core inside fully covered when asked.
  template <class Coverage>
  void FillRounded(Box box, float radius, float margin, bool fillCore, Coverage coverage, const Paint& paint,
                   float opacity);
  // An RGBA32 picture at half its size, each pixel the mean of four.
  static SurfacePtr HalfSize(const SDL_Surface& picture);
  // An RGBA32 picture laid over this one pixel for pixel at (x, y).
  void DrawUnscaled(const SDL_Surface& from, int x, int y, float opacity);

  int width_;
  int height_;
  SurfacePtr surface_;
  // Scratch rows, kept to spare an allocation per row.
  std::vector<std::uint32_t> packed_;
  std::vector<Rgba> colours_;
  std::vector<std::uint8_t> coverage_;
};

}  // namespace art
