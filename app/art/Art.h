#pragma once
// The game's pictures, drawn in code on first request and kept: cards,
// tables and their icons, avatars, bot portraits, emoji, league badges,
// controls, the menu's pictures and house ads; and the game's own icon for
// installing it ("app-icon/192", "app-icon/maskable-512"). Unknown names give
// nullptr.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/art/AdArt.h"
#include "app/art/AppIconArt.h"
#include "app/art/AvatarArt.h"
#include "app/art/BotArt.h"
#include "app/art/CardArt.h"
#include "app/art/EmojiArt.h"
#include "app/art/Fonts.h"
#include "app/art/IconArt.h"
#include "app/art/LeagueArt.h"
#include "app/art/MenuArt.h"
#include "app/art/PixelArena.h"
#include "app/art/Surface.h"
#include "app/art/TableArt.h"
#include "app/art/UiArt.h"
#include "engine/sdl/PictureSource.h"

namespace art {

class Art final : public engine::sdl::PictureSource {
 public:
  // Opens the fonts; nullptr with a message in error when a required one is
  // missing or unreadable.
  static std::unique_ptr<Art> Open(const Fonts::Files& files, std::string& error);

  // The picture for the name, drawn now if it is the first request.
  SDL_Surface* Picture(const std::string& name) override;
  // Frees a picture that holds memory of its own (a large one); the small ones
  // live in the arena, which gives nothing back, so they stay drawn.
  void Release(const std::string& name) override;
  // Every name the game uses.
  static std::vector<std::string> Names();
  // For pictures made to stretch (panels, bars, plates, buttons): how many
  // picture pixels from the left and right edges (x) and from the top and
  // bottom edges (y) should keep their shape when the picture is drawn
  // nine-sliced into a rectangle of another shape. Zero on an axis: that
  // axis scales whole (a pill's height). Both zero: not made to stretch.
  static UiArt::Insets StretchInsets(std::string_view name);

 private:
  // Draws with the opened fonts.
  explicit Art(std::unique_ptr<Fonts> fonts);
  // Draws a picture; nullptr for an unknown name.
  SurfacePtr Draw(const std::string& name);
  // A card by the part after "card/": a suit letter and rank, or "back".
  SurfacePtr DrawCard(std::string_view item);
  // A table or its icon by theme name.
  SurfacePtr DrawTable(std::string_view item, bool icon);

  std::unique_ptr<Fonts> fonts_;
  // Declared before the pictures, so that it outlives them.
  PixelArena arena_;
  CardArt cards_;
  TableArt tables_;
  AvatarArt avatars_;
  BotArt bots_;
  EmojiArt emoji_;
  UiArt controls_;
  IconArt icons_;
  LeagueArt leagues_;
  MenuArt menus_;
  AdArt ads_;
  AppIconArt appIcons_;
  std::unordered_map<std::string, SurfacePtr> drawn_;
};

}  // namespace art
