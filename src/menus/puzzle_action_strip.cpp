/*
 * Draws the undo history as a scrolling column of reused row widgets. Build lays out the column
 * and hands the strip its view, content and scroll pointers; LateUpdate then does the rest once a
 * frame. It sizes the content to the number of entries, lets SyncScroll settle the scroll position
 * with the UndoManager, works out which entries are in view, and has MakeRow add missing rows and
 * ShowRow fill them. The strip keeps no copy of an entry, just the index each row stands for, and
 * a tap goes back through that index to the entry's own OnClick.
 */
#include "menus/puzzle_action_strip.h"

#include <algorithm>
#include <cmath>

#include "menus/menu_widgets.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "themes/theme_listeners.h"
#include "ui/text_icon.h"
#include "undo/undo_action_ui.h"
#include "undo/undo_manager.h"

namespace sw {

namespace {

using ui::Rt;
using Color = ThemeUiElement::ThemeColor;

// What a widget shows before the theme first reaches it.
constexpr engine::Color PANEL{0.97f, 0.97f, 0.99f, 0.92f};
using menu_widgets::BUTTON;
using menu_widgets::INK;
constexpr float PANEL_ALPHA = 0.92f;
// The marker bar's thickness, canvas units.
constexpr float LOCATOR_HEIGHT = 10.0f;
// Rows made beyond those the view holds, so that a row never pops in while
// the strip glides.
constexpr int SPARE_ROWS = 2;

// ShowRow calls this for each shown row in every frame, so a colour already in place is left alone
// and the theme is asked only on a change. A colour other than Accent maps to Content.
void SetColor(ThemeUiElement* element, UndoActionUI::LocatorColor color) {
    const Color wanted = color == UndoActionUI::LocatorColor::Accent ? Color::Accent : Color::Content;
    if (element != nullptr && element->_themeColor != wanted)
        element->SetThemeColor(wanted, false, 1.0f);
}

const char* Arrow(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return "\xE2\x86\x91";  // ↑
        case Direction::Right:
            return "\xE2\x86\x92";  // →
        case Direction::Down:
            return "\xE2\x86\x93";  // ↓
        case Direction::Left:
            return "\xE2\x86\x90";  // ←
    }
    // Reached only by a value outside the four directions; the row then shows an empty arrow.
    return "";
}

// Any action other than Push and Pull, Move included, gets the move icon.
TextIcon::Icon ToolIcon(PlayerAction action) {
    switch (action) {
        case PlayerAction::Push:
            return TextIcon::Icon::PushTool;
        case PlayerAction::Pull:
            return TextIcon::Icon::PullTool;
        default:
            return TextIcon::Icon::MoveTool;
    }
}

}  // namespace

// LateUpdate uses m_viewport and m_content without a null check, so a strip must come from here,
// with both set before its first frame.
PuzzleActionStrip& PuzzleActionStrip::Build(engine::Transform& root, float bottomInset, float topInset) {
    engine::GameObject& column = ui::CreateWidget(root, "ActionStrip");
    Rt(column).Stretch({0, 0}, {0, 1}, {EDGE_GAP, bottomInset}, {0, topInset});
    Rt(column).sizeDelta.x = WIDTH;
    Rt(column).pivot = {0, 0.5f};
    // With the pivot at mid height, the column's centre must shift by half the difference of the
    // insets. PuzzleHud passes 206 at the bottom and 226 at the top, which gives (206 - 226) / 2 =
    // -10, a centre 10 units below the middle.
    Rt(column).SetAnchoredPosition({EDGE_GAP, (bottomInset - topInset) / 2.0f});
    ui::AddImage(column, "Rounded", PANEL, true);
    Themed(column, Color::Background, true, PANEL_ALPHA);
    PuzzleActionStrip* strip = column.AddComponent<PuzzleActionStrip>();

    engine::GameObject& view = ui::CreateWidget(column.GetTransform(), "View");
    Rt(view).Stretch({0, 0}, {1, 1}, {0, 6}, {0, 6});
    Rt(view).id = STRIP_ID;
    view.AddComponent<ui::RectMask>();
    // Catches the drags between rows, nearly clear.
    ui::AddImage(view, "White", {1, 1, 1, 0.01f});
    engine::GameObject& content = ui::CreateWidget(view.GetTransform(), "Content");
    Rt(content).Stretch({0, 0}, {1, 0});
    // Anchored and pivoted at its bottom edge, the content grows upwards when LateUpdate sets its
    // height, so an entry keeps its distance from the bottom as plays are added.
    Rt(content).pivot = {0.5f, 0};
    Rt(content).sizeDelta = {0, 0};
    strip->m_viewport = &Rt(view);
    strip->m_content = &Rt(content);
    strip->m_scroll = view.AddComponent<ui::ScrollRect>();
    strip->m_scroll->content = strip->m_content;
    strip->m_scroll->viewport = strip->m_viewport;
    return *strip;
}

void PuzzleActionStrip::Awake() {
    Instance = this;
}

