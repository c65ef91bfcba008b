/*
 * Turns the JSON list of tutorials into Tutorial objects with typed steps, and refuses the whole
 * list at the first problem. FromJson walks the entries and hands each step to Reader, which picks
 * the class from its kind, fills in the fields and keeps the reason for a failure. Shipped does
 * this once per thread for the asset and keeps the result, from which ForScreen picks the
 * tutorials of one screen.
 */
#include "tutorial/tutorials_data.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/data_folder.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "tutorial/tutorial_steps.h"

namespace sw {

namespace {

using nlohmann::json;

// Parameter lists are short (a mode and an index, a tool and a direction).
constexpr std::size_t MAX_PARAMETERS = 8;

// The field readers share one contract: an absent field returns true and leaves out as it was, so
// the caller's default stands, while a wrong type returns false with the reason in problem.
struct Reader {
    std::string problem;

    // Keeps the first reason and returns false, so that a reader can end with return Fail(...).
    bool Fail(const std::string& why) {
        if (problem.empty())
            problem = why;
        return false;
    }

    bool Bool(const json& step, const char* field, bool& out) {
        const auto it = step.find(field);
        if (it == step.end())
            return true;
        if (!it->is_boolean())
            return Fail(std::string(field) + " is not true or false");
        out = it->get<bool>();
        return true;
    }

    bool String(const json& step, const char* field, std::string& out) {
        const auto it = step.find(field);
        if (it == step.end())
            return true;
        if (!it->is_string())
            return Fail(std::string(field) + " is not a string");
        out = it->get<std::string>();
        return true;
    }

    bool Event(const json& step, const char* field, TutorialGameEvent& out) {
        std::string name;
        if (!String(step, field, name))
            return false;
        // An empty name counts as an absent field, so the event keeps its default instead of being
        // looked up.
        if (name.empty())
            return true;
        const std::optional<TutorialGameEvent> known = TutorialGameEventByName(name);
        if (!known)
            return Fail(std::string(field) + ": no event is called \"" + name + "\"");
        out = *known;
        return true;
    }

    // Appends to out, so the list must be empty beforehand for the result to match the JSON. A
    // list of 8 values passes; one of 9 is refused before a value is read.
    bool Parameters(const json& step, const char* field, std::vector<float>& out) {
        const auto it = step.find(field);
        if (it == step.end())
            return true;
        if (!it->is_array() || it->size() > MAX_PARAMETERS)
            return Fail(std::string(field) + " is not a list of at most 8 numbers");
        for (const json& value : *it) {
            if (!value.is_number() || !std::isfinite(value.get<double>()))
                return Fail(std::string(field) + " holds something that is not a number");
            out.push_back(value.get<float>());
        }
        return true;
    }

