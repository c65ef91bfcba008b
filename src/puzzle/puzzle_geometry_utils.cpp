/*
 * Turns a board's tile positions into a centre, a radius and an outline. GetPuzzleHull handles a
 * single row or column directly; otherwise it hands the positions to QuickHull, which splits them
 * by the line between a leftmost and a rightmost tile and lets HullSet grow each side. Side tests
 * run in exact integer arithmetic through Wide, while centroid and radius use floats. The
 * per-thread working lists carry the data between these steps and also back the returned span, so
 * the next call on the same thread overwrites an earlier result's points.
 */
#include "puzzle/puzzle_geometry_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace sw {

using engine::Vector3;
using engine::Vector3Int;

namespace {

// allPositions is the list QuickHull takes apart, and hullPoints holds the two ends of a straight
// board. The span in a result views hull, hullPoints or, for two tiles on a slant, allPositions.
struct WorkingLists {
    std::vector<Vector3Int> allPositions;
    std::vector<Vector3Int> hullPoints;
    std::vector<Vector3Int> hull;
    std::vector<Vector3Int> leftSet;
    std::vector<Vector3Int> rightSet;
};

WorkingLists& Lists() {
    thread_local WorkingLists lists;
    return lists;
}

// a*b - c*d exactly, for the 33-bit coordinate differences of far-apart
// tiles (whose products overflow 64 bits). Portable: no 128-bit type is
// available on every target.
class Wide {
public:
    // Long multiplication on 32-bit halves: lh and hl straddle the two words, so their low halves
    // are summed in middle and its upper part is carried into the high word. That sum of three
    // values below 2^32 cannot overflow. The sign is set aside first and put back at the end.
    static Wide Product(int64_t a, int64_t b) {
        const bool negative = (a < 0) != (b < 0);
        const uint64_t x = Magnitude(a), y = Magnitude(b);
        const uint64_t xl = x & 0xFFFFFFFFu, xh = x >> 32, yl = y & 0xFFFFFFFFu, yh = y >> 32;
        const uint64_t ll = xl * yl, lh = xl * yh, hl = xh * yl, hh = xh * yh;
        const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
        Wide w{hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
        return negative ? w.Negated() : w;
    }

    // Adds the two's complement of other. An unsigned sum smaller than one of its terms has
    // wrapped, which is the carry into the high word.
    Wide operator-(const Wide& other) const {
        const Wide n = other.Negated();
        const uint64_t lo = m_lo + n.m_lo;
        return Wide{m_hi + n.m_hi + (lo < m_lo ? 1u : 0u), lo};
    }

    int Sign() const {
        if (static_cast<int64_t>(m_hi) < 0)
            return -1;
        return (m_hi | m_lo) != 0 ? 1 : 0;
    }

    double ToDouble() const {
        if (Sign() < 0)
            return -Negated().ToDouble();
        // The factor is 2^64, the weight of the high word. The result is rounded, so it serves for
        // sizes while Sign stays exact.
        return static_cast<double>(m_hi) * 18446744073709551616.0 + static_cast<double>(m_lo);
    }

private:
    Wide(uint64_t hi, uint64_t lo) : m_hi(hi), m_lo(lo) {}
    // Negates in unsigned arithmetic, because -v would overflow for the smallest int64_t.
    static uint64_t Magnitude(int64_t v) {
        return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    }
    Wide Negated() const {
        // The added one carries into the high word only when the low word comes out as zero.
        const uint64_t lo = ~m_lo + 1;
        return Wide{~m_hi + (lo == 0 ? 1u : 0u), lo};
    }

    uint64_t m_hi, m_lo;
};

// The side of c relative to origin->to: (c.z - o.z)(to.x - o.x) - (c.x - o.x)(to.z - o.z).
int CrossSign(Vector3Int origin, Vector3Int to, Vector3Int c) {
    // Coordinates are widened before subtracting, as an int32_t difference could overflow. With
    // (x,z) pairs, origin (0,0), to (2,0) and c (1,1) give 1*2 - 1*0 = 2, so +1.
    return (Wide::Product(int64_t{c.z} - origin.z, int64_t{to.x} - origin.x) -
            Wide::Product(int64_t{c.x} - origin.x, int64_t{to.z} - origin.z))
        .Sign();
}

void RemoveFirst(std::vector<Vector3Int>& list, Vector3Int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

// Gives the list size when value is absent, so inserting at that index appends.
size_t IndexOf(const std::vector<Vector3Int>& list, Vector3Int value) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), value) - list.begin());
}

// Shoelace sum with j trailing one corner behind i. It is positive for clockwise corners seen with
// z up: the unit square (0,0), (0,1), (1,1), (1,0) gives 2.
float TwiceSignedArea(std::span<const Vector3Int> polygon) {
    float s = 0.0f;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        s += static_cast<float>(polygon[j].z) * static_cast<float>(polygon[i].x) -
             static_cast<float>(polygon[i].z) * static_cast<float>(polygon[j].x);
    }
    return s;
}

