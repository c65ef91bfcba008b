/*
 * Keeps one chosen index into a list of strings and, while open, a separate canvas with a backdrop
 * and one button per option. Show builds that canvas from the current options and Hide destroys
 * it; a null list pointer is what marks the dropdown as closed. Option buttons go through
 * SetValue, then Hide, while the caption is refreshed from the value every LateUpdate. Options are
 * read when the list is built, so changes made while it is open appear at the next opening.
 */
#include "platform/ui/dropdown.h"

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace sw::ui {

namespace {
constexpr int LIST_SORTING_ORDER = 200;
}

void Dropdown::SetValue(int index, bool notify) {
    // An empty list forces 0, since the clamp needs an upper bound of at least 0. With three
    // options, 7 becomes 2 and -1 becomes 0.
    if (options.empty())
        index = 0;
    else
        index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == m_value)
        return;
    // Stored before the event, so a listener calling Value() reads the new choice.
    m_value = index;
    if (notify)
        onValueChanged.Invoke(index);
}

std::string Dropdown::DisplayText() const {
    return m_value >= 0 && m_value < static_cast<int>(options.size())
               ? options[static_cast<std::size_t>(m_value)]
               : std::string();
}

std::string Dropdown::ValueJson() const {
    return nlohmann::json{{"index", m_value}, {"text", DisplayText()}, {"expanded", IsExpanded()}}.dump();
}

void Dropdown::Show() {
    if (m_list != nullptr || !IsInteractableInHierarchy() || options.empty())
        return;
    const RectTransform* own = GetGameObject().GetComponent<RectTransform>();
    if (own == nullptr)
        return;
    Canvas& canvas = CreateCanvas(GetGameObject().Name() + "List", LIST_SORTING_ORDER);
    m_list = &canvas.GetGameObject();
    // Placed in the list canvas's own units, whatever the dropdown's canvas scales by.
    canvas.Layout();
    const float scale = canvas.ScaleFactor();
    // A backdrop over the whole screen: a tap beside the list closes it.
    engine::GameObject& backdrop = CreateWidget(canvas.GetTransform(), "Outside");
    Rt(backdrop).Stretch();
    AddImage(backdrop, "White", {0, 0, 0, 0.15f});
    Button* outside = backdrop.AddComponent<Button>();
    outside->id = id + "/Outside";
    outside->onClick.Subscribe([this] { Hide(); });
    // The options under the dropdown's own rectangle, as wide as it.
    const Rect screen = own->ScreenRect();
    // Screen pixels become canvas units: 80 pixels at scale 2 make rows of 40, and four options a
    // panel of 160.
    const float rowHeight = screen.height / scale;
    engine::GameObject& panel = CreateWidget(canvas.GetTransform(), "Options");
    RectTransform& p = Rt(panel);
    p.anchorMin = p.anchorMax = {0, 0};
    p.pivot = {0, 1};
    p.sizeDelta = {screen.width / scale, rowHeight * static_cast<float>(options.size())};
    p.SetAnchoredPosition({screen.x / scale, screen.y / scale});
    AddImage(panel, "Rounded", {1, 1, 1, 1}, true);
    const Color ink = captionText != nullptr ? captionText->GetColor() : Color{0, 0, 0, 1};
    for (std::size_t i = 0; i < options.size(); ++i) {
        Button& option = CreateButton(
            panel.GetTransform(), "Option" + std::to_string(i), id + "/Option" + std::to_string(i),
            options[i], static_cast<int>(i) == m_value ? Color{0.85f, 0.9f, 1, 1} : Color{1, 1, 1, 1}, ink);
        const float n = static_cast<float>(options.size());
        // Anchors count from the bottom, so the index is turned round: of four options, option 0
        // spans 0.75 to 1.
        Rt(option.GetGameObject())
            .Stretch({0, 1.0f - static_cast<float>(i + 1) / n}, {1, 1.0f - static_cast<float>(i) / n}, {6, 3},
                     {6, 3});
        const int index = static_cast<int>(i);
        option.onClick.Subscribe([this, index] {
            SetValue(index);
            Hide();
        });
    }
}

void Dropdown::Hide() {
    if (m_list == nullptr)
        return;
    engine::Destroy(m_list);
    m_list = nullptr;
}

void Dropdown::OnDisable() {
    // The list's callbacks hold this dropdown, so it must not stay open without it.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::LateUpdate(float dt) {
    Selectable::LateUpdate(dt);
    if (captionText != nullptr)
        captionText->SetText(DisplayText());
}

}  // namespace sw::ui
