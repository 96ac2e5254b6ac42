/*
 * Turns a picture name such as "card/S14" into a drawn surface and remembers it. Picture looks in
 * drawn_ first and otherwise calls Draw, which hands the name to a specialised painter according
 * to its kind. The menu and app icon painters receive a callback to Picture, so the cards they ask
 * for go through the same cache.
 */
#include "app/art/Art.h"

#include "app/art/PictureName.h"

namespace art {
namespace {

constexpr char kSuitLetters[] = {'S', 'D', 'C', 'H'};

}  // namespace

std::unique_ptr<Art> Art::Open(const Fonts::Files& files, std::string& error) {
  std::unique_ptr<Fonts> fonts = Fonts::Open(files, error);
  if (!fonts) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Art>(new Art(std::move(fonts)));
}

// Members are initialised in the header's order, not this list's: fonts_ and arena_ must come
// before the painters that refer to them, and tables_ before ads_. The callbacks only capture this
// here; they must not be called during construction, because drawn_ is built last.
Art::Art(std::unique_ptr<Fonts> fonts)
    : fonts_(std::move(fonts)),
      cards_(*fonts_, arena_),
      tables_(*fonts_, arena_),
      avatars_(arena_),
      bots_(arena_),
      emoji_(*fonts_, arena_),
      controls_(arena_),
      icons_(arena_),
      leagues_(*fonts_, arena_),
      menus_(*fonts_, arena_, [this](const std::string& card) { return Picture(card); }),
      ads_(*fonts_, tables_, arena_),
      appIcons_([this](const std::string& card) { return Picture(card); }) {}

SDL_Surface* Art::Picture(const std::string& name) {
  auto found = drawn_.find(name);
  if (found != drawn_.end()) return found->second.get();
  // Drawing may call Picture again for cards and insert them into drawn_, so the earlier iterator
  // is not reused afterwards. A null result is not stored, and an unknown name is tried afresh on
  // each request.
  SurfacePtr drawn = Draw(name);
  if (!drawn) return nullptr;
  return drawn_.emplace(name, std::move(drawn)).first->second.get();
}

void Art::Release(const std::string& name) {
  const auto found = drawn_.find(name);
  // Unknown names and arena pictures are left alone. For the others, erasing the entry ends the
  // life of the surface, so a pointer obtained from Picture must no longer be in use.
  if (found == drawn_.end() || PixelArena::InArena(found->second.get())) return;
  drawn_.erase(found);
}

SurfacePtr Art::Draw(const std::string& name) {
  const PictureName parts(name);
  if (parts.Kind() == "card") return DrawCard(parts.Item());
  if (parts.Kind() == "table") return DrawTable(parts.Item(), false);
  if (parts.Kind() == "icon") return DrawTable(parts.Item(), true);
  if (parts.Kind() == "avatar") {
    const std::optional<int> index = parts.Number(0, AvatarArt::kCount - 1);
    return index ? avatars_.Person(*index) : nullptr;
  }
  if (parts.Kind() == "ui") {
    // Three painters share the "ui" kind and are asked in turn, so a name known to two of them
    // goes to the earlier one.
    if (SurfacePtr control = controls_.Draw(parts.Item())) return control;
    if (SurfacePtr icon = icons_.Draw(parts.Item())) return icon;
    return menus_.Draw(parts.Item());
  }
  if (parts.Kind() == "league") {
    const std::optional<int> index = parts.Number(0, LeagueArt::kCount - 1);
    return index ? leagues_.Badge(*index) : nullptr;
  }
  if (parts.Kind() == "ad") return ads_.Draw(parts.Item());
  if (parts.Kind() == "app-icon") {
    constexpr std::string_view kMaskable = "maskable-";
    // For "maskable-512" the prefix is cut off and 512 is read; for "192" reading starts at the
    // first character. The limits passed match the sizes AppIconArt::Draw accepts.
    const bool maskable = parts.Item().substr(0, kMaskable.size()) == kMaskable;
    const std::optional<int> size =
        PictureName::ReadNumber(parts.Item().substr(maskable ? kMaskable.size() : 0), 16, AppIconArt::kLargest);
    return size ? appIcons_.Draw(*size, maskable) : nullptr;
  }
  if (parts.Kind() == "emoji") {
    const std::optional<int> index = parts.Number(0, EmojiArt::kCount - 1);
    return index ? emoji_.Emoji(*index) : nullptr;
  }
  if (parts.Kind() == "bot") {
    const std::optional<int> index = parts.Number(0, BotArt::kCount - 1);
    return index ? bots_.Robot(*index) : nullptr;
  }
  return nullptr;
}

SurfacePtr Art::DrawCard(std::string_view item) {
  if (item == "back") return cards_.Back();
  if (item.empty()) return nullptr;
  for (char letter : kSuitLetters) {
    if (item.front() != letter) continue;
    // "S14" splits into the letter S and rank 14. The letter itself is cast to Suit below, so
    // kSuitLetters must agree with that enum's values.
    const std::optional<int> rank = PictureName::ReadNumber(item.substr(1), 2, 14);
    if (!rank) return nullptr;
    return cards_.Face(static_cast<Suit>(letter), *rank);
  }
  return nullptr;
}

SurfacePtr Art::DrawTable(std::string_view item, bool icon) {
  const TableTheme* theme = TableTheme::Find(item);
  if (theme == nullptr) return nullptr;
  return icon ? tables_.Icon(*theme) : tables_.Table(*theme);
}

UiArt::Insets Art::StretchInsets(std::string_view name) {
  const PictureName parts(name);
  if (parts.Kind() != "ui") return {};
  return UiArt::StretchInsets(parts.Item());
}

// The lists and counts come from the painters themselves, so a raised kCount shows up here without
// an edit. The "app-icon" names that Draw also accepts are not included.
std::vector<std::string> Art::Names() {
  std::vector<std::string> names;
  for (char letter : kSuitLetters)
    for (int rank = 2; rank <= 14; ++rank) names.push_back(std::string("card/") + letter + std::to_string(rank));
  names.push_back("card/back");
  for (const TableTheme& theme : TableTheme::All()) {
    names.push_back("table/" + std::string(theme.name));
    names.push_back("icon/" + std::string(theme.name));
  }
  for (int i = 0; i < AvatarArt::kCount; ++i) names.push_back("avatar/" + std::to_string(i));
  for (int i = 0; i < BotArt::kCount; ++i) names.push_back("bot/" + std::to_string(i));
  for (int i = 0; i < EmojiArt::kCount; ++i) names.push_back("emoji/" + std::to_string(i));
  for (int i = 0; i < LeagueArt::kCount; ++i) names.push_back("league/" + std::to_string(i));
  for (std::string_view item : UiArt::Names()) names.push_back("ui/" + std::string(item));
  for (std::string_view item : IconArt::Names()) names.push_back("ui/" + std::string(item));
  for (std::string_view item : MenuArt::Names()) names.push_back("ui/" + std::string(item));
  names.push_back("ad/banner");
  names.push_back("ad/interstitial");
  return names;
}

}  // namespace art