// Whole-number corners give a whole number for twice the area while floats hold the products
// exactly, so this limit separates 0 from 1 and up. A counter-clockwise polygon has a negative sum
// and falls below it too.
constexpr float MIN_AREA = 1e-7f;

}  // namespace

int PuzzleGeometryUtils::Vector3Location(Vector3Int A, Vector3Int B, Vector3Int P) {
    return CrossSign(A, B, P) > 0 ? 1 : -1;
}

// For fixed A and B the area grows with C's distance from their line, so comparing areas finds the
// furthest point without dividing by the edge length.
float PuzzleGeometryUtils::Distance(Vector3Int A, Vector3Int B, Vector3Int C) {
    const Wide area = Wide::Product(int64_t{B.x} - A.x, int64_t{A.z} - C.z) -
                      Wide::Product(int64_t{B.z} - A.z, int64_t{A.x} - C.x);
    return static_cast<float>(std::fabs(area.ToDouble()));
}

void PuzzleGeometryUtils::HullSet(Vector3Int A, Vector3Int B, std::vector<Vector3Int>& set,
                                  std::vector<Vector3Int>& hull) {
    // The natural recursion (first the points outside A->P, then carry on with
    // P->B) is run from an explicit stack in the same order, so that a board
    // with a very long hull cannot exhaust the call stack.
    struct Step {
        Vector3Int a, b;
        std::vector<Vector3Int> points;
    };
    std::vector<Step> pending;
    Vector3Int a = A;
    std::vector<Vector3Int> current = std::move(set);
    set.clear();

    for (;;) {
        // Looked up afresh each round, since B changes and earlier inserts shift its index.
        const size_t insertAt = IndexOf(hull, B);
        if (current.size() == 1) {
            hull.insert(hull.begin() + static_cast<std::ptrdiff_t>(insertAt), current.front());
            current.clear();
        }
        if (current.empty()) {
            if (pending.empty())
                return;
            a = pending.back().a;
            B = pending.back().b;
            current = std::move(pending.back().points);
            pending.pop_back();
            continue;
        }

        size_t furthest = 0;
        float furthestDistance = -1.0f;
        for (size_t k = 0; k < current.size(); ++k) {
            const float d = Distance(a, B, current[k]);
            // The strict test keeps the first of equally distant points. Starting from -1 lets a
            // point at distance 0 be chosen when they all lie on the line.
            if (d > furthestDistance) {
                furthestDistance = d;
                furthest = k;
            }
        }
        const Vector3Int P = current[furthest];
        current.erase(current.begin() + static_cast<std::ptrdiff_t>(furthest));
        hull.insert(hull.begin() + static_cast<std::ptrdiff_t>(insertAt), P);

        std::vector<Vector3Int> outsideAP;
        std::vector<Vector3Int> outsidePB;
        for (const Vector3Int& c : current) {
            // Points outside neither edge lie in the triangle a, P, B and are dropped; points on
            // an edge and duplicates of P have sign 0 and go too. P itself has left current, so
            // the work shrinks each round and the loop ends.
            if (CrossSign(a, P, c) > 0)
                outsideAP.push_back(c);
            if (CrossSign(P, B, c) > 0)
                outsidePB.push_back(c);
        }
        // Continue with P->B once everything outside A->P is done.
        pending.push_back(Step{P, B, std::move(outsidePB)});
        B = P;
        current = std::move(outsideAP);
    }
}

// For (x,z) tiles (0,0), (0,1), (1,0), (1,1), A is (0,0) and B is (1,0). Both other points lie
// above A->B, and HullSet inserts (0,1), then (1,1), before B, giving (0,0), (0,1), (1,1), (1,0).
// The argument must not be the shared hull list, which is cleared first.
std::vector<Vector3Int>& PuzzleGeometryUtils::QuickHull(std::vector<Vector3Int>& pointsOfTheSet) {
    WorkingLists& lists = Lists();
    std::vector<Vector3Int>& hull = lists.hull;
    hull.clear();
    if (pointsOfTheSet.size() < 3)
        return pointsOfTheSet;

    Vector3Int A = pointsOfTheSet.front();
    Vector3Int B = pointsOfTheSet.front();
    for (const Vector3Int& p : pointsOfTheSet) {
        // If every x were equal, A and B would be the same point; GetPuzzleHull handles a single
        // column itself before it gets here.
        if (p.x < A.x)
            A = p;
        if (p.x > B.x)
            B = p;
    }
    hull.push_back(A);
    hull.push_back(B);
    RemoveFirst(pointsOfTheSet, A);
    RemoveFirst(pointsOfTheSet, B);

    lists.leftSet.clear();
    lists.rightSet.clear();
    for (const Vector3Int& p : pointsOfTheSet) {
        (Vector3Location(A, B, p) == 1 ? lists.rightSet : lists.leftSet).push_back(p);
    }
    // The second call runs from B back to A and inserts before A, which keeps the whole sequence
    // turning clockwise.
    HullSet(A, B, lists.rightSet, hull);
    HullSet(B, A, lists.leftSet, hull);
    return hull;
}

