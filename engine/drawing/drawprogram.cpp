/*
 * Walks drawing programs held as raw bytes, one action of 16-bit words after another.
 * ReadDrawAction makes the bounds and code checks for one step; the skip and length walks repeat
 * it from offset 0, so they share its stopping rules. ValidateDrawProgram counts words by itself,
 * because it must see whether the last action ends exactly at the end.
 */
#include "engine/drawing/drawprogram.h"

#include <algorithm>
#include <climits>

int GetDrawActionArgCount(std::uint32_t code) {
    return DrawActionArgCount(code);
}

bool ValidateDrawProgram(const std::uint8_t* bytes, std::size_t byteLength) {
    if (!bytes || byteLength < 2 || byteLength % 2 != 0)
        return false;
    const std::size_t words = byteLength / 2;
    std::size_t walked = 0;
    while (walked < words) {
        const int count = GetDrawActionArgCount(ReadDrawWord(bytes + walked * 2));
        if (count < 0)
            return false;
        walked += static_cast<std::size_t>(count) + 1;
    }
    // An action cut off by the end overshoots: three words starting with DA_LINE walk 5, not 3,
    // and are refused.
    return walked == words;
}

bool ReadDrawAction(const std::uint8_t* program, std::size_t byteLength, std::size_t* offset,
                    DrawActionView* out) {
    if (!program || !offset)
        return false;
    // A trailing odd byte is not a word.
    const std::size_t end = byteLength & ~static_cast<std::size_t>(1);
    const std::size_t at = *offset;
    // The order matters: at < end comes first, so the unsigned subtraction cannot wrap.
    if (at % 2 != 0 || at >= end || end - at < 2)
        return false;
    const std::uint16_t code = ReadDrawWord(program + at);
    const int count = DrawActionArgCount(code);
    if (count < 0)
        return false;
    const std::size_t next = at + 2 + static_cast<std::size_t>(count) * 2;
    if (next > end)
        return false;
    if (out) {
        out->code = code;
        out->argCount = count;
        out->offset = at;
        // Slots past the count are zeroed, so a reused view keeps no words of an earlier action.
        for (int i = 0; i < DRAW_MAX_ARGS; ++i)
            out->args[i] = i < count ? ReadDrawWord(program + at + 2 + static_cast<std::size_t>(i) * 2) : 0;
    }
    *offset = next;
    return true;
}

const std::uint8_t* SkipDrawActions(const std::uint8_t* program, std::size_t byteLength, int n) {
    if (!program)
        return nullptr;
    std::size_t offset = 0;
    for (int i = 0; i < n; ++i) {
        if (!ReadDrawAction(program, byteLength, &offset, nullptr))
            return program + byteLength;
    }
    return program + offset;
}

int GetDrawProgramLength(const std::uint8_t* program, std::size_t byteLength) {
    if (!program)
        return 0;
    std::size_t offset = 0;
    DrawActionView action;
    for (;;) {
        // Taken before the read, so the closing word stays out of the length: a DA_MOVETO with its
        // two arguments, then DA_NONE, gives 6.
        const std::size_t at = offset;
        if (!ReadDrawAction(program, byteLength, &offset, &action) || action.code == DA_NONE)
            return static_cast<int>(std::min<std::size_t>(at, INT_MAX - 1));
    }
}
