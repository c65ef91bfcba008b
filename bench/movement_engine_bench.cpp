// The movement engine's cost per frame, and building a board, on boards
// larger than any real puzzle.
#include <benchmark/benchmark.h>

#include <memory>

#include "gameplay/movable_object.h"
#include "gameplay/obstacle.h"
#include "gameplay/physics_manager.h"
#include "gameplay/puzzle_manager.h"
#include "menus/puzzle_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_runtime.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"

namespace {

using namespace sw;

// A ring of belts (clockwise) around a W x H floor, with crates on plain
// cells of its straight sides: they circle for ever.
std::shared_ptr<PuzzleDescription> BeltRing(int w, int h, int crateEvery) {
    auto d = std::make_shared<PuzzleDescription>();
    d->m_playerPosition = {w / 2, 0, h / 2};
    for (int x = 0; x < w; ++x)
        for (int z = 0; z < h; ++z) d->m_tileDescriptions.push_back({{x, 0, z}, TileType::Ground});
    auto belt = [&](int x, int z, Direction direction) {
        auto b = std::make_shared<ConveyorBeltDescription>();
        b->m_position = {x, 0, z};
        b->m_direction = direction;
        d->m_obstacleDescriptions.push_back(b);
    };
    int n = 0;
    auto side = [&](int x, int z, Direction direction) {
        if (++n % crateEvery == 0) {
            auto c = std::make_shared<CrateDescription>();
            c->m_position = {x, 0, z};
            d->m_obstacleDescriptions.push_back(c);
        } else {
            belt(x, z, direction);
        }
    };
    for (int x = 0; x < w - 1; ++x)
        (x == 0 ? belt(x, h - 1, Direction::Right) : side(x, h - 1, Direction::Right));
    for (int z = h - 1; z > 0; --z)
        (z == h - 1 ? belt(w - 1, z, Direction::Down) : side(w - 1, z, Direction::Down));
    for (int x = w - 1; x > 0; --x) (x == w - 1 ? belt(x, 0, Direction::Left) : side(x, 0, Direction::Left));
    for (int z = 0; z < h - 1; ++z) (z == 0 ? belt(0, z, Direction::Up) : side(0, z, Direction::Up));
    return d;
}

struct Screen {
    engine::LogCapture log{true};
    engine::headless::HeadlessRuntime runtime{60.0f};
    PuzzleManager* board = nullptr;

    explicit Screen(const PuzzleDescription& description) {
        auto data = std::make_shared<PuzzleData>();
        data->m_jsonZipped = StringZipper::ZipString(PuzzleSerializer::GetShortSerialization(description));
        data->m_size = static_cast<int32_t>(description.m_tileDescriptions.size());
        PuzzleManager::CurrentPuzzleData = data;
        board = PuzzleScene::Build();
        runtime.RunFrame();
        runtime.Tweens().KillAll(true);
    }
    ~Screen() { PuzzleManager::CurrentPuzzleData.reset(); }
};

void BM_TileClockOnBeltRing(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    Screen screen(*BeltRing(w, w / 2, 3));
    // Crates start on plain cells of the sides; send each along its side.
    for (MovableObject* object : std::vector<MovableObject*>(PhysicsManager::_movableObjects)) {
        if (object->GetGameObject().CompareTag("Player"))
            continue;
        const engine::Vector3Int p = object->CurrentTilePosition();
        const int h = w / 2;
        Direction d = p.z == h - 1   ? Direction::Right
                      : p.x == w - 1 ? Direction::Down
                      : p.z == 0     ? Direction::Left
                                     : Direction::Up;
        object->SetMovement(d, false, false);
    }
    PhysicsManager::Instance->PlayStarted();
    for (auto _ : state) PhysicsManager::Instance->AdvanceClock(1.0f / 60.0f);
    state.counters["movables"] = static_cast<double>(PhysicsManager::_movableObjects.size());
    state.counters["solids"] = static_cast<double>(PhysicsManager::_collidingObjects.size());
}
BENCHMARK(BM_TileClockOnBeltRing)->Arg(12)->Arg(40);

// Rebuilding (and the frame after it).
void BM_BuildBoard(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    auto description = BeltRing(w, w, 4);
    Screen screen(*description);
    // A frame per build, so that the destroyed board and its animations are
    // cleared away as they are in the game.
    for (auto _ : state) {
        screen.board->InstantiatePuzzle(description);
        screen.runtime.RunFrame();
    }
    state.counters["tiles"] = static_cast<double>(description->m_tileDescriptions.size());
}
BENCHMARK(BM_BuildBoard)->Arg(8)->Arg(20);

}  // namespace
