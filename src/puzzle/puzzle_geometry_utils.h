#pragma once

#include <span>
#include <vector>

#include "platform/engine/math.h"
#include "puzzle/puzzle_description.h"

namespace sw {

// The outline, centre and enclosing radius of a board, used to frame it (the
// camera when a puzzle opens, the preview cards). Only tile positions count,
// as points in the x-z plane.
//
// The working lists are shared by every call, so framing a page of cards
// allocates only the small side sets; each thread has its own.
class PuzzleGeometryUtils {
public:
    struct PuzzleHull {
        engine::Vector3 m_center{0.0f, 0.0f, 0.0f};
        float m_radius = 0.0f;
        // The hull's corners (clockwise, see QuickHull), or for a single row or
        // column its two end points. This views one of the shared working lists:
        // valid until the next GetPuzzleHull call.
        std::span<const engine::Vector3Int> m_hullPoints;
    };

    static PuzzleHull GetPuzzleHull(const PuzzleDescription& puzzleDescription);

    // Convex hull of the points, which it consumes (hull points are removed from
    // the list). With fewer than 3 points it returns the list itself, otherwise
    // the shared hull list, as a cyclic sequence: the points below the line A-B,
    // A (first leftmost point), the points above, B (first rightmost point).
    static std::vector<engine::Vector3Int>& QuickHull(std::vector<engine::Vector3Int>& pointsOfTheSet);

    // Adds to `hull`, just before B, the hull points of `set` that lie outside A->B.
    static void HullSet(engine::Vector3Int A, engine::Vector3Int B, std::vector<engine::Vector3Int>& set,
                        std::vector<engine::Vector3Int>& hull);

    // +1 when P is on the left of A->B seen from above (z up), -1 otherwise
    // (points on the line included).
    static int Vector3Location(engine::Vector3Int A, engine::Vector3Int B, engine::Vector3Int P);

    // Twice the area of the triangle A, B, C; only ever compared.
    static float Distance(engine::Vector3Int A, engine::Vector3Int B, engine::Vector3Int C);

    // Centroid of the polygon's area; the midpoint for exactly two points;
    // (0, 0, 0) for no points or a polygon without area.
    static engine::Vector3 GetCentroid(std::span<const engine::Vector3Int> polygon);

    // Largest distance from the centre to a polygon point; 0 when empty.
    static float GetRadius(engine::Vector3 center, std::span<const engine::Vector3Int> polygon);
};

}  // namespace sw
