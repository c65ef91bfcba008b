/*
 * Sends text through the backend's functions where installed, else through s_text. Reading and
 * writing are chosen separately, so with only one function installed, paste won't return what was
 * copied.
 */
#include "platform/engine/clipboard.h"

#include <utility>

namespace sw::engine {

std::string Clipboard::Text() {
    return s_read ? s_read() : s_text;
}

void Clipboard::SetText(const std::string& text) {
    if (s_write)
        s_write(text);
    else
        s_text = text;
}

void Clipboard::SetBackend(std::function<std::string()> read, std::function<void(const std::string&)> write) {
    s_read = std::move(read);
    s_write = std::move(write);
}

void Clipboard::Reset() {
    s_read = nullptr;
    s_write = nullptr;
    s_text.clear();
}

}  // namespace sw::engine
