/*
 * Checks the hull, centre and radius computed for a board, and the side, distance, centroid and
 * radius functions behind them. The board tests turn (x, z) pairs into ground tiles at height 0
 * and compare what GetPuzzleHull returns. The order of the hull points is checked too: points
 * below the base line come first, then its left end, the points above it and its right end. The
 * points are a view of a list that the next call refills, so their values have to be read or
 * copied before calling again.
 */
#include "puzzle/puzzle_geometry_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sw {
namespace {

using engine::Vector3Int;
using Hull = PuzzleGeometryUtils::PuzzleHull;

PuzzleDescription Tiles(const std::vector<std::pair<int, int>>& xz) {
    PuzzleDescription d;
    for (auto [x, z] : xz) d.m_tileDescriptions.push_back({{x, 0, z}, TileType::Ground});
    return d;
}

// Copies the viewed points into a vector of its own, which can be compared with a literal list and
// outlives the next GetPuzzleHull call.
std::vector<Vector3Int> Points(const Hull& hull) {
    return {hull.m_hullPoints.begin(), hull.m_hullPoints.end()};
}

void ExpectCenter(const Hull& hull, float x, float z) {
    EXPECT_FLOAT_EQ(hull.m_center.x, x);
    EXPECT_FLOAT_EQ(hull.m_center.y, 0.0f);
    EXPECT_FLOAT_EQ(hull.m_center.z, z);
}

TEST(PuzzleGeometryUtilsTest, SingleTile) {
    const Hull hull = PuzzleGeometryUtils::GetPuzzleHull(Tiles({{3, 4}}));
    ExpectCenter(hull, 3, 4);
    EXPECT_FLOAT_EQ(hull.m_radius, 0);
}

TEST(PuzzleGeometryUtilsTest, RowUsesItsEndPoints) {
    const Hull hull = PuzzleGeometryUtils::GetPuzzleHull(Tiles({{2, 2}, {0, 2}, {4, 2}, {1, 2}, {3, 2}}));
    ExpectCenter(hull, 2, 2);
    EXPECT_FLOAT_EQ(hull.m_radius, 2);
    EXPECT_EQ(Points(hull), (std::vector<Vector3Int>{{0, 0, 2}, {4, 0, 2}}));
}

TEST(PuzzleGeometryUtilsTest, ColumnOfEvenLengthIsCentredBetweenTiles) {
    const Hull hull = PuzzleGeometryUtils::GetPuzzleHull(Tiles({{5, 0}, {5, 1}, {5, 2}, {5, 3}}));
    ExpectCenter(hull, 5, 1.5f);
    EXPECT_FLOAT_EQ(hull.m_radius, 1.5f);
}

TEST(PuzzleGeometryUtilsTest, SquareHullIsClockwiseAndKeepsThePointOnTheBaseLine) {
    // The base line here runs from (0,0) to (2,0). The point (1,0) lies on it, counts as side -1
    // and so is listed with the points below, ahead of (0,0).
    const std::vector<Vector3Int> expected = {{1, 0, 0}, {0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
    std::vector<std::pair<int, int>> rows, columns;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            rows.push_back({b, a});
            columns.push_back({a, b});
        }
    }
    for (const auto& order : {rows, columns}) {
        const Hull hull = PuzzleGeometryUtils::GetPuzzleHull(Tiles(order));
        EXPECT_EQ(Points(hull), expected);
        ExpectCenter(hull, 1, 1);
        EXPECT_FLOAT_EQ(hull.m_radius, std::sqrt(2.0f));
    }
}

TEST(PuzzleGeometryUtilsTest, TwoTilesOffAxisAreTheirOwnHull) {
    const Hull hull = PuzzleGeometryUtils::GetPuzzleHull(Tiles({{0, 0}, {2, 1}}));
    EXPECT_EQ(Points(hull), (std::vector<Vector3Int>{{0, 0, 0}, {2, 0, 1}}));
    ExpectCenter(hull, 1, 0.5f);
}

TEST(PuzzleGeometryUtilsTest, IrregularBoardHasAreaCentroid) {
    // An L shape: the centroid of the hull polygon, not of the tiles.
    const Hull hull =
        PuzzleGeometryUtils::GetPuzzleHull(Tiles({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}}));
    // Of the points on the base line only the first one found is kept.
    EXPECT_EQ(Points(hull), (std::vector<Vector3Int>{{1, 0, 0}, {0, 0, 0}, {0, 0, 3}, {3, 0, 0}}));
    // The corners average to (0+0+3)/3 = 1 on each axis, and (1,0) on the edge adds no area.
    // Averaging the seven tiles would give 6/7.
    ExpectCenter(hull, 1, 1);  // triangle (0,0) (0,3) (3,0)
    EXPECT_FLOAT_EQ(hull.m_radius, std::sqrt(5.0f));
}

