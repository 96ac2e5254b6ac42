#pragma once
// The look of the particle effects, drawn from the effect's kind and its age
// alone (the same age always gives the same picture, so snapshots repeat):
//  - "glow": a soft light that pulses, filling the node's rectangle (behind a seat);
//  - "glitter": sparkles that twinkle at changing places in the rectangle;
//  - "confetti": paper pieces fluttering down through the rectangle, on and on;
//  - "coins": one burst of spinning coins thrown up from the centre, over in under two seconds.
// Pieces stay inside the node's rectangle, so the rectangle is all a redraw must cover.

#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine::sdl {

class ParticlePainter {
 public:
  // The shapes pieces are drawn with.
  enum class Sprite { Glow, Sparkle, Coin, Square };
  // One shape to draw, in the node's space.
  struct Piece {
    Sprite sprite = Sprite::Square;
    Vec2 centre;
    Vec2 size;
    // Counter-clockwise degrees about the piece's centre.
    float angle = 0;
    Color color;
    // Light adds to what lies below; paper and coins cover it.
    bool additive = false;
  };

  // How long a coin burst lasts, from its start to its last coin gone.
  static constexpr double kCoinBurstSeconds = 1.9;

  // Whether the kind is one of the four above.
  static bool Knows(std::string_view kind);
  // Whether the effect still changes at this age: a coin burst ends, the others go on.
  static bool Moves(std::string_view kind, double age);
  // Seconds between frames that look different: a slow glow needs few, flying pieces many.
  static double Step(std::string_view kind);
  // Seconds after which the effect looks the same again (a whole number of
  // steps); 0 for an effect that never repeats.
  static double Period(std::string_view kind);
  // For a repeating effect drawn at whole steps: the first of the phases
  // (0 to phases - 1) that look the same as this one. The glow's pulse rises
  // as it falls, so its phases pair up.
  static int Look(std::string_view kind, int phase, int phases);
  // Replaces out with the pieces of the effect at this age, for a rectangle of
  // the size centred at the point; nothing for an unknown kind.
  static void Paint(std::string_view kind, double age, Vec2 centre, Vec2 size, std::vector<Piece>& out);

 private:
  static void Glow(double age, Vec2 centre, Vec2 size, std::vector<Piece>& out);
  static void Glitter(double age, Vec2 centre, Vec2 size, std::vector<Piece>& out);
  static void Confetti(double age, Vec2 centre, Vec2 size, std::vector<Piece>& out);
  static void Coins(double age, Vec2 centre, Vec2 size, std::vector<Piece>& out);
};

}  // namespace engine::sdl
