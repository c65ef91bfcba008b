/*
 * Builds the widgets of the theme selection screen and wires them up, leaving the behaviour to
 * ThemeSelectionManager and to the ThemePreviewUI on each card. Register hands the scene manager a
 * callback that runs BuildThemeSelection, which creates the model scene, the preview generator and
 * an inactive manager object, then stores pointers to the widgets in the manager's fields as they
 * are made. Local helpers make the pooled cards and the template rows. Clicks travel back through
 * lambdas that hold raw pointers to the manager or the card. The manager object is activated last,
 * once its fields are filled.
 */
#include <cmath>
#include <string>

#include "data/scene_loader.h"
#include "localization/localization_manager.h"
#include "menus/menu_widgets.h"
#include "menus/popup_prompt.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "theme_browser/generate_theme_preview.h"
#include "theme_browser/online_theme_info_ui.h"
#include "theme_browser/online_theme_search_ui.h"
#include "theme_browser/theme_model_scene.h"
#include "theme_browser/theme_preview_ui.h"
#include "theme_browser/theme_screens.h"
#include "theme_browser/theme_selection_manager.h"
#include "theme_browser/theme_template_button.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

namespace {

using ThemeColor = ThemeUiElement::ThemeColor;
using ui::Rt;

constexpr float CARD_WIDTH = 270;
// The picture, the online info strip and the menu all take their bottom offset from this height,
// so changing it moves them together with the title.
constexpr float TITLE_HEIGHT = 70;
constexpr float MENU_BUTTON = 110;
// Sets both the spacing of the template rows and the height of the prompt around them, and is also
// handed to the manager.
constexpr float TEMPLATE_BUTTON_HEIGHT = 120;

// One card of the pool, number `index`; built inactive (the browser shows it
// when it gives it a theme).
ThemePreviewUI& BuildCard(engine::Transform& strip, int index) {
    // The number goes into the widget name and the id of the tap button, such as Card3 and
    // ThemeSelection/Card3. The menu button and its three actions have ids without it, the same on
    // each card.
    const std::string n = std::to_string(index);
    engine::GameObject& card = ui::CreateWidget(strip, "Card" + n);
    // Switched off before any component is added, so the card is not active while the fields of
    // its preview are still null.
    card.SetActive(false);
    // Both anchors stand at half the parent's width, so the card keeps its 270 units whatever the
    // strip's width, while its height follows the strip's less 20.
    Rt(card).anchorMin = {0.5f, 0};
    Rt(card).anchorMax = {0.5f, 1};
    Rt(card).sizeDelta = {CARD_WIDTH, -20};
    auto* preview = card.AddComponent<ThemePreviewUI>();
    auto* contexts = card.AddComponent<UIContextsManager>();
    // Each card has its own contexts manager, separate from the screen's. The menu button and the
    // menu below are bound to this one, so opening the menu of one card is a matter for that
    // card's contexts alone.
    contexts->_isMain = false;
    preview->_contexts = contexts;
    preview->_menuAvailable = menu_widgets::Context("Theme Card - Menu Available");
    preview->_menuOpen = menu_widgets::Context("Theme Card - Menu Open");

    // The whole card is the tap that selects it (or opens its menu).
    engine::GameObject& face = ui::CreateWidget(card.GetTransform(), "Face");
    Rt(face).Stretch();
    ui::AddImage(face, "Rounded", {0, 0, 0, 0.25f}, true);
    preview->_cardButton = face.AddComponent<ui::Button>();
    preview->_cardButton->id = "ThemeSelection/Card" + n;
    // The lambda keeps a raw pointer, which holds because the preview sits on the card that is the
    // parent of this button.
    preview->_cardButton->onClick.Subscribe([preview] { preview->RequestFocus(); });

    engine::GameObject& gradient = ui::CreateWidget(face.GetTransform(), "Gradient");
    Rt(gradient).Stretch({0, 0}, {1, 1}, {6, 6}, {6, 6});
    // Row 0 is the bottom band, since anchors count upwards: with 4 rows, row 1 would cover 0.25
    // to 0.5 of the height. The images are pushed in the same order, so an index in
    // _themeBackgroundGradient is also a position from the bottom.
    for (int row = 0; row < ThemePreviewUI::GRADIENT_COLORS_NUMBER; ++row) {
        engine::GameObject& r = ui::CreateWidget(gradient.GetTransform(), "Row" + std::to_string(row));
        const float h = 1.0f / ThemePreviewUI::GRADIENT_COLORS_NUMBER;
        // The negative top inset makes each row reach half a unit past its upper edge, so that
        // rounding leaves no gap between neighbouring bands.
        Rt(r).Stretch({0, h * row}, {1, h * (row + 1)}, {0, 0}, {0, -0.5f});
        ui::Image& image = ui::AddImage(r, "White", {1, 1, 1, 1});
        // The bands cover nearly the whole face; without this they would take the taps meant for
        // the card button beneath them.
        image.raycastTarget = false;
        preview->_themeBackgroundGradient.push_back(&image);
    }

    engine::GameObject& picture = ui::CreateWidget(face.GetTransform(), "Picture");
    Rt(picture).Stretch({0, 0}, {1, 1}, {10, TITLE_HEIGHT + 30}, {10, 10});
    auto* raw = picture.AddComponent<ui::RawImage>();
    raw->SetPreserveAspect(true);
    raw->raycastTarget = false;
    preview->_themePreviewImage = raw;

    engine::GameObject& title = ui::CreateWidget(face.GetTransform(), "TitleBackground");
    Rt(title).Stretch({0, 0}, {1, 0}, {16, 0}, {16, 0});
    // Both vertical anchors are on the bottom edge, so Stretch alone gives no height. The pivot
    // and size set after it grow the widget upwards from that edge: -32 keeps the 16 margin on
    // each side, and the title covers 22 to 92. The applied line and the info strip use the same
    // steps.
    Rt(title).pivot = {0.5f, 0};
    Rt(title).sizeDelta = {-32, TITLE_HEIGHT};
    Rt(title).SetAnchoredPosition({0, 22});
    preview->_themeTitleBackground = &ui::AddImage(title, "Rounded", {1, 1, 1, 1}, true);
    preview->_themeTitleBackground->raycastTarget = false;
    engine::GameObject& titleText = ui::CreateWidget(title.GetTransform(), "Title");
    Rt(titleText).Stretch({0, 0}, {1, 1}, {8, 4}, {8, 4});
    preview->_themeTitle = &ui::AddText(titleText, "", 40, {1, 1, 1, 1});
    preview->_themeTitle->SetAutoSize(true, 20, 40);
    preview->_themeTitle->raycastTarget = false;
    engine::GameObject& line = ui::CreateWidget(face.GetTransform(), "AppliedLine");
    Rt(line).Stretch({0, 0}, {1, 0}, {30, 0}, {30, 0});
    Rt(line).pivot = {0.5f, 0};
    Rt(line).sizeDelta = {-60, 10};
    Rt(line).SetAnchoredPosition({0, 8});
    preview->_appliedThemeLine = &ui::AddImage(line, "Rounded", {1, 1, 1, 1}, true);
    preview->_appliedThemeLine->raycastTarget = false;
    // Scaled to nothing across its width, so the line cannot be seen until its horizontal scale is
    // raised.
    line.GetTransform().SetLocalScale({0, 1, 1});

    // Who made it and its likes, over the title (published themes, signed in).
    engine::GameObject& info = ui::CreateWidget(face.GetTransform(), "OnlineInfo");
    Rt(info).Stretch({0, 0}, {1, 0}, {16, 0}, {16, 0});
    Rt(info).pivot = {0.5f, 0};
    Rt(info).sizeDelta = {-32, 56};
    // The strip starts at 70 + 28 = 98, which leaves 6 units above the title's top edge at 92, and
    // with its height of 56 it ends at 154.
    Rt(info).SetAnchoredPosition({0, TITLE_HEIGHT + 28});
    ui::AddImage(info, "Rounded", menu_widgets::PANEL, true).raycastTarget = false;
    Themed(info, ThemeColor::Background, true, 0.9f);
    auto* infoUi = info.AddComponent<OnlineThemeInfoUI>();
    engine::GameObject& creator = ui::CreateWidget(info.GetTransform(), "Creator");
    // The strip is shared out by width: the creator's name gets 62%, the heart 16% and the count
    // the last 22%. The right edge of one part is the left edge of the next, so these fractions
    // have to change in pairs.
    Rt(creator).Stretch({0, 0}, {0.62f, 1}, {8, 2}, {0, 2});
    infoUi->_creatorName = &ui::AddText(creator, "-", 30, menu_widgets::INK, ui::HorizontalAlign::Left);
    infoUi->_creatorName->SetAutoSize(true, 16, 30);
    Themed(creator, ThemeColor::Content);
    engine::GameObject& heart = ui::CreateWidget(info.GetTransform(), "LikesIcon");
    Rt(heart).Stretch({0.62f, 0}, {0.78f, 1}, {0, 4}, {0, 4});
    infoUi->_likesCountIcon = &menu_widgets::IconLabel(heart, TextIcon::Icon::Heart, 30);
    engine::GameObject& likes = ui::CreateWidget(info.GetTransform(), "Likes");
    Rt(likes).Stretch({0.78f, 0}, {1, 1}, {0, 2}, {8, 2});
    infoUi->_likesCountText = &ui::AddText(likes, "-", 30, menu_widgets::INK);
    Themed(likes, ThemeColor::Content);
    info.SetActive(false);
    // Both are kept: the object to show or hide the whole strip, the component to reach its texts.
    preview->_onlineThemeInfo = &info;
    preview->_onlineThemeInfoUI = infoUi;

    // Selected: the button that opens the menu, above the title.
    ui::Button& menuButton = menu_widgets::IconButton(card.GetTransform(), "MenuButton",
                                                      "ThemeSelection/Menu", TextIcon::Icon::Cog);
    // The button and the menu are children of the card and not of the face, so they lie outside
    // the hierarchy of the button that selects the card.
    Rt(menuButton.GetGameObject()).Pin({1, 1}, {-14, -14}, {MENU_BUTTON, MENU_BUTTON});
    menuButton.onClick.Subscribe([preview] { preview->ToggleMenu(); });
    preview->_menuButton = &menuButton;
    // Listed in both contexts because the same button toggles the menu: if it were shown only
    // while the menu is available, it would vanish once the menu opened and could not close it.
    menu_widgets::ShownIn(*contexts, menuButton.GetGameObject(),
                          {preview->_menuAvailable, preview->_menuOpen}, "MenuButton");

    // The menu: what can be done with the theme in the browser's mode.
    engine::GameObject& menu = ui::CreateWidget(card.GetTransform(), "Menu");
    // The top inset of 110 + 28 = 138 leaves room for the menu button, which stays visible while
    // the menu is open.
    Rt(menu).Stretch({0, 0}, {1, 1}, {14, TITLE_HEIGHT + 40}, {14, MENU_BUTTON + 28});
    ui::AddImage(menu, "Rounded", menu_widgets::PANEL, true);
    Themed(menu, ThemeColor::Background, true, 0.94f);
    // Each action takes a third of the menu, counted from the top: row 0 covers 2/3 to 1 of the
    // height and row 2 covers 0 to 1/3. A fourth action would need the divisor changed as well.
    // The menu is captured by reference, so the lambda must not outlive this function.
    const auto action = [&menu](int row, const char* name, const char* key,
                                TextIcon::Icon icon) -> ui::Button& {
        ui::Button& b = menu_widgets::KeyButton(menu.GetTransform(), name,
                                                std::string("ThemeSelection/") + name, key, icon, true);
        Rt(b.GetGameObject()).Stretch({0, 1.0f - (row + 1) / 3.0f}, {1, 1.0f - row / 3.0f}, {10, 6}, {10, 6});
        return b;
    };
    preview->_applyThemeButton = &action(0, "Apply", "UI/Apply", TextIcon::Icon::Check);
    preview->_editThemeButton = &action(1, "Edit", "UI/Edit", TextIcon::Icon::Edit);
    preview->_deleteThemeButton = &action(2, "Delete", "UI/Delete", TextIcon::Icon::Cross);
    preview->_applyThemeButton->onClick.Subscribe([preview] { preview->ApplyTheme(); });
    preview->_editThemeButton->onClick.Subscribe([preview] { preview->EditTheme(); });
    preview->_deleteThemeButton->onClick.Subscribe([preview] { preview->DeleteTheme(); });
    menu_widgets::ShownIn(*contexts, menu, {preview->_menuOpen}, "Menu");
    return *preview;
}

// A template button of the new-theme prompt: painted from its own theme.
ui::Button& TemplateButton(engine::Transform& parent, int row, const char* name, const char* key,
                           TextIcon::Icon icon) {
    ui::Button& b =
        menu_widgets::KeyButton(parent, name, std::string("ThemeTemplates/") + name, key, icon, true);
    Rt(b.GetGameObject()).Stretch({0, 1}, {1, 1}, {40, 0}, {40, 0});
    Rt(b.GetGameObject()).pivot = {0.5f, 1};
    Rt(b.GetGameObject()).sizeDelta = {-80, TEMPLATE_BUTTON_HEIGHT};
    // Rows hang from the top edge at a pitch of 120 + 30 = 150, so row 0 is at 0 and row 3 at
    // -450. The height of the prompt is worked out from the same pitch.
    Rt(b.GetGameObject()).SetAnchoredPosition({0, -row * (TEMPLATE_BUTTON_HEIGHT + 30)});
    return b;
}

// Pool size: enough cards to cover the widest the strip gets on this screen, and one more.
int PoolSize(const ui::Canvas& canvas) {
    // The longer side is used whichever way the display is held, so a portrait screen gets enough
    // cards for its height too.
    const float w = static_cast<float>(engine::Display::Width()),
                h = static_cast<float>(engine::Display::Height());
    float scale = canvas.ScaleFactor();
    // A scaler, when the canvas has one, is asked for the factor at the present display size;
    // otherwise the canvas's own factor stands.
    if (const auto* scaler = canvas.GetGameObject().GetComponent<ui::CanvasScaler>())
        scale = scaler->ScaleFactor({w, h});
    // Pixels divided by the scale give canvas units, the unit the card spacing is in. The lower
    // bound on the scale prevents a division by zero.
    const float units = std::max(w, h) / std::max(scale, 0.0001f);
    // For example, 2400 pixels at scale 1.25 are 1920 units; with a spacing of 300 that is 6.4,
    // rounded up to 7, plus one gives 8 cards. A display of size zero still yields one card.
    return static_cast<int>(std::ceil(units / ThemeSelectionManager::SPACE_BETWEEN_PREVIEWS)) + 1;
}

}  // namespace

