#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sw::ui {
class Button;
class Canvas;
class Text;
}  // namespace sw::ui

namespace sw {

class EditorAssistant;
class PopupPrompt;
class PuzzleManager;
class PuzzleEditionManager;

// The editor's part of the puzzle screen of a created puzzle: the palette
// (two columns of tool buttons on the left, the selected one sliding out),
// the teleporter counter and the next belt's direction on their buttons,
// the assistant's panel, the edit / test-play switch and the lose-solution
// warning. Built in code after the puzzle screen; nothing outside the
// created-puzzles mode.
class PuzzleEditorScreen : public engine::ComponentT<PuzzleEditorScreen> {
public:
    // Stable ids, for tests and --drive scripts: "PuzzleEditor/Tool/Crate" ...
    static constexpr const char* TOOL_ID_PREFIX = "PuzzleEditor/Tool/";
    static constexpr const char* TEST_PLAY_ID = "PuzzleEditor/TestPlay";
    static constexpr const char* ASSISTANT_ID = "PuzzleEditor/Assistant";
    static constexpr const char* TELEPORTER_COUNTER_ID = "PuzzleEditor/TeleporterCounter";
    static constexpr const char* LOSE_SOLUTION_PROMPT = "LoseSolution";
    // The editor's messages (copied, not a puzzle, not stored) and the
    // question after a test play longer than the shortest.
    static constexpr const char* MESSAGE_PROMPT = "EditorMessage";
    static constexpr const char* SHORTEST_PROMPT = "ShortestSolution";

    // The tool on the palette's button at `position` (0: top of the left
    // column, then down and on to the right column), -2 past the last one.
    static int PaletteTool(int position);
    // Tells the maker something, by text key; without the screen's widgets
    // it is only logged (and remembered, for tests).
    static void ShowMessage(const std::string& key, const std::vector<std::string>& variables = {});
    static inline thread_local PopupPrompt* s_messagePopup = nullptr;
    static inline thread_local std::string s_lastMessage;

    // The tool's name in ids and texts ("Crate"), by tool value (Delete 0 .. Colorer 8).
    static const char* ToolName(int tool);

    // In the created-puzzles mode: the editor's manager and assistant, and
    // with `withInterface` its widgets. Returns the manager (null in other
    // modes).
    static PuzzleEditionManager* Build(PuzzleManager& board, bool withInterface = true);

    void LateUpdate(float dt) override;
    void OnDestroy() override;

    // What the assistant's panel says now, in the current language.
    std::string AssistantText() const;

    ui::Canvas* _canvas = nullptr;
    engine::GameObject* _palette = nullptr;
    engine::GameObject* _assistantPanel = nullptr;
    ui::Text* _assistantText = nullptr;
    ui::Button* _testPlayButton = nullptr;
    ui::Text* _testPlayLabel = nullptr;
    ui::Text* _toolLabels[9] = {};

private:
    static constexpr float WRITE_CHECK_INTERVAL = 0.5f;
    // A zoom (in the pinch's pixels) beyond any distance the camera allows.
    static constexpr float FAR_ZOOM = 100000.0f;
    bool _framed = false;
    bool _actionStripHidden = false;
    bool _testPlayButtonAtBottom = true;
    float _sinceWriteCheck = 0.0f;
    bool _writeFailed = false;
};

}  // namespace sw
