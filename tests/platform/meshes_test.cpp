#include "platform/engine/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

namespace sw::engine {
namespace {

using Key3 = std::tuple<long, long, long>;

Key3 Quantise(Vector3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// The normal a triangle is lit by: its last vertex's where faces share
// corners, else its three vertices' together.
Vector3 LitNormal(const MeshData& m, std::size_t firstIndex) {
    const auto normal = [&](std::size_t k) { return m.normals[m.indices[firstIndex + k]]; };
    return m.flatFaces ? normal(2) : glm::normalize(normal(0) + normal(1) + normal(2));
}

double SignedVolume(const MeshData& m) {
    double v = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                      c = m.positions[m.indices[t + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

struct Case {
    const char* name;
    Vector3 min, max;
    double volume;     // of the closed surface
    double tolerance;  // relative: the round meshes are polygons
    // Open at its base, y = 0: the ground closes it (and adds no volume, as
    // the origin lies in that plane).
    bool openBase = false;
};

// Volume of an a x b x c box whose edges are cut by 45-degree chamfers of width d.
double ChamferedBoxVolume(double a, double b, double c, double d) {
    return a * b * c - 2 * d * d * (a + b + c) + 16.0 / 3.0 * d * d * d;
}

class BuiltinMesh : public ::testing::TestWithParam<Case> {};

TEST_P(BuiltinMesh, IsWellFormed) {
    const MeshData* mesh = meshes::Builtin(GetParam().name);
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->TriangleCount(), 0u);
    ASSERT_EQ(mesh->positions.size(), mesh->normals.size());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    for (std::uint32_t i : mesh->indices) ASSERT_LT(i, mesh->VertexCount());
    for (const Vector3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f);
}

// Every triangle faces the way the normal it is lit by says: a flipped
// triangle would vanish under back-face culling or be lit from behind. A
// flat face is lit by its own normal exactly.
TEST_P(BuiltinMesh, TrianglesFaceTheirNormals) {
    const MeshData& m = *meshes::Builtin(GetParam().name);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
        const Vector3 g = glm::cross(m.positions[i1] - m.positions[i0], m.positions[i2] - m.positions[i0]);
        ASSERT_GT(glm::length(g), 1e-8f) << "degenerate triangle " << t / 3;
        const Vector3 n = LitNormal(m, t);
        EXPECT_GT(glm::dot(g, n), m.flatFaces ? 0.9999f * glm::length(g) : 0.0f) << "triangle " << t / 3;
    }
}

// Closed and consistently wound: every directed edge is matched by exactly
// one reversed edge, so no face is missing or turned the wrong way. A mesh
// open at its base may leave edges unmatched only on the ground, where they
// run around the opening in closed loops.
TEST_P(BuiltinMesh, IsClosedAndConsistentlyWound) {
    const MeshData& m = *meshes::Builtin(GetParam().name);
    std::map<std::pair<Key3, Key3>, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const Key3 a = Quantise(m.positions[m.indices[t + static_cast<std::size_t>(k)]]);
            const Key3 b = Quantise(m.positions[m.indices[t + static_cast<std::size_t>((k + 1) % 3)]]);
            ++edges[{a, b}];
        }
    std::map<Key3, int> openDegree;  // out minus in, over the unmatched edges
    int open = 0;
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "a directed edge is used twice";
        if (edges.contains({edge.second, edge.first}))
            continue;
        ASSERT_TRUE(GetParam().openBase) << "an open edge";
        ASSERT_EQ(std::get<1>(edge.first), 0) << "an open edge above the ground";
        ASSERT_EQ(std::get<1>(edge.second), 0) << "an open edge above the ground";
        ++openDegree[edge.first];
        --openDegree[edge.second];
        ++open;
    }
    for (const auto& [point, degree] : openDegree) EXPECT_EQ(degree, 0) << "the opening is not a loop";
    if (GetParam().openBase) {
        EXPECT_GE(open, 3) << "no opening at the base";
    }
    EXPECT_NEAR(SignedVolume(m), GetParam().volume, GetParam().volume * GetParam().tolerance);
}

TEST_P(BuiltinMesh, SitsInItsCell) {
    const MeshData& m = *meshes::Builtin(GetParam().name);
    const Vector3 lo = m.BoundsMin(), hi = m.BoundsMax();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], GetParam().min[axis], 1e-5f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], GetParam().max[axis], 1e-5f) << "axis " << axis;
    }
}

