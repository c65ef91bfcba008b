/*
 * Builds, for each group of the theme editor, a list of getter and setter pairs over the current
 * theme, and slides an area's model objects along x. The pairs hold member pointers or indices
 * rather than a reference to a theme, and each call goes through Current() to find the object to
 * work on. The helpers combine into one another: SlotEntry and PlainEntry wrap ColorEntry, and
 * Slots and Teleporter collect entries into a ThemeModifier. Awake has to run before Show or Hide,
 * because both measure from the position it records.
 */
#include "themes/theme_scene_focus_area.h"

#include "platform/engine/ease.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_shortcuts.h"
#include "themes/theme_manager.h"

namespace sw {

using engine::Color;
using Set = Theme::GameElementColors;
using Slot = Theme::GameElementColor Set::*;

namespace {

// Every entry reads and writes the theme current at the time of the call.
Theme& Current() {
    // Stands in when there is no manager or no current theme, so a getter or setter still has an
    // object to work on. A write then lands here and is read back by later calls on the same
    // thread.
    static thread_local Theme none;
    ThemeManager* manager = ThemeManager::Instance;
    return manager != nullptr && manager->m_currentTheme ? *manager->m_currentTheme : none;
}

// One accessor serves both directions, so it must return a reference into the theme: the getter
// copies the colour out, the setter assigns through it. The lambdas passed in spell out "->
// Color&" because a deduced return type would be a plain Color, and the setter would then change a
// temporary copy.
template <class Get>
ColorModifier ColorEntry(Get get) {
    return {[get] { return get(Current()); }, [get](Color c) { get(Current()) = c; }};
}

ColorModifier SlotEntry(Set Theme::*set, Slot slot) {
    return ColorEntry([set, slot](Theme& t) -> Color& { return (t.*set.*slot).m_color; });
}

ColorModifier PlainEntry(Color Theme::*color) {
    return ColorEntry([color](Theme& t) -> Color& { return t.*color; });
}

// Entry n of the objective colours; a theme without it reads transparent
// black and takes no write.
ColorModifier ObjectiveEntry(std::size_t n) {
    // The index is checked on every call, not when the entry is built, because the theme current
    // at that time may hold a different number of colours.
    return {[n] {
                const Theme& t = Current();
                return n < t.m_objectiveColors.size() ? t.m_objectiveColors[n] : Color{0, 0, 0, 0};
            },
            [n](Color c) {
                Theme& t = Current();
                if (n < t.m_objectiveColors.size())
                    t.m_objectiveColors[n] = c;
            }};
}

// k picks the record and the member pointer picks one colour inside it, with the same bounds rule
// as ObjectiveEntry.
ColorModifier TeleporterEntry(std::size_t k, Color Theme::TeleporterColors::*color) {
    return {[k, color] {
                const Theme& t = Current();
                return k < t.m_teleporterColors.size() ? t.m_teleporterColors[k].*color : Color{0, 0, 0, 0};
            },
            [k, color](Color c) {
                Theme& t = Current();
                if (k < t.m_teleporterColors.size())
                    t.m_teleporterColors[k].*color = c;
            }};
}

// Passes m_noSelfShadow through without inverting it, so true means the flag is set.
SelfShadowModifier SelfShadow(Set Theme::*set) {
    return {[set] { return (Current().*set).m_noSelfShadow; },
            [set](bool v) { (Current().*set).m_noSelfShadow = v; }};
}

ThemeModifier Slots(Set Theme::*set, std::initializer_list<Slot> slots) {
    ThemeModifier m;
    m.m_noSelfShadowModifier = SelfShadow(set);
    for (const Slot slot : slots) m.m_colorModifiers.push_back(SlotEntry(set, slot));
    return m;
}

// The first two colours and the self-shadow flag belong to the one base set shared by all three
// teleporter groups, so editing them in one group shows in the others. Only the last three entries
// depend on k.
ThemeModifier Teleporter(std::size_t k) {
    ThemeModifier m = Slots(&Theme::m_teleporterBaseColors, {&Set::m_white, &Set::m_yellow});
    m.m_colorModifiers.push_back(TeleporterEntry(k, &Theme::TeleporterColors::m_color1));
    m.m_colorModifiers.push_back(TeleporterEntry(k, &Theme::TeleporterColors::m_color2));
    m.m_colorModifiers.push_back(TeleporterEntry(k, &Theme::TeleporterColors::m_shineColor));
    return m;
}

}  // namespace

ThemeModifier ThemeModifier::InterfaceGroup() {
    ThemeModifier m;
    // Plain colours belong to no element set, so this group leaves m_noSelfShadowModifier empty;
    // callers must check it before use.
    for (Color Theme::*c : {&Theme::m_uiAccentColor, &Theme::m_uiContentColor, &Theme::m_uiOutlineColor,
                            &Theme::m_uiButtonColor, &Theme::m_uiBackgroundColor, &Theme::m_uiStarActiveColor,
                            &Theme::m_uiStarInactiveColor})
        m.m_colorModifiers.push_back(PlainEntry(c));
    return m;
}

ThemeModifier ThemeModifier::EnvironmentGroup() {
    ThemeModifier m;
    for (Color Theme::*c : {&Theme::m_backgroundTopColor, &Theme::m_backgroundBottomColor,
                            &Theme::m_editorGridColor, &Theme::m_ambientParticlesColor})
        m.m_colorModifiers.push_back(PlainEntry(c));
    return m;
}

ThemeModifier ThemeSceneFocusArea::GetThemeModifier() const {
    return GetThemeModifier(_areaType);
}

ThemeModifier ThemeSceneFocusArea::GetThemeModifier(AreaType areaType) {
    switch (areaType) {
        case AreaType::Blockers:
            return Slots(&Theme::m_blockerColors,
                         {&Set::m_white, &Set::m_yellow, &Set::m_magenta, &Set::m_red});
        case AreaType::Colorer:
            return Slots(&Theme::m_colorerColors, {&Set::m_white, &Set::m_green});
        case AreaType::ConveyorBelts:
            return Slots(&Theme::m_conveyorBeltColors, {&Set::m_white, &Set::m_yellow});
        case AreaType::Crates:
            return Slots(&Theme::m_crateColors,
                         {&Set::m_white, &Set::m_yellow, &Set::m_magenta, &Set::m_red});
        case AreaType::Objectives: {
            ThemeModifier m;
            m.m_noSelfShadowModifier = SelfShadow(&Theme::m_objectiveBottomColors);
            // Index 0 comes last, so button position and array index differ: position 0 edits
            // m_objectiveColors[1] and position 4 edits m_objectiveColors[0].
            for (const std::size_t n : {1, 2, 3, 4, 0}) m.m_colorModifiers.push_back(ObjectiveEntry(n));
            m.m_colorModifiers.push_back(SlotEntry(&Theme::m_objectiveBottomColors, &Set::m_white));
            m.m_colorModifiers.push_back(SlotEntry(&Theme::m_objectiveBottomColors, &Set::m_yellow));
            return m;
        }
        // Red comes before magenta here, the reverse of Blockers and Crates, so a button position
        // does not mean the same slot in every group.
        case AreaType::Player:
            return Slots(&Theme::m_playerColors,
                         {&Set::m_white, &Set::m_yellow, &Set::m_red, &Set::m_magenta});
        case AreaType::Switches:
            return Slots(&Theme::m_switchColors, {&Set::m_white, &Set::m_yellow});
        case AreaType::Teleporter1:
            return Teleporter(0);
        case AreaType::Teleporter2:
            return Teleporter(1);
        case AreaType::Teleporter3:
            return Teleporter(2);
        case AreaType::Tiles: {
            ThemeModifier m = Slots(&Theme::m_tileColors, {&Set::m_white, &Set::m_yellow, &Set::m_magenta,
                                                           &Set::m_red, &Set::m_cyan});
            // The sixth colour lives in another set; the self-shadow flag of this group still
            // belongs to m_tileColors.
            m.m_colorModifiers.push_back(SlotEntry(&Theme::m_tileHoleColors, &Set::m_yellow));
            return m;
        }
        case AreaType::Tools: {
            ThemeModifier m = Slots(&Theme::m_moveToolColors, {&Set::m_white});
            m.m_colorModifiers.push_back(SlotEntry(&Theme::m_pushToolColors, &Set::m_white));
            m.m_colorModifiers.push_back(SlotEntry(&Theme::m_pullToolColors, &Set::m_white));
            // The white slots of the three tool sets come first, then the remaining colours, which
            // are taken from the move set alone.
            for (const Slot slot : {&Set::m_yellow, &Set::m_magenta, &Set::m_red})
                m.m_colorModifiers.push_back(SlotEntry(&Theme::m_moveToolColors, slot));
            return m;
        }
        case AreaType::Fireworks: {
            ThemeModifier m;
            m.m_colorModifiers.push_back(PlainEntry(&Theme::m_fireworksColor1));
            m.m_colorModifiers.push_back(PlainEntry(&Theme::m_fireworksColor2));
            return m;
        }
    }
    // Reached only for a value outside the enumeration; the result has neither a flag nor colours.
    return {};
}

void ThemeSceneFocusArea::Awake() {
    if (_associatedObjects != nullptr)
        _objectsInitialPosition = _associatedObjects->GetTransform().Position();
}

// The rectangle is two-dimensional, so its y bounds are compared with the point's z. With corners
// (0, 0) and (4, 2), the point (4, 7, 2) is inside and (4, 0, 2.5) is not.
bool ThemeSceneFocusArea::IsInArea(engine::Vector3 positionInPuzzle) const {
    return _bottomLeft.x <= positionInPuzzle.x && positionInPuzzle.x <= _topRight.x &&
           _bottomLeft.y <= positionInPuzzle.z && positionInPuzzle.z <= _topRight.y;
}

void ThemeSceneFocusArea::SlideTo(float x) {
    // The running slide is stopped first, otherwise two tweens would write the same x.
    _movementTween.Kill();
    if (_associatedObjects == nullptr)
        return;
    _movementTween =
        engine::DOMoveX(_associatedObjects->GetTransform(), x, SLIDE_SECONDS).SetEase(engine::Ease::OutQuad);
}

void ThemeSceneFocusArea::Show() {
    if (_associatedObjects == nullptr ||
        _associatedObjects->GetTransform().Position().x == _objectsInitialPosition.x)
        return;
    SlideTo(_objectsInitialPosition.x);
}

void ThemeSceneFocusArea::Hide(engine::Vector3 focusPosition) {
    _movementTween.Kill();
    // The target is measured from the recorded position, not the present one, so repeated calls do
    // not push the objects further out each time.
    const float initial = _objectsInitialPosition.x;
    // A focus to the left sends the objects right and the other way round: with initial x 3 and
    // multiplier 15, focus x 1 gives 18 and focus x 8 gives -12. When both x are equal the sign of
    // x decides: 5 goes to 20, and 0 goes to -15.
    const float d = focusPosition.x == initial ? (focusPosition.x > 0.0f ? 1.0f : -1.0f)
                                               : (focusPosition.x < initial ? 1.0f : -1.0f);
    SlideTo(initial + d * _hideOffsetMultiplier);
}

}  // namespace sw
