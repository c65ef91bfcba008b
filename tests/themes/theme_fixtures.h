#pragma once

#include <memory>

#include "themes/theme.h"

namespace sw::testing {

// A complete, well-formed theme whose every colour differs, with a mix of
// used and unused slots and of self-shadow flags; colours lie on whole
// bytes so that they survive the compact form exactly.
inline std::shared_ptr<Theme> SampleTheme() {
    auto theme = std::make_shared<Theme>();
    int next = 1;
    const auto color = [&next] {
        const int n = next++;
        return engine::Color{static_cast<float>((n * 37) % 256) / 255.0f,
                             static_cast<float>((n * 91) % 256) / 255.0f,
                             static_cast<float>((n * 53) % 256) / 255.0f, 1.0f};
    };
    for (engine::Color* c :
         {&theme->m_uiTintColor, &theme->m_uiAccentColor, &theme->m_uiContentColor, &theme->m_uiOutlineColor,
          &theme->m_uiButtonColor, &theme->m_uiBackgroundColor, &theme->m_uiStarActiveColor,
          &theme->m_uiStarInactiveColor, &theme->m_directionLightColor, &theme->m_backgroundTopColor,
          &theme->m_backgroundBottomColor, &theme->m_editorGridColor, &theme->m_ambientParticlesColor})
        *c = color();
    for (int s = 0; s < Theme::ELEMENT_SET_COUNT; ++s) {
        Theme::GameElementColors& set = theme->ElementSet(s);
        set.m_noSelfShadow = s % 3 == 0;
        for (int i = 0; i < Theme::GameElementColors::SLOT_COUNT; ++i) {
            set.Slot(i).m_isUsed = (i + s) % 4 != 3;
            set.Slot(i).m_color = set.Slot(i).m_isUsed ? color() : engine::Color{0, 0, 0, 0};
        }
    }
    for (int i = 0; i < Theme::OBJECTIVE_COLOR_COUNT; ++i) theme->m_objectiveColors.push_back(color());
    for (int i = 0; i < Theme::TELEPORTER_COLOR_COUNT; ++i)
        theme->m_teleporterColors.push_back({color(), color(), color()});
    theme->m_fireworksTint = color();
    theme->m_fireworksColor1 = color();
    theme->m_fireworksColor2 = color();
    return theme;
}

}  // namespace sw::testing
