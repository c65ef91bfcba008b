#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "puzzle/puzzle_description.h"

namespace sw {

// What the game knows of each obstacle kind, one row per kind: the board
// checks sub-types against it, the board text draws and reads its letters,
// the search codes and the obstacle-kind mask follow it. A new kind is a new
// row here (and its template and component on the board).
struct ObstacleKind {
    ObstacleType type;
    // In messages: "blocker", and the name of its sub-type field.
    const char* name;
    const char* subTypeName;
    // The sub-types the board builds, first to last.
    int32_t firstSubType;
    int32_t lastSubType;
    // The board-text letter of each sub-type from the first; ' ' where a
    // sub-type has none. Empty when the kind is drawn by an extra line.
    std::string_view boardLetters;
    // The extra line's keyword ("tp X1 Z1 X2 Z2 type1"), or empty.
    std::string_view boardLine;
    // The kind's code in the searchable obstacles array of a published
    // puzzle; empty when the kind is not searched for.
    std::string_view searchCode;
    // The sub-type field of a description of this kind.
    int32_t (*subType)(const ObstacleDescription&);
    void (*setSubType)(ObstacleDescription&, int32_t);
    // A new description of this kind (sub-type 0, at the origin).
    std::shared_ptr<ObstacleDescription> (*make)();
    // Whether a description is of this kind's class (one built by hand, or a
    // damaged one, could name one kind and be another).
    bool (*isOfKind)(const ObstacleDescription&);
    // The editor's taps on a cell that holds this kind step it through these
    // sub-types (one digit each), first to last; a tap on the last removes it.
    // Without steps (teleporters) such a tap replaces it by a fresh one. A new
    // one gets the first, unless the editor picks it (the belt's direction and
    // the teleporter pair's type are the palette's choice).
    std::string_view editorVariants;
    bool editorPicksSubType;

    constexpr bool ValidSubType(int32_t value) const { return value >= firstSubType && value <= lastSubType; }
    // The bit of the kind in a puzzle's obstacle-kind mask.
    constexpr int32_t Bit() const { return int32_t{1} << static_cast<int32_t>(type); }
    // The sub-type a board letter stands for, or -1.
    constexpr int32_t SubTypeOfLetter(char letter) const {
        const std::size_t at = letter == ' ' ? std::string_view::npos : boardLetters.find(letter);
        return at == std::string_view::npos ? -1 : firstSubType + static_cast<int32_t>(at);
    }
    // The sub-type a new one gets in the editor (when the editor does not pick it).
    constexpr int32_t EditorDefault() const {
        return editorVariants.empty() ? firstSubType : static_cast<int32_t>(editorVariants.front() - '0');
    }
    // The sub-type after `value` in the editor's steps, or -1 after the last
    // (the obstacle goes) and for a kind without steps. A value outside the
    // steps (a retired one) counts as the first.
    constexpr int32_t EditorNext(int32_t value) const {
        if (editorVariants.empty())
            return -1;
        std::size_t at = 0;
        while (at < editorVariants.size() && editorVariants[at] - '0' != value) ++at;
        if (at == editorVariants.size())
            at = 0;
        return at + 1 < editorVariants.size() ? static_cast<int32_t>(editorVariants[at + 1] - '0') : -1;
    }
};

namespace detail {

template <class Description, auto Field>
constexpr ObstacleKind Kind(const char* name, const char* subTypeName, int32_t first, int32_t last,
                            std::string_view letters, std::string_view line, std::string_view search,
                            std::string_view editorVariants, bool editorPicksSubType = false) {
    return ObstacleKind{
        Description::KIND_TYPE,
        name,
        subTypeName,
        first,
        last,
        letters,
        line,
        search,
        [](const ObstacleDescription& d) {
            return static_cast<int32_t>(static_cast<const Description&>(d).*Field);
        },
        [](ObstacleDescription& d, int32_t value) {
            using Value = std::remove_reference_t<decltype(static_cast<Description&>(d).*Field)>;
            static_cast<Description&>(d).*Field = static_cast<Value>(value);
        },
        []() -> std::shared_ptr<ObstacleDescription> { return std::make_shared<Description>(); },
        [](const ObstacleDescription& d) { return dynamic_cast<const Description*>(&d) != nullptr; },
        editorVariants,
        editorPicksSubType,
    };
}

}  // namespace detail

// In the order of ObstacleType: OBSTACLE_KINDS[type] is the kind's row.
inline constexpr std::array<ObstacleKind, OBSTACLE_TYPE_COUNT> OBSTACLE_KINDS = {{
    detail::Kind<BlockerDescription, &BlockerDescription::m_blockerType>("blocker", "blocker type", 0, 6,
                                                                         "#X:tTuU", "", "b", "024365"),
    detail::Kind<CrateDescription, &CrateDescription::m_objectiveType>("crate", "objective type", 0, 4,
                                                                       "c1234", "", "", "01234"),
    detail::Kind<ConveyorBeltDescription, &ConveyorBeltDescription::m_direction>(
        "conveyor belt", "direction", 0, 3, "^>v<", "", "cb", "0123", true),
    detail::Kind<TeleporterDescription, &TeleporterDescription::m_teleporterType>(
        "teleporter", "teleporter type", 0, 2, "", "tp", "t", "", true),
    // An objective without a colour is built, but no drawing shows one.
    detail::Kind<ObjectiveDescription, &ObjectiveDescription::m_objectiveType>("objective", "objective type",
                                                                               0, 4, " ABCD", "", "", "1234"),
    detail::Kind<SwitchDescription, &SwitchDescription::m_switchType>("switch", "switch type", 0, 1, "sb", "",
                                                                      "s", "01"),
    detail::Kind<ColorerDescription, &ColorerDescription::m_colorerObjectiveType>(
        "colorer", "colorer objective type", 0, 4, "", "co", "co", "12340"),
}};

// The row of a kind, or null for a value that is no kind (from a file or the cloud).
constexpr const ObstacleKind* FindObstacleKind(ObstacleType type) {
    const auto index = static_cast<int32_t>(type);
    return index >= 0 && index < OBSTACLE_TYPE_COUNT ? &OBSTACLE_KINDS[static_cast<std::size_t>(index)]
                                                     : nullptr;
}

// The kinds with a search code, in table order.
inline constexpr std::size_t SEARCHABLE_KIND_COUNT = [] {
    std::size_t n = 0;
    for (const ObstacleKind& kind : OBSTACLE_KINDS) n += kind.searchCode.empty() ? 0 : 1;
    return n;
}();

// The kind's row when the description is of the class its type names, else null.
const ObstacleKind* KindOfDescription(const ObstacleDescription& description);

// The bits (ObstacleKind::Bit) of the kinds on the board.
int32_t ObstaclesInfo(const PuzzleDescription& description);

}  // namespace sw
