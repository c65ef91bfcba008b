#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"

namespace sw {

// A label that shows one text key in the current language, and shows it
// again whenever the language or the interface colours change while it is
// enabled.
class LocalizedText : public engine::ComponentT<LocalizedText> {
public:
    std::string m_localizationKey;
    bool _applyContentColorHtmlTag = true;
    // Where the text goes (the label's text widget). Not copied with the
    // object: a copy binds its own widget.
    std::function<void(const std::string&)> m_setText;

    LocalizedText() = default;
    LocalizedText(const LocalizedText& other)
        : engine::ComponentT<LocalizedText>(other),
          m_localizationKey(other.m_localizationKey),
          _applyContentColorHtmlTag(other._applyContentColorHtmlTag) {}

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void RefreshText();
    // The text shown now.
    const std::string& Text() const { return _text; }

private:
    std::string _text;
    bool _started = false;
};

}  // namespace sw
