#pragma once

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

namespace sw::ui {

class Canvas;
class Text;

// One choice among options: its caption shows the chosen one; a click opens
// the list of options over everything (on a canvas of its own, with a
// backdrop that closes it when tapped), and a click on an option chooses it.
// The options' ids are "<id>/Option<index>".
class Dropdown : public UiComponentT<Dropdown, Selectable> {
public:
    Dropdown() = default;
    Dropdown(const Dropdown& other) : UiComponentT(other), options(other.options), m_value(other.m_value) {}

    std::vector<std::string> options;
    Text* captionText = nullptr;
    engine::Event<int> onValueChanged;

    int Value() const { return m_value; }
    void SetValue(int index, bool notify = true);
    bool IsExpanded() const { return m_list != nullptr; }
    void Show();
    void Hide();

    const char* Kind() const override { return "Dropdown"; }
    std::string DisplayText() const override;
    std::string ValueJson() const override;
    void OnSubmit() override { IsExpanded() ? Hide() : Show(); }
    void LateUpdate(float dt) override;
    void OnDisable() override;

protected:
    void OnPressedAndReleased() override { IsExpanded() ? Hide() : Show(); }

private:
    engine::GameObject* m_list = nullptr;
    int m_value = 0;
};

}  // namespace sw::ui
