#pragma once

#include <string_view>

namespace sw {

// A screen that shows every kind of widget of the interface toolkit, in the
// current language: buttons, a toggle, a slider, a drop-down, a text field, a
// scrolling list, images, wrapped, coloured and auto-sized texts, every icon,
// a badge, an obstacle filter and a question popup. For looking at the
// toolkit (slidewise --gallery) and for the screenshot tests.
class WidgetGallery {
public:
    static constexpr std::string_view SCENE_NAME = "Gallery";
    // Builds it in the current scene.
    static void Build();
};

}  // namespace sw
