#pragma once

namespace sw {

// What the switches act on: toggle and pass-through blockers rise or sink,
// conveyor belts reverse.
class ITogglable {
public:
    virtual ~ITogglable() = default;
    // True when the object changed state.
    virtual bool Toggle() = 0;

protected:
    ITogglable() = default;
    ITogglable(const ITogglable&) = default;
    ITogglable& operator=(const ITogglable&) = default;
};

}  // namespace sw
