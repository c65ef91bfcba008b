/*
 * Checks how the game picks a language, looks up and fills its texts, and reads its text table and
 * the system's locale. Most tests run a LocalizationManager inside a headless runtime, on a small
 * table built in memory: the system language is set first, then the component is created and given
 * its table, and one frame lets it start. The last tests need no runtime and call the colour, JSON
 * and locale functions directly. The system language and the environment variables outlive a
 * single test, so whoever changes them puts them back.
 */
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localization/localization_manager.h"
#include "localization/localized_text.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "platform/engine/system_language.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "platform/ui/rich_text.h"

namespace sw {
namespace {

using Language = LocalizationManager::Language;

// Each record holds the key, then English, French, Japanese, Spanish and Portuguese. UI/Size
// appears twice on purpose, and only its English text differs, so "Dimensions" in a result shows
// that the later record won. The "x" texts are fillers: UI/Accent is looked up in English only.
std::shared_ptr<const LocalizationData> SmallTable() {
    auto data = std::make_shared<LocalizationData>();
    data->m_entries = {
        {"UI/Size", "Size", "Taille", "サイズ", "Tamaño", "Tamanho"},
        {"UI/Puzzles by", "Puzzles by {0}", "Puzzles de {0}", "{0}さんのパズル", "Puzles de {0}",
         "Quebra-cabeças de {0}"},
        {"UI/Pair", "{0} and {1}", "{0} et {1}", "{0}と{1}", "{0} y {1}", "{0} e {1}"},
        {"UI/Accent", "<color=ui-accent>{0}</color> stars", "x", "x", "x", "x"},
        // A later record with the same key replaces the earlier one.
        {"UI/Size", "Dimensions", "Taille", "サイズ", "Tamaño", "Tamanho"},
    };
    return data;
}

// The text as a label draws it (tags taken out).
std::string Shown(const std::string& text) {
    // Lookups may return colour tags around or inside the text, so tests that care about the
    // wording compare this drawn form, and tests about colour look at the raw string or at
    // ColorAt.
    return ui::ParseRichText(text).plain;
}

// Gives each test its own runtime, with its own settings in memory, and one manager started by
// Start. The manager pointer is borrowed: the component belongs to the game object made in Start,
// and the fixture never deletes it.
class LocalizationManagerTest : public ::testing::Test {
protected:
    // Drops the language set by Start, which would otherwise carry over into later tests in the
    // same process.
    ~LocalizationManagerTest() override { engine::SetSystemLanguage(std::nullopt); }

    // The order matters: the system language has to be in place before the component exists, and
    // the table before the first frame, so that the manager finds both when it starts.
    LocalizationManager* Start(Language system, std::optional<int> stored = std::nullopt) {
        engine::SetSystemLanguage(system);
        if (stored)
            runtime.MemorySettings().SetInt(LocalizationManager::GAME_LANGUAGE_KEY, *stored);
        manager = engine::CreateGameObject("Localization")->AddComponent<LocalizationManager>();
        manager->SetLocalizationData(SmallTable());
        runtime.RunFrames(1);
        return manager;
    }