constexpr float T = meshes::TILE_THICKNESS;
constexpr double PI = 3.14159265358979;
// The same with the bottom edges left square.
double SquareBottomBoxVolume(double a, double b, double c, double d) {
    return a * b * c - d * d * (a + b + c) - d * d * b + 8.0 / 3.0 * d * d * d;
}

const double SLAB = SquareBottomBoxVolume(1, T, 1, meshes::TILE_BEVEL);
// A slab whose top edges are bevelled into a frustum, its upright edges square.
double MitredSlabVolume(double thickness, double bevel) {
    const double top = (1 - 2 * bevel) * (1 - 2 * bevel);
    return (thickness - bevel) + bevel / 3 * (top + 1 + std::sqrt(top));
}
const double TILE = MitredSlabVolume(T, meshes::TILE_BEVEL);
// The area of the regular polygon a round part of that many segments is.
double PolygonArea(int segments, double radius) {
    return segments / 2.0 * radius * radius * std::sin(2 * PI / segments);
}
// A sphere of radius 0.5 made of `stacks` bands of `slices` flat faces: each
// band is a prismatoid between two polygons with corners above each other.
double FacetedSphereVolume(int slices, int stacks) {
    double volume = 0;
    for (int i = 0; i < stacks; ++i) {
        const double a0 = PI * i / stacks, a1 = PI * (i + 1) / stacks;
        const double r0 = 0.5 * std::sin(a0), r1 = 0.5 * std::sin(a1);
        const double h = 0.5 * (std::cos(a0) - std::cos(a1));
        volume +=
            h / 6 *
            (PolygonArea(slices, r0) + PolygonArea(slices, r1) + 4 * PolygonArea(slices, (r0 + r1) / 2));
    }
    return volume;
}
const double HOLE_PIT = 4.0 * meshes::HOLE_HALF_WIDTH * meshes::HOLE_HALF_WIDTH * meshes::HOLE_DEPTH;
const double RING_AREA =
    PolygonArea(meshes::RING_SEGMENTS, 0.5) - PolygonArea(meshes::RING_SEGMENTS, meshes::RING_INNER_RADIUS);
// Shaft 0.36 x 0.5 plus a head 1 wide and 0.5 long.
const double ARROW_AREA = 0.36 * 0.5 + 0.5 * 1.0 * 0.5;

// A five-pointed star of outer radius 0.5 pointing to +z, centred in its
// height; ten triangles from the centre, 36 degrees apart.
const float STAR_X = 0.5f * static_cast<float>(std::cos(PI / 10));
const float STAR_Z = 0.25f * static_cast<float>(1 - std::sin(PI / 2 + 4 * PI / 5));
const double STAR_AREA = 10 * 0.5 * 0.5 * (0.5 * meshes::STAR_INNER_RATIO) * std::sin(PI / 5);
const double CROSS_AREA =
    4 * meshes::CROSS_HALF_WIDTH - 4 * meshes::CROSS_HALF_WIDTH * meshes::CROSS_HALF_WIDTH;
const double FRAME_AREA = 1 - 4 * meshes::FRAME_INNER_HALF_WIDTH * meshes::FRAME_INNER_HALF_WIDTH;
// A decagon with a corner on +x reaches 0.5 sin(72 degrees) along z.
static_assert(meshes::SMALL_CYLINDER_SEGMENTS == 10);
const float CYLINDER10_HALF_DEPTH = 0.5f * static_cast<float>(std::sin(2 * PI / 5));
static_assert(meshes::ROLLER_SIDES == 6 && meshes::POST_SEGMENTS == 6);
const float HEXAGON_APOTHEM = 0.5f * static_cast<float>(std::cos(PI / 6));
double HexagonArea(double radius) {
    return 1.5 * std::sqrt(3.0) * radius * radius;
}
// The plate, and the studs that start halfway down into it.
const double ROUGH_VOLUME = meshes::ROUGH_PLATE_HEIGHT +
                            meshes::ROUGH_STUDS_PER_SIDE * meshes::ROUGH_STUDS_PER_SIDE *
                                HexagonArea(meshes::ROUGH_STUD_RADIUS) * (1 - meshes::ROUGH_PLATE_HEIGHT / 2);

