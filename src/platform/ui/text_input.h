#pragma once

#include <string>

#include "platform/ui/rect.h"

namespace sw::ui {

// The platform's text entry as a text field needs it: the field asks for
// text input while it is edited (the desktop turns on SDL's text input, a
// phone would show its keyboard) and says where its caret is so that an
// input method places its candidate window there; the backend reports the
// input method's composition (text being composed, not yet typed), which
// the field shows at its caret. Typed text itself arrives as
// engine::Input::InputString.
class TextInput {
public:
    // Field side.
    static void Start(const Rect& caretScreenRect);
    static void Stop();
    static bool Active() { return s_active; }
    static const Rect& CaretRect() { return s_caret; }
    static const std::string& Composition() { return s_composition; }

    // Backend side: the composition as it now stands ("" once committed or cancelled).
    static void SetComposition(std::string text) { s_composition = std::move(text); }
    // Moves on with every Start, Stop and caret move, so the backend applies only changes.
    static unsigned Version() { return s_version; }

private:
    static inline thread_local bool s_active = false;
    static inline thread_local Rect s_caret{};
    static inline thread_local std::string s_composition;
    static inline thread_local unsigned s_version = 0;
};

}  // namespace sw::ui
