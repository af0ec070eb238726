/*
 * Pins the mapping from Qt keys to virtual-key codes and the mask built from the modifiers held.
 * Both are free functions, so the tests need no runtime and no window. The keypad modifier changes
 * the key code, as minus gives 0xBD on the main keys and 0x6D on the keypad, but adds nothing to
 * the mask.
 */
#include "runtime/keys.h"

#include <gtest/gtest.h>

namespace {

// The function keys run on without a gap, so F24 is 0x70 + 23 = 0x87. A shifted symbol gives the
// code of the key that carries it, Enter on the keypad gives the same code as Return, and a key
// without a mapping gives 0.
TEST(VirtualKeys, QtKeysMapToVirtualKeyCodes) {
    struct Case {
        int qt;
        Qt::KeyboardModifiers mods;
        int vk;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0x41},
        {Qt::Key_Z, Qt::ShiftModifier, 0x5A},
        {Qt::Key_0, Qt::NoModifier, 0x30},
        {Qt::Key_9, Qt::NoModifier, 0x39},
        {Qt::Key_7, Qt::KeypadModifier, 0x67},
        {Qt::Key_F1, Qt::NoModifier, 0x70},
        {Qt::Key_F12, Qt::NoModifier, 0x7B},
        {Qt::Key_F24, Qt::NoModifier, 0x87},
        {Qt::Key_Left, Qt::NoModifier, 0x25},
        {Qt::Key_Up, Qt::NoModifier, 0x26},
        {Qt::Key_Right, Qt::ControlModifier, 0x27},
        {Qt::Key_Down, Qt::NoModifier, 0x28},
        {Qt::Key_Delete, Qt::NoModifier, 0x2E},
        {Qt::Key_Insert, Qt::NoModifier, 0x2D},
        {Qt::Key_Home, Qt::NoModifier, 0x24},
        {Qt::Key_End, Qt::NoModifier, 0x23},
        {Qt::Key_PageUp, Qt::NoModifier, 0x21},
        {Qt::Key_PageDown, Qt::NoModifier, 0x22},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
        {Qt::Key_Tab, Qt::NoModifier, 0x09},
        {Qt::Key_Backspace, Qt::NoModifier, 0x08},
        {Qt::Key_Space, Qt::NoModifier, 0x20},
        {Qt::Key_Shift, Qt::ShiftModifier, 0x10},
        {Qt::Key_Control, Qt::ControlModifier, 0x11},
        {Qt::Key_Alt, Qt::AltModifier, 0x12},
        {Qt::Key_Minus, Qt::NoModifier, 0xBD},
        {Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},  // Shift+1 names the 1 key
        {Qt::Key_Colon, Qt::ShiftModifier, 0xBA},
        {Qt::Key_Comma, Qt::NoModifier, 0xBC},
        {Qt::Key_unknown, Qt::NoModifier, 0},
        {Qt::Key_VolumeUp, Qt::NoModifier, 0},
    };
    // The key goes into the message because the expression text the macro prints is the same for
    // each row.
    for (const Case& c : cases)
        EXPECT_EQ(rt::VirtualKeyFromQt(c.qt, c.mods), c.vk) << "Qt key 0x" << std::hex << c.qt;
}

TEST(VirtualKeys, ModifierStateAddsCtrlShiftAlt) {
    EXPECT_EQ(rt::ModifierState(Qt::NoModifier), 0);
    EXPECT_EQ(rt::ModifierState(Qt::ControlModifier), 1);
    EXPECT_EQ(rt::ModifierState(Qt::ShiftModifier), 2);
    EXPECT_EQ(rt::ModifierState(Qt::AltModifier), 4);
    // The values are bits that add up: Control 1 and Shift 2 make 3, with the keypad flag ignored.
    EXPECT_EQ(rt::ModifierState(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier), 3);
}

}  // namespace
