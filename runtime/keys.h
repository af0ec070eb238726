#pragma once
// Key codes of the standard key-down event. Handlers compare them with the virtual-key numbers
// that stored programs and users' habits know (0x25 Left, 0x2E Delete, 'A' 0x41 ...), so Qt keys
// are translated rather than passed on.

#include <Qt>
#include <cstdint>

namespace rt {

// The virtual-key code of a Qt key, or 0 when it has none. Keys on the keypad (Qt reports them
// with KeypadModifier) give the keypad codes for digits and operators. Shifted punctuation of
// the common US layout gives its unshifted key, since a key code names a key, not a character.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The modifier state of a key-down event: 1 Ctrl, 2 Shift, 4 Alt, added together.
enum ModifierBits : int { kModCtrl = 1, kModShift = 2, kModAlt = 4 };
int ModifierState(Qt::KeyboardModifiers modifiers);

}  // namespace rt
