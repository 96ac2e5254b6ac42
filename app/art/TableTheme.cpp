/*
 * Holds the fixed list of themes and looks entries up in it by name. The array is compile-time
 * data that lives as long as the program, so the span from All and the pointers from Find can be
 * kept without owning anything. Entries are filled by position in the struct's field order, with
 * six colours in a row, so two swapped colours would still compile.
 */
#include "app/art/TableTheme.h"

namespace art {
namespace {

// Each table its own hue, all dark enough for white cards to stand out.
constexpr TableTheme kThemes[] = {
    {"Default", "CALL BREAK", Rgba::Hex(0x23894f), Rgba::Hex(0x0a3a20), Rgba::Hex(0x7a4a2a), Rgba::Hex(0x3a1f0f),
     Rgba::Hex(0xf2c14e), Rgba::Hex(0x10140f), Emblem::Suits},
    {"Goa", "GOA", Rgba::Hex(0x1aa59b), Rgba::Hex(0x094a4e), Rgba::Hex(0xd8b27a), Rgba::Hex(0x8a6434),
     Rgba::Hex(0xfff1c9), Rgba::Hex(0x0b1e20), Emblem::Palm},
    {"Dubai", "DUBAI", Rgba::Hex(0xb8692e), Rgba::Hex(0x4a1f0c), Rgba::Hex(0xf0cd7a), Rgba::Hex(0x96692a),
     Rgba::Hex(0xffe3a0), Rgba::Hex(0x1c1008), Emblem::Tower},
    {"Singapore", "SINGAPORE", Rgba::Hex(0xa8367e), Rgba::Hex(0x3e0f33), Rgba::Hex(0xd9dce3), Rgba::Hex(0x7d808a),
     Rgba::Hex(0xffffff), Rgba::Hex(0x170a15), Emblem::Crescent},
    {"Shanghai", "SHANGHAI", Rgba::Hex(0xb8232d), Rgba::Hex(0x4a070d), Rgba::Hex(0x3a2a26), Rgba::Hex(0x120a09),
     Rgba::Hex(0xf5c451), Rgba::Hex(0x140607), Emblem::Pagoda},
    {"Lasvegas", "LAS VEGAS", Rgba::Hex(0x4b37a8), Rgba::Hex(0x140c3e), Rgba::Hex(0x2e2a3a), Rgba::Hex(0x0f0d16),
     Rgba::Hex(0xff5fc8), Rgba::Hex(0x08060f), Emblem::Star},
    {"Greece", "GREECE", Rgba::Hex(0x2d82c6), Rgba::Hex(0x0c3563), Rgba::Hex(0xf4f1ea), Rgba::Hex(0xb9b3a6),
     Rgba::Hex(0xffffff), Rgba::Hex(0x0a1420), Emblem::Column},
    {"Paris", "PARIS", Rgba::Hex(0x2b4a8f), Rgba::Hex(0x0b1635), Rgba::Hex(0xe9d4a8), Rgba::Hex(0x9a7c4a),
     Rgba::Hex(0xf6dfa8), Rgba::Hex(0x0a0d18), Emblem::Eiffel},
    {"KingOfWorld", "KING OF THE WORLD", Rgba::Hex(0x33302c), Rgba::Hex(0x0c0b0a), Rgba::Hex(0xf6d27a),
     Rgba::Hex(0x9a6a1c), Rgba::Hex(0xf6c94e), Rgba::Hex(0x050505), Emblem::Crown},
};

}  // namespace

// Callers see the array's own order, so Default has to stay first.
std::span<const TableTheme> TableTheme::All() { return kThemes; }

// Compares whole names, case included, in a linear walk: Goa is found, while goa or an empty name
// gives nullptr.
const TableTheme* TableTheme::Find(std::string_view name) {
  for (const TableTheme& theme : kThemes)
    if (theme.name == name) return &theme;
  return nullptr;
}

}  // namespace art
