/*
 * Edits one line of UTF-8 text held as a string with two byte offsets, the caret and the anchor;
 * the bytes between them are the selection. BeginEdit takes the focus and starts text input, after
 * which OnText and OnKey change the string and the offsets. Changed pushes a new value to the text
 * component and the listeners. LateUpdate ends the edit once the focus is elsewhere, then redraws
 * the text with any composition and places the caret bar.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_input.h"
#include "platform/ui/utf8.h"

namespace sw::ui {

using engine::Input;
using engine::Key;

namespace {

// The first `limit` code points of a text.
std::string Cut(const std::string& text, int limit) {
    // Zero means no limit here, so a caller with no room left must not pass 0.
    if (limit <= 0)
        return text;
    const std::vector<CodePoint> cps = DecodeUtf8(text);
    if (cps.size() <= static_cast<std::size_t>(limit))
        return text;
    // The byte where the first surplus code point starts is the cut, so no character is split:
    // "aéb" with limit 2 is cut at byte 3.
    return text.substr(0, cps[static_cast<std::size_t>(limit)].byte);
}

// Control characters are not typed into a one-line field.
std::string Printable(const std::string& utf8) {
    std::string out;
    for (const CodePoint& c : DecodeUtf8(utf8))
        if (c.value >= 0x20 && c.value != 0x7F)
            AppendUtf8(out, c.value);
    return out;
}

}  // namespace

void InputField::SetText(std::string text) {
    // Filtered before cutting, so that dropped control characters do not count towards the limit.
    m_text = Cut(Printable(text), characterLimit);
    m_caret = m_anchor = m_text.size();
    Changed();
}

std::string InputField::ValueJson() const {
    return nlohmann::json(m_text).dump();
}

void InputField::Changed() {
    if (textComponent != nullptr) {
        textComponent->SetRichText(false);
        textComponent->SetText(m_text);
    }
    onValueChanged.Invoke(m_text);
}

void InputField::BeginEdit() {
    if (!IsInteractableInHierarchy())
        return;
    m_editing = true;
    m_blink = 0;
    if (const RectTransform* rt = GetGameObject().GetComponent<RectTransform>())
        TextInput::Start(rt->ScreenRect());
    if (EventSystem* es = EventSystem::Current())
        es->SetFocus(this);
}

void InputField::EndEdit() {
    if (!m_editing)
        return;
    m_editing = false;
    TextInput::Stop();
    // The focus is cleared only while it is still this field's; when another element has taken it,
    // it stays there.
    if (EventSystem* es = EventSystem::Current(); es != nullptr && es->Focused() == this)
        es->SetFocus(nullptr);
}

void InputField::OnDisable() {
    EndEdit();
    Selectable::OnDisable();
}

void InputField::DeleteSelection() {
    // Both ends are read before the offsets change, since they are computed from the caret and the
    // anchor.
    const std::size_t b = SelectionBegin(), e = SelectionEnd();
    m_text.erase(b, e - b);
    m_caret = m_anchor = b;
}

void InputField::Insert(const std::string& utf8) {
    // The selection goes first, so its characters make room under the limit. With limit 5 and
    // "ell" selected in "hello", typing "abcd" leaves "ho", room for 3, and gives "habco" with the
    // caret at byte 4.
    DeleteSelection();
    std::string add = Printable(utf8);
    if (characterLimit > 0) {
        const int room = characterLimit - static_cast<int>(CodePointCount(m_text));
        add = room > 0 ? Cut(add, room) : std::string();
    }
    m_text.insert(m_caret, add);
    m_caret = m_anchor = m_caret + add.size();
}

void InputField::OnText(const std::string& utf8) {
    if (!m_editing)
        return;
    Insert(utf8);
    Changed();
}

bool InputField::OnKey(int k) {
    if (!m_editing)
        return false;
    const auto key = static_cast<Key>(k);
    const bool shift = Input::GetKey(Key::Shift);
    switch (key) {
        case Key::Backspace:
            // With nothing selected, the anchor steps back one boundary, so the character before
            // the caret becomes the selection and one deletion serves both cases.
            if (SelectionBegin() == SelectionEnd() && m_caret > 0)
                m_anchor = PreviousBoundary(m_text, m_caret);
            DeleteSelection();
            Changed();
            return true;
        case Key::LeftArrow:
            // Without Shift, an arrow collapses a selection to its near end instead of moving on:
            // bytes 2 to 5 selected, Left goes to 2 and Right to 5. With Shift the anchor stays,
            // so the selection grows or shrinks.
            if (!shift && SelectionBegin() != SelectionEnd())
                m_caret = SelectionBegin();
            else
                m_caret = PreviousBoundary(m_text, m_caret);
            if (!shift)
                m_anchor = m_caret;
            return true;
        case Key::RightArrow:
            if (!shift && SelectionBegin() != SelectionEnd())
                m_caret = SelectionEnd();
            else if (m_caret < m_text.size())
                m_caret = NextBoundary(m_text, m_caret);
            if (!shift)
                m_anchor = m_caret;
            return true;
        case Key::A:
            if (Input::GetKey(Key::Control)) {
                m_anchor = 0;
                m_caret = m_text.size();
                return true;
            }
            return false;
        case Key::Return:
            // The edit ends before the listeners run, so they find the field idle and may begin a
            // new edit.
            EndEdit();
            onSubmit.Invoke(m_text);
            return true;
        case Key::Escape:
            EndEdit();
            return true;
        default:
            return false;
    }
}

void InputField::LateUpdate(float dt) {
    Selectable::LateUpdate(dt);
    // Checked before the drawing below, so the placeholder, composition and caret already reflect
    // a lost focus.
    if (m_editing && EventSystem::Current() != nullptr && EventSystem::Current()->Focused() != this)
        EndEdit();
    if (placeholder != nullptr)
        placeholder->SetEnabled(m_text.empty() && !m_editing);
    // The composition shows after the text at the caret, until it is typed.
    if (textComponent != nullptr) {
        // The composition goes into a copy; m_text and its listeners do not see it until OnText
        // delivers it.
        std::string shown = m_text;
        if (m_editing && !TextInput::Composition().empty())
            shown.insert(m_caret, TextInput::Composition());
        textComponent->SetRichText(false);
        textComponent->SetText(shown);
    }
    m_blink += dt;
    if (caret != nullptr) {
        // Shown for the first 0.6 of each unit of time: at 2.7 the remainder is 0.7 and the bar is
        // hidden. BeginEdit resets the count, so an edit starts with the bar visible.
        caret->SetEnabled(m_editing && std::fmod(m_blink, 1.0f) < 0.6f);
        if (m_editing && textComponent != nullptr) {
            // The caret after the text's glyphs up to it: measured on the text before it.
            Text measure(m_text.substr(0, m_caret), textComponent->ShownFontSize());
            measure.SetRichText(false);
            measure.SetWrap(false);
            const RectTransform* field = textComponent->GetGameObject().GetComponent<RectTransform>();
            const Rect box = field != nullptr ? field->LocalRect() : Rect{};
            // No wrapping and a very large width keep the measured text on one line, so its
            // preferred width is the caret's distance from the start.
            measure.LayoutFor({100000, box.height}, textComponent->CanvasScale());
            RectTransform* c = caret->GetGameObject().GetComponent<RectTransform>();
            if (c != nullptr) {
                c->anchorMin = c->anchorMax = {0, 0.5f};
                c->pivot = {0, 0.5f};
                c->SetAnchoredPosition({measure.PreferredSize().x + 2, 0});
                const Rect screen = c->ScreenRect();
                // Repeated on each update while editing, so that text input is given the caret's
                // current place.
                TextInput::Start(screen);
            }
        }
    }
}

}  // namespace sw::ui
