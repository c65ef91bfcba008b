// Gameplay speed on the headless backend.
//
// BM_FrameWith40MovingCrates: one whole frame of the puzzle screen (every
// component's update, the tile clock, the tweens) on a 20 x 20 board while 40
// crates slide. Goal: at most 83 us, a twelfth of a 60 Hz frame, so that the
// simulation never matters next to drawing on a phone.
//
// BM_PlaysPerSecond*: whole plays, from Player::OnPlay to the snapshot at rest,
// at 6 frames per second - the largest step the movement engine takes (half a
// tile per frame at game speed 1) - which is how tools and the server replay
// solutions as fast as they can.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "audio/sound_manager.h"
#include "gameplay/movable_object.h"
#include "gameplay/physics_manager.h"
#include "gameplay/player.h"
#include "gameplay/puzzle_manager.h"
#include "input/player_tools_manager.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/puzzles_data.h"
#include "puzzle/string_zipper.h"
#include "undo/undo_manager.h"

namespace sw {
namespace {

constexpr int BOARD_SIZE = 20;
constexpr int MOVING_CRATES = 40;

// A width x height board of ground with the player at `player` and plain
// crates at `crates`.
PuzzleDescription OpenBoard(int width, int height, engine::Vector3Int player,
                            const std::vector<engine::Vector3Int>& crates) {
    PuzzleDescription description;
    description.m_playerPosition = player;
    for (int z = 0; z < height; ++z)
        for (int x = 0; x < width; ++x)
            description.m_tileDescriptions.push_back({{x, 0, z}, TileType::Ground});
    for (const engine::Vector3Int& at : crates) {
        auto crate = std::make_shared<CrateDescription>();
        crate->m_position = at;
        description.m_obstacleDescriptions.push_back(crate);
    }
    return description;
}

// The puzzle screen with the board built and its entrance over.
class Screen {
public:
    Screen(const PuzzleDescription& description, float framesPerSecond) : runtime(framesPerSecond) {
        auto data = std::make_shared<PuzzleData>();
        data->m_jsonZipped = StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(description));
        data->m_size = static_cast<int32_t>(description.m_tileDescriptions.size());
        PuzzleManager::CurrentPuzzleData = data;
        board = PuzzleScene::Build();
        runtime.RunFrame();
        runtime.Tweens().KillAll(true);
        player = board->Player()->GetComponent<Player>();
    }
    ~Screen() { PuzzleManager::CurrentPuzzleData.reset(); }

    // Runs one play to its end; false when it did not end within maxFrames.
    bool Play(PlayerAction action, Direction direction, int maxFrames = 10000) {
        PlayerToolsManager::Instance->SelectAction(action);
        const int finished = player->FinishedPlayCount();
        player->OnPlay(static_cast<int>(direction));
        // The facade keeps the last requests for tests; its bookkeeping is not
        // what is measured here.
        if (quiet.Entries().size() > 1000) {
            quiet.Clear();
            SoundManager::ClearRequests();
        }
        for (int i = 0; i < maxFrames; ++i) {
            runtime.RunFrame();
            if (player->FinishedPlayCount() > finished)
                return true;
        }
        return false;
    }

