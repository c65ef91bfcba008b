/*
 * Pins down what Event does when handlers are added, removed or throw, above all while Invoke is
 * running. Handlers note their calls in locals captured by reference, and the tests compare the
 * sequence or the count. The rules that follow: subscription order is kept, a removal counts at
 * once, and an addition waits for the next Invoke.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace sw::engine {
namespace {

TEST(EventTest, HandlersRunInSubscriptionOrder) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const SubscriptionId b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Invoke(1);
    e.Unsubscribe(b);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, ChangesDuringInvoke) {
    Event<> e;
    std::vector<std::string> calls;
    // Captured by reference and assigned after the first handler is subscribed, so that handler
    // finds the real id when it runs. In the second Invoke the id is already gone, and removing it
    // again must do nothing.
    SubscriptionId second = 0;
    e.Subscribe([&] {
        calls.push_back("first");
        e.Unsubscribe(second);  // removed before its turn: not called
        e.Subscribe([&] { calls.push_back("added"); });
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    e.Invoke();  // the added handler runs from now on (and adds another one)
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, HandlerMayRemoveItselfAndClear) {
    Event<> e;
    int calls = 0;
    SubscriptionId self = 0;
    self = e.Subscribe([&] {
        ++calls;
        e.Unsubscribe(self);
    });
    // Clear runs in the middle of the pass and drops the third handler before its turn, so calls
    // stops at 2.
    e.Subscribe([&] {
        ++calls;
        e.Clear();
    });
    e.Subscribe([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(e.Count(), 0u);
    e.Invoke();
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, UnsubscribeOwner) {
    Event<const std::string&> e;
    int a = 0, b = 0, owner1 = 0, owner2 = 0;
    e.Subscribe([&](const std::string&) { ++a; }, &owner1);
    e.Subscribe([&](const std::string&) { ++a; }, &owner1);
    e.Subscribe([&](const std::string&) { ++b; }, &owner2);
    e.UnsubscribeOwner(&owner1);
    e.UnsubscribeOwner(nullptr);  // does not touch unowned handlers
    e.Invoke("x");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(EventTest, NestedInvoke) {
    Event<int> e;
    std::vector<int> seen;
    e.Subscribe([&](int depth) {
        seen.push_back(depth);
        if (depth == 0)
            e.Invoke(1);
    });
    e.Subscribe([&](int depth) { seen.push_back(10 + depth); });
    e.Invoke(0);
    // The inner Invoke(1) runs both handlers, giving 1 and 11, before the outer pass reaches its
    // second handler and adds 10.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 11, 10}));
}

TEST(EventTest, ThrowingHandlerLeavesTheEventUsable) {
    Event<> e;
    int calls = 0;
    // The handler removes itself before it throws, and that removal must survive the exception.
    // The throw ends the first pass early, so the other handler runs only in the second Invoke.
    SubscriptionId bad = e.Subscribe([&] {
        e.Unsubscribe(bad);
        throw std::runtime_error("handler failed");
    });
    e.Subscribe([&] { ++calls; });
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    EXPECT_EQ(e.Count(), 1u);
    e.Invoke();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sw::engine
