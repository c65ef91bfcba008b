#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutorial/tutorial.h"

namespace sw {

// The authored tutorials (assets/tutorials/tutorials.json): a list of
// tutorials, each with its guid, the screen that runs it, a name for
// authors, and its steps in order. A step names its kind and sets the
// fields of its kind, events by name:
//   {"m_kind": "ShowTextTutorialStep", "_startEvent": "PreviousStepCompleted",
//    "_textLocalizationKey": "Tutorial/Choose push", "_position": "Low",
//    "_pointAt": "widget:Puzzle/ToolButton", "_endEvent": "PlayerChangedTool", "_endParams": [1]}
class TutorialsData {
public:
    static constexpr const char* ASSET = "tutorials/tutorials.json";

    std::vector<Tutorial> m_tutorials;

    // The list, or none with the reason in `error` (the first bad field).
    static std::optional<TutorialsData> FromJson(std::string_view json, std::string* error = nullptr);
    static std::filesystem::path AssetPath();
    // The shipped list, read once per thread; empty (and logged) when the
    // asset is missing or bad.
    static const TutorialsData& Shipped();

    // Fresh copies of the tutorials of one screen, in the asset's order.
    std::vector<std::shared_ptr<Tutorial>> ForScreen(std::string_view screen) const;
};

}  // namespace sw