    // The sound facade logs every request; keep that off the terminal and
    // out of the figures.
    engine::LogCapture quiet{true};
    engine::headless::HeadlessRuntime runtime;
    PuzzleManager* board = nullptr;
    Player* player = nullptr;
};

void BM_FrameWith40MovingCrates(benchmark::State& state) {
    // Two columns of crates on the left, pushed right across the board.
    std::vector<engine::Vector3Int> crates;
    for (int z = 0; z < BOARD_SIZE; ++z) {
        crates.push_back({0, 0, z});
        crates.push_back({1, 0, z});
    }
    Screen screen(OpenBoard(BOARD_SIZE, BOARD_SIZE, {BOARD_SIZE - 1, 0, 0}, crates), 60.0f);
    std::vector<MovableObject*> movers;
    for (MovableObject* movable : PhysicsManager::_movableObjects)
        if (movable->GetGameObject().GetComponent<Player>() == nullptr)
            movers.push_back(movable);
    if (static_cast<int>(movers.size()) != MOVING_CRATES) {
        state.SkipWithError("the board does not hold 40 crates");
        return;
    }
    UndoManager::Instance->TakeSnapshot();  // the start, to come back to

    auto launch = [&] {
        UndoManager::Instance->ForceSnapshot(0);
        for (MovableObject* crate : movers) crate->SetMovement(Direction::Right, false, true);
        PhysicsManager::Instance->PlayStarted();
    };
    auto allMoving = [&] {
        for (MovableObject* crate : movers)
            if (crate->Speed() <= 0.0f)
                return false;
        return true;
    };

    launch();
    for (auto _ : state) {
        screen.runtime.RunFrame();
        if (!allMoving()) {
            state.PauseTiming();
            screen.quiet.Clear();
            SoundManager::ClearRequests();
            launch();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FrameWith40MovingCrates)->Unit(benchmark::kMicrosecond);

// The same frame with 10 to 80 crates sliding (columns of 20 from the left
// edge): the cost per crate should stay flat as their number grows.
void BM_FrameWithMovingCrates(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::Vector3Int> crates;
    for (int i = 0; i < count; ++i) crates.push_back({i / BOARD_SIZE, 0, i % BOARD_SIZE});
    Screen screen(OpenBoard(BOARD_SIZE, BOARD_SIZE, {BOARD_SIZE - 1, 0, 0}, crates), 60.0f);
    std::vector<MovableObject*> movers;
    for (MovableObject* movable : PhysicsManager::_movableObjects)
        if (movable->GetGameObject().GetComponent<Player>() == nullptr)
            movers.push_back(movable);
    UndoManager::Instance->TakeSnapshot();
    auto launch = [&] {
        UndoManager::Instance->ForceSnapshot(0);
        for (MovableObject* crate : movers) crate->SetMovement(Direction::Right, false, true);
        PhysicsManager::Instance->PlayStarted();
    };
    auto allMoving = [&] {
        for (MovableObject* crate : movers)
            if (crate->Speed() <= 0.0f)
                return false;
        return true;
    };
    launch();
    for (auto _ : state) {
        screen.runtime.RunFrame();
        if (!allMoving()) {
            state.PauseTiming();
            screen.quiet.Clear();
            SoundManager::ClearRequests();
            launch();
            state.ResumeTiming();
        }
    }
    state.counters["crates"] = static_cast<double>(movers.size());
    state.counters["us_per_crate"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(movers.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithMovingCrates)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);

// A frame of the puzzle screen with nothing moving, on a small and a large
// board: with nothing to do it should cost the same on both.
void BM_IdleFrame(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Screen screen(OpenBoard(size, size, {0, 0, 0}, {{size - 1, 0, size - 1}}), 60.0f);
    screen.runtime.RunFrames(10);
    for (auto _ : state) screen.runtime.RunFrame();
    state.counters["objects"] = static_cast<double>(screen.runtime.GetWorld().ObjectCount());
}
BENCHMARK(BM_IdleFrame)->Arg(5)->Arg(40)->Unit(benchmark::kMicrosecond);

// The player slides across a 20-tile row and back.
void BM_PlaysPerSecondMove(benchmark::State& state) {
    Screen screen(OpenBoard(BOARD_SIZE, 1, {0, 0, 0}, {}), 6.0f);
    bool right = true;
    for (auto _ : state) {
        if (!screen.Play(PlayerAction::Move, right ? Direction::Right : Direction::Left)) {
            state.SkipWithError("a play did not finish");
            return;
        }
        right = !right;
    }
    state.counters["plays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlaysPerSecondMove)->Unit(benchmark::kMicrosecond);

// The claw brings a crate from four tiles away, the push tool sends it back.
void BM_PlaysPerSecondPullPush(benchmark::State& state) {
    Screen screen(OpenBoard(6, 1, {0, 0, 0}, {{5, 0, 0}}), 6.0f);
    bool pull = true;
    for (auto _ : state) {
        if (!screen.Play(pull ? PlayerAction::Pull : PlayerAction::Push, Direction::Right)) {
            state.SkipWithError("a play did not finish");
            return;
        }
        pull = !pull;
    }
    state.counters["plays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlaysPerSecondPullPush)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
