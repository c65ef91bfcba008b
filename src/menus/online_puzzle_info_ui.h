#pragma once

#include <array>
#include <optional>
#include <string>

#include "online/firestore_data.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/tween.h"

namespace sw::ui {
class Text;
}

namespace sw {

// The small panel of a published puzzle, on its preview card and in the
// puzzle screen: its short id and creator, its likes and how many players
// started and solved it (with one, two and three stars), and the shortest
// solution the service has verified. A counter that changes punches.
class OnlinePuzzleInfoUI : public engine::ComponentT<OnlinePuzzleInfoUI> {
public:
    enum Counter : int { Likes = 0, Started, Solved, OneStar, TwoStars, ThreeStars, COUNTER_COUNT };

    struct Texts {
        std::string title;
        std::array<std::string, COUNTER_COUNT> counters;
        // "" while nobody has reported a solution.
        std::string shortestSolution;
    };

    // What the panel shows for a document (none: it does not exist); the
    // likes of `previous` stay when there is none.
    static Texts TextsFor(const std::optional<FirestoreData::CreatedPuzzleFromFirestore>& puzzle,
                          bool showPercentage, const Texts& previous = {});
    // A count, and with showPercentage "   (40%)" after it; 0 alone.
    static std::string CounterText(int count, int total, bool showPercentage);

    // Builds the panel under `parent`: the title on top, three rows of two
    // counters each, the shortest solution at the bottom.
    static OnlinePuzzleInfoUI& Build(engine::Transform& parent, const std::string& idPrefix);

    ui::Text* _titleText = nullptr;
    std::array<ui::Text*, COUNTER_COUNT> _counterTexts{};
    std::array<ui::Text*, COUNTER_COUNT> _counterIcons{};
    ui::Text* _shortestText = nullptr;

    void UpdateInfo(const std::optional<FirestoreData::CreatedPuzzleFromFirestore>& createdPuzzle,
                    bool showPercentage);
    const Texts& Shown() const { return _shown; }
    // A wide, low panel (a card on a landscape screen) puts the six counters
    // in one row under the title; a taller one in three rows of two.
    void LateUpdate(float dt) override;
    bool IsWide() const { return _wide; }
    // The shortest solution's words follow a language change.
    void Awake() override;
    void OnDestroy() override;

private:
    void Layout(bool wide);
    bool _wide = false;
    void Punch(int counter);

    Texts _shown;
    // What the texts were made from, to word them again in another language.
    std::optional<FirestoreData::CreatedPuzzleFromFirestore> _puzzle;
    bool _showPercentage = false;
    engine::SubscriptionId _languageSubscription = 0;
    std::array<engine::Tween, COUNTER_COUNT * 2> _punches;
};

}  // namespace sw
