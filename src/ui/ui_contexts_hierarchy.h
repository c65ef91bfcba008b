#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui_contexts_manager.h"

namespace sw {

// The authored tree of every screen's contexts, a data asset
// (assets/ui/contexts.json): nested nodes, each naming its context. The
// contexts it makes live as long as the hierarchy, and only their parents are
// used at run time.
class UIContextsHierarchy {
public:
    struct UIContextTreeNode {
        std::string n_name;
        UIContext* m_UIContext = nullptr;
        std::vector<UIContextTreeNode> m_uIContextTreeNodes;
    };

    static constexpr const char* ASSET = "ui/contexts.json";

    std::vector<UIContextTreeNode> _UIContextsHierarchy;

    // Every node's display name becomes its context's name and every
    // context's parent the context of the enclosing node; a node without a
    // context is skipped together with its children.
    void RefreshContext();

    // The context of that name ("Puzzle/Before Play"), or nullptr.
    const UIContext* Find(std::string_view name) const;

    // The JSON form: an array of nodes {"m_UIContext": name, "m_uIContextTreeNodes": [...]}.
    // Names are unique; an empty or repeated name, or a node that is not an
    // object, gives nullopt and `error` says which.
    static std::optional<UIContextsHierarchy> FromJson(std::string_view json, std::string* error = nullptr);
    // The shipped tree, read once per thread (errors logged; an empty tree then).
    static const UIContextsHierarchy& Shipped();
    static std::filesystem::path AssetPath();

    UIContextsHierarchy() = default;
    UIContextsHierarchy(UIContextsHierarchy&&) = default;
    UIContextsHierarchy& operator=(UIContextsHierarchy&&) = default;

private:
    std::deque<UIContext> _contexts;  // stable addresses
};

}  // namespace sw
