#pragma once
// Colours travel through the editor as 0x00BBGGRR words, the form every stored record uses.
// The top byte 0xFF marks "the default colour": whatever the owner of the field means by it.
// ToQColor ignores the top byte, so the default marker converts to black; callers that give
// the default a meaning must test for kClrDefault first.

#include "platform/gditypes.h"

namespace plat {

using ColorRef = Colour;

inline constexpr ColorRef kClrDefault = 0xFF000000u;

}  // namespace plat