    engine::headless::HeadlessRuntime runtime;
    LocalizationManager* manager = nullptr;
};

// Each row gives the device language, the stored setting and the language expected after one
// frame. The last row shows that a stored language the game lacks leads straight to English: the
// device says French, which the game does speak, yet French is not used.
TEST(LocalizationStart, TheLanguageComesFromTheSettingThenTheSystemThenEnglish) {
    struct Case {
        Language system;
        std::optional<int> stored;
        Language expected;
    };
    const Case cases[] = {
        {Language::German, std::nullopt, Language::English},  // a language the game does not speak
        {Language::Japanese, std::nullopt, Language::Japanese},
        {Language::Japanese, 28, Language::Portuguese},  // the player's choice wins over the device
        {Language::French, 15, Language::English},       // a stored language the game does not speak
    };
    for (const Case& c : cases) {
        // A new runtime for each row keeps a setting stored by one row from deciding the next.
        engine::headless::HeadlessRuntime fresh;
        engine::SetSystemLanguage(c.system);
        if (c.stored)
            fresh.MemorySettings().SetInt(LocalizationManager::GAME_LANGUAGE_KEY, *c.stored);
        auto* m = engine::CreateGameObject("Localization")->AddComponent<LocalizationManager>();
        m->SetLocalizationData(SmallTable());
        fresh.RunFrames(1);
        EXPECT_EQ(m->GetLanguage(), c.expected) << static_cast<int>(c.system);
        // The start never rewrites what is stored.
        EXPECT_EQ(fresh.MemorySettings().HasKey(LocalizationManager::GAME_LANGUAGE_KEY),
                  c.stored.has_value());
        // The value is compared as well as the key, so even the unusable 15 must still be there
        // after the start.
        if (c.stored) {
            EXPECT_EQ(fresh.MemorySettings().GetInt(LocalizationManager::GAME_LANGUAGE_KEY), *c.stored);
        }
    }
    // This test does not use the fixture, so it has to clear the system language itself.
    engine::SetSystemLanguage(std::nullopt);
}

TEST_F(LocalizationManagerTest, ChoosingFrenchStoresItAndEveryEnabledLabelChangesAtOnce) {
    // The game does not speak German, so the manager starts in English and the first step forward
    // leads to French.
    Start(Language::German);
    auto* label = engine::CreateGameObject("Label")->AddComponent<LocalizedText>();
    label->m_localizationKey = "UI/Size";
    label->_applyContentColorHtmlTag = false;
    std::vector<std::string> shown;
    // Records every text handed to the label, so the test sees how often it was set and not just
    // the last value.
    label->m_setText = [&](const std::string& text) { shown.push_back(text); };
    auto* away = engine::CreateGameObject("Away")->AddComponent<LocalizedText>();
    away->m_localizationKey = "UI/Size";
    away->_applyContentColorHtmlTag = false;
    // The new labels get their first text during this frame, before one of them is disabled.
    runtime.RunFrames(1);
    EXPECT_EQ(label->Text(), "Dimensions");
    away->SetEnabled(false);

    manager->NextLanguage();  // English -> French
    // The setting holds the number of the Language value, and 14 is French.
    EXPECT_EQ(runtime.MemorySettings().GetInt(LocalizationManager::GAME_LANGUAGE_KEY), 14);
    EXPECT_EQ(label->Text(), "Taille");
    // Exactly two entries: one for the first display and one for the change. A label that set its
    // text twice for one change would fail here.
    EXPECT_EQ(shown, (std::vector<std::string>{"Dimensions", "Taille"}));
    EXPECT_EQ(away->Text(), "Dimensions");  // disabled labels do not listen...
    away->SetEnabled(true);
    EXPECT_EQ(away->Text(), "Taille");  // ...but catch up when they come back
}

// The cycle runs English, French, Portuguese, Spanish, Japanese and back to English. This is not
// the order of the columns in the table, so changing one must not change the other. Both
// wrap-arounds are covered: Japanese forward to English, and English back to Japanese.
TEST_F(LocalizationManagerTest, TheArrowsCycleThroughTheFiveLanguagesInOrder) {
    struct Case {
        Language from;
        bool forward;
        Language to;
    };
    const Case cases[] = {
        {Language::English, true, Language::French},     {Language::French, true, Language::Portuguese},
        {Language::Portuguese, true, Language::Spanish}, {Language::Spanish, true, Language::Japanese},
        {Language::Japanese, true, Language::English},   {Language::English, false, Language::Japanese},
        {Language::Portuguese, false, Language::French},
    };
    Start(Language::English);
    int changes = 0;
    // OnLanguageChanged is static and the callback refers to a local counter, so the subscription
    // is tied to this fixture as its owner and removed at the end of the test.
    LocalizationManager::OnLanguageChanged.Subscribe([&] { ++changes; }, this);
    for (const Case& c : cases) {
        ASSERT_TRUE(manager->SetLanguage(c.from));
        c.forward ? manager->NextLanguage() : manager->PreviousLanguage();
        EXPECT_EQ(manager->GetLanguage(), c.to);
        EXPECT_EQ(runtime.MemorySettings().GetInt(LocalizationManager::GAME_LANGUAGE_KEY),
                  static_cast<int>(c.to));
    }
    // Two announcements a row, one from SetLanguage and one from the arrow, make 14 for the seven
    // rows. The first row sets English while English is already current, so choosing the current
    // language again also counts as a change.
    EXPECT_EQ(changes, 2 * static_cast<int>(std::size(cases)));
    // A language the game lacks is refused with false and announces nothing, so the count stays at
    // 14.
    EXPECT_FALSE(manager->SetLanguage(Language::German));
    EXPECT_EQ(changes, 2 * static_cast<int>(std::size(cases)));
    LocalizationManager::OnLanguageChanged.UnsubscribeOwner(this);
}

TEST_F(LocalizationManagerTest, LookupsFillVariablesAndColourTheText) {
    Start(Language::English);
    // The first colour is the one put around a text when the lookup's last argument is true; the
    // second replaces the ui-accent mark. The green of 0.5 becomes 127.5, rounded to 128, hence
    // the 80 in #ff8000.
    manager->RefreshColorsHex({1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.3f});
    EXPECT_EQ(Shown(manager->GetLocalizedText("UI/Puzzles by", {"Mia"})), "Puzzles by Mia");
    EXPECT_EQ(manager->GetLocalizedText("UI/Size", {}, true), "<color=#ff8000>Dimensions</color>");
    const std::string accent = manager->GetLocalizedText("UI/Accent", {"12"});
    EXPECT_EQ(Shown(accent), "12 stars");
    // Byte 0 is the "1" of "12", inside the accent tag. The colour was given with an alpha of 0.3
    // but comes back with 1, since the tag carries only red, green and blue.
    EXPECT_EQ(ui::ParseRichText(accent).ColorAt(0, {}), (ui::Color{0, 0, 1, 1}));
    manager->SetLanguage(Language::Japanese);
    EXPECT_EQ(Shown(manager->GetLocalizedText("UI/Pair", {"A", "B"})), "AとB");
}

// Values are filled in as plain text in a single pass. A tag in a name must not colour anything,
// and a value of "{1}" must not be filled again with the second variable: "{1}" and "B" give "{1}
// and B", not "B and B".
TEST_F(LocalizationManagerTest, PlayersTextGoesInAsTypedAndChangesNothingAroundIt) {
    Start(Language::English);
    manager->RefreshColorsHex({1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    const std::string name = "<color=#ff0000>x";
    const std::string text = manager->GetLocalizedText("UI/Puzzles by", {name}, true);
    // Drawn, the name shows as typed, in the label's colour throughout.
    const ui::RichText shown = ui::ParseRichText(text);
    EXPECT_EQ(shown.plain, "Puzzles by <color=#ff0000>x");
    // The fallback colour is black while the label's is white, so a byte that lost its colour
    // fails just as one turned red by the name would.
    for (std::uint32_t i = 0; i < shown.plain.size(); ++i) {
        const ui::Color c = shown.ColorAt(i, {0, 0, 0, 1});
        EXPECT_TRUE(c.r == 1 && c.g == 1 && c.b == 1) << "byte " << i << " of " << text;
    }

    // A name that reads like a placeholder or like the accent mark is a name too.
    EXPECT_EQ(Shown(manager->GetLocalizedText("UI/Pair", {"{1}", "B"})), "{1} and B");
    EXPECT_EQ(Shown(manager->GetLocalizedText("UI/Puzzles by", {"ui-accent"})), "Puzzles by ui-accent");
}

TEST_F(LocalizationManagerTest, AMissingKeyOrTooFewVariablesIsLogged) {
    Start(Language::English);
    // Capturing begins after Start, so nothing logged during the start is counted below.
    engine::LogCapture log;
    EXPECT_EQ(manager->GetLocalizedText("UI/Nothing"), "Not found");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Localization not found for key: UI/Nothing"));
    // With one variable for two placeholders the text is still returned, and the unfilled {1}
    // stays visible in it.
    EXPECT_EQ(Shown(manager->GetLocalizedText("UI/Pair", {"A"})), "A and {1}");
    // One error for each of the two faulty lookups.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

// Halves go to the even neighbour: 0.5 becomes 0 and 2.5 becomes 2, where rounding up would give
// 01 and 03. Values outside 0 to 1 are clamped, so -0.2 gives 00 and 1.7 gives ff, while 0.2 is
// 51, or 33 in hex. Alpha never shows up in the result.
TEST(LocalizationColours, ChannelsRoundHalfToEvenAndStayInAByte) {
    struct Case {
        engine::Color color;
        const char* hex;
    };
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, "#ff8000"},  // 127.5 rounds to the even 128
        {{0.5f / 255.0f, 2.5f / 255.0f, 1.0f, 0.0f}, "#0002ff"},
        {{-0.2f, 1.7f, 0.2f, 1.0f}, "#00ff33"},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalizationManager::ToHtmlStringRGB(c.color), c.hex);
}

// There are two levels of failure. Text that is not a JSON array gives no data at all, while an
// array with some bad records still gives data, with the error text naming each bad record by its
// position, counted from 0.
TEST(LocalizationData, BadTablesGiveClearErrorsAndKeepTheGoodRecords) {
    std::string error;
    EXPECT_FALSE(LocalizationData::FromJson("[{", &error));
    EXPECT_EQ(error, "not JSON");
    EXPECT_FALSE(LocalizationData::FromJson(R"({"m_key":"UI/Size"})", &error));
    EXPECT_EQ(error, "not an array of records");

    const auto data = LocalizationData::FromJson(
        R"([{"m_key":"UI/A","m_english":"A"}, {"m_key":"UI/B","m_french":3}, 7, {"m_english":"no key"},
            {"m_key":"UI/C","m_english":"C","m_japanese":"シー"}])",
        &error);
    ASSERT_TRUE(data);
    // Records 0 and 4 are kept. Both lack some languages, so a missing text does not make a record
    // bad, but a text of the wrong type (record 1) or a missing key (record 3) does.
    ASSERT_EQ(data->m_entries.size(), 2u);
    EXPECT_EQ(data->m_entries[1].m_japanese, "シー");
    EXPECT_EQ(
        error,
        "record 1 is not a record of strings with a key; record 2 is not a record of strings with a key; "
        "record 3 is not a record of strings with a key");
}

// Only the language part counts: the territory, encoding and @ suffix are ignored, and so is upper
// or lower case. "C", an empty name and an unknown word give Unknown.
TEST(SystemLanguage, LocaleNamesGiveTheirLanguage) {
    struct Case {
        const char* name;
        engine::SystemLanguage language;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", engine::SystemLanguage::French}, {"pt-BR", engine::SystemLanguage::Portuguese},
        {"ja", engine::SystemLanguage::Japanese},        {"ES_es", engine::SystemLanguage::Spanish},
        {"de_DE@euro", engine::SystemLanguage::German},  {"C", engine::SystemLanguage::Unknown},
        {"", engine::SystemLanguage::Unknown},           {"klingon", engine::SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::LanguageFromLocaleName(c.name), c.language) << c.name;
}

// The variables are listed in the order in which they are consulted. The test changes the
// environment of the whole process, so it saves the old values first.
TEST(SystemLanguage, TheFirstLocaleVariableThatNamesALanguageCounts) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    // An unset variable is kept as nullopt, apart from one set to an empty string, so that each
    // can be restored exactly as it was.
    for (const char* n : names)
        saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
    // The empty LANGUAGE and the "C" locale name no language and are passed over, so LC_MESSAGES
    // decides before LANG is reached.
    setenv("LANGUAGE", "", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(engine::GetSystemLanguage(), engine::SystemLanguage::Japanese);
    // LANGUAGE may hold a list separated by colons; its first entry, pt_BR, wins here.
    setenv("LANGUAGE", "pt_BR:en", 1);
    EXPECT_EQ(engine::GetSystemLanguage(), engine::SystemLanguage::Portuguese);
    for (std::size_t i = 0; i < std::size(names); ++i)
        saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}

}  // namespace
}  // namespace sw
