/*
 * Checks how a contexts manager moves its current context and when it announces the change. Each
 * test calls ChangeContext or GoToPreviousContext and compares the current context, or the
 * (previous, current) pairs that the fixture records from OnMainContextChanged. That event is
 * static and shared by all managers, so the fixture subscribes as owner and unsubscribes when it
 * is destroyed.
 */
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "ui/ui_contexts_manager.h"

namespace sw {
namespace {

class UIContextsManagerTest : public ::testing::Test {
protected:
    // The runtime member is built before this body runs, so game objects can be created here.
    UIContextsManagerTest() {
        manager = engine::CreateGameObject("UI")->AddComponent<UIContextsManager>();
        UIContextsManager::OnMainContextChanged.Subscribe(
            [this](const UIContext* previous, const UIContext* current) {
                // Writes into this fixture, so the subscription must not outlive it.
                changes.emplace_back(previous, current);
            },
            this);
    }
    ~UIContextsManagerTest() override { UIContextsManager::OnMainContextChanged.UnsubscribeOwner(this); }

    engine::headless::HeadlessRuntime runtime;
    UIContextsManager* manager = nullptr;
    std::vector<std::pair<const UIContext*, const UIContext*>> changes;
    UIContext root{"Root", nullptr};
    UIContext child{"Child", &root};
    UIContext other{"Other", nullptr};
};

TEST_F(UIContextsManagerTest, ChangingToTheCurrentContextRaisesNothing) {
    manager->ChangeContext(&child);
    // The repeated call adds no second pair to changes.
    manager->ChangeContext(&child);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, nullptr);
    EXPECT_EQ(changes[0].second, &child);
    manager->ChangeContext(nullptr);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].first, &child);
    EXPECT_EQ(changes[1].second, nullptr);
}

TEST_F(UIContextsManagerTest, AContextIsActiveWhileADescendantIsCurrent) {
    // The context asked about comes first, the current one second. The walk goes up through the
    // parents only: Root is active while Child is current, but not the reverse, and with no
    // current context nothing is active.
    EXPECT_TRUE(UIContextsManager::IsInContext(&root, &child));
    EXPECT_TRUE(UIContextsManager::IsInContext(&child, &child));
    EXPECT_FALSE(UIContextsManager::IsInContext(&child, &root));
    EXPECT_FALSE(UIContextsManager::IsInContext(&other, &child));
    EXPECT_FALSE(UIContextsManager::IsInContext(&root, nullptr));
}

TEST_F(UIContextsManagerTest, ASecondaryManagerRaisesNoMainEvent) {
    // Set up inactive, so that it is secondary before it wakes.
    engine::GameObject* controls = engine::CreateGameObject("Controls");
    controls->SetActive(false);
    auto* secondary = controls->AddComponent<UIContextsManager>();
    secondary->_isMain = false;
    controls->SetActive(true);
    // Waking a secondary manager must not replace the main one.
    EXPECT_EQ(UIContextsManager::Main, manager);
    secondary->ChangeContext(&other);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(secondary->GetCurrentContext(), &other);
}

TEST_F(UIContextsManagerTest, GoingBackReturnsToThePreviousContext) {
    manager->ChangeContext(&root);
    manager->ChangeContext(&other);
    // Returns to Root although Other is no child of it: the way back follows the history, not the
    // tree.
    manager->GoToPreviousContext();
    EXPECT_EQ(manager->GetCurrentContext(), &root);
}

}  // namespace
}  // namespace sw
