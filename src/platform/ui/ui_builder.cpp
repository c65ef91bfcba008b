/*
 * Builds interface objects in code by creating a game object and adding its components in turn.
 * CreateCanvas makes a root and also calls EventSystem::Ensure; CreateWidget makes a child with a
 * RectTransform, to which AddImage and AddText attach what it shows; CreateButton puts these
 * together. The helpers return references to the new parts, so callers can go on setting them up.
 */
#include "platform/ui/ui_builder.h"

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sw::ui {

Canvas& CreateCanvas(const std::string& name, int sortingOrder, Vector2 referenceResolution, float match) {
    EventSystem::Ensure();
    engine::GameObject* object = engine::CreateGameObject(name);
    object->AddComponent<RectTransform>();
    CanvasScaler* scaler = object->AddComponent<CanvasScaler>();
    scaler->referenceResolution = referenceResolution;
    scaler->matchWidthOrHeight = match;
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return *canvas;
}

engine::GameObject& CreateWidget(engine::Transform& parent, const std::string& name) {
    engine::GameObject* object = engine::CreateGameObject(name, &parent);
    object->AddComponent<RectTransform>();
    return *object;
}

// Adds the RectTransform when the object lacks one, so a plain game object can be passed too.
RectTransform& Rt(engine::GameObject& object) {
    RectTransform* rt = object.GetComponent<RectTransform>();
    return rt != nullptr ? *rt : *object.AddComponent<RectTransform>();
}

Image& AddImage(engine::GameObject& object, const std::string& sprite, Color color, bool sliced) {
    Image* image = object.AddComponent<Image>(sprite, sliced ? Image::Type::Sliced : Image::Type::Simple);
    image->SetColor(color);
    return *image;
}

Text& AddText(engine::GameObject& object, const std::string& text, float fontSize, Color color,
              HorizontalAlign align) {
    Text* t = object.AddComponent<Text>(text, fontSize);
    t->SetColor(color);
    t->SetAlignment(align, VerticalAlign::Middle);
    return *t;
}

Button& CreateButton(engine::Transform& parent, const std::string& name, const std::string& id,
                     const std::string& label, Color background, Color labelColor) {
    engine::GameObject& object = CreateWidget(parent, name);
    AddImage(object, "Rounded", background, true);
    Button* button = object.AddComponent<Button>();
    button->id = id;
    // The label is a child object, which gives it a rectangle of its own within the button's.
    engine::GameObject& labelObject = CreateWidget(object.GetTransform(), "Label");
    Rt(labelObject).Stretch({0, 0}, {1, 1}, {12, 6}, {12, 6});
    Text& text = AddText(labelObject, label, 36, labelColor);
    // The label now takes the largest size from 16 to 40 at which it fits; the 36 above is not
    // read while auto-size is on.
    text.SetAutoSize(true, 16, 40);
    return *button;
}

}  // namespace sw::ui
