#pragma once
// Gives the bots consecutive pictures of a pool, from a random start.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Image;
}

namespace table {

class RandomBotProfile : public engine::Component {
 public:
  RandomBotProfile(engine::Engine& e, std::vector<std::string> sprites, std::vector<engine::Image*> images)
      : Component(e), allSprites(std::move(sprites)), botImages(std::move(images)) {}
  // Each visit of the table gets its own bot pictures.
  void Start() override { LoadBotImages(); }

  std::vector<std::string> allSprites;
  std::vector<engine::Image*> botImages;

  void LoadBotImages();
};

}  // namespace table
