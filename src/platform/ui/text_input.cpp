/*
 * Switches text entry on and off for the calling thread, ignoring calls that would change nothing.
 */
#include "platform/ui/text_input.h"

namespace sw::ui {

void TextInput::Start(const Rect& caret) {
    if (s_active && caret == s_caret)
        return;
    s_active = true;
    s_caret = caret;
    ++s_version;
}

void TextInput::Stop() {
    if (!s_active)
        return;
    s_active = false;
    // Otherwise the next field to start could show this leftover composition.
    s_composition.clear();
    ++s_version;
}

}  // namespace sw::ui
