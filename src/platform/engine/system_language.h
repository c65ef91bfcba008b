#pragma once

#include <optional>
#include <string_view>

namespace sw::engine {

// Languages as the platform numbers them; the numbers are what the game keeps
// in its settings, so they never change. Only the languages the desktop can
// report and the game may meet are listed; anything else is Unknown.
enum class SystemLanguage : int {
    Chinese = 6,
    Dutch = 9,
    English = 10,
    French = 14,
    German = 15,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Polish = 27,
    Portuguese = 28,
    Russian = 30,
    Spanish = 34,
    Unknown = 42,
};

// The language of a POSIX or BCP 47 locale name ("fr_FR.UTF-8", "pt-BR",
// "ja"); "C", "POSIX", empty or unknown names give Unknown.
SystemLanguage LanguageFromLocaleName(std::string_view localeName);

// The player's language as the desktop's locale settings say (the first set of
// LANGUAGE, LC_ALL, LC_MESSAGES, LANG that names a language), unless a backend
// or a test has set one.
SystemLanguage GetSystemLanguage();
// Backends that know better (the phone's settings) or tests set it; nullopt
// goes back to the locale settings.
void SetSystemLanguage(std::optional<SystemLanguage> language);

}  // namespace sw::engine
