/*
 * Translates SDL events into calls on Input's queue, converting positions to drawable pixels with
 * the origin at the bottom left. SetWindowMetrics supplies the scale and height that Translate
 * uses, so it has to be called again whenever the window's size or pixel density changes. Fingers
 * and the left and right modifier keys are remembered between events, and losing focus resets them
 * all. Composed text goes to ui::TextInput instead of the queue until it is committed.
 */
#include "platform/desktop/sdl_input.h"

#include "platform/engine/system_notifications.h"

#include <algorithm>
#include <optional>

#include <SDL.h>

#include "platform/engine/input.h"
#include "platform/ui/text_input.h"

namespace sw::engine::desktop {

namespace {

// Movement keys by position on the keyboard (WASD stays under the left hand
// on any layout); shortcut letters by what is printed on them.
std::optional<Key> MapKey(const SDL_Keysym& key) {
    // Positions are tried first and win over the printed letter. Digits of the main row and of the
    // keypad give the same Key.
    switch (key.scancode) {
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_1:
        case SDL_SCANCODE_KP_1:
            return Key::Alpha1;
        case SDL_SCANCODE_2:
        case SDL_SCANCODE_KP_2:
            return Key::Alpha2;
        case SDL_SCANCODE_3:
        case SDL_SCANCODE_KP_3:
            return Key::Alpha3;
        case SDL_SCANCODE_4:
        case SDL_SCANCODE_KP_4:
            return Key::Alpha4;
        case SDL_SCANCODE_5:
        case SDL_SCANCODE_KP_5:
            return Key::Alpha5;
        case SDL_SCANCODE_6:
        case SDL_SCANCODE_KP_6:
            return Key::Alpha6;
        case SDL_SCANCODE_7:
        case SDL_SCANCODE_KP_7:
            return Key::Alpha7;
        case SDL_SCANCODE_8:
        case SDL_SCANCODE_KP_8:
            return Key::Alpha8;
        case SDL_SCANCODE_9:
        case SDL_SCANCODE_KP_9:
            return Key::Alpha9;
        case SDL_SCANCODE_0:
        case SDL_SCANCODE_KP_0:
            return Key::Alpha0;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_F11:
            return Key::F11;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        default:
            break;
    }
    // Reached only by positions not matched above. On a German layout the key printed Z sits where
    // a US keyboard has Y, and it gives Key::Z here.
    switch (key.sym) {
        case SDLK_z:
            return Key::Z;
        case SDLK_y:
            return Key::Y;
        case SDLK_r:
            return Key::R;
        case SDLK_t:
            return Key::T;
        case SDLK_c:
            return Key::C;
        case SDLK_v:
            return Key::V;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Both sizes are raised to at least 1, so a window reported as 0 x 0 causes no division by zero. A
// window of 800 x 600 points with 1600 x 1200 pixels gives a scale of 2 on each axis.
void SdlInput::SetWindowMetrics(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    m_drawable = glm::max(drawablePixels, glm::ivec2(1));
    m_pixelsPerPoint = glm::vec2(m_drawable) / glm::vec2(glm::max(windowPoints, glm::ivec2(1)));
}

// Returns the small index of a finger, or -1 for an unknown one when create is false. A finger
// that is already known keeps its index even when create is true.
int SdlInput::FingerIndex(std::int64_t fingerId, bool create) {
    if (const auto it = m_fingers.find(fingerId); it != m_fingers.end())
        return it->second;
    if (!create)
        return -1;
    // Takes the lowest index no finger holds: with 0 and 2 in use the new finger gets 1. The
    // search is quadratic, which is fine for a handful of fingers.
    int index = 0;
    while (
        std::any_of(m_fingers.begin(), m_fingers.end(), [index](const auto& f) { return f.second == index; }))
        ++index;
    m_fingers.emplace(fingerId, index);
    return index;
}

// The result tells whether the event was consumed, not whether something was queued: repeats,
// unmapped keys and ignored mouse buttons also return true.
bool SdlInput::Translate(const SDL_Event& event) {
    // SDL counts mouse positions in points from the top left. With a scale of 2 and a drawable
    // height of 1200, the point (100, 50) becomes (200, 1100).
    const auto mousePixels = [this](int x, int y) {
        return Vector2(static_cast<float>(x) * m_pixelsPerPoint.x,
                       static_cast<float>(m_drawable.y) - static_cast<float>(y) * m_pixelsPerPoint.y);
    };
    // SDL gives finger positions as fractions of the window, so the points scale is not needed:
    // (0.25, 0.25) on 1600 x 1200 pixels becomes (400, 900).
    const auto fingerPixels = [this](float x, float y) {
        return Vector2(x * static_cast<float>(m_drawable.x), (1.0f - y) * static_cast<float>(m_drawable.y));
    };
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // SDL can also report a touch as mouse events under this id. They are swallowed here
            // and below, as the finger events already cover the touch and it would otherwise count
            // twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return true;
            Input::QueueMouseMove(mousePixels(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID)
                return true;
            int button = -1;
            if (event.button.button == SDL_BUTTON_LEFT)
                button = 0;
            if (event.button.button == SDL_BUTTON_RIGHT)
                button = 1;
            if (event.button.button == SDL_BUTTON_MIDDLE)
                button = 2;
            if (button < 0)
                return true;
            // The position is queued ahead of the button, so a press takes effect where it
            // happened even if no motion event came before it.
            Input::QueueMouseMove(mousePixels(event.button.x, event.button.y));
            Input::QueueMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                return true;
            // A flipped direction means the system has inverted the values ("natural" scrolling);
            // multiplying by -1 undoes that on both axes.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::QueueScroll(Vector2(event.wheel.preciseX, event.wheel.preciseY) * flip);
            return true;
        }
        case SDL_FINGERDOWN:
            Input::QueueTouchDown(FingerIndex(event.tfinger.fingerId, true),
                                  fingerPixels(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERMOTION: {
            // A finger without an entry, such as one forgotten when focus was lost, gives -1 and
            // its movement is dropped.
            const int index = FingerIndex(event.tfinger.fingerId, false);
            if (index >= 0)
                Input::QueueTouchMove(index, fingerPixels(event.tfinger.x, event.tfinger.y));
            return true;
        }
        case SDL_FINGERUP: {
            const int index = FingerIndex(event.tfinger.fingerId, false);
            if (index >= 0)
                Input::QueueTouchUp(index, fingerPixels(event.tfinger.x, event.tfinger.y));
            // Erased only after the index has been used above; from here on the index is free for
            // the next finger.
            m_fingers.erase(event.tfinger.fingerId);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            // Held keys make SDL repeat the key-down event; only the first one is passed on.
            if (down && event.key.repeat != 0)
                return true;
            const SDL_Scancode code = event.key.keysym.scancode;
            // Left and right are tracked apart because they share one Key: with both held,
            // releasing the left one still queues Control as down, and only the second release
            // queues it as up.
            if (code == SDL_SCANCODE_LCTRL || code == SDL_SCANCODE_RCTRL) {
                (code == SDL_SCANCODE_LCTRL ? m_leftControl : m_rightControl) = down;
                Input::QueueKey(Key::Control, m_leftControl || m_rightControl);
                return true;
            }
            if (code == SDL_SCANCODE_LSHIFT || code == SDL_SCANCODE_RSHIFT) {
                (code == SDL_SCANCODE_LSHIFT ? m_leftShift : m_rightShift) = down;
                Input::QueueKey(Key::Shift, m_leftShift || m_rightShift);
                return true;
            }
            if (const auto key = MapKey(event.key.keysym))
                Input::QueueKey(*key, down);
            return true;
        }
        case SDL_TEXTINPUT:
            // Committed text replaces what was being composed, so the composition is cleared
            // before the text is queued.
            ui::TextInput::SetComposition({});
            Input::QueueText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            // An input method's text being composed, shown by the field at its caret.
            ui::TextInput::SetComposition(event.edit.text);
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                SystemNotifications::SetAppHasFocus(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                SystemNotifications::SetAppHasFocus(false);
                // Keys released in another window never reach us.
                m_leftControl = m_rightControl = m_leftShift = m_rightShift = false;
                // Later motion or release events of these fingers find no entry and are ignored,
                // and numbering starts again from 0.
                m_fingers.clear();
                Input::QueueCancelAll();
            }
            // Window events count as not consumed even when focus was handled here, so the caller
            // can still act on them.
            return false;
        default:
            return false;
    }
}

}  // namespace sw::engine::desktop
