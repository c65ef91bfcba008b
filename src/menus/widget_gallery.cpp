/*
 * Builds a page that shows the interface toolkit's widgets, wired up so that they react to the
 * user. Build runs from top to bottom: Cell lays out the cards, Inside marks off a part of a card,
 * and Label and KeyButton bind texts to localization keys. Texts with a number in them and the
 * drop-down's options are rewritten by GalleryTexts when the language changes. The colour picker
 * has a canvas of its own, and the swatch's image is the state it shares with the page. Click and
 * confirm handlers hold pointers or references to widgets, so those widgets must live as long as
 * the handlers can run.
 */
#include "menus/widget_gallery.h"

#include <string>
#include <utility>

#include "localization/localization_manager.h"
#include "localization/localized_text.h"
#include "menus/badge.h"
#include "menus/generic_button.h"
#include "menus/obstacle_filter_button.h"
#include "menus/popup_prompt.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_builder.h"
#include "ui/text_icon.h"

namespace sw {

namespace {

using ui::Rt;

// Red, green, blue and alpha, from 0 to 1. PAPER lies behind the cards, INK is for text, ACCENT
// for what should stand out, and SOFT for tracks and fields.
constexpr engine::Color PAPER{0.95f, 0.95f, 0.97f, 1};
constexpr engine::Color CARD{1, 1, 1, 1};
constexpr engine::Color INK{0.13f, 0.14f, 0.18f, 1};
constexpr engine::Color ACCENT{0.27f, 0.45f, 0.86f, 1};
constexpr engine::Color SOFT{0.86f, 0.88f, 0.93f, 1};

// Labels follow the language: each is a LocalizedText bound to its text widget.
ui::Text& Label(engine::GameObject& object, const char* key, float size, engine::Color color,
                ui::HorizontalAlign align = ui::HorizontalAlign::Left) {
    // The text is filled in at once, so it does not depend on when the LocalizedText first
    // refreshes.
    ui::Text& text = ui::AddText(object, LocalizationManager::Text(key), size, color, align);
    LocalizedText* localized = object.AddComponent<LocalizedText>();
    localized->m_localizationKey = key;
    localized->_applyContentColorHtmlTag = false;
    // The setter may hold the widget by reference because both components sit on the same object.
    localized->m_setText = [&text](const std::string& t) { text.SetText(t); };
    return text;
}

// A cell of the gallery's grid of 2 columns x 7 rows, filling the canvas.
engine::GameObject& Cell(engine::Transform& root, const std::string& name, int column, int row,
                         int columns = 1) {
    engine::GameObject& cell = ui::CreateWidget(root, name);
    // Rows count from the top while anchors grow upwards, hence the subtraction from 1. Column 1,
    // row 1 gives x from 0.5 to 1 and y from about 0.714 to 0.857; column 0 with two columns spans
    // the full width. Rows 0 to 6 fit on the canvas.
    const float w = 0.5f, h = 1.0f / 7.0f;
    Rt(cell).Stretch({w * column, 1.0f - h * (row + 1)}, {w * (column + columns), 1.0f - h * row}, {14, 10},
                     {14, 10});
    ui::AddImage(cell, "Rounded", CARD, true);
    return cell;
}

engine::GameObject& Inside(engine::GameObject& cell, const std::string& name, engine::Vector2 min,
                           engine::Vector2 max) {
    // The corners are fractions of the card with y pointing up, so {0, 0.5} to {1, 1} is its upper
    // half. The inset of 18 by 12 keeps neighbouring parts from touching.
    engine::GameObject& o = ui::CreateWidget(cell.GetTransform(), name);
    Rt(o).Stretch(min, max, {18, 12}, {18, 12});
    return o;
}

// A button whose label is a key.
ui::Button& KeyButton(engine::GameObject& parent, const char* name, const char* id, const char* key,
                      engine::Color color) {
    ui::Button& button = ui::CreateButton(parent.GetTransform(), name, id, "", color, {1, 1, 1, 1});
    // Relies on CreateButton making the label as the button's first child, with a Text on it. The
    // button is created with an empty label, which is filled from the key below.
    engine::GameObject& label = button.GetTransform().GetChild(0)->GetGameObject();
    ui::Text* text = label.GetComponent<ui::Text>();
    LocalizedText* localized = label.AddComponent<LocalizedText>();
    localized->m_localizationKey = key;
    localized->_applyContentColorHtmlTag = false;
    localized->m_setText = [text](const std::string& t) { text->SetText(t); };
    text->SetText(LocalizationManager::Text(key));
    return button;
}

// The gallery's texts that carry variables or lists, written again when the
// language changes.
class GalleryTexts : public engine::ComponentT<GalleryTexts> {
public:
    ui::Dropdown* dropdown = nullptr;
    std::vector<ui::Text*> items;

