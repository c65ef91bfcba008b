#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "localization/localization_data.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/system_language.h"

namespace sw {

// Chooses the language, answers text lookups with their variables filled in,
// colours texts with the current theme's interface colours and tells every
// label when the language changes. Lives for the whole run.
class LocalizationManager : public engine::ComponentT<LocalizationManager> {
public:
    using Language = engine::SystemLanguage;

    static constexpr const char* GAME_LANGUAGE_KEY = "GAME_LANGUAGE_KEY";
    static constexpr const char* NOT_FOUND_TEXT = "Not found";
    // The languages the game speaks, in the order the options' arrows cycle.
    static constexpr std::array<Language, 5> AVAILABLE_LANGUAGES{
        Language::English, Language::French, Language::Portuguese, Language::Spanish, Language::Japanese};

    static inline thread_local LocalizationManager* Instance = nullptr;
    // Raised after the language changed.
    static thread_local engine::Event<> OnLanguageChanged;
    // Raised after RefreshColorsHex took new interface colours (the theme
    // changed), so that coloured labels repaint.
    static thread_local engine::Event<> OnColorsChanged;

    // Creation: the byte -> hex table.
    void Awake() override;
    // First run: the language (stored, else the system's, else English) and
    // the key map.
    void Start() override;
    void OnDestroy() override;

    // The table to use instead of the shipped asset; before the first run.
    void SetLocalizationData(std::shared_ptr<const LocalizationData> data);

    // The text of `key` in the current language with {0}, {1}, ... replaced by
    // `variables`. Variables are inserted as plain text: a player's name that
    // looks like a colour tag shows as typed and colours nothing. With
    // `applyContentColorHtmlTag` the text is wrapped in the interface content
    // colour's tag. A missing key gives "Not found" and an error log line.
    std::string GetLocalizedText(std::string_view key, const std::vector<std::string>& variables = {},
                                 bool applyContentColorHtmlTag = false) const;
    bool HasKey(std::string_view key) const {
        EnsureEntries();
        return _entries.contains(std::string(key));
    }

    Language GetLanguage() const { return _gameLanguage; }
    // Makes one of the available languages current, stores it and raises
    // OnLanguageChanged; false (and nothing changes) for any other language.
    bool SetLanguage(Language language);
    void NextLanguage();
    void PreviousLanguage();

    // Takes the interface content and accent colours (their tint applied) of
    // the current theme; the theme manager calls it whenever the theme changes.
    void RefreshColorsHex(const engine::Color& uiContentColor, const engine::Color& uiAccentColor);
    const std::string& UiContentColorHex() const { return _uiContentColorHex; }
    const std::string& UiAccentColorHex() const { return _uiAccentColorHex; }

    // "#" and six lower-case hex digits; each channel times 255, rounded half
    // to even and kept within 0..255; alpha is ignored.
    static std::string ToHtmlStringRGB(const engine::Color& color);
    // A language by its English name or its two-letter code ("Japanese", "ja").
    static Language ParseLanguage(std::string_view name);
    static std::string_view LanguageName(Language language);
    // Text typed by a player, made safe to insert into rich text: it shows as
    // typed and opens or closes no tag.
    static std::string AsPlainText(std::string_view playerText);
    // The text of `key` from the running manager; without one, the key itself
    // (tools and tests that run without the long-lived components).
    static std::string Text(std::string_view key, const std::vector<std::string>& variables = {},
                            bool applyContentColorHtmlTag = false);

private:
    static bool IsAvailable(Language language);
    void ChangeLanguage(Language language);
    // Builds the key map from the table once; lookups made before the first
    // run (another component's creation) find their texts too.
    void EnsureEntries() const;
    const std::string& TextIn(const LocalizationData::LocalizedTextEntry& entry) const;

    Language _gameLanguage = Language::English;
    mutable std::shared_ptr<const LocalizationData> _data;
    mutable bool _entriesBuilt = false;
    mutable std::unordered_map<std::string, const LocalizationData::LocalizedTextEntry*> _entries;
    std::array<std::string, 256> _byteToHex;
    std::string _uiContentColorHex = "#ffffff";
    std::string _uiAccentColorHex = "#ffc640";
};

}  // namespace sw
