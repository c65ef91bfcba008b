#pragma once

#include <string>

#include "platform/engine/game_object.h"
#include "platform/ui/rect.h"
#include "platform/ui/text_layout.h"

namespace sw::ui {

class Button;
class Canvas;
class Image;
class RectTransform;
class Text;

// The short forms every screen's builder code uses: screens are laid out in
// code, as the board's templates are, one builder function per screen.

// A canvas filling the screen, scaled against a reference resolution (a
// phone held upright by default), with the screen's event system.
Canvas& CreateCanvas(const std::string& name, int sortingOrder = 0,
                     Vector2 referenceResolution = {1080, 1920}, float matchWidthOrHeight = 0.5f);
// A child widget with its rectangle (centred, 100 x 100 until placed).
engine::GameObject& CreateWidget(engine::Transform& parent, const std::string& name);
RectTransform& Rt(engine::GameObject& object);

Image& AddImage(engine::GameObject& object, const std::string& sprite = "White", Color color = {1, 1, 1, 1},
                bool sliced = false);
Text& AddText(engine::GameObject& object, const std::string& text, float fontSize = 36,
              Color color = {0, 0, 0, 1}, HorizontalAlign align = HorizontalAlign::Center);

// A rounded button with a centred label that fills it (inset a little).
Button& CreateButton(engine::Transform& parent, const std::string& name, const std::string& id,
                     const std::string& label, Color background = {1, 1, 1, 1},
                     Color labelColor = {0, 0, 0, 1});

}  // namespace sw::ui
