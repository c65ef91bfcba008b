#pragma once

#include <string>

#include "platform/engine/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace sw::ui {

class Image;
class Text;

// A one-line text the player types: a press gives it the keyboard; typed
// UTF-8 goes in at the caret (replacing the selection) up to a limit of
// characters; Backspace and the arrows (with Shift: selecting) edit; Enter
// ends the edit and submits, Escape ends it. What an input method is still
// composing shows at the caret until it is typed. The text is shown as
// typed (never read as colour tags).
class InputField : public UiComponentT<InputField, Selectable>, public EventSystem::KeyboardHandler {
public:
    InputField() = default;
    InputField(const InputField& other)
        : UiComponentT(other), characterLimit(other.characterLimit), m_text(other.m_text) {}

    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    Image* caret = nullptr;  // a thin bar, moved to the caret
    // Characters (code points); 0 for no limit.
    int characterLimit = 0;
    engine::Event<const std::string&> onValueChanged;
    engine::Event<const std::string&> onSubmit;

    const std::string& GetText() const { return m_text; }
    // Cut to the limit; the caret goes to the end.
    void SetText(std::string text);
    bool IsEditing() const { return m_editing; }
    void BeginEdit();
    void EndEdit();
    std::size_t CaretByte() const { return m_caret; }
    // The selected bytes [begin, end).
    std::size_t SelectionBegin() const { return std::min(m_anchor, m_caret); }
    std::size_t SelectionEnd() const { return std::max(m_anchor, m_caret); }

    const char* Kind() const override { return "InputField"; }
    std::string DisplayText() const override { return m_text; }
    std::string ValueJson() const override;
    void OnSubmit() override { BeginEdit(); }
    void OnText(const std::string& utf8) override;
    bool OnKey(int key) override;
    bool WantsKeyboard() const override { return m_editing; }
    void LateUpdate(float dt) override;
    void OnDisable() override;

protected:
    void OnPressedAndReleased() override { BeginEdit(); }

private:
    void Insert(const std::string& utf8);
    void DeleteSelection();
    void Changed();

    std::string m_text;
    std::size_t m_caret = 0, m_anchor = 0;
    bool m_editing = false;
    float m_blink = 0;
};

}  // namespace sw::ui
