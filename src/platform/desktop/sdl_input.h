#pragma once

#include <cstdint>
#include <map>

#include <glm/vec2.hpp>

union SDL_Event;

namespace sw::engine::desktop {

// Turns SDL's mouse, finger, wheel, keyboard and text events into
// engine::Input's queue, in screen pixels from the bottom-left corner.
class SdlInput {
public:
    // Sizes of the window in points and of its drawable area in pixels, for
    // the conversion of positions.
    void SetWindowMetrics(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
    // True when the event was input.
    bool Translate(const SDL_Event& event);

private:
    int FingerIndex(std::int64_t fingerId, bool create);

    glm::vec2 m_pixelsPerPoint{1.0f};
    glm::ivec2 m_drawable{1, 1};
    std::map<std::int64_t, int> m_fingers;  // SDL's ids to small ones, reused once free
    bool m_leftControl = false, m_rightControl = false, m_leftShift = false, m_rightShift = false;
};

}  // namespace sw::engine::desktop
