#pragma once
// The themes a table can have.

namespace Common {

enum class GameProfileType {
  Default = 0,
  Goa = 1,
  Dubai = 2,
  Singapore = 3,
  Shanghai = 4,
  Lasvegas = 5,
  Greece = 6,
  Paris = 7,
  KingOfWorld = 8,
};

}  // namespace Common
