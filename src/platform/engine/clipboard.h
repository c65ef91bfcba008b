#pragma once

#include <functional>
#include <string>

namespace sw::engine {

// The system clipboard's text. A backend with a real clipboard installs how
// to read and write it; without one (headless runs, tests) the text stays
// inside the program, so copying and pasting still go together.
class Clipboard {
public:
    static std::string Text();
    static void SetText(const std::string& text);

    // Backend side. Empty functions bring back the program's own clipboard.
    static void SetBackend(std::function<std::string()> read, std::function<void(const std::string&)> write);
    // The program's own, empty clipboard again.
    static void Reset();

private:
    static inline thread_local std::function<std::string()> s_read;
    static inline thread_local std::function<void(const std::string&)> s_write;
    static inline thread_local std::string s_text;
};

}  // namespace sw::engine
