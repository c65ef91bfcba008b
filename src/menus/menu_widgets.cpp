/*
 * Builds the shared widgets of the menus on top of the UI builder. Each builder creates or fills
 * an object, gives it a starting colour and, for most parts, a theme role through Themed that can
 * recolour it later. Localized labels set their text at once and also leave a LocalizedText with a
 * setter for the same text, so a language change reaches them without the caller. Option panels
 * lay out a popup once and then rescale it as a whole, while visibility per screen is only
 * registered with the contexts manager, which does the showing.
 */
#include "menus/menu_widgets.h"

#include <algorithm>
#include <deque>

#include "localization/localization_manager.h"
#include "localization/localized_text.h"
#include "menus/popup_prompt.h"
#include "platform/engine/display.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "ui/context_ui_group.h"
#include "ui/ui_contexts_hierarchy.h"

namespace sw::menu_widgets {

using ui::Rt;

ui::Text& KeyLabel(engine::GameObject& object, const std::string& key, float size,
                   ui::HorizontalAlign align) {
    ui::Text& text = ui::AddText(object, LocalizationManager::Text(key), size, INK, align);
    // The text may shrink to 45% of its size before it stops fitting: a label of 40 goes down to
    // 18.
    text.SetAutoSize(true, size * 0.45f, size);
    LocalizedText* localized = object.AddComponent<LocalizedText>();
    localized->m_localizationKey = key;
    localized->_applyContentColorHtmlTag = false;
    // Capturing the reference binds to the Text component itself, not to the local name, so the
    // setter still works after this function returns, for as long as the component lives.
    localized->m_setText = [&text](const std::string& t) { text.SetText(t); };
    Themed(object, ThemeUiElement::ThemeColor::Content);
    return text;
}

ui::Text& IconLabel(engine::GameObject& object, TextIcon::Icon icon, float size) {
    ui::Text& text = ui::AddText(object, TextIcon::Character(icon), size, INK);
    text.SetFamily(ui::FontFamily::Icons);
    TextIcon* textIcon = object.AddComponent<TextIcon>();
    textIcon->_icon = icon;
    textIcon->_text = &text;
    Themed(object, ThemeUiElement::ThemeColor::Content);
    return text;
}

ui::Button& KeyButton(engine::Transform& parent, const std::string& name, const std::string& id,
                      const std::string& key, TextIcon::Icon icon, bool withIcon) {
    ui::Button& button = ui::CreateButton(parent, name, id, "", BUTTON, ON_BUTTON);
    Themed(button.GetGameObject(), ThemeUiElement::ThemeColor::Button);
    // The label is taken as the button's first child, so this has to run before any other child is
    // put in front of it; the icon is added further down for that reason.
    engine::GameObject& label = button.GetTransform().GetChild(0)->GetGameObject();
    ui::Text* text = label.GetComponent<ui::Text>();
    text->SetText(LocalizationManager::Text(key));
    // The size the builder chose becomes the upper limit, so the label only ever shrinks from it,
    // down to 18.
    text->SetAutoSize(true, 18, text->FontSize());
    text->SetWrap(false);
    LocalizedText* localized = label.AddComponent<LocalizedText>();
    localized->m_localizationKey = key;
    localized->_applyContentColorHtmlTag = false;
    localized->m_setText = [text](const std::string& t) { text->SetText(t); };
    Themed(label, ThemeUiElement::ThemeColor::Content);
    // Only withIcon decides whether an icon is made; without it the icon argument has no effect
    // and the label keeps the builder's own layout.
    if (withIcon) {
        Rt(label).Stretch({0, 0}, {1, 1}, {96, 6}, {16, 6});
        engine::GameObject& mark = ui::CreateWidget(button.GetTransform(), "Icon");
        // The anchors form a strip of no width along the button's left edge. The size delta below
        // therefore gives the width outright, 80, and the height relative to the button, 16 less.
        Rt(mark).Stretch({0, 0}, {0, 1}, {0, 8}, {0, 8});
        Rt(mark).pivot = {0, 0.5f};
        Rt(mark).sizeDelta = {80, -16};
        Rt(mark).SetAnchoredPosition({18, 0});
        IconLabel(mark, icon, 60);
    }
    return button;
}

ui::Button& IconButton(engine::Transform& parent, const std::string& name, const std::string& id,
                       TextIcon::Icon icon) {
    engine::GameObject& object = ui::CreateWidget(parent, name);
    ui::AddImage(object, "Circle", BUTTON);
    Themed(object, ThemeUiElement::ThemeColor::Button);
    ui::Button* button = object.AddComponent<ui::Button>();
    button->id = id;
    engine::GameObject& mark = ui::CreateWidget(object.GetTransform(), "Icon");
    Rt(mark).Stretch({0, 0}, {1, 1}, {14, 14}, {14, 14});
    IconLabel(mark, icon, 64).SetAutoSize(true, 20, 64);
    return *button;
}

ui::Button& ArrowButton(engine::Transform& parent, const std::string& name, const std::string& id,
                        bool right) {
    engine::GameObject& object = ui::CreateWidget(parent, name);
    ui::AddImage(object, "Circle", BUTTON);
    Themed(object, ThemeUiElement::ThemeColor::Button);
    ui::Button* button = object.AddComponent<ui::Button>();
    button->id = id;
    // A text arrow: the icon font's triangle only points up.
    engine::GameObject& mark = ui::CreateWidget(object.GetTransform(), "Arrow");
    Rt(mark).Stretch({0, 0}, {1, 1}, {0, 34}, {0, 0});
    ui::AddText(mark, right ? "\xE2\x80\xBA" : "\xE2\x80\xB9", 120, INK).SetAutoSize(true, 20, 120);
    Themed(mark, ThemeUiElement::ThemeColor::Content);
    return *button;
}

ui::Dropdown& FieldDropdown(engine::GameObject& object, const std::string& id) {
    ui::AddImage(object, "Rounded", FIELD, true);
    ui::Dropdown* dropdown = object.AddComponent<ui::Dropdown>();
    dropdown->id = id;
    engine::GameObject& caption = ui::CreateWidget(object.GetTransform(), "Caption");
    // The right inset of 70 keeps the caption clear of the arrow, which is 50 wide and ends 16
    // from the edge and so takes up the last 66.
    Rt(caption).Stretch({0, 0}, {1, 1}, {24, 4}, {70, 4});
    dropdown->captionText = &ui::AddText(caption, "", 40, INK, ui::HorizontalAlign::Left);
    dropdown->captionText->SetAutoSize(true, 16, 40);
    engine::GameObject& arrow = ui::CreateWidget(object.GetTransform(), "Arrow");
    Rt(arrow).Pin({1, 0.5f}, {-16, 0}, {50, 50});
    // With the pivot on its right side, the offset of -16 is measured to the arrow's right edge
    // and not to its centre.
    Rt(arrow).pivot = {1, 0.5f};
    IconLabel(arrow, TextIcon::Icon::Triangle, 36);
    return *dropdown;
}

namespace {

// An option panel at its own size, or smaller as a whole where a wide,
// short screen has not the room: everything in it keeps its proportions.
class OptionPanelFit : public engine::ComponentT<OptionPanelFit> {
public:
    // All three fields must be set before Apply() or the first LateUpdate(): both divide by the
    // height, and Apply() also follows the two pointers unchecked.
    PopupPrompt* popup = nullptr;
    engine::GameObject* body = nullptr;
    float height = 0;

