#pragma once
// tpgtool play: replays a script of mouse and key input on an offscreen canvas, as a user
// would give it, and reports what the canvas's host would see.
//
// A script is UTF-8 text, one command a line; '#' starts a comment. Coordinates are client
// pixels. The commands are the rows of one table (play.cpp), so a new command is one row.
// menu, call and iface drive the canvas as the menu and the application do; the clipboard
// is the process's own during a play, so a copy can be pasted again.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tpgplay {

// One parsed line: the command's row in the table and its arguments.
struct Command {
    int row = -1;
    int line = 0;
    std::vector<long> numbers;
    int key = 0;         // Qt key code, for key names
    std::string keyText; // what the key types
    bool shift = false;
    bool ctrl = false;
    // The words after the name, for the commands that take their own (menu, call, iface);
    // a quoted text keeps its opening quote and loses its closing one.
    std::vector<std::string> words;
};

struct Script {
    std::vector<Command> commands;
    // Empty when every line was understood; else "line N: ..." for the first bad one.
    std::string error;
};

// Never throws; bad lines give the error.
Script ParseScript(const std::string& text);

// One usage line per command, for the tool's help.
std::string CommandUsage();
// The name of a command's row.
const char* CommandName(int row);

struct PlayResult {
    int exitCode = 0;            // 0 success, 2 a bad document or script line
    std::vector<std::uint8_t> document;  // the canvas's document at the end
};

// Replays script on a canvas holding document (empty: a new canvas) and prints the host's
// view of it to out (none: silent). pngPath, when given, receives the client area. An
// application object must exist.
PlayResult Play(const std::vector<std::uint8_t>& document, const Script& script, std::FILE* out,
                const char* pngPath = nullptr);

}  // namespace tpgplay