    // Subscribing here and unsubscribing in OnDisable keeps a disabled page from being called. The
    // refresh on enabling catches up with a language change missed in between.
    void OnEnable() override {
        _subscription = LocalizationManager::OnLanguageChanged.Subscribe([this] { Refresh(); });
        Refresh();
    }
    void OnDisable() override { LocalizationManager::OnLanguageChanged.Unsubscribe(_subscription); }
    void Refresh() {
        // Build fills in the drop-down and the items only after adding this component, so Refresh
        // has to cope with a null drop-down and an empty list.
        if (dropdown != nullptr)
            dropdown->options = {LocalizationManager::Text("Gallery/Latest"),
                                 LocalizationManager::Text("Gallery/Most liked"),
                                 LocalizationManager::Text("Gallery/Shortest")};
        // The number comes from the position, counted from one: items[0] shows 1. The list must
        // therefore stay in the order in which the items are displayed.
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i]->SetText(LocalizationManager::Text("Gallery/List item", {std::to_string(i + 1)}));
    }

private:
    engine::SubscriptionId _subscription = 0;
};

// The colour picker on a dimmed layer of its own, hidden until asked for;
// its texts follow the language.
ui::ColorPicker& BuildGalleryPicker() {
    // Created with 5 where the gallery's own canvas takes 0, which puts the picker in front of the
    // page.
    ui::Canvas& canvas = ui::CreateCanvas("GalleryPicker", 5);
    engine::GameObject& dim = ui::CreateWidget(canvas.GetTransform(), "Dim");
    Rt(dim).Stretch();
    ui::AddImage(dim, "White", {0, 0, 0, 0.45f});
    ui::ColorPickerStyle style;
    style.ink = INK;
    style.field = SOFT;
    style.accent = ACCENT;
    ui::ColorPicker& picker = ui::BuildColorPicker(
        dim.GetTransform(), "WidgetGallery/Picker",
        {LocalizationManager::Text("Picker/Confirm"), LocalizationManager::Text("Picker/Cancel"),
         LocalizationManager::Text("Picker/Not a colour")},
        style);
    // BuildColorPicker was given plain strings in the present language, so the two labels are
    // bound to their keys afterwards. The paths are relative to the picker and must match the
    // names it gives its children. Spelling out the first pair lets the type of the list be
    // deduced.
    for (const auto& [child, key] :
         {std::pair{"Confirm/Label", "Picker/Confirm"}, {"Cancel/Label", "Picker/Cancel"}}) {
        engine::GameObject& label = picker.GetTransform().Find(child)->GetGameObject();
        ui::Text* text = label.GetComponent<ui::Text>();
        LocalizedText* localized = label.AddComponent<LocalizedText>();
        localized->m_localizationKey = key;
        localized->_applyContentColorHtmlTag = false;
        localized->m_setText = [text](const std::string& t) { text->SetText(t); };
    }
    // This message is a member of the picker and not a text widget, so the setter writes the
    // member and the LocalizedText sits on the picker's own object.
    LocalizedText* message = picker.GetGameObject().AddComponent<LocalizedText>();
    message->m_localizationKey = "Picker/Not a colour";
    message->_applyContentColorHtmlTag = false;
    message->m_setText = [&picker](const std::string& t) { picker.invalidHexMessage = t; };
    // The whole dimmed layer is switched off, not the picker alone. Opening and closing therefore
    // act on the picker's parent, as the handlers in Build do.
    dim.SetActive(false);
    return picker;
}

}  // namespace

