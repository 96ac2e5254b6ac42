/*
 * Deals out neighbouring pictures from a random start, wrapping at the pool's end.
 */
#include "table/RandomBotProfile.h"

#include "engine/Engine.h"
#include "engine/Image.h"

namespace table {

void RandomBotProfile::LoadBotImages() {
  // An empty pool would make the remainder below divide by zero.
  if (allSprites.empty()) return;
  const int count = static_cast<int>(allSprites.size());
  const int start = engine_.random.Range(0, count);
  for (std::size_t i = 0; i < botImages.size(); ++i)
    botImages[i]->SetPicture(allSprites[static_cast<std::size_t>((start + static_cast<int>(i)) % count)]);
}

}  // namespace table
