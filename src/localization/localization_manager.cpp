/*
 * Finds the text for a key in the current language, puts in the accent colour and the numbered
 * variables, and can wrap the result in the content colour. EnsureEntries builds the index over
 * the table when it is first needed, and SetLocalizationData merely marks it stale. Awake has to
 * run before RefreshColorsHex, which reads the hex table filled there. The texts handed out are
 * copies, so after a language or colour event a caller has to ask for them again.
 */
#include "localization/localization_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/ui/rich_text.h"

namespace sw {

thread_local engine::Event<> LocalizationManager::OnLanguageChanged;
thread_local engine::Event<> LocalizationManager::OnColorsChanged;

namespace {

constexpr std::string_view ACCENT_MARK = "ui-accent";

// One digit for each half of the byte: 250 is 15 and 10, giving "fa".
std::string ByteHex(int value) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    return {DIGITS[(value >> 4) & 15], DIGITS[value & 15]};
}

// Scales 0..1 to 0..255 and clamps: 0.5 gives 127.5 and rounds to 128, 1.2 gives 306 and is capped
// at 255. NaN has to be caught before the cast to int, which is undefined for it.
int ChannelByte(float channel) {
    const float scaled = channel * 255.0f;
    if (!(scaled > 0.0f))  // negative or NaN
        return 0;
    // nearbyint rounds half to even under the default rounding mode.
    return static_cast<int>(std::min(255.0f, std::nearbyint(scaled)));
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would match forever and must not be passed.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

void LocalizationManager::Awake() {
    Instance = this;
    for (int i = 0; i < 256; ++i) _byteToHex[static_cast<std::size_t>(i)] = ByteHex(i);
}

void LocalizationManager::Start() {
    const Language system = engine::GetSystemLanguage();
    // The system language is only the default for a player with no stored choice; it is not
    // written back.
    const int stored = engine::Settings().GetInt(GAME_LANGUAGE_KEY, static_cast<int>(system));
    const auto language = static_cast<Language>(stored);
    // A language the game does not speak falls back to English; the stored
    // value is left as it is.
    _gameLanguage = IsAvailable(language) ? language : Language::English;
    EnsureEntries();
}

void LocalizationManager::EnsureEntries() const {
    if (_entriesBuilt)
        return;
    // Set even when the load fails: the empty table is then kept, and the file is not tried and
    // logged again at each lookup.
    _entriesBuilt = true;
    if (_data == nullptr)
        _data =
            std::make_shared<const LocalizationData>(LocalizationData::Load(LocalizationData::AssetPath()));
    _entries.clear();
    // A later entry with the same key replaces an earlier one.
    for (const LocalizationData::LocalizedTextEntry& entry : _data->m_entries) _entries[entry.m_key] = &entry;
}

void LocalizationManager::OnDestroy() {
    if (Instance == this)
        Instance = nullptr;
}

void LocalizationManager::SetLocalizationData(std::shared_ptr<const LocalizationData> data) {
    _data = std::move(data);
    // The index still points into the previous table; clearing the flag makes the next lookup
    // rebuild it first. A null table makes that rebuild load the shipped one.
    _entriesBuilt = false;
}

const std::string& LocalizationManager::TextIn(const LocalizationData::LocalizedTextEntry& entry) const {
    switch (_gameLanguage) {
        case Language::French:
            return entry.m_french;
        case Language::Japanese:
            return entry.m_japanese;
        case Language::Spanish:
            return entry.m_spanish;
        case Language::Portuguese:
            return entry.m_portuguese;
        // English also serves a language without a column. A translation left empty is returned
        // empty, not replaced by the English text.
        default:
            return entry.m_english;
    }
}

std::string LocalizationManager::GetLocalizedText(std::string_view key,
                                                  const std::vector<std::string>& variables,
                                                  bool applyContentColorHtmlTag) const {
    EnsureEntries();
    const auto found = _entries.find(std::string(key));
    if (found == _entries.end()) {
        engine::LogError("Localization not found for key: " + std::string(key));
        return NOT_FOUND_TEXT;
    }
    // The accent mark is the table's markup, so it is replaced in the table's
    // text only, before the variables go in: a player's name that happens to
    // contain it stays as typed.
    std::string text = TextIn(*found->second);
    if (text.find(ACCENT_MARK) != std::string::npos)
        ReplaceAll(text, ACCENT_MARK, _uiAccentColorHex);

    // Without variables the text is left alone, and any placeholders stay in it as written.
    if (!variables.empty()) {
        // One pass over the table's text, so a variable that itself reads
        // "{1}" is not filled in again.
        std::string out;
        out.reserve(text.size() + 16 * variables.size());
        bool missing = false;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '{') {
                std::size_t j = i + 1;
                while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
                // A placeholder is one to three digits in braces; for "{12}" j stops at the
                // closing brace and the two digits between are read. The limit keeps stoul within
                // range, and "{}" or "{name}" is copied like other text.
                if (j > i + 1 && j < text.size() && text[j] == '}' && j - i <= 4) {
                    const std::size_t n = std::stoul(text.substr(i + 1, j - i - 1));
                    if (n < variables.size()) {
                        // Escaped, so that markup typed by a player shows as text and does not
                        // style the line.
                        out += AsPlainText(variables[n]);
                    } else {
                        // The placeholder stays visible, and the error is logged once after the
                        // loop however many are missing.
                        out.append(text, i, j + 1 - i);
                        missing = true;
                    }
                    i = j + 1;
                    continue;
                }
            }
            out += text[i++];
        }
        if (missing)
            engine::LogError("Localization: the text of " + std::string(key) +
                             " has more placeholders than the " + std::to_string(variables.size()) +
                             " variables given");
        text = std::move(out);
    }