void PuzzleActionStrip::OnDestroy() {
    // Cleared only by the strip that holds it, so destroying an older strip doesn't drop a newer
    // one's registration.
    if (Instance == this)
        Instance = nullptr;
}

// Adds one empty row at the end of m_rows; its id, text and position wait for ShowRow. The
// returned reference holds only until the next call, as the vector may move its rows when it
// grows.
PuzzleActionStrip::Row& PuzzleActionStrip::MakeRow() {
    Row row;
    const int n = static_cast<int>(m_rows.size());
    ui::Button& button =
        ui::CreateButton(m_content->GetTransform(), "Row" + std::to_string(n), "", "", BUTTON, INK);
    row.object = &button.GetGameObject();
    row.button = &button;
    row.background = &Themed(*row.object, Color::Button);
    Rt(*row.object).Stretch({0, 0}, {1, 0});
    Rt(*row.object).pivot = {0.5f, 0};
    // The row is 22 units shorter than its pitch. ShowRow raises it by 11, which leaves 11 free
    // below and 11 above, the gap the marker bars stand in.
    Rt(*row.object).sizeDelta = {-16, UndoActionUI::HEIGHT - 22};
    // The label CreateButton adds shows the number, small, in the top left.
    row.number = row.object->GetComponentInChildren<ui::Text>(true);
    Rt(row.number->GetGameObject()).Stretch({0, 0.55f}, {0.55f, 1}, {8, 0}, {0, 2});
    row.number->SetAutoSize(true, 14, 26);
    row.number->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Top);
    Themed(row.number->GetGameObject(), Color::Content);

    engine::GameObject& tool = ui::CreateWidget(row.object->GetTransform(), "Tool");
    Rt(tool).Stretch({0, 0}, {0.6f, 0.8f}, {6, 4}, {0, 0});
    ui::AddText(tool, "", 44, INK);
    Themed(tool, Color::Content);
    row.tool = tool.AddComponent<TextIcon>();

    engine::GameObject& arrow = ui::CreateWidget(row.object->GetTransform(), "Direction");
    Rt(arrow).Stretch({0.5f, 0}, {1, 0.8f}, {0, 4}, {6, 0});
    row.arrow = &ui::AddText(arrow, "", 46, INK);
    Themed(arrow, Color::Content);

    engine::GameObject& hint = ui::CreateWidget(row.object->GetTransform(), "Hint");
    Rt(hint).Pin({1, 1}, {-4, -2}, {30, 30});
    ui::AddText(hint, "", 26, INK);
    Themed(hint, Color::Accent);
    hint.AddComponent<TextIcon>()->SetIcon(TextIcon::Icon::LightBulb);
    row.hint = &hint;

    // The marker of the state after the row's play, over the row's top edge;
    // the first row also carries the marker of the untouched board below it.
    engine::GameObject& locator = ui::CreateWidget(row.object->GetTransform(), "Locator");
    // Measured from the row's top edge: 11 - 10 / 2 = 6 units up, into the gap to the next row.
    // The start marker below mirrors it with -6 from the bottom edge.
    Rt(locator).Pin({0.5f, 1}, {0, 11 - LOCATOR_HEIGHT / 2}, {40, LOCATOR_HEIGHT});
    ui::AddImage(locator, "Rounded", INK, true);
    row.locatorColor = &Themed(locator, Color::Content);
    row.locator = &locator;
    engine::GameObject& first = ui::CreateWidget(row.object->GetTransform(), "StartLocator");
    Rt(first).Pin({0.5f, 0}, {0, -11 + LOCATOR_HEIGHT / 2}, {40, LOCATOR_HEIGHT});
    ui::AddImage(first, "Rounded", INK, true);
    row.firstColor = &Themed(first, Color::Content);
    row.first = &first;

    // The row is stored as a copy, so its pointers have to be filled in before this line.
    Row& made = m_rows.emplace_back(row);
    ui::Button* b = made.button;
    // The handler captures the slot number, not the Row's address, which growth of m_rows could
    // leave dangling. It reads the slot's entry at the moment of the tap, because scrolling gives
    // the same widget to other entries.
    const std::size_t slot = m_rows.size() - 1;
    b->onClick.Subscribe([this, slot] {
        UndoManager* undo = UndoManager::Instance;
        if (undo == nullptr || slot >= m_rows.size())
            return;
        if (UndoActionUI* entry = undo->GetActionUI(m_rows[slot].entry);
            entry != nullptr && entry->ActionImageButton().m_interactable)
            entry->OnClick();
    });
    return made;
}