    // Returns null only after Fail has set problem, because FromJson builds its message from it.
    // The kind's own fields are read first through the concrete type, then the event fields common
    // to all kinds through the base pointer.
    std::unique_ptr<TutorialStep> Step(const json& step) {
        if (!step.is_object()) {
            Fail("a step is not an object");
            return nullptr;
        }
        // A missing m_kind leaves this empty and ends in the last branch as an unknown kind.
        std::string kind;
        if (!String(step, "m_kind", kind))
            return nullptr;
        std::unique_ptr<TutorialStep> made;
        if (kind == "EmptyTutorialStep") {
            made = std::make_unique<EmptyTutorialStep>();
        } else if (kind == "ShowTextTutorialStep") {
            auto text = std::make_unique<ShowTextTutorialStep>();
            // Read as text and then matched exactly: an absent _position gives High, while "low"
            // in small letters is refused.
            std::string position = "High";
            if (!String(step, "_textLocalizationKey", text->_textLocalizationKey) ||
                !String(step, "_position", position) || !String(step, "_pointAt", text->_pointAt))
                return nullptr;
            if (text->_textLocalizationKey.empty()) {
                Fail("a text step without _textLocalizationKey");
                return nullptr;
            }
            if (position != "High" && position != "Low") {
                Fail("_position is \"" + position + "\", not High or Low");
                return nullptr;
            }
            text->_position = position == "High" ? ShowTextTutorialStep::Position::High
                                                 : ShowTextTutorialStep::Position::Low;
            made = std::move(text);
        } else if (kind == "HideTextTutorialStep") {
            made = std::make_unique<HideTextTutorialStep>();
        } else if (kind == "BlockInteractionsTutorialStep") {
            auto block = std::make_unique<BlockInteractionsTutorialStep>();
            if (!Bool(step, "_changeRaycasts", block->_changeRaycasts) ||
                !Bool(step, "_blockRaycasts", block->_blockRaycasts) ||
                !Bool(step, "_changePuzzleInteractions", block->_changePuzzleInteractions) ||
                !Bool(step, "_blockPuzzleInteractions", block->_blockPuzzleInteractions))
                return nullptr;
            made = std::move(block);
        } else if (kind == "ActivatePuzzleUITutorialStep") {
            auto activate = std::make_unique<ActivatePuzzleUITutorialStep>();
            if (!Bool(step, "_activate", activate->_activate))
                return nullptr;
            made = std::move(activate);
        } else if (kind == "WaitTutorialStep") {
            auto wait = std::make_unique<WaitTutorialStep>();
            const auto it = step.find("_duration");
            // This field is required, unlike the flags read through Bool. The order of the tests
            // matters: end() before the iterator is used, the type before get. 0 and 3600 pass, -1
            // and 3600.5 do not.
            if (it == step.end() || !it->is_number() || !std::isfinite(it->get<double>()) ||
                it->get<double>() < 0 || it->get<double>() > 3600) {
                Fail("a wait step's _duration is not a number of seconds (0 to 3600)");
                return nullptr;
            }
            wait->_duration = it->get<float>();
            made = std::move(wait);
        } else {
            Fail("no step kind is called \"" + kind + "\"");
            return nullptr;
        }
        if (!Event(step, "_startEvent", made->_startEvent) ||
            !Parameters(step, "_startParams", made->_startParams) ||
            !Bool(step, "_endsImmediately", made->_endsImmediately) ||
            !Event(step, "_endEvent", made->_endEvent) || !Parameters(step, "_endParams", made->_endParams))
            return nullptr;
        return made;
    }
};

}  // namespace

std::optional<TutorialsData> TutorialsData::FromJson(std::string_view text, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::optional<TutorialsData> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    if (const std::optional<std::string> bad = engine::CheckJsonText(text))
        return fail(*bad);
    // The false turns off exceptions, so bad syntax gives a discarded value to test rather than a
    // throw.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_array())
        return fail(document.is_discarded() ? "not JSON" : "not a list of tutorials");
    TutorialsData data;
    std::set<std::string> guids;
    Reader reader;
    for (const json& entry : document) {
        if (!entry.is_object())
            return fail("a tutorial is not an object");
        Tutorial tutorial;
        if (!reader.String(entry, "m_guid", tutorial.m_guid) ||
            !reader.String(entry, "m_screen", tutorial.m_screen) ||
            !reader.String(entry, "m_name", tutorial.m_name))
            return fail(reader.problem);
        // insert both tests and records the guid: its second is false when the same guid came
        // earlier in the list.
        if (tutorial.m_guid.empty() || !guids.insert(tutorial.m_guid).second)
            return fail("the guid \"" + tutorial.m_guid + "\" is empty or repeated");
        const auto steps = entry.find("_tutorialSteps");
        if (steps == entry.end() || !steps->is_array() || steps->empty())
            return fail("the tutorial " + tutorial.m_guid + " has no steps");
        // One bad step drops the tutorials already read as well, since data is returned only at
        // the end.
        for (const json& step : *steps) {
            std::unique_ptr<TutorialStep> made = reader.Step(step);
            if (made == nullptr)
                return fail("the tutorial " + tutorial.m_guid + ": " + reader.problem);
            tutorial._tutorialSteps.push_back(std::move(made));
        }
        data.m_tutorials.push_back(std::move(tutorial));
    }
    return data;
}

std::filesystem::path TutorialsData::AssetPath() {
    return engine::files::AssetsFolder() / ASSET;
}

const TutorialsData& TutorialsData::Shipped() {
    // The lambda runs on a thread's first call and its result is kept even when empty, so a file
    // added later is not seen by that thread. The reference is valid until the thread ends.
    static thread_local const TutorialsData shipped = [] {
        const std::filesystem::path path = AssetPath();
        // With an error code, exists reports a file system error as false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            engine::LogWarning("Tutorials: none at " + path.string());
            return TutorialsData{};
        }
        // Stays as the reason when ReadFile gives nothing, since FromJson is not called then and
        // cannot replace it.
        std::string error = "unreadable";
        const std::optional<std::string> text = engine::files::ReadFile(path);
        std::optional<TutorialsData> data = text ? FromJson(*text, &error) : std::nullopt;
        if (!data) {
            engine::LogError("Tutorials: " + path.string() + ": " + error);
            return TutorialsData{};
        }
        return std::move(*data);
    }();
    return shipped;
}

// The screen name must match exactly, including case; a screen without tutorials gives an empty
// list.
std::vector<std::shared_ptr<Tutorial>> TutorialsData::ForScreen(std::string_view screen) const {
    std::vector<std::shared_ptr<Tutorial>> out;
    for (const Tutorial& tutorial : m_tutorials)
        if (tutorial.m_screen == screen)
            out.push_back(std::make_shared<Tutorial>(tutorial));
    return out;
}

}  // namespace sw