Vector3 PuzzleGeometryUtils::GetCentroid(std::span<const Vector3Int> polygon) {
    if (polygon.size() == 2) {
        return {(static_cast<float>(polygon[0].x) + static_cast<float>(polygon[1].x)) / 2.0f, 0.0f,
                (static_cast<float>(polygon[0].z) + static_cast<float>(polygon[1].z)) / 2.0f};
    }
    if (polygon.empty())
        return {0.0f, 0.0f, 0.0f};
    float s = 0.0f, x = 0.0f, z = 0.0f;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const float xi = static_cast<float>(polygon[i].x), zi = static_cast<float>(polygon[i].z);
        const float xj = static_cast<float>(polygon[j].x), zj = static_cast<float>(polygon[j].z);
        const float g = zj * xi - zi * xj;
        s += g;
        x += g * (xj + xi);
        z += g * (zi + zj);
    }
    // The corners must be clockwise: the reverse order makes s negative and ends here. Below, s is
    // twice the area, so 3 * s is the usual six times the area; the unit square gives 3 / 6 = 0.5
    // on both axes.
    if (s < MIN_AREA)
        return {0.0f, 0.0f, 0.0f};
    return {x / (3.0f * s), 0.0f, z / (3.0f * s)};
}

float PuzzleGeometryUtils::GetRadius(Vector3 center, std::span<const Vector3Int> polygon) {
    float largest = 0.0f;
    for (const Vector3Int& p : polygon) {
        const float dx = static_cast<float>(p.x) - center.x;
        const float dy = static_cast<float>(p.y) - center.y;
        const float dz = static_cast<float>(p.z) - center.z;
        largest = std::max(largest, dx * dx + dy * dy + dz * dz);
    }
    return std::sqrt(largest);
}

PuzzleGeometryUtils::PuzzleHull PuzzleGeometryUtils::GetPuzzleHull(
    const PuzzleDescription& puzzleDescription) {
    WorkingLists& lists = Lists();
    lists.allPositions.clear();
    lists.hullPoints.clear();
    lists.hull.clear();
    lists.leftSet.clear();
    lists.rightSet.clear();

    int32_t minX = std::numeric_limits<int32_t>::max(), maxX = std::numeric_limits<int32_t>::min();
    int32_t minZ = std::numeric_limits<int32_t>::max(), maxZ = std::numeric_limits<int32_t>::min();
    for (const auto& tile : puzzleDescription.m_tileDescriptions) {
        lists.allPositions.push_back(tile.m_position);
        minX = std::min(minX, tile.m_position.x);
        maxX = std::max(maxX, tile.m_position.x);
        minZ = std::min(minZ, tile.m_position.z);
        maxZ = std::max(maxZ, tile.m_position.z);
    }

    PuzzleHull result;
    // The empty test is needed because without tiles the limits keep their starting values, which
    // differ. A row from x = 2 to 5 at z = 3 gets centre (3.5, 0, 3) and radius 1.5. Sums are
    // taken in 64 bits so that far-out coordinates cannot overflow.
    if (minZ == maxZ || minX == maxX || lists.allPositions.empty()) {
        // A single row, column or tile (or no tile at all, which has no
        // meaningful frame): the two extreme corners.
        lists.hullPoints.push_back({minX, 0, minZ});
        lists.hullPoints.push_back({maxX, 0, maxZ});
        result.m_center = {static_cast<float>(int64_t{minX} + maxX) / 2.0f, 0.0f,
                           static_cast<float>(int64_t{minZ} + maxZ) / 2.0f};
        const float dx = static_cast<float>(minX) - result.m_center.x;
        const float dz = static_cast<float>(minZ) - result.m_center.z;
        result.m_radius = std::sqrt(dx * dx + dz * dz);
        result.m_hullPoints = lists.hullPoints;
        return result;
    }

    // Two tiles on a slant come back as allPositions itself, and GetCentroid then takes their
    // midpoint. Either list outlives this call, so the span may view it.
    const std::vector<Vector3Int>& hull = QuickHull(lists.allPositions);
    result.m_hullPoints = hull;
    // Tiles (0,0), (1,1), (2,2) get here: the middle one counts as left of the line and is
    // inserted, so the hull has three points and area 0. The centre becomes (1, 0, 1).
    if (hull.size() > 2 && TwiceSignedArea(hull) < MIN_AREA) {
        // All tiles on one slanted line: the hull has no area and no centroid.
        // Frame the segment by its middle instead of the world origin.
        auto [lowX, highX] =
            std::minmax_element(hull.begin(), hull.end(), [](auto& p, auto& q) { return p.x < q.x; });
        // Searched apart from x, because on a falling line the lowest z sits at the highest x.
        auto [lowZ, highZ] =
            std::minmax_element(hull.begin(), hull.end(), [](auto& p, auto& q) { return p.z < q.z; });
        result.m_center = {static_cast<float>(int64_t{lowX->x} + highX->x) / 2.0f, 0.0f,
                           static_cast<float>(int64_t{lowZ->z} + highZ->z) / 2.0f};
    } else {
        result.m_center = GetCentroid(hull);
    }
    result.m_radius = GetRadius(result.m_center, hull);
    return result;
}

}  // namespace sw