void WidgetGallery::Build() {
    ui::Canvas& canvas = ui::CreateCanvas("Gallery", 0);
    engine::Transform& root = canvas.GetTransform();
    engine::GameObject& background = ui::CreateWidget(root, "Background");
    Rt(background).Stretch();
    ui::AddImage(background, "White", PAPER);
    // The cards hang from the background and not from the canvas, so they are drawn on top of it
    // and go with it.
    engine::Transform& page = background.GetTransform();

    // Title and a wrapped paragraph.
    engine::GameObject& intro = Cell(page, "Intro", 0, 0, 2);
    // Automatic sizing lets a long translation shrink from 56 down to 24 before it runs out of
    // room.
    Label(Inside(intro, "Title", {0, 0.55f}, {1, 1}), "Gallery/Title", 56, INK).SetAutoSize(true, 24, 56);
    ui::Text& paragraph = Label(Inside(intro, "Paragraph", {0, 0}, {1, 0.55f}), "Gallery/Paragraph", 30, INK);
    paragraph.SetAutoSize(true, 16, 30);

    // Buttons: one that works, one switched off, one that pulses.
    engine::GameObject& buttons = Cell(page, "Buttons", 0, 1);
    ui::Button& press = KeyButton(Inside(buttons, "Row", {0, 0.5f}, {1, 1}), "Press",
                                  "WidgetGallery/PressButton", "Gallery/Button", ACCENT);
    // The two buttons sit in separate objects, Row and Row2, that cover the same upper half. They
    // share it by width, 0 to 0.48 and 0.52 to 1, which leaves a gap in the middle.
    Rt(press.GetGameObject()).Stretch({0, 0}, {0.48f, 1});
    GenericButton* pulse = press.GetGameObject().AddComponent<GenericButton>();
    pulse->_background = press.GetGameObject().GetComponent<ui::Image>();
    // The pulse is not triggered by adding the component; the click has to be passed on to it.
    press.onClick.Subscribe([pulse] { pulse->OnClick(); });
    ui::Button& off = KeyButton(Inside(buttons, "Row2", {0, 0.5f}, {1, 1}), "Off",
                                "WidgetGallery/DisabledButton", "Gallery/Disabled", ACCENT);
    Rt(off.GetGameObject()).Stretch({0.52f, 0}, {1, 1});
    off.SetInteractable(false);
    // A badge on the first button's corner.
    engine::GameObject& badge = ui::CreateWidget(press.GetTransform(), "Badge");
    // Anchored to the button's upper right corner, moved 6 left and 6 down, and 54 square. As a
    // child of the button it moves along with it.
    Rt(badge).Pin({1, 1}, {-6, -6}, {54, 54});
    ui::AddImage(badge, "Circle", {0.86f, 0.2f, 0.2f, 1});
    engine::GameObject& count = ui::CreateWidget(badge.GetTransform(), "Count");
    Rt(count).Stretch();
    Badge* b = badge.AddComponent<Badge>();
    // The text must be assigned before SetCount, so that the count has somewhere to appear.
    b->_countText = &ui::AddText(count, "", 30, {1, 1, 1, 1});
    b->SetCount(3);
    // The toggle.
    engine::GameObject& toggleRow = Inside(buttons, "ToggleRow", {0, 0}, {1, 0.5f});
    engine::GameObject& box = ui::CreateWidget(toggleRow.GetTransform(), "Toggle");
    Rt(box).Pin({0, 0.5f}, {0, 0}, {64, 64});
    ui::AddImage(box, "Rounded", SOFT, true).SetBorderScale(0.5f);
    ui::Toggle* toggle = box.AddComponent<ui::Toggle>();
    toggle->id = "WidgetGallery/SoundToggle";
    engine::GameObject& check = ui::CreateWidget(box.GetTransform(), "Check");
    Rt(check).Stretch({0, 0}, {1, 1}, {4, 4}, {4, 4});
    // The check mark is a character of the icon font, which is why the toggle's graphic below is a
    // Text and not an Image.
    ui::AddText(check, TextIcon::Character(TextIcon::Icon::Check), 50, ACCENT)
        .SetFamily(ui::FontFamily::Icons);
    toggle->graphic = check.GetComponent<ui::Text>();
    // Comes after the graphic is assigned, so that the switched-on state has a mark to show.
    toggle->SetIsOn(true);
    engine::GameObject& toggleLabel = ui::CreateWidget(toggleRow.GetTransform(), "Label");
    // The label begins 84 from the left, clear of the box, which is 64 wide.
    Rt(toggleLabel).Stretch({0, 0}, {1, 1}, {84, 0}, {0, 0});
    Label(toggleLabel, "Gallery/Toggle", 32, INK).SetAutoSize(true, 16, 32);

    // The slider and the progress bar.
    engine::GameObject& sliders = Cell(page, "Sliders", 1, 1);
    Label(Inside(sliders, "Label", {0, 0.66f}, {1, 1}), "Gallery/Slider", 30, INK).SetAutoSize(true, 16, 30);
    engine::GameObject& track = Inside(sliders, "Slider", {0, 0.4f}, {1, 0.62f});
    ui::AddImage(track, "Pill", SOFT, true).SetBorderScale(0.4f);
    ui::Slider* slider = track.AddComponent<ui::Slider>();
    slider->id = "WidgetGallery/MusicSlider";
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    engine::GameObject& fill = ui::CreateWidget(track.GetTransform(), "Fill");
    Rt(fill).Stretch();
    // Fill and handle are laid out at 0.7 of the track, which agrees with the value set below: 7
    // out of 10.
    Rt(fill).anchorMax = {0.7f, 1};
    ui::AddImage(fill, "Pill", ACCENT, true).SetBorderScale(0.4f);
    slider->fillRect = &Rt(fill);
    engine::GameObject& handle = ui::CreateWidget(track.GetTransform(), "Handle");
    Rt(handle).Stretch({0.7f, 0}, {0.7f, 1});
    // Both horizontal anchors are at 0.7, so the width is simply 50. Vertically the anchors span
    // the track, so 16 is added to its height and the handle stands out above and below.
    Rt(handle).sizeDelta = {50, 16};
    ui::AddImage(handle, "Circle", {1, 1, 1, 1});
    slider->handleRect = &Rt(handle);
    // Set last, once the range and both rects are known to the slider.
    slider->SetValue(7);
    engine::GameObject& progress = Inside(sliders, "Stars", {0, 0}, {1, 0.3f});
    ui::AddImage(progress, "White", SOFT);
    engine::GameObject& bar = ui::CreateWidget(progress.GetTransform(), "Bar");
    Rt(bar).Stretch();
    ui::Image& filled = ui::AddImage(bar, "White", {0.95f, 0.72f, 0.15f, 1});
    // The progress bar has no Slider and takes no input; its length is the fill amount alone, here
    // 45 percent of the width.
    filled.SetType(ui::Image::Type::Filled);
    filled.SetFillAmount(0.45f);

    // The drop-down and the text field.
    engine::GameObject& inputs = Cell(page, "Inputs", 0, 2, 2);
    engine::GameObject& order = Inside(inputs, "Order", {0, 0.1f}, {0.45f, 0.9f});
    ui::AddImage(order, "Rounded", SOFT, true);
    ui::Dropdown* dropdown = order.AddComponent<ui::Dropdown>();
    dropdown->id = "WidgetGallery/OrderDropdown";
    // The same three keys in the same order as in GalleryTexts::Refresh, which replaces them on a
    // language change. An option added here must be added there too.
    dropdown->options = {LocalizationManager::Text("Gallery/Latest"),
                         LocalizationManager::Text("Gallery/Most liked"),
                         LocalizationManager::Text("Gallery/Shortest")};
    engine::GameObject& caption = ui::CreateWidget(order.GetTransform(), "Caption");
    // The right inset of 70 keeps the caption off the arrow, which takes up the space from 16 to
    // 66 from that edge.
    Rt(caption).Stretch({0, 0}, {1, 1}, {24, 4}, {70, 4});
    dropdown->captionText = &ui::AddText(caption, "", 34, INK, ui::HorizontalAlign::Left);
    dropdown->captionText->SetAutoSize(true, 16, 34);
    engine::GameObject& arrow = ui::CreateWidget(order.GetTransform(), "Arrow");
    Rt(arrow).Pin({1, 0.5f}, {-16, 0}, {50, 50});
    // With the pivot on the right side, the offset of -16 is measured from the arrow's right edge
    // and not from its middle.
    Rt(arrow).pivot = {1, 0.5f};
    ui::AddText(arrow, TextIcon::Character(TextIcon::Icon::Order), 44, INK).SetFamily(ui::FontFamily::Icons);

    engine::GameObject& field = Inside(inputs, "Name", {0.5f, 0.1f}, {1, 0.9f});
    ui::AddImage(field, "Rounded", SOFT, true);
    ui::InputField* input = field.AddComponent<ui::InputField>();
    input->id = "WidgetGallery/NameField";
    input->characterLimit = 16;
    engine::GameObject& typed = ui::CreateWidget(field.GetTransform(), "Text");
    Rt(typed).Stretch({0, 0}, {1, 1}, {24, 4}, {24, 4});
    input->textComponent = &ui::AddText(typed, "", 34, INK, ui::HorizontalAlign::Left);
    engine::GameObject& hint = ui::CreateWidget(field.GetTransform(), "Placeholder");
    // The same insets as the typed text, so the placeholder stands where the typing will appear.
    Rt(hint).Stretch({0, 0}, {1, 1}, {24, 4}, {24, 4});
    input->placeholder = &Label(hint, "Gallery/Name placeholder", 34, {0.5f, 0.52f, 0.58f, 1});
    // A child of the typed text, so that its position is relative to that text and not to the
    // field.
    engine::GameObject& caret = ui::CreateWidget(typed.GetTransform(), "Caret");
    Rt(caret).sizeDelta = {4, 44};
    input->caret = &ui::AddImage(caret, "White", INK);

    // A scrolling list.
    engine::GameObject& list = Cell(page, "List", 0, 3);
    engine::GameObject& view = Inside(list, "View", {0, 0}, {1, 1});
    // The content is taller than the view, and the mask clips what lies outside it.
    view.AddComponent<ui::RectMask>();
    ui::AddImage(view, "White", {1, 1, 1, 0.01f});
    engine::GameObject& content = ui::CreateWidget(view.GetTransform(), "Content");
    // Anchored and pivoted at the top edge, so the content hangs down from the view's top. Its
    // height is 12 * 80 = 960, which has to change together with the number of items in the loop.
    Rt(content).Stretch({0, 1}, {1, 1});
    Rt(content).pivot = {0.5f, 1};
    Rt(content).sizeDelta = {0, 12 * 80.0f};
    for (int i = 0; i < 12; ++i) {
        ui::Button& item = ui::CreateButton(
            content.GetTransform(), "Item" + std::to_string(i), "WidgetGallery/ListItem" + std::to_string(i),
            LocalizationManager::Text("Gallery/List item", {std::to_string(i + 1)}), i % 2 == 0 ? SOFT : CARD,
            INK);
        Rt(item.GetGameObject()).Stretch({0, 1}, {1, 1});
        Rt(item.GetGameObject()).pivot = {0.5f, 1};
        Rt(item.GetGameObject()).sizeDelta = {0, 76};
        // Items are 76 high in steps of 80, which leaves 4 between them. Item 0 starts at the top;
        // item 11 starts 880 below it and ends at 956, inside the content's 960.
        Rt(item.GetGameObject()).SetAnchoredPosition({0, -80.0f * i});
    }
    // Texts with variables follow the language through the refresher.
    GalleryTexts* texts = page.GetGameObject().AddComponent<GalleryTexts>();
    texts->dropdown = dropdown;
    // The content has no children but the items, added in order, so a child's index is also the
    // number GalleryTexts gives it. A heading placed in the content would shift them.
    for (std::size_t i = 0; i < content.GetTransform().ChildCount(); ++i)
        texts->items.push_back(
            content.GetTransform().GetChild(i)->GetGameObject().GetComponentInChildren<ui::Text>(true));
    ui::ScrollRect* scroll = view.AddComponent<ui::ScrollRect>();
    scroll->content = &Rt(content);

    // Rich text and the obstacle filter.
    engine::GameObject& rich = Cell(page, "Rich", 1, 3);
    Label(Inside(rich, "Colours", {0, 0.4f}, {1, 1}), "Gallery/Rich", 32, INK).SetAutoSize(true, 16, 32);
    engine::GameObject& filterRow = Inside(rich, "Filter", {0, 0}, {1, 0.4f});
    engine::GameObject& filterButton = ui::CreateWidget(filterRow.GetTransform(), "Teleporters");
    Rt(filterButton).Pin({0, 0.5f}, {0, 0}, {80, 80});
    ui::Image& filterBack = ui::AddImage(filterButton, "Circle", ACCENT);
    ui::Button* filterClick = filterButton.AddComponent<ui::Button>();
    filterClick->id = "WidgetGallery/ObstacleFilter";
    engine::GameObject& filterIcon = ui::CreateWidget(filterButton.GetTransform(), "Icon");
    Rt(filterIcon).Stretch({0, 0}, {1, 1}, {10, 10}, {10, 10});
    // Left empty, since the TextIcon added below to the same object supplies the character.
    ui::AddText(filterIcon, "", 56, {1, 1, 1, 1});
    ObstacleFilterButton* filter = filterButton.AddComponent<ObstacleFilterButton>();
    // The filter is given its background and icon before its first state, and the click handler
    // comes last.
    filter->_iconBackground = &filterBack;
    filter->_textIcon = filterIcon.AddComponent<TextIcon>();
    filter->Filter = ObstacleFilterButton::FilterType::Include;
    filterClick->onClick.Subscribe([filter] { filter->ChangeFilter(); });
    engine::GameObject& filterLabel = ui::CreateWidget(filterRow.GetTransform(), "Label");
    Rt(filterLabel).Stretch({0, 0}, {1, 1}, {100, 0}, {0, 0});
    Label(filterLabel, "Gallery/Filter", 30, INK).SetAutoSize(true, 16, 30);

    // Every icon, 35 in a grid of 9 by 4.
    engine::GameObject& icons = Cell(page, "Icons", 0, 4, 2);
    for (int i = 0; i < TextIcon::ICON_COUNT; ++i) {
        engine::GameObject& cell = ui::CreateWidget(icons.GetTransform(), "Icon" + std::to_string(i));
        // Icon 10 falls in column 1, row 1: x from 1/9 to 2/9, y from 0.5 to 0.75. The grid holds
        // 36; a further icon would land in row 4, below the card's lower edge.
        const int col = i % 9, row = i / 9;
        Rt(cell).Stretch({col / 9.0f, 1.0f - (row + 1) / 4.0f}, {(col + 1) / 9.0f, 1.0f - row / 4.0f}, {4, 2},
                         {4, 2});
        // Every third icon is accented. As a row holds 9, the accents line up in columns 0, 3 and
        // 6.
        ui::AddText(cell, "", 52, i % 3 == 0 ? ACCENT : INK);
        TextIcon* icon = cell.AddComponent<TextIcon>();
        // The cast needs the icon values to run from 0 without gaps up to ICON_COUNT - 1.
        icon->_icon = static_cast<TextIcon::Icon>(i);
        icon->SetIcon(icon->_icon);
    }

    // Japanese beside the Latin text always, whatever the language: the fallback at work.
    engine::GameObject& fonts = Cell(page, "Fonts", 0, 5);
    Label(Inside(fonts, "Sample", {0, 0}, {1, 1}), "Gallery/Fonts", 40, INK).SetAutoSize(true, 16, 40);

    // A colour swatch that opens the colour picker over everything.
    engine::GameObject& colour = Cell(page, "Colour", 1, 5);
    Label(Inside(colour, "Label", {0, 0}, {0.6f, 1}), "Gallery/Colour", 34, INK).SetAutoSize(true, 16, 34);
    engine::GameObject& swatch = Inside(colour, "Swatch", {0.62f, 0}, {1, 1});
    // The image's colour is itself the chosen colour: it is read when the picker opens and written
    // on confirming, so no separate variable has to be kept in step.
    ui::Image& swatchImage = ui::AddImage(swatch, "Rounded", ACCENT, true);
    ui::Button* swatchButton = swatch.AddComponent<ui::Button>();
    swatchButton->id = "WidgetGallery/ColorButton";
    ui::ColorPicker& picker = BuildGalleryPicker();
    swatchButton->onClick.Subscribe([&picker, &swatchImage] {
        // The picker receives the swatch's present colour before its layer is shown, so a choice
        // cancelled earlier does not reappear.
        picker.SetColor(swatchImage.GetColor());
        picker.GetTransform().Parent()->GetGameObject().SetActive(true);
    });
    picker.onConfirm.Subscribe([&picker, &swatchImage](engine::Color c) {
        swatchImage.SetColor(c);
        picker.GetTransform().Parent()->GetGameObject().SetActive(false);
    });
    // Cancelling only hides the layer; the swatch keeps its colour.
    picker.onCancel.Subscribe(
        [&picker] { picker.GetTransform().Parent()->GetGameObject().SetActive(false); });

    // A question popup, shown over everything.
    PopupPrompt& popup = PopupPrompt::Build("GalleryPopup", true);
    popup.SetPromptText("Gallery/Popup");
    // With no appearing time the popup is there in full as soon as it is shown.
    popup._appearDuration = 0.0f;
    engine::GameObject& open = Cell(page, "Open", 0, 6, 2);
    ui::Button& show = KeyButton(Inside(open, "Show", {0.25f, 0.1f}, {0.75f, 0.9f}), "ShowPopup",
                                 "WidgetGallery/ShowPopupButton", "Gallery/Show popup", ACCENT);
    // Fills the marked-off part, which is the middle half of the card's width.
    Rt(show.GetGameObject()).Stretch();
    show.onClick.Subscribe([&popup] {
        popup.SetPromptText("Gallery/Popup");
        popup.Show(false);
    });
}

}  // namespace sw