    if (applyContentColorHtmlTag)
        return "<color=" + _uiContentColorHex + ">" + text + "</color>";
    return text;
}

bool LocalizationManager::IsAvailable(Language language) {
    return std::find(AVAILABLE_LANGUAGES.begin(), AVAILABLE_LANGUAGES.end(), language) !=
           AVAILABLE_LANGUAGES.end();
}

// Takes the language unchecked: SetLanguage tests it first, and the next and previous steps pick
// from the list. The language is set and stored before the event, so listeners already read the
// new one.
void LocalizationManager::ChangeLanguage(Language language) {
    _gameLanguage = language;
    engine::Settings().SetInt(GAME_LANGUAGE_KEY, static_cast<int>(language));
    OnLanguageChanged.Invoke();
}

bool LocalizationManager::SetLanguage(Language language) {
    if (!IsAvailable(language))
        return false;
    ChangeLanguage(language);
    return true;
}

void LocalizationManager::NextLanguage() {
    const auto it = std::find(AVAILABLE_LANGUAGES.begin(), AVAILABLE_LANGUAGES.end(), _gameLanguage);
    // A language not in the list counts as the first, so the step leads to the second; the last
    // wraps to the first.
    const std::size_t i =
        it == AVAILABLE_LANGUAGES.end() ? 0 : static_cast<std::size_t>(it - AVAILABLE_LANGUAGES.begin());
    ChangeLanguage(AVAILABLE_LANGUAGES[(i + 1) % AVAILABLE_LANGUAGES.size()]);
}

void LocalizationManager::PreviousLanguage() {
    const auto it = std::find(AVAILABLE_LANGUAGES.begin(), AVAILABLE_LANGUAGES.end(), _gameLanguage);
    const std::size_t n = AVAILABLE_LANGUAGES.size();
    const std::size_t i =
        it == AVAILABLE_LANGUAGES.end() ? 0 : static_cast<std::size_t>(it - AVAILABLE_LANGUAGES.begin());
    // The index is unsigned, so n is added before 1 is taken away: with five languages, 0 becomes
    // (0 + 5 - 1) % 5 = 4, the last.
    ChangeLanguage(AVAILABLE_LANGUAGES[(i + n - 1) % n]);
}

void LocalizationManager::RefreshColorsHex(const engine::Color& uiContentColor,
                                           const engine::Color& uiAccentColor) {
    // Alpha is dropped: 0.98, 0.45, 0.20 become 250, 115, 51 and so "#fa7333".
    const auto hex = [this](const engine::Color& c) {
        return "#" + _byteToHex[static_cast<std::size_t>(ChannelByte(c.r))] +
               _byteToHex[static_cast<std::size_t>(ChannelByte(c.g))] +
               _byteToHex[static_cast<std::size_t>(ChannelByte(c.b))];
    };
    _uiContentColorHex = hex(uiContentColor);
    _uiAccentColorHex = hex(uiAccentColor);
    OnColorsChanged.Invoke();
}

// Works out the digits directly and so needs no instance, unlike RefreshColorsHex.
std::string LocalizationManager::ToHtmlStringRGB(const engine::Color& color) {
    return "#" + ByteHex(ChannelByte(color.r)) + ByteHex(ChannelByte(color.g)) +
           ByteHex(ChannelByte(color.b));
}

// Full English names are tried first, in any letter case, so "FRENCH" gives French. Anything else
// is read as a locale name, and a language the game does not offer comes back as Unknown.
LocalizationManager::Language LocalizationManager::ParseLanguage(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (Language language : AVAILABLE_LANGUAGES) {
        std::string full(LanguageName(language));
        for (char& c : full) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == full)
            return language;
    }
    const Language byCode = engine::LanguageFromLocaleName(name);
    return IsAvailable(byCode) ? byCode : Language::Unknown;
}

// ParseLanguage compares against these names, so changing one changes what it accepts.
std::string_view LocalizationManager::LanguageName(Language language) {
    switch (language) {
        case Language::English:
            return "English";
        case Language::French:
            return "French";
        case Language::Japanese:
            return "Japanese";
        case Language::Spanish:
            return "Spanish";
        case Language::Portuguese:
            return "Portuguese";
        default:
            return "Unknown";
    }
}

std::string LocalizationManager::AsPlainText(std::string_view playerText) {
    return ui::EscapeRichText(playerText);
}

std::string LocalizationManager::Text(std::string_view key, const std::vector<std::string>& variables,
                                      bool applyContentColorHtmlTag) {
    // Before a manager exists the key itself stands in for the text, and the variables are not
    // used.
    if (Instance == nullptr)
        return std::string(key);
    return Instance->GetLocalizedText(key, variables, applyContentColorHtmlTag);
}

}  // namespace sw
