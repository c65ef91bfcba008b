// The shipped text table against the code and screen data that use it: every
// key they name is in the table, every text is written in all five languages,
// and each translation carries the same placeholders and colour tags as the
// English text (a missing {0} silently drops a name; an extra one shows raw).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "localization/localization_data.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

const fs::path REPOSITORY = fs::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path();

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const LocalizationData& Table() {
    static const LocalizationData table = [] {
        std::string error;
        auto data =
            LocalizationData::FromJson(ReadText(REPOSITORY / "assets" / LocalizationData::ASSET), &error);
        EXPECT_TRUE(data.has_value()) << error;
        EXPECT_EQ(error, "");
        return data.value_or(LocalizationData{});
    }();
    return table;
}

// Placeholders and rich-text tags of a text, sorted: "{0}", "<color=ui-accent>", "</color>".
std::multiset<std::string> Markup(const std::string& text) {
    static const std::regex TOKEN(R"(\{[0-9]+\}|</?color[^>]*>)");
    std::multiset<std::string> tokens;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), TOKEN); it != std::sregex_iterator(); ++it)
        tokens.insert(it->str());
    return tokens;
}

std::string Show(const std::multiset<std::string>& tokens) {
    std::string out;
    for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
    return "[" + out + "]";
}

struct KeyUse {
    std::string key;
    std::string where;
};

// Keys named by the game's sources and shipped data. A string is a key when it
// is handed to a lookup or a label (whatever its section), or when it is a
// whole string literal of the form Section/Text whose section is one the table
// uses; other slash-separated names (object paths such as "Visual/Rollers")
// are left alone.
std::vector<KeyUse> KeysInUse() {
    std::set<std::string> sections{"Gameplay", "Generic", "Notification", "UI"};
    for (const auto& entry : Table().m_entries) sections.insert(entry.m_key.substr(0, entry.m_key.find('/')));
    std::string alternatives;
    for (const std::string& s : sections) alternatives += (alternatives.empty() ? "" : "|") + s;
    const std::regex bySection("\"((?:" + alternatives + R"re()/[^"\\\n]+)")re");
    const std::regex byUse(
        R"re((?:GetLocalizedText|LocalizationManager::Text|m_localizationKey\s*=|"m_localizationKey"\s*:)\s*\(?\s*"([^"\\\n]+)")re");

    std::vector<KeyUse> uses;
    const auto scan = [&](const fs::path& file) {
        const std::string text = ReadText(file);
        for (const std::regex* re : {&bySection, &byUse})
            for (auto it = std::sregex_iterator(text.begin(), text.end(), *re); it != std::sregex_iterator();
                 ++it)
                uses.push_back({(*it)[1].str(), fs::relative(file, REPOSITORY).string()});
    };
    for (const char* folder : {"src", "apps"})
        for (const auto& entry : fs::recursive_directory_iterator(REPOSITORY / folder)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                scan(entry.path());
        }
    const fs::path table = fs::weakly_canonical(REPOSITORY / "assets" / LocalizationData::ASSET);
    for (const auto& entry : fs::recursive_directory_iterator(REPOSITORY / "assets"))
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            fs::weakly_canonical(entry.path()) != table)
            scan(entry.path());
    return uses;
}

TEST(LocalizationTable, EveryKeyThatCodeOrScreenDataUsesIsInTheTable) {
    std::set<std::string> keys;
    for (const auto& entry : Table().m_entries) keys.insert(entry.m_key);
    const std::vector<KeyUse> uses = KeysInUse();
    // The scan itself works: the game already shows these.
    ASSERT_TRUE(std::any_of(uses.begin(), uses.end(),
                            [](const KeyUse& u) { return u.key == "Notification/Can submit puzzles"; }));
    for (const KeyUse& use : uses)
        EXPECT_TRUE(keys.contains(use.key))
            << use.where << " uses \"" << use.key << "\", which the table lacks";
}

TEST(LocalizationTable, EveryTextIsWrittenInEveryLanguageWithTheSamePlaceholders) {
    ASSERT_FALSE(Table().m_entries.empty());
    for (const auto& e : Table().m_entries) {
        const std::multiset<std::string> english = Markup(e.m_english);
        const std::pair<const char*, const std::string*> languages[] = {{"English", &e.m_english},
                                                                        {"French", &e.m_french},
                                                                        {"Japanese", &e.m_japanese},
                                                                        {"Spanish", &e.m_spanish},
                                                                        {"Portuguese", &e.m_portuguese}};
        for (const auto& [language, text] : languages) {
            EXPECT_FALSE(text->empty()) << e.m_key << " has no " << language << " text";
            EXPECT_EQ(Show(Markup(*text)), Show(english))
                << e.m_key << ": the " << language << " text's placeholders and tags differ from English";
        }
    }
}

// One record per line, sorted by key: engineers adding keys at the same time
// then touch different lines. tools/localization/format-table rewrites it so.
TEST(LocalizationTable, IsOneRecordPerLineSortedByKeyWithoutDuplicates) {
    std::istringstream lines(ReadText(REPOSITORY / "assets" / LocalizationData::ASSET));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front(), "[");
    EXPECT_EQ(all.back(), "]");
    std::string previous;
    for (std::size_t i = 1; i + 1 < all.size(); ++i) {
        std::string line = all[i];
        if (i + 2 < all.size()) {
            ASSERT_TRUE(line.ends_with(",")) << "line " << i + 1 << " does not end with a comma";
            line.pop_back();
        }
        const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(record.is_object()) << "line " << i + 1 << " is not one whole record";
        const std::string key = record.value("m_key", "");
        EXPECT_LT(previous, key) << "line " << i + 1 << ": \"" << key << "\" is out of order or a duplicate";
        previous = key;
    }
}

}  // namespace
}  // namespace sw