INSTANTIATE_TEST_SUITE_P(
    Meshes, BuiltinMesh,
    ::testing::Values(
        Case{"tile", {-0.5f, -T, -0.5f}, {0.5f, 0.0f, 0.5f}, TILE, 1e-4},
        Case{"hole", {-0.5f, -T, -0.5f}, {0.5f, 0.0f, 0.5f}, SLAB - HOLE_PIT, 1e-4},
        Case{"box",
             {-0.5f, 0.0f, -0.5f},
             {0.5f, 1.0f, 0.5f},
             MitredSlabVolume(1, meshes::BOX_BEVEL),
             1e-4,
             true},
        Case{"block", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, 1.0, 1e-4, true},
        Case{"cylinder",
             {-0.5f, 0.0f, -0.5f},
             {0.5f, 1.0f, 0.5f},
             PolygonArea(meshes::CYLINDER_SEGMENTS, 0.5),
             1e-4,
             true},
        Case{"ring",
             {-0.5f, 0.0f, -0.5f},
             {0.5f, meshes::RING_HEIGHT, 0.5f},
             RING_AREA* meshes::RING_HEIGHT,
             1e-4,
             true},
        Case{"arrow",
             {-0.5f, 0.0f, -0.5f},
             {0.5f, meshes::ARROW_HEIGHT, 0.5f},
             ARROW_AREA* meshes::ARROW_HEIGHT,
             1e-4,
             true},
        Case{"sphere",
             {-0.5f, 0.0f, -0.5f},
             {0.5f, 1.0f, 0.5f},
             FacetedSphereVolume(meshes::SPHERE_SLICES, meshes::SPHERE_STACKS),
             1e-4},
        Case{"post",
             {-0.5f, 0.0f, -HEXAGON_APOTHEM},
             {0.5f, 1.0f, HEXAGON_APOTHEM},
             PolygonArea(meshes::POST_SEGMENTS, 0.5),
             1e-4,
             true},
        Case{"bead",
             {-0.5f, 0.0f, -0.5f},
             {0.5f, 1.0f, 0.5f},
             FacetedSphereVolume(meshes::BEAD_SLICES, meshes::BEAD_STACKS),
             1e-4},
        Case{"sphere_small",
             {-0.5f, 0.0f, -0.5f},
             {0.5f, 1.0f, 0.5f},
             FacetedSphereVolume(meshes::SMALL_SPHERE_SLICES, meshes::SMALL_SPHERE_STACKS),
             1e-4},
        Case{"cylinder_small",
             {-0.5f, 0.0f, -CYLINDER10_HALF_DEPTH},
             {0.5f, 1.0f, CYLINDER10_HALF_DEPTH},
             PolygonArea(meshes::SMALL_CYLINDER_SEGMENTS, 0.5),
             1e-4,
             true},
        Case{"spark",
             {-0.5f, 0.0f, -0.5f},
             {0.5f, 1.0f, 0.5f},
             FacetedSphereVolume(meshes::SPARK_SLICES, meshes::SPARK_STACKS),
             1e-4},
        Case{"triangle", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, 0.5, 1e-4, true},
        Case{"diamond", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, 0.5, 1e-4, true},
        Case{"star", {-STAR_X, 0.0f, -STAR_Z}, {STAR_X, 1.0f, STAR_Z}, STAR_AREA, 1e-4, true},
        Case{"cross", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, CROSS_AREA, 1e-4, true},
        Case{"frame", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, FRAME_AREA, 1e-4, true},
        Case{"roller",
             {-0.5f, -HEXAGON_APOTHEM, -0.5f},
             {0.5f, HEXAGON_APOTHEM, 0.5f},
             HexagonArea(0.5),
             1e-4},
        Case{"tile_small", {-0.5f, -T, -0.5f}, {0.5f, 0.0f, 0.5f}, T, 1e-4},
        Case{"box_small", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, 1.0, 1e-4, true},
        Case{"rope", {-0.5f, -HEXAGON_APOTHEM, 0.0f}, {0.5f, HEXAGON_APOTHEM, 1.0f}, HexagonArea(0.5), 1e-4},
        Case{"rough", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, ROUGH_VOLUME, 1e-4}),
    [](const auto& info) { return std::string(info.param.name); });

