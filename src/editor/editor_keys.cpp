/*
 * Turns desktop key presses into the same editor operations that taps cause. Update handles Ctrl
 * with C or V first, which work in edit mode and in a test play alike, and then the digits, which
 * need edit mode and a live PuzzleEditionManager. Copying sends the board's current description
 * through the serializer and the zipper to the clipboard; pasting hands the clipboard text to
 * CreatedPuzzles, which makes a puzzle of it. A puzzle that cannot be written, or a text that is
 * no puzzle, is logged and told through PuzzleEditorScreen::ShowMessage.
 */
#include "editor/editor_keys.h"

#include <exception>
#include <string>

#include "data/game_manager.h"
#include "editor/created_puzzles.h"
#include "editor/editor_assistant.h"
#include "editor/puzzle_edition_manager.h"
#include "editor/puzzle_editor_screen.h"
#include "gameplay/puzzle_manager.h"
#include "input/keyboard_controls.h"
#include "platform/engine/clipboard.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"

namespace sw {

using engine::Input;
using engine::Key;

namespace {

constexpr Key DIGITS[10] = {Key::Alpha0, Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4,
                            Key::Alpha5, Key::Alpha6, Key::Alpha7, Key::Alpha8, Key::Alpha9};

bool Editing() {
    return GameManager::Instance != nullptr && GameManager::Instance->m_isEditingPuzzle;
}

}  // namespace

// Digits 1 to 9 are places on the palette, not tool values: 1 asks for place 0, which holds tool 1
// (Tile), and 9 asks for place 8, which holds tool 0 (Delete).
int EditorKeys::ToolOfDigit(int digit) {
    if (digit == 0)
        return static_cast<int>(EditionTool::Player);
    if (digit >= 1 && digit <= PuzzleEditionManager::TOOL_COUNT)
        return PuzzleEditorScreen::PaletteTool(digit - 1);
    return -2;
}

void EditorKeys::Update(float) {
    if (!KeyboardControls::InputAllowed())
        return;
    const bool control = Input::GetKey(Key::Control);
    if (control) {
        if (Input::GetKeyDown(Key::C))
            CopyPuzzle();
        else if (Input::GetKeyDown(Key::V))
            PastePuzzle();
        // While Ctrl is held the digits are skipped, so Ctrl+1 does not change the tool.
        return;
    }
    PuzzleEditionManager* editor = PuzzleEditionManager::Instance;
    if (!Editing() || editor == nullptr)
        return;
    // The loop ends at the first digit found, so when two go down in one frame the lower one wins.
    for (int digit = 0; digit < 10; ++digit) {
        if (!Input::GetKeyDown(DIGITS[digit]))
            continue;
        const int tool = ToolOfDigit(digit);
        if (tool == static_cast<int>(EditionTool::Player)) {
            // As a tap on the player: picked up, the next tap sets it down.
            editor->SelectTool(tool);
            if (PuzzleManager::Instance != nullptr)
                PuzzleManager::Instance->SelectPlayer();
        } else {
            editor->SelectTool(tool);
        }
        return;
    }
}

std::string EditorKeys::CopyPuzzle() {
    const PuzzleManager* board = PuzzleManager::Instance;
    if (board == nullptr || board->CurrentPuzzleDescription() == nullptr)
        return {};
    std::string compact;
    try {
        compact = StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(
            EditorAssistant::WithoutHalfPairs(*board->CurrentPuzzleDescription())));
    } catch (const std::exception& e) {
        engine::LogError(std::string("Editor: the puzzle cannot be written as a compact string: ") +
                         e.what());
        PuzzleEditorScreen::ShowMessage("Editor/Cannot copy", {e.what()});
        return {};
    }
    // Reached only when both serializing and zipping succeeded, so a failed copy leaves the
    // clipboard as it was.
    engine::Clipboard::SetText(compact);
    PuzzleEditorScreen::ShowMessage("Editor/Copied");
    return compact;
}

bool EditorKeys::PastePuzzle() {
    std::string error;
    std::shared_ptr<PuzzleData> copy = CreatedPuzzles::CopyOf(engine::Clipboard::Text(), error);
    if (copy == nullptr) {
        engine::LogWarning("Editor: the pasted text is no puzzle (" + error + ")");
        PuzzleEditorScreen::ShowMessage("Editor/Not a puzzle");
        return false;
    }
    return CreatedPuzzles::OpenInEditor(std::move(copy));
}

}  // namespace sw
