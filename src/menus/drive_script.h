#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// A bad script line, or a command that cannot be carried out; says which line.
class DriveError : public std::runtime_error {
public:
    DriveError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), m_line(line) {}
    int Line() const { return m_line; }

private:
    int m_line;
};

// Drives the game as a player would, one command a line ('#' starts a
// comment), so that whole flows can be tested and pictured:
//   frames N          runs N frames
//   wait SECONDS      runs frames until that much game time has passed
//   tap ID            taps the centre of the visible widget with that stable id
//   tap-text TEXT     taps the visible widget showing TEXT (in the current language)
//   tap-cell X Z      taps the board where grid cell (X, Z) is seen (the editor's taps)
//   tap-at X Y        taps a point of the screen, as fractions of its width and
//                     height from the top-left corner (the 3D scene, where no widget is)
//   slide ID VALUE    taps the visible slider with that id where VALUE lies on its track
//   key NAME          presses and releases a key (Up, Left, Tab, 1, Z, Escape, Enter...)
//   language NAME     switches the language (English, French, Japanese, Spanish, Portuguese, or a code)
//   size WxH          resizes the screen
//   screenshot FILE   writes the current picture as a PNG (the desktop game only)
//   dump FILE         writes what is on the screen as JSON (see DumpScreen)
//   plays CODES       makes plays on the open puzzle, as a player would, and
//                     returns when the last has ended: solution codes
//                     ("2,11"), or "solution" for the puzzle's own solution
//   quit              stops the script
// Taps go through the real pointer input, so a widget covered by another
// is not reached, as for a player.
class DriveScript {
public:
    struct Command {
        int line = 0;
        std::string name;
        std::string text;  // the argument as written
        int number = 0;
        float seconds = 0;
        int width = 0, height = 0;
        float x = 0, y = 0;  // fractions of the screen
    };

    // What the program running the script provides.
    struct Host {
        std::function<void()> runFrame;
        // Writes a PNG; false (with a reason in `error`) when it cannot.
        std::function<bool(const std::string& file, std::string& error)> screenshot;
        std::function<void(int width, int height)> resize;
        // Makes the plays and runs frames until they have ended; false (with
        // a reason in `error`) when they cannot all be made.
        std::function<bool(const std::string& codes, std::string& error)> plays;
    };

    // Throws DriveError for the first bad line.
    static DriveScript Parse(std::string_view text);
    static DriveScript Load(const std::string& file);

    // Runs every command; throws DriveError when one cannot be done (no such
    // widget, a file that cannot be written). Returns after `quit` or the end.
    void Run(Host& host) const;

    const std::vector<Command>& Commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

// The screen as JSON: the scene's name, the main screen context's name, the
// visible popup, and every visible widget with its id, kind, text as shown,
// rectangle (screen pixels from the top-left corner, as in a screenshot),
// whether it takes input, and its value where it has one.
std::string DumpScreen();

}  // namespace sw