// An enclosed tile is drawn with its top alone, one square whose bevel is
// shaded: it must cover the tile's outline (or the board would show seams
// between edge and inner tiles) and shade the bevel as wide as the tile
// models it, at the tile's 45 degrees, where the flat top ends.
TEST(Meshes, TileTopCoversTheTileAndShadesItsBevel) {
    const MeshData& top = *meshes::Builtin("tile_top");
    const MeshData& tile = *meshes::Builtin("tile");
    EXPECT_EQ(top.TriangleCount(), 2u);
    for (const Vector3& n : top.normals) EXPECT_EQ(n, Vector3(0, 1, 0));
    EXPECT_EQ(top.BoundsMin(), Vector3(-0.5f, 0.0f, -0.5f));
    EXPECT_EQ(top.BoundsMax(), Vector3(0.5f, 0.0f, 0.5f));
    EXPECT_EQ(tile.shadedBevel, 0.0f) << "the tile models its bevel";
    float flatEdge = 0.0f;
    int slopes = 0;
    for (std::size_t t = 0; t < tile.indices.size(); t += 3) {
        const Vector3 n = LitNormal(tile, t);
        for (std::size_t k = 0; k < 3; ++k) {
            const Vector3 p = tile.positions[tile.indices[t + k]];
            if (n.y > 0.9999f) {
                flatEdge = std::max({flatEdge, std::abs(p.x), std::abs(p.z)});
            } else if (n.y > 0.0f) {
                EXPECT_GE(p.y, -top.shadedBevel - 1e-5f) << "a bevel deeper than it is wide";
            }
        }
        if (n.y > 0.0f && n.y <= 0.9999f) {
            EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-5f) << "a bevel that is not at 45 degrees";
            ++slopes;
        }
    }
    EXPECT_EQ(slopes, 4 * 2) << "four bevels, one quad each";
    EXPECT_NEAR(top.shadedBevel, 0.5f - flatEdge, 1e-6f);
    EXPECT_NEAR(top.shadedBevel, meshes::TILE_BEVEL, 1e-6f);
}

// Where a round part is small on screen the renderer draws a coarser mesh:
// it must have fewer triangles, stand as high, and keep its outline within
// two thirds of a pixel of round at the largest size it is drawn at.
TEST(Meshes, CoarserRoundMeshesStayRoundWhereTheyAreDrawn) {
    for (const auto& [name, sphere] :
         {std::pair{"sphere", true}, std::pair{"cylinder", false}, std::pair{"bead", true}}) {
        SCOPED_TRACE(name);
        const auto coarser = meshes::CoarserThan(name);
        ASSERT_TRUE(coarser.has_value());
        const MeshData* fine = meshes::Builtin(name);
        const MeshData* coarse = meshes::Builtin(coarser->name);
        ASSERT_NE(coarse, nullptr);
        EXPECT_LT(coarse->TriangleCount(), fine->TriangleCount());
        EXPECT_EQ(coarse->BoundsMin().y, fine->BoundsMin().y);
        EXPECT_EQ(coarse->BoundsMax().y, fine->BoundsMax().y);
        float deepest = 0.0f;  // how far a face sinks below the round surface, in mesh units
        for (std::size_t t = 0; t < coarse->indices.size(); t += 3) {
            const Vector3 a = coarse->positions[coarse->indices[t]],
                          b = coarse->positions[coarse->indices[t + 1]],
                          c = coarse->positions[coarse->indices[t + 2]];
            const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
            if (!sphere && std::abs(n.y) > 0.5f)
                continue;  // a cylinder's cap is flat
            const Vector3 centre = sphere ? Vector3(0.0f, 0.5f, 0.0f) : Vector3(0.0f, a.y, 0.0f);
            deepest = std::max(deepest, 0.5f - glm::dot(n, a - centre));
        }
        // The mesh's radius of 0.5 is belowPixels pixels on screen at most.
        EXPECT_LT(deepest / 0.5f * coarser->belowPixels, 2.0f / 3.0f);
    }
    EXPECT_FALSE(meshes::CoarserThan("quad").has_value());
}

