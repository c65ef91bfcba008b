#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace sw {

// One editable value of the current theme: how to read it and how to write
// it. Built once, it reads and writes whatever theme is current at the time
// of the call, so it stays valid while the current theme is replaced or
// blended.
template <class T>
struct Modifier {
    std::function<T()> m_getValue;
    std::function<void(T)> m_setValue;
};

// A self-shadow flag of an element set.
using SelfShadowModifier = Modifier<bool>;
// One colour; the setter writes all four components and never changes a
// slot's m_isUsed flag.
using ColorModifier = Modifier<engine::Color>;

// What one group of the theme editor offers: an optional self-shadow switch
// and the colour buttons, in their order.
struct ThemeModifier {
    std::optional<SelfShadowModifier> m_noSelfShadowModifier;
    std::vector<ColorModifier> m_colorModifiers;

    // The interface and environment groups, which the editor builds itself.
    static ThemeModifier InterfaceGroup();
    static ThemeModifier EnvironmentGroup();
};

}  // namespace sw
