/*
 * Builds the tree of screen contexts from JSON and looks contexts up by name. FromJson checks the
 * nodes while it creates a UIContext for each, then RefreshContext writes the names and parent
 * links into those contexts, and Find depends on these names. The nodes point into _contexts, so
 * the two must be kept together. Shipped holds one tree per thread.
 */
#include "ui/ui_contexts_hierarchy.h"

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"

namespace sw {

namespace {

// Sets each context's parent on the way down. A node without a context is skipped with its whole
// subtree, whose contexts keep the names and parents they had.
void Refresh(std::vector<UIContextsHierarchy::UIContextTreeNode>& nodes, UIContext* parent) {
    for (auto& node : nodes) {
        if (node.m_UIContext == nullptr)
            continue;
        node.m_UIContext->m_name = node.n_name;
        node.m_UIContext->m_parentUIContext = parent;
        Refresh(node.m_uIContextTreeNodes, node.m_UIContext);
    }
}

// Searches depth first, so a match inside an earlier node's subtree wins over a later sibling.
const UIContext* FindIn(const std::vector<UIContextsHierarchy::UIContextTreeNode>& nodes,
                        std::string_view name) {
    for (const auto& node : nodes) {
        if (node.m_UIContext == nullptr)
            continue;
        if (node.m_UIContext->m_name == name)
            return node.m_UIContext;
        if (const UIContext* found = FindIn(node.m_uIContextTreeNodes, name))
            return found;
    }
    return nullptr;
}

}  // namespace

void UIContextsHierarchy::RefreshContext() {
    Refresh(_UIContextsHierarchy, nullptr);
}

const UIContext* UIContextsHierarchy::Find(std::string_view name) const {
    return FindIn(_UIContextsHierarchy, name);
}

std::optional<UIContextsHierarchy> UIContextsHierarchy::FromJson(std::string_view json, std::string* error) {
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    const auto fail = [&](const std::string& why) -> std::optional<UIContextsHierarchy> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    if (document.is_discarded() || !document.is_array())
        return fail(document.is_discarded() ? "not JSON" : "not an array of nodes");
    UIContextsHierarchy tree;
    std::set<std::string> names;
    std::string problem;
    // A std::function because the lambda calls itself for the children. The first failure sets
    // problem, and false then ends the outer levels too.
    std::function<bool(const nlohmann::json&, std::vector<UIContextTreeNode>&, int)> read =
        [&](const nlohmann::json& array, std::vector<UIContextTreeNode>& out, int depth) {
            // The top array has depth 0, so depth 32 is still read and 33 is refused, which bounds
            // the recursion.
            if (depth > 32) {
                problem = "nodes nested deeper than 32";
                return false;
            }
            for (const nlohmann::json& n : array) {
                if (!n.is_object() || !n.contains("m_UIContext") || !n["m_UIContext"].is_string()) {
                    problem = "a node without the name of its context";
                    return false;
                }
                UIContextTreeNode node;
                node.n_name = n["m_UIContext"].get<std::string>();
                // One set serves the whole tree, so a name may not recur even under another
                // parent; Find could reach only one of the two.
                if (node.n_name.empty() || !names.insert(node.n_name).second) {
                    problem = "the context name \"" + node.n_name + "\" is empty or repeated";
                    return false;
                }
                // The node keeps this pointer while later nodes add to _contexts, so that
                // container must not move its elements as it grows.
                node.m_UIContext = &tree._contexts.emplace_back();
                const auto children = n.find("m_uIContextTreeNodes");
                if (children != n.end()) {
                    if (!children->is_array()) {
                        problem = "the children of \"" + node.n_name + "\" are not an array";
                        return false;
                    }
                    if (!read(*children, node.m_uIContextTreeNodes, depth + 1))
                        return false;
                }
                // Moved in once its subtree is complete, so growing out cannot disturb a vector
                // that a deeper call is filling.
                out.push_back(std::move(node));
            }
            return true;
        };
    if (!read(document, tree._UIContextsHierarchy, 0))
        return fail(problem);
    tree.RefreshContext();
    return tree;
}

std::filesystem::path UIContextsHierarchy::AssetPath() {
    return engine::files::AssetsFolder() / ASSET;
}

const UIContextsHierarchy& UIContextsHierarchy::Shipped() {
    static thread_local const UIContextsHierarchy shipped = [] {
        const std::filesystem::path path = AssetPath();
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            engine::LogWarning("Screen contexts: no tree at " + path.string());
            return UIContextsHierarchy{};
        }
        std::string error = "unreadable";
        const std::optional<std::string> text = engine::files::ReadFile(path);
        std::optional<UIContextsHierarchy> tree = text ? FromJson(*text, &error) : std::nullopt;
        if (!tree) {
            engine::LogError("Screen contexts: " + path.string() + ": " + error);
            return UIContextsHierarchy{};
        }
        // Without std::move this would copy the tree, because *tree is not the plain name of a
        // local.
        return std::move(*tree);
    }();
    return shipped;
}

}  // namespace sw