// Where a tile or a box is small on screen its bevel is shaded instead: the
// stand-in fills the same block, shades the bevel the fine mesh models, and
// takes over only while that bevel is at most two pixels wide.
TEST(Meshes, ShadedBevelsStandInOnlyWhereTheBevelIsAFewPixelsWide) {
    for (const auto& [name, bevel] :
         {std::pair{"tile", meshes::TILE_BEVEL}, std::pair{"box", meshes::BOX_BEVEL}}) {
        SCOPED_TRACE(name);
        const auto coarser = meshes::CoarserThan(name);
        ASSERT_TRUE(coarser.has_value());
        const MeshData& fine = *meshes::Builtin(name);
        const MeshData* coarse = meshes::Builtin(coarser->name);
        ASSERT_NE(coarse, nullptr);
        EXPECT_LT(coarse->TriangleCount(), fine.TriangleCount());
        EXPECT_EQ(coarse->BoundsMin(), fine.BoundsMin());
        EXPECT_EQ(coarse->BoundsMax(), fine.BoundsMax());
        float flatEdge = 0.0f;  // where the fine mesh's flat top ends
        for (std::size_t t = 0; t < fine.indices.size(); t += 3)
            if (LitNormal(fine, t).y > 0.9999f)
                for (std::size_t k = 0; k < 3; ++k) {
                    const Vector3 p = fine.positions[fine.indices[t + k]];
                    flatEdge = std::max({flatEdge, std::abs(p.x), std::abs(p.z)});
                }
        EXPECT_NEAR(0.5f - flatEdge, bevel, 1e-6f);
        EXPECT_NEAR(coarse->shadedBevel, bevel, 1e-6f);
        // The renderer measures a mesh by the sphere around its bounds.
        const float radius = glm::length(fine.BoundsMax() - fine.BoundsMin()) * 0.5f;
        EXPECT_LE(bevel / radius * coarser->belowPixels, 2.0f);
    }
    // Tiles stand side by side; boxes stand alone.
    EXPECT_TRUE(meshes::Builtin("tile_small")->bevelBesideNeighbours);
    EXPECT_TRUE(meshes::Builtin("tile_top")->bevelBesideNeighbours);
    EXPECT_FALSE(meshes::Builtin("box_small")->bevelBesideNeighbours);
}

// Where a pad, disc or lid is thinner than a pixel on screen its sides are
// left out: what is drawn instead is exactly the top of the mesh it stands
// in for, at its height.
TEST(Meshes, FlatterMeshesAreTheTopsOfTheirMeshes) {
    for (const char* name : {"cylinder", "cylinder_small", "frame"}) {
        SCOPED_TRACE(name);
        const auto flatter = meshes::FlatterThan(name);
        ASSERT_TRUE(flatter.has_value());
        EXPECT_LE(flatter->belowPixels, 1.0f);
        const MeshData& full = *meshes::Builtin(name);
        const MeshData* top = meshes::Builtin(flatter->name);
        ASSERT_NE(top, nullptr);
        EXPECT_LT(top->TriangleCount(), full.TriangleCount());
        EXPECT_EQ(top->BoundsMin().y, full.BoundsMax().y);
        EXPECT_EQ(top->BoundsMax().y, full.BoundsMax().y);
        EXPECT_EQ(top->BoundsMin().x, full.BoundsMin().x);
        EXPECT_EQ(top->BoundsMax().z, full.BoundsMax().z);
        // Every triangle of the full mesh that faces up is kept, and nothing else.
        std::size_t up = 0;
        for (std::size_t t = 0; t < full.indices.size(); t += 3) {
            const Vector3 a = full.positions[full.indices[t]], b = full.positions[full.indices[t + 1]],
                          c = full.positions[full.indices[t + 2]];
            if (glm::normalize(glm::cross(b - a, c - a)).y > 0.999f)
                ++up;
        }
        EXPECT_EQ(top->TriangleCount(), up);
    }
    EXPECT_FALSE(meshes::FlatterThan("box").has_value());
}

