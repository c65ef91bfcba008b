#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace sw::ui

namespace sw {

class TextIcon;
class ThemeUiElement;
class UndoActionUI;

// The action list on the puzzle screen: a narrow column at the screen's left
// edge, first play at the bottom, that scrolls with a finger and follows the
// board's place in the history. Each row shows a play's number, its tool and
// its direction, a light bulb on a hint; the bar above a row marks the state
// after it, the current one wide and in the accent colour. Tapping a played
// row puts the board in the state after that play.
//
// Only look: the entries, what they show and what a tap does are the
// UndoManager's. A list may hold thousands of plays, so only the rows in view
// exist as widgets, reused as the strip scrolls.
class PuzzleActionStrip : public engine::ComponentT<PuzzleActionStrip> {
public:
    static inline thread_local PuzzleActionStrip* Instance = nullptr;

    // Canvas units: the column's width and its gap to the screen's edge.
    static constexpr float WIDTH = 104.0f;
    static constexpr float EDGE_GAP = 16.0f;
    // The id of the row showing entry i (from 0) is ENTRY_ID_PREFIX + (i + 1),
    // the number the row shows.
    static constexpr const char* ENTRY_ID_PREFIX = "Puzzle/Action";
    static constexpr const char* STRIP_ID = "Puzzle/ActionStrip";

    // Builds the column on `root`, between the bars `bottomInset` and
    // `topInset` canvas units from the bottom and the top.
    static PuzzleActionStrip& Build(engine::Transform& root, float bottomInset, float topInset);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

    // Rows that exist now (those in view).
    int RowCount() const { return static_cast<int>(m_rows.size()); }

private:
    struct Row {
        engine::GameObject* object = nullptr;
        ui::Button* button = nullptr;
        ThemeUiElement* background = nullptr;
        ui::Text* number = nullptr;
        TextIcon* tool = nullptr;
        ui::Text* arrow = nullptr;
        engine::GameObject* hint = nullptr;
        engine::GameObject* locator = nullptr;
        ThemeUiElement* locatorColor = nullptr;
        engine::GameObject* first = nullptr;
        ThemeUiElement* firstColor = nullptr;
        int entry = -1;
    };

    Row& MakeRow();
    void ShowRow(Row& row, int index, const UndoActionUI& entry);
    void SyncScroll();

    ui::ScrollRect* m_scroll = nullptr;
    ui::RectTransform* m_viewport = nullptr;
    ui::RectTransform* m_content = nullptr;
    std::vector<Row> m_rows;
};

}  // namespace sw
