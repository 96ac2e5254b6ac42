#pragma once
// Where a banner sits on the screen.

namespace Common {

enum class AdPosition { Top, Bottom };

}  // namespace Common