// Sharing corners moves no triangle and changes no light: each keeps its
// corners in the same turn and is lit by the normal it had, a flat face by
// its own, a smooth one by each corner's; and it takes fewer vertices.
TEST(Meshes, SharedCornersKeepEveryTriangleAndItsLight) {
    struct Source {
        const char* name;
        MeshData mesh;
        bool flat;
    };
    const Source sources[] = {{"box", meshes::Box(), true},
                              {"tile", meshes::Tile(), true},
                              {"roller", meshes::Roller(), true},
                              {"hole", meshes::Hole(), true},
                              {"cylinder", meshes::Cylinder(), false},
                              {"sphere", meshes::Sphere(), false}};
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const MeshData& before = source.mesh;
        const MeshData shared = meshes::ShareCorners(before);
        EXPECT_EQ(shared.flatFaces, source.flat);
        EXPECT_LT(shared.VertexCount(), before.VertexCount());
        ASSERT_EQ(shared.TriangleCount(), before.TriangleCount());
        for (std::size_t t = 0; t < before.indices.size(); t += 3) {
            // The turn that puts the shared triangle's corners on the original's.
            std::size_t turn = 3;
            for (std::size_t r = 0; r < 3 && turn == 3; ++r) {
                bool same = true;
                for (std::size_t k = 0; k < 3; ++k)
                    same = same && Quantise(shared.positions[shared.indices[t + (k + r) % 3]]) ==
                                       Quantise(before.positions[before.indices[t + k]]);
                if (same)
                    turn = r;
            }
            ASSERT_NE(turn, 3u) << "triangle " << t / 3 << " moved or turned over";
            if (source.flat) {
                EXPECT_GT(glm::dot(LitNormal(shared, t), before.normals[before.indices[t]]), 0.9999f);
            } else {
                for (std::size_t k = 0; k < 3; ++k)
                    EXPECT_GT(glm::dot(shared.normals[shared.indices[t + (k + turn) % 3]],
                                       before.normals[before.indices[t + k]]),
                              0.9999f);
            }
        }
        EXPECT_EQ(meshes::ShareCorners(shared).VertexCount(), shared.VertexCount()) << "shared twice";
    }
    // A box's 9 faces meet at 12 points: a few more vertices than that, not
    // 4 a face.
    EXPECT_LE(meshes::Builtin("box")->VertexCount(), 16u);
}

TEST(Meshes, QuadIsOneUpFacingSquare) {
    const MeshData& q = *meshes::Builtin("quad");
    EXPECT_EQ(q.TriangleCount(), 2u);
    for (const Vector3& n : q.normals) EXPECT_EQ(n, Vector3(0, 1, 0));
    EXPECT_EQ(q.BoundsMin(), Vector3(-0.5f, 0.0f, -0.5f));
    EXPECT_EQ(q.BoundsMax(), Vector3(0.5f, 0.0f, 0.5f));
}

TEST(Meshes, ArrowPointsUp) {
    // The tip is the only point at z = 0.5, centred in x.
    const MeshData& a = *meshes::Builtin("arrow");
    for (const Vector3& p : a.positions)
        if (p.z > 0.499f) {
            EXPECT_NEAR(p.x, 0.0f, 1e-6f);
        }
}

// A replaced mesh is what renderers get by that name until it is put back
// (each replacement tells them their uploads are out of date); a name that
// is no built-in mesh stays unknown.
TEST(Meshes, AReplacedBuiltinMeshIsUsedUntilPutBack) {
    const std::size_t builtIn = meshes::Builtin("box")->TriangleCount();
    const std::uint64_t version = meshes::BuiltinVersion();
    meshes::ReplaceBuiltin("box", meshes::ChamferedBox({-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f},
                                                       meshes::BOX_BEVEL, /*squareBottom=*/false));
    EXPECT_NE(meshes::BuiltinVersion(), version);
    const MeshData& all = *meshes::Builtin("box");
    EXPECT_EQ(all.TriangleCount(), 6u * 2 + 12u * 2 + 8u);
    EXPECT_NEAR(SignedVolume(all), ChamferedBoxVolume(1, 1, 1, meshes::BOX_BEVEL), 1e-4);
    meshes::ReplaceBuiltin("box", std::nullopt);
    EXPECT_EQ(meshes::Builtin("box")->TriangleCount(), builtIn);

    // Asked for, the base closes a round part.
    meshes::ReplaceBuiltin("cylinder", meshes::Cylinder(meshes::CYLINDER_SEGMENTS, /*withBase=*/true));
    EXPECT_EQ(meshes::Builtin("cylinder")->TriangleCount(),
              meshes::Cylinder().TriangleCount() + meshes::CYLINDER_SEGMENTS - 2);
    meshes::ReplaceBuiltin("cylinder", std::nullopt);

    meshes::ReplaceBuiltin("teapot", meshes::Box());
    EXPECT_EQ(meshes::Builtin("teapot"), nullptr);
    meshes::ReplaceBuiltin("teapot", std::nullopt);
}

TEST(Meshes, EveryNameIsBuiltAndUnknownNamesAreNot) {
    for (const std::string& name : meshes::BuiltinNames()) EXPECT_NE(meshes::Builtin(name), nullptr) << name;
    EXPECT_EQ(meshes::Builtin("teapot"), nullptr);
    EXPECT_EQ(meshes::Builtin(""), nullptr);
}

}  // namespace
}  // namespace sw::engine