    // Compares the panel's height with the screen's height in canvas units and scales the panel
    // down if it is too tall. On a 1080 pixel screen at scale factor 1 the room is 1080 - 40 =
    // 1040, so a panel of 1180 is drawn at about 0.88. It runs every frame, so a resized window is
    // followed too.
    void LateUpdate(float /*dt*/) override {
        const ui::Canvas* canvas = GetGameObject().GetComponentInParent<ui::Canvas>(true);
        // Without a canvas, or with a factor that is not positive, pixels count as canvas units;
        // this also avoids a division by zero.
        const float scale = canvas != nullptr && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
        const float room = static_cast<float>(engine::Display::Height()) / scale - 2 * MARGIN;
        // The panel is not enlarged beyond its own size, nor shrunk below 0.3, even if it then
        // overflows.
        const float fit = std::clamp(room / height, 0.3f, 1.0f);
        // The scale is written only when it differs from the last one. As m_applied starts at 1, a
        // panel that fits leaves its transform untouched.
        if (fit != m_applied) {
            m_applied = fit;
            GetTransform().SetLocalScale(engine::Vector3(fit, fit, 1.0f));
        }
    }

    // Splits the panel into three bands by anchors: 200 units at the top for the text, 190 at the
    // bottom for the buttons and the rest for the body. At a height of 1180 the body's band is
    // 790, less its insets of 10 above and below. A height of 390 or less would leave the body
    // nothing.
    void Apply() {
        Rt(*popup->_panel).sizeDelta = {900, height};
        const float textShare = 200.0f / height, buttonShare = 190.0f / height;
        Rt(popup->_promptText->GetGameObject()).Stretch({0, 1.0f - textShare}, {1, 1}, {48, 0}, {48, 30});
        Rt(*popup->_popupContentPanel).Stretch({0, 0}, {1, buttonShare}, {40, 36}, {40, 0});
        Rt(*body).Stretch({0, buttonShare}, {1, 1.0f - textShare}, {20, 10}, {20, 10});
    }

private:
    static constexpr float MARGIN = 20.0f;
    float m_applied = 1.0f;
};

}  // namespace

engine::GameObject& OptionPanel(PopupPrompt& popup, float height) {
    engine::GameObject& body = ui::CreateWidget(popup._panel->GetTransform(), "Body");
    // The fitting component sits on the panel itself, so its scale takes the text, the body and
    // the buttons along together.
    auto* fit = popup._panel->AddComponent<OptionPanelFit>();
    fit->popup = &popup;
    fit->body = &body;
    fit->height = height;
    fit->Apply();
    return body;
}

// Adds one group with one animation to the manager. The group holds pointers to the contexts and
// to the widget's transform, so these must stay alive while the manager uses it.
void ShownIn(UIContextsManager& manager, engine::GameObject& widget, std::vector<const UIContext*> contexts,
             const std::string& name) {
    ContextUIGroup group;
    group._groupName = name;
    group._uiContexts = std::move(contexts);
    UIAnimation animation;
    animation._name = name;
    animation.m_transform = &widget.GetTransform();
    animation.m_hidingType = UIAnimation::HidingType::Scale;
    // No movement: the widget stays in its place and only its scale changes.
    animation.m_movement = engine::Vector3(0.0f);
    animation.m_duration = 0.3f;
    group._uiAnimations.push_back(animation);
    manager._contextUIGroups.push_back(std::move(group));
}

const UIContext* Context(const char* name) {
    if (const UIContext* context = UIContextsHierarchy::Shipped().Find(name))
        return context;
    engine::LogError(std::string("The screen context \"") + name + "\" is not in the context tree");
    // A deque keeps its elements where they are when it grows at the end, so pointers returned
    // earlier stay valid; a vector could move them. The list belongs to the calling thread and
    // lives until that thread ends.
    thread_local std::deque<UIContext> standIns;
    for (const UIContext& c : standIns)
        if (c.m_name == name)
            return &c;
    standIns.push_back(UIContext{name, nullptr});
    return &standIns.back();
}

}  // namespace sw::menu_widgets