// Rewrites everything that depends on the entry, since the row may have shown a different one in
// the frame before. What is hidden here must also be shown again here, hence the SetActive calls
// with both outcomes.
void PuzzleActionStrip::ShowRow(Row& row, int index, const UndoActionUI& entry) {
    row.entry = index;
    row.button->id = ENTRY_ID_PREFIX + std::to_string(index + 1);
    const float scale = entry.Scale();
    ui::RectTransform& rt = Rt(*row.object);
    rt.SetAnchoredPosition(
        {entry.ActionImageScalerSlideOffset(), static_cast<float>(index) * UndoActionUI::HEIGHT + 11.0f});
    row.object->GetTransform().SetLocalScale({scale, scale, 1});
    row.number->SetText(entry.ActionNumberText());
    const UndoActionUI::ActionImage& image = entry.GetActionImage();
    // A play still ahead shows its number only until it is played, as the
    // history shows what was done; a hint shows what to do.
    const bool pictured = image.m_visible || entry.IsSolution;
    row.tool->GetGameObject().SetActive(pictured);
    row.arrow->GetGameObject().SetActive(pictured);
    if (pictured) {
        row.tool->SetIcon(ToolIcon(entry.GetPlayerPlay().m_playerAction));
        row.arrow->SetText(Arrow(entry.GetPlayerPlay().m_playDirection));
    }
    row.hint->SetActive(entry.IsSolutionVisualShown());
    row.button->SetInteractable(entry.ActionImageButton().m_interactable);

    const UndoActionUI::SnapshotLocator& locator = entry.GetSnapshotIndexLocator();
    Rt(*row.locator).sizeDelta.x = locator.m_width;
    SetColor(row.locatorColor, locator.m_color);
    const UndoActionUI::SnapshotLocator& first = entry.GetFirstSnapshotLocator();
    // Set for each row, not just the first entry's, so a widget that showed entry 0 loses the
    // start marker once it is reused further up.
    row.first->SetActive(index == 0 && first.m_shown);
    if (index == 0) {
        Rt(*row.first).sizeDelta.x = first.m_width;
        SetColor(row.firstColor, first.m_color);
    }
}

// First reports the view's size and place to the UndoManager, then passes the scroll position one
// way: from the history to the widget while the history is easing and no finger drags, otherwise
// from the widget to the history.
void PuzzleActionStrip::SyncScroll() {
    UndoManager* undo = UndoManager::Instance;
    if (undo == nullptr || m_scroll == nullptr)
        return;
    UndoManager::ActionsScrollRect& rect = undo->ActionsDoneScrollRect();
    const ui::Rect view = m_viewport->LocalRect();
    const ui::Rect screen = m_viewport->ScreenRect();
    rect.m_viewportHeight = view.height;
    rect.m_screenY = screen.y + screen.height / 2.0f;
    // Screen units per canvas unit; a view without height yet keeps the earlier ratio instead of
    // dividing by zero.
    if (view.height > 0)
        undo->_screenHeightToCanvasHeightRatio = screen.height / view.height;
    // The history's easing leads while it runs; a finger's drag leads otherwise.
    if (undo->IsPositioningScrollView() && !m_scroll->IsDragging()) {
        // Ends the glide left over from a drag, which would otherwise keep pulling against the
        // position set next.
        m_scroll->StopMovement();
        m_scroll->SetNormalizedPosition({0, rect.m_verticalNormalizedPosition});
    } else {
        rect.m_verticalNormalizedPosition = m_scroll->NormalizedPosition().y;
    }
}

void PuzzleActionStrip::LateUpdate(float) {
    UndoManager* undo = UndoManager::Instance;
    const int count = undo != nullptr ? undo->ActionCount() : 0;
    const float viewHeight = m_viewport->LocalRect().height;
    // Never less than the view, so a short list has no spare height and stays at the bottom. The
    // height is set before SyncScroll because a normalised position has meaning only against the
    // current content height.
    const float contentHeight = std::max(static_cast<float>(count) * UndoActionUI::HEIGHT, viewHeight);
    if (m_content->sizeDelta.y != contentHeight)
        m_content->sizeDelta.y = contentHeight;
    SyncScroll();

    // The rows in view: the content's bottom sits below the view's bottom by
    // the share of the spare height scrolled.
    const float spare = std::max(0.0f, contentHeight - viewHeight);
    const float below = (undo != nullptr ? undo->Strip().Rect().m_verticalNormalizedPosition : 0.0f) * spare;
    // One row is kept below the view as well. With 3.4 rows scrolled past, floor gives 3 and the
    // first shown is 2; a view 6.5 rows high wants 7 + 2 = 9 rows, so entries 2 to 10 cover the
    // visible 3 to 9 with one to spare at each end.
    const int firstShown = std::max(0, static_cast<int>(std::floor(below / UndoActionUI::HEIGHT)) - 1);
    const int wanted =
        std::max(0, static_cast<int>(std::ceil(viewHeight / UndoActionUI::HEIGHT)) + SPARE_ROWS);
    while (static_cast<int>(m_rows.size()) < std::min(wanted, count)) MakeRow();
    // Rows are hidden, not destroyed, when the list gets shorter or its end comes into view; a
    // hidden row's entry goes back to -1.
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const int index = firstShown + static_cast<int>(r);
        const bool shown = undo != nullptr && index < count;
        m_rows[r].object->SetActive(shown);
        if (shown)
            ShowRow(m_rows[r], index, undo->Actions()[static_cast<std::size_t>(index)]);
        else
            m_rows[r].entry = -1;
    }
}

}  // namespace sw