void ThemeScreens::BuildThemeSelection() {
    ThemeModelScene scene = ThemeModelScene::Build();
    scene.camera->GetTransform().SetPosition(ThemeSelectionManager::CameraPosition());
    scene.camera->GetTransform().SetRotation(ThemeSelectionManager::CameraRotation());
    GenerateThemePreview& generator = GenerateThemePreview::Create(*scene.templates);

    // Read once per build: the icon of the create button, its click action and the existence of
    // the search prompt all follow from this value and so agree with each other.
    const bool online = GameManager::CurrentGameMode() == GameManager::GameMode::OnlineThemes;
    ui::Canvas& canvas = ui::CreateCanvas("ThemeSelection", 0);
    engine::Transform& root = canvas.GetTransform();
    engine::GameObject* managerObject = engine::CreateGameObject("ThemeSelectionManager");
    // Stays inactive until the end of this function, because the manager's pointers are filled in
    // step by step all the way down.
    managerObject->SetActive(false);
    auto* m = managerObject->AddComponent<ThemeSelectionManager>();
    auto* contexts = managerObject->AddComponent<UIContextsManager>();
    m->_contexts = contexts;
    m->_mainUIContext = menu_widgets::Context("Theme Selection - Main UI");
    m->_canvas = &canvas;
    m->_generateThemePreview = &generator;
    m->_camera = &scene.camera->GetTransform();
    m->_slidingParts = scene.slidingParts;
    // An object of its own that takes a copy of the overview's position and rotation, giving the
    // manager a transform to use as the camera's place for editing.
    engine::GameObject* editorView = engine::CreateGameObject("EditorCameraView");
    editorView->GetTransform().SetPosition(scene.overview->Position());
    editorView->GetTransform().SetRotation(scene.overview->Rotation());
    m->_cameraForEditionTransform = &editorView->GetTransform();

    // A tap anywhere closes an open card menu (under the cards, over the rest).
    engine::GameObject& closer = ui::CreateWidget(root, "CloseMenu");
    Rt(closer).Stretch();
    // Fully transparent: the image is there to receive taps, not to be seen.
    ui::AddImage(closer, "White", {0, 0, 0, 0});
    ui::Button* closeButton = closer.AddComponent<ui::Button>();
    closeButton->id = "ThemeSelection/CloseMenu";
    closeButton->onClick.Subscribe([m] { m->CloseThemePreviewMenu(); });
    closer.SetActive(false);
    m->_clickAnywhereToClose = &closer;

    // The header: leave, what the list is, where the selection is in it, create.
    engine::GameObject& header = ui::CreateWidget(root, "Header");
    Rt(header).Stretch({0, 1}, {1, 1});
    Rt(header).pivot = {0.5f, 1};
    // The negative width leaves one gap on each side, and the offset below leaves the same gap at
    // the top.
    Rt(header).sizeDelta = {-2 * ThemeSelectionManager::HEADER_GAP, ThemeSelectionManager::HEADER_HEIGHT};
    Rt(header).SetAnchoredPosition({0, -ThemeSelectionManager::HEADER_GAP});
    ui::AddImage(header, "Rounded", menu_widgets::PANEL, true);
    Themed(header, ThemeColor::Background, true, 0.94f);
    ui::Button& exit =
        menu_widgets::IconButton(header.GetTransform(), "Exit", "ThemeSelection/Exit", TextIcon::Icon::Exit);
    Rt(exit.GetGameObject()).Pin({0, 0.5f}, {24, 0}, {130, 130});
    Rt(exit.GetGameObject()).pivot = {0, 0.5f};
    exit.onClick.Subscribe([m] { m->Exit(); });
    engine::GameObject& description = ui::CreateWidget(header.GetTransform(), "Description");
    // The left inset of 180 clears the exit button, which runs from 24 to 154. The description has
    // the upper 55% of the header and the counter the remaining 45%.
    Rt(description).Stretch({0, 0.45f}, {1, 1}, {180, 0}, {180, 10});
    m->_descriptionText = &ui::AddText(description, "", 56, menu_widgets::INK);
    m->_descriptionText->SetAutoSize(true, 24, 56);
    Themed(description, ThemeColor::Content);
    engine::GameObject& counter = ui::CreateWidget(header.GetTransform(), "Counter");
    Rt(counter).Stretch({0, 0}, {1, 0.45f}, {180, 10}, {180, 0});
    m->_counterText = &ui::AddText(counter, "", 44, menu_widgets::INK);
    Themed(counter, ThemeColor::Content);
    ui::Button& create = menu_widgets::IconButton(header.GetTransform(), "Create", "ThemeSelection/Create",
                                                  online ? TextIcon::Icon::Search : TextIcon::Icon::Plus);
    Rt(create.GetGameObject()).Pin({1, 0.5f}, {-24, 0}, {130, 130});
    Rt(create.GetGameObject()).pivot = {1, 0.5f};
    // The prompt pointer is read at the click and not captured, since it is assigned only near the
    // end of the build. Capturing the manager is enough, and the null check covers a click without
    // a prompt.
    create.onClick.Subscribe([m, online] {
        if (online) {
            if (m->_onlineThemesSearchPrompt != nullptr)
                m->_onlineThemesSearchPrompt->Show();
        } else {
            m->ShowTemplatePrompt();
        }
    });
    m->_actionButton = &create;
    // The player's own themes or those they published.
    ui::Button& submitted = menu_widgets::IconButton(header.GetTransform(), "Submitted",
                                                     "ThemeSelection/Submitted", TextIcon::Icon::Submit);
    Rt(submitted.GetGameObject()).Pin({1, 0.5f}, {-170, 0}, {130, 130});
    Rt(submitted.GetGameObject()).pivot = {1, 0.5f};
    submitted.onClick.Subscribe([m] { m->ToggleThemesSubcategoryMode(); });
    submitted.GetGameObject().SetActive(false);
    m->_subcategoryButton = &submitted;
    menu_widgets::ShownIn(*contexts, header, {m->_mainUIContext}, "Header");

    // The strip's band, across the middle of the screen.
    engine::GameObject& band = ui::CreateWidget(root, "Band");
    Rt(band).Stretch({0, 0.28f}, {1, 0.74f});
    m->_band = &Rt(band);
    engine::GameObject& strip = ui::CreateWidget(band.GetTransform(), "Strip");
    Rt(strip).anchorMin = {0.5f, 0};
    Rt(strip).anchorMax = {0.5f, 1};
    // The strip is one card spacing wide and centred in the band. The cards are anchored to its
    // middle, so all of them start at the same place and have to be moved apart afterwards.
    Rt(strip).sizeDelta = {ThemeSelectionManager::SPACE_BETWEEN_PREVIEWS, 0};
    m->_strip = &Rt(strip);
    const int pool = PoolSize(canvas);
    for (int i = 0; i < pool; ++i) m->_themePreviewsPool.push_back(&BuildCard(strip.GetTransform(), i));

    // The arrows under the strip.
    engine::GameObject& arrows = ui::CreateWidget(root, "Arrows");
    Rt(arrows).Stretch({0, 0}, {1, 0});
    Rt(arrows).pivot = {0.5f, 0};
    Rt(arrows).sizeDelta = {-40, ThemeSelectionManager::ARROWS_HEIGHT};
    Rt(arrows).SetAnchoredPosition({0, ThemeSelectionManager::ARROWS_GAP});
    m->_previousButton =
        &menu_widgets::ArrowButton(arrows.GetTransform(), "Previous", "ThemeSelection/Previous", false);
    Rt(m->_previousButton->GetGameObject()).Pin({0.5f, 0.5f}, {-160, 0}, {150, 150});
    m->_previousButton->onClick.Subscribe([m] { m->PreviousTheme(); });
    m->_nextButton = &menu_widgets::ArrowButton(arrows.GetTransform(), "Next", "ThemeSelection/Next", true);
    Rt(m->_nextButton->GetGameObject()).Pin({0.5f, 0.5f}, {160, 0}, {150, 150});
    m->_nextButton->onClick.Subscribe([m] { m->NextTheme(); });
    menu_widgets::ShownIn(*contexts, arrows, {m->_mainUIContext}, "Arrows");

    // The prompts.
    m->_genericInfo = &PopupPrompt::Build("ThemeSelectionInfo", false);
    m->_genericPrompt = &PopupPrompt::Build("ThemeSelectionPrompt", true);
    PopupPrompt& templates = PopupPrompt::Build("ThemeTemplates", false);
    templates.SetPromptText("UI/Choose a template");
    // The 4 is the number of entries in the choices below and must change with them. Four rows of
    // 150 plus 30 make 630, and the 260 added for the rest of the panel brings the prompt to 890.
    const float templatesHeight = 4 * (TEMPLATE_BUTTON_HEIGHT + 30) + 30;
    engine::GameObject& body = menu_widgets::OptionPanel(templates, templatesHeight + 260);
    m->_templatePromptBaseHeight = templatesHeight + 260;
    m->_templateButtonHeight = TEMPLATE_BUTTON_HEIGHT;
    // Holds the member function to call, so that one loop can build and wire all the template
    // buttons.
    struct Choice {
        const char* name;
        const char* key;
        TextIcon::Icon icon;
        void (ThemeSelectionManager::*create)();
    };
    // The order here is both the order on screen from top to bottom and the order in
    // _templateButtons, so code that picks a button by index depends on it.
    const Choice choices[] = {
        {"Applied", "UI/Applied theme", TextIcon::Icon::Check,
         &ThemeSelectionManager::CreateNewThemeFromAppliedTheme},
        {"Current", "UI/Current theme", TextIcon::Icon::Theme,
         &ThemeSelectionManager::CreateNewThemeFromCurrentTheme},
        {"Light", "UI/Light theme", TextIcon::Icon::LightMode,
         &ThemeSelectionManager::CreateNewThemeFromLightTheme},
        {"Dark", "UI/Dark theme", TextIcon::Icon::DarkMode,
         &ThemeSelectionManager::CreateNewThemeFromDarkTheme},
    };
    int row = 0;
    for (const Choice& c : choices) {
        ui::Button& b = TemplateButton(body.GetTransform(), row++, c.name, c.key, c.icon);
        auto* paint = b.GetGameObject().AddComponent<ThemeTemplateButton>();
        paint->_background = b.GetGameObject().GetComponent<ui::Image>();
        // The label is taken by position, so it has to remain the first child of the button,
        // whereas the icon is looked up by name and may be absent.
        paint->_label = b.GetTransform().GetChild(0)->GetGameObject().GetComponent<ui::Text>();
        if (const engine::Transform* icon = b.GetTransform().Find("Icon"))
            paint->_icon = icon->GetGameObject().GetComponent<ui::Text>();
        // Has to follow the assignments above, because Detach goes through those fields and skips
        // the ones that are null.
        paint->Detach();
        // Copied out of the array entry because the click handler outlives both the loop and the
        // local array.
        const auto call = c.create;
        b.onClick.Subscribe([m, call] { (m->*call)(); });
        templates._interactableElements.push_back(&b);
        m->_templateButtons.push_back(&b);
    }
    m->_themeTemplatePopupPrompt = &templates;

    if (online) {
        // The search prompt exists only among the published themes.
        PopupPrompt& search = PopupPrompt::Build("ThemeSearch", true);
        m->_onlineThemesSearch = &OnlineThemeSearchUI::Build(search);
        search.m_acceptPrompt = [m] { m->NewOnlineThemeSearchQuery(); };
        m->_onlineThemesSearchPrompt = &search;
    }
    // The last step, after the prompts, cards and buttons are stored; anything the manager needs
    // on activation must be assigned above this line.
    managerObject->SetActive(true);
}

void ThemeScreens::Register(engine::SceneManager& scenes) {
    // Neither callback captures anything, so each scene can be built again without state left over
    // from registration.
    scenes.Register(SceneLoader::THEME_SELECTION_SCENE, [] { BuildThemeSelection(); });
    scenes.Register(SceneLoader::THEME_EDITION_SCENE, [] { BuildThemeEdition(); });
}

}  // namespace sw
