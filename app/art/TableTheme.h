#pragma once
// The look of each table: felt, rail, trim and emblem colours, the emblem and
// the title shown on it. Names match the game's table pictures
// ("table/Goa", "icon/Goa").

#include <span>
#include <string_view>

#include "app/art/Rgba.h"

namespace art {

// The faint picture printed on a table's felt.
enum class Emblem { Suits, Palm, Tower, Crescent, Pagoda, Star, Column, Eiffel, Crown };

struct TableTheme {
  std::string_view name;   // as in the picture names
  std::string_view title;  // printed on the felt and the icon
  Rgba feltCentre;
  Rgba feltEdge;
  Rgba railLight;
  Rgba railDark;
  Rgba trim;  // inlay line, emblem and title
  Rgba room;  // what lies around the table
  Emblem emblem;

  // Every table, the default first.
  static std::span<const TableTheme> All();
  // The table of that name, or nullptr.
  static const TableTheme* Find(std::string_view name);
};

}  // namespace art
