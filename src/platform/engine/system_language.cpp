/*
 * Turns locale names into the game's languages and finds the player's language. A per-thread
 * override wins; without one, the environment is read again on every call.
 */
#include "platform/engine/system_language.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace sw::engine {

namespace {

thread_local std::optional<SystemLanguage> s_override;

}  // namespace

SystemLanguage LanguageFromLocaleName(std::string_view localeName) {
    // The language is the part before the territory, encoding or modifier.
    const std::size_t end = localeName.find_first_of("_-.@");
    // Without a separator the end is npos and substr keeps the whole name; "pt_BR.UTF-8" is cut to
    // "pt".
    std::string code(localeName.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::array<std::pair<std::string_view, SystemLanguage>, 12> CODES{{
        {"en", SystemLanguage::English},
        {"fr", SystemLanguage::French},
        {"ja", SystemLanguage::Japanese},
        {"pt", SystemLanguage::Portuguese},
        {"es", SystemLanguage::Spanish},
        {"de", SystemLanguage::German},
        {"it", SystemLanguage::Italian},
        {"nl", SystemLanguage::Dutch},
        {"zh", SystemLanguage::Chinese},
        {"ko", SystemLanguage::Korean},
        {"pl", SystemLanguage::Polish},
        {"ru", SystemLanguage::Russian},
    }};
    for (const auto& [name, language] : CODES)
        if (code == name)
            return language;
    return SystemLanguage::Unknown;
}

SystemLanguage GetSystemLanguage() {
    if (s_override)
        return *s_override;
    // LANGUAGE is a colon-separated list of preferences; its first entry counts.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        std::string_view name(value);
        name = name.substr(0, name.find(':'));
        // Such a name says nothing about the language, so the next variable decides. With LANGUAGE
        // set to "C:fr" the "fr" is not looked at.
        if (name == "C" || name.starts_with("C.") || name == "POSIX" || name.empty())
            continue;
        // The first usable name ends the search even if the table lacks its language: "sv" in
        // LANGUAGE gives Unknown although LANG says "fr_FR".
        return LanguageFromLocaleName(name);
    }
    return SystemLanguage::Unknown;
}

void SetSystemLanguage(std::optional<SystemLanguage> language) {
    s_override = language;
}

}  // namespace sw::engine