TEST(PuzzleGeometryUtilsTest, DiagonalBoardIsFramedByItsMiddle) {
    const Hull hull = PuzzleGeometryUtils::GetPuzzleHull(Tiles({{10, 10}, {11, 11}, {12, 12}}));
    ExpectCenter(hull, 11, 11);
    EXPECT_FLOAT_EQ(hull.m_radius, std::sqrt(2.0f));
    // The building block itself has no centroid for it.
    const std::vector<Vector3Int> line = {{11, 0, 11}, {10, 0, 10}, {12, 0, 12}};
    // Collinear points enclose no area, so an area centroid is undefined and the function answers
    // with the origin. GetPuzzleHull has to find the middle (11,11) another way.
    const engine::Vector3 c = PuzzleGeometryUtils::GetCentroid(line);
    EXPECT_EQ(c, engine::Vector3(0, 0, 0));
}

TEST(PuzzleGeometryUtilsTest, ResultViewsASharedListRefilledByTheNextCall) {
    const Hull first = PuzzleGeometryUtils::GetPuzzleHull(Tiles({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}}));
    EXPECT_EQ(first.m_hullPoints.size(), 4u);
    const Hull second = PuzzleGeometryUtils::GetPuzzleHull(Tiles({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}}));
    EXPECT_EQ(first.m_hullPoints.data(), second.m_hullPoints.data());
    EXPECT_EQ(Points(second), (std::vector<Vector3Int>{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}}));
}

TEST(PuzzleGeometryUtilsTest, FarApartTilesDoNotOverflow) {
    const int big = 2000000000;
    const Hull hull =
        PuzzleGeometryUtils::GetPuzzleHull(Tiles({{-big, -big}, {big, -big}, {big, big}, {-big, big}}));
    EXPECT_EQ(hull.m_hullPoints.size(), 4u);
    // Floats near 2e9 are 128 apart, so the centre is only expected to be within 1000 of zero.
    EXPECT_NEAR(hull.m_center.x, 0.0f, 1e3f);
    EXPECT_NEAR(hull.m_center.z, 0.0f, 1e3f);

    // Products of these differences do not fit in 64 bits; the side is still exact.
    const Vector3Int a{-big, 0, -big}, b{big, 0, big};
    // The two products differ by 4e9 out of 1.6e19, a gap that float arithmetic would round away.
    EXPECT_EQ(PuzzleGeometryUtils::Vector3Location(a, b, {big - 1, 0, big}), 1);
    EXPECT_EQ(PuzzleGeometryUtils::Vector3Location(a, b, {big, 0, big - 1}), -1);
    EXPECT_EQ(PuzzleGeometryUtils::Vector3Location(a, b, {0, 0, 0}), -1);
    // The result is 4e9 * 4e9 = 1.6e19, above the signed 64-bit maximum of about 9.2e18.
    EXPECT_FLOAT_EQ(PuzzleGeometryUtils::Distance(a, b, {big, 0, -big}), 1.6e19f);
}

TEST(PuzzleGeometryUtilsTest, StrictlyConvexCurveKeepsEveryPoint) {
    std::vector<std::pair<int, int>> curve;
    // The chord between the neighbours of point i passes at height i * i + 1, exactly one above
    // it, so dropping any point would change the hull.
    for (int i = 0; i < 2000; ++i) curve.push_back({i, i * i});
    const Hull hull = PuzzleGeometryUtils::GetPuzzleHull(Tiles(curve));
    ASSERT_EQ(hull.m_hullPoints.size(), curve.size());
    // Everything lies below the line from the first to the last point, so the
    // sequence ends with A and B.
    EXPECT_EQ(hull.m_hullPoints[hull.m_hullPoints.size() - 2], Vector3Int(0, 0, 0));
    EXPECT_EQ(hull.m_hullPoints.back(), Vector3Int(1999, 0, 1999 * 1999));
    EXPECT_GT(hull.m_radius, 0.0f);
}

TEST(PuzzleGeometryUtilsTest, SideAndDistanceBuildingBlocks) {
    const Vector3Int a{0, 0, 0}, b{2, 0, 0};
    EXPECT_EQ(PuzzleGeometryUtils::Vector3Location(a, b, {1, 0, 1}), 1);
    EXPECT_EQ(PuzzleGeometryUtils::Vector3Location(a, b, {1, 0, -1}), -1);
    EXPECT_EQ(PuzzleGeometryUtils::Vector3Location(a, b, {5, 0, 0}), -1);  // on the line
    // The value is the cross product 2 * 3 = 6, not divided by the length of the base line, so it
    // ranks points against one line but is not a length.
    EXPECT_FLOAT_EQ(PuzzleGeometryUtils::Distance(a, b, {1, 0, 3}), 6);
    EXPECT_FLOAT_EQ(PuzzleGeometryUtils::Distance(a, b, {1, 0, -3}), 6);
    EXPECT_FLOAT_EQ(PuzzleGeometryUtils::GetRadius({0, 0, 0}, {}), 0);
    EXPECT_EQ(PuzzleGeometryUtils::GetCentroid({}), engine::Vector3(0, 0, 0));
}

}  // namespace
}  // namespace sw
