#include "platform/engine/meshes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>

namespace sw::engine {

Vector3 MeshData::BoundsMin() const {
    if (positions.empty())
        return Vector3(0.0f);
    Vector3 m(std::numeric_limits<float>::max());
    for (const Vector3& p : positions) m = glm::min(m, p);
    return m;
}

Vector3 MeshData::BoundsMax() const {
    if (positions.empty())
        return Vector3(0.0f);
    Vector3 m(std::numeric_limits<float>::lowest());
    for (const Vector3& p : positions) m = glm::max(m, p);
    return m;
}

namespace meshes {

namespace {

class Builder {
public:
    std::uint32_t Vertex(Vector3 position, Vector3 normal) {
        m_mesh.positions.push_back(position);
        m_mesh.normals.push_back(glm::normalize(normal));
        return static_cast<std::uint32_t>(m_mesh.positions.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m_mesh.indices.insert(m_mesh.indices.end(), {a, b, c});
    }

    // A flat convex polygon whose points are given in order around it, in
    // either direction; it is turned to face `outward` and shaded flat. It is
    // fanned from its first point, which must not be in line with its
    // neighbours' neighbours.
    void FlatPolygon(std::vector<Vector3> points, Vector3 outward) {
        Vector3 normal(0.0f);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3& p = points[i];
            const Vector3& q = points[(i + 1) % points.size()];
            normal += glm::cross(p, q);  // Newell's method: robust to collinear points
        }
        if (glm::dot(normal, outward) < 0.0f) {
            std::reverse(points.begin() + 1, points.end());  // keeps the fan's centre
            normal = -normal;
        }
        if (glm::length(normal) < 1e-12f)
            return;
        const std::uint32_t first = Vertex(points[0], normal);
        std::uint32_t previous = Vertex(points[1], normal);
        for (std::size_t i = 2; i < points.size(); ++i) {
            const std::uint32_t current = Vertex(points[i], normal);
            Triangle(first, previous, current);
            previous = current;
        }
    }

    MeshData Take() { return std::move(m_mesh); }

private:
    MeshData m_mesh;
};

// A box between lo and hi with every edge cut by a 45-degree chamfer of width
// bevel: 6 inset faces, 12 edge strips, 8 corner triangles. A square bottom
// keeps the bottom edges sharp (ground pieces are never seen from below, and
// every triangle counts on a software renderer).
void AddChamferedBox(Builder& b, Vector3 lo, Vector3 hi, float bevel, bool withTop = true,
                     bool squareBottom = false) {
    const Vector3 c = (lo + hi) * 0.5f;
    const Vector3 h = (hi - lo) * 0.5f;
    for (int sx = -1; sx <= 1; ++sx)
        for (int sy = -1; sy <= 1; ++sy)
            for (int sz = -1; sz <= 1; ++sz) {
                const std::array<int, 3> s{sx, sy, sz};
                std::vector<int> lead, free;
                for (int axis = 0; axis < 3; ++axis)
                    (s[static_cast<std::size_t>(axis)] != 0 ? lead : free).push_back(axis);
                if (lead.empty())
                    continue;
                if (!withTop && lead.size() == 1 && sy == 1)
                    continue;
                if (squareBottom && sy == -1)
                    continue;
                // The point where `full` reaches the box's extent, the other
                // signed axes are inset by the bevel and the free axes take
                // the given signs.
                const auto point = [&](int full, std::array<int, 3> freeSigns) {
                    Vector3 p;
                    for (int axis = 0; axis < 3; ++axis) {
                        const auto i = static_cast<std::size_t>(axis);
                        const int sign = s[i] != 0 ? s[i] : freeSigns[i];
                        const bool sharp = squareBottom && axis == 1 && sign < 0;
                        const float extent = axis == full || sharp ? h[axis] : h[axis] - bevel;
                        p[axis] = c[axis] + static_cast<float>(sign) * extent;
                    }
                    return p;
                };
                std::vector<Vector3> polygon;
                if (lead.size() == 1) {
                    const auto u = static_cast<std::size_t>(free[0]), v = static_cast<std::size_t>(free[1]);
                    for (auto [su, sv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                        std::array<int, 3> fs{};
                        fs[u] = su;
                        fs[v] = sv;
                        polygon.push_back(point(lead[0], fs));
                    }
                } else if (lead.size() == 2) {
                    const auto u = static_cast<std::size_t>(free[0]);
                    for (auto [full, su] :
                         {std::pair{lead[0], -1}, {lead[1], -1}, {lead[1], 1}, {lead[0], 1}}) {
                        std::array<int, 3> fs{};
                        fs[u] = su;
                        polygon.push_back(point(full, fs));
                    }
                } else {
                    for (int full : lead) polygon.push_back(point(full, {}));
                }
                b.FlatPolygon(std::move(polygon), Vector3(sx, sy, sz));
            }
    if (squareBottom) {
        // The footprint with its corners cut: an octagon.
        const auto at = [&](float dx, float dz) { return Vector3(c.x + dx, lo.y, c.z + dz); };
        const float x = h.x, z = h.z, xi = h.x - bevel, zi = h.z - bevel;
        b.FlatPolygon(
            {at(-xi, -z), at(xi, -z), at(x, -zi), at(x, zi), at(xi, z), at(-xi, z), at(-x, zi), at(-x, -zi)},
            {0, -1, 0});
    }
}

Vector3 OnCircle(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

float SegmentAngle(int i, int segments) {
    return 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
}

// A flat-shaded prism standing on the ground, `height` high, over an outline
// in the x-z plane that is star-shaped about `centre` (every point of it can
// be seen from there). The caps are fanned from the centre, so concave
// outlines such as a star or a cross work.
void Prism(Builder& b, const std::vector<Vector2>& outline, float y0, float y1,
           Vector2 centre = Vector2(0.0f), bool convex = false, bool withBase = true) {
    const std::size_t n = outline.size();
    const auto at = [&](Vector2 p, float y) { return Vector3(p.x, y, p.y); };
    if (convex) {
        // Fanned from a corner: two triangles fewer per cap.
        std::vector<Vector3> top, bottom;
        for (const Vector2& p : outline) {
            top.push_back(at(p, y1));
            bottom.push_back(at(p, y0));
        }
        b.FlatPolygon(std::move(top), {0, 1, 0});
        if (withBase)
            b.FlatPolygon(std::move(bottom), {0, -1, 0});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = outline[i], q = outline[(i + 1) % n];
        if (!convex) {
            b.FlatPolygon({at(centre, y1), at(p, y1), at(q, y1)}, {0, 1, 0});
            if (withBase)
                b.FlatPolygon({at(centre, y0), at(p, y0), at(q, y0)}, {0, -1, 0});
        }
        // The side faces away from the centre.
        const Vector2 mid = (p + q) * 0.5f - centre;
        const Vector2 edge = q - p;
        Vector2 out(edge.y, -edge.x);
        if (glm::dot(out, mid) < 0.0f)
            out = -out;
        b.FlatPolygon({at(p, y0), at(q, y0), at(q, y1), at(p, y1)}, Vector3(out.x, 0.0f, out.y));
    }
}

std::vector<Vector2> RegularOutline(int corners, float radius, float firstAngleDeg) {
    std::vector<Vector2> outline;
    for (int i = 0; i < corners; ++i) {
        const float a = glm::radians(firstAngleDeg) + SegmentAngle(i, corners);
        outline.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return outline;
}

}  // namespace

namespace {
// A block between lo and hi whose top edges are bevelled in mitres at the
// corners, its upright edges square; with no sides, the top and bevel alone.
MeshData Slab(Vector3 lo, Vector3 hi, float bevel, bool withSides, bool withBase) {
    Builder b;
    const Vector3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    const float shoulder = hi.y - bevel;
    // Corners counter-clockwise from above.
    const std::array<Vector2, 4> corners{Vector2{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const auto at = [&](Vector2 k, float inset, float y) {
        return Vector3(c.x + k.x * (h.x - inset), y, c.z + k.y * (h.z - inset));
    };
    b.FlatPolygon({at(corners[0], bevel, hi.y), at(corners[1], bevel, hi.y), at(corners[2], bevel, hi.y),
                   at(corners[3], bevel, hi.y)},
                  {0, 1, 0});
    if (withSides && withBase)
        b.FlatPolygon({at(corners[0], 0, lo.y), at(corners[1], 0, lo.y), at(corners[2], 0, lo.y),
                       at(corners[3], 0, lo.y)},
                      {0, -1, 0});
    for (std::size_t k = 0; k < 4; ++k) {
        const Vector2 p = corners[k], q = corners[(k + 1) % 4];
        const Vector2 side = (p + q) * 0.5f;
        const Vector3 out(side.x, 0.0f, side.y);
        b.FlatPolygon({at(p, bevel, hi.y), at(q, bevel, hi.y), at(q, 0, shoulder), at(p, 0, shoulder)},
                      out + Vector3(0, 1, 0));
        if (withSides)
            b.FlatPolygon({at(p, 0, shoulder), at(q, 0, shoulder), at(q, 0, lo.y), at(p, 0, lo.y)}, out);
    }
    return b.Take();
}

MeshData Slab(bool withSides) {
    return Slab({-0.5f, -TILE_THICKNESS, -0.5f}, {0.5f, 0.0f, 0.5f}, TILE_BEVEL, withSides,
                /*withBase=*/true);
}

MeshData Slab(Vector3 lo, Vector3 hi, float bevel, bool withBase) {
    return Slab(lo, hi, bevel, /*withSides=*/true, withBase);
}
}  // namespace

MeshData Tile() {
    return Slab(true);
}

MeshData TileTop() {
    MeshData top = Quad();
    top.shadedBevel = TILE_BEVEL;
    top.bevelBesideNeighbours = true;
    return top;
}

namespace {
// A block between lo and hi with square edges and a shaded bevel on top.
MeshData ShadedBlock(Vector3 lo, Vector3 hi, float bevel, bool withBase) {
    Builder b;
    const std::array<Vector2, 4> corners{Vector2{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const auto at = [&](Vector2 k, float y) { return Vector3(k.x * 0.5f, y, k.y * 0.5f); };
    b.FlatPolygon({at(corners[0], hi.y), at(corners[1], hi.y), at(corners[2], hi.y), at(corners[3], hi.y)},
                  {0, 1, 0});
    if (withBase)
        b.FlatPolygon(
            {at(corners[0], lo.y), at(corners[1], lo.y), at(corners[2], lo.y), at(corners[3], lo.y)},
            {0, -1, 0});
    for (std::size_t k = 0; k < 4; ++k) {
        const Vector2 p = corners[k], q = corners[(k + 1) % 4];
        const Vector2 side = (p + q) * 0.5f;
        b.FlatPolygon({at(p, hi.y), at(q, hi.y), at(q, lo.y), at(p, lo.y)}, Vector3(side.x, 0.0f, side.y));
    }
    MeshData mesh = b.Take();
    mesh.shadedBevel = bevel;
    return mesh;
}
}  // namespace

MeshData ShadedTile() {
    MeshData tile = ShadedBlock({-0.5f, -TILE_THICKNESS, -0.5f}, {0.5f, 0.0f, 0.5f}, TILE_BEVEL, true);
    tile.bevelBesideNeighbours = true;
    return tile;
}

MeshData ShadedBox() {
    return ShadedBlock({-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, BOX_BEVEL, false);
}

MeshData ChamferedBox(Vector3 lo, Vector3 hi, float bevel, bool squareBottom) {
    Builder b;
    AddChamferedBox(b, lo, hi, bevel, /*withTop=*/true, squareBottom);
    return b.Take();
}

MeshData Hole() {
    Builder b;
    AddChamferedBox(b, {-0.5f, -TILE_THICKNESS, -0.5f}, {0.5f, 0.0f, 0.5f}, TILE_BEVEL, /*withTop=*/false,
                    /*squareBottom=*/true);
    const float o = 0.5f - TILE_BEVEL;
    const float r = HOLE_HALF_WIDTH;
    const float d = -HOLE_DEPTH;
    // Corners of the rim's outer and inner squares, counter-clockwise from above.
    const std::array<Vector3, 4> outer{Vector3{-o, 0, -o}, {o, 0, -o}, {o, 0, o}, {-o, 0, o}};
    const std::array<Vector3, 4> inner{Vector3{-r, 0, -r}, {r, 0, -r}, {r, 0, r}, {-r, 0, r}};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t j = (i + 1) % 4;
        b.FlatPolygon({outer[i], outer[j], inner[j], inner[i]}, {0, 1, 0});
        // The pit's wall under this rim side faces the pit's centre.
        const Vector3 edgeMid = (inner[i] + inner[j]) * 0.5f;
        const Vector3 down(0, d, 0);
        b.FlatPolygon({inner[i], inner[j], inner[j] + down, inner[i] + down},
                      -Vector3(edgeMid.x, 0, edgeMid.z));
    }
    b.FlatPolygon({inner[0] + Vector3(0, d, 0), inner[1] + Vector3(0, d, 0), inner[2] + Vector3(0, d, 0),
                   inner[3] + Vector3(0, d, 0)},
                  {0, 1, 0});
    return b.Take();
}

MeshData Box() {
    return Slab({-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, BOX_BEVEL, /*withBase=*/false);
}

MeshData Block(bool withBase) {
    Builder b;
    Prism(b, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 0.0f, 1.0f, {}, true, withBase);
    return b.Take();
}

MeshData Cylinder(int segments, bool withBase) {
    segments = std::max(segments, 3);
    Builder b;
    std::vector<Vector3> top, bottom;
    for (int i = 0; i < segments; ++i) {
        const float a0 = SegmentAngle(i, segments), a1 = SegmentAngle(i + 1, segments);
        const Vector3 p0 = OnCircle(0.5f, a0, 0.0f), p1 = OnCircle(0.5f, a1, 0.0f);
        const Vector3 up(0, 1, 0);
        const Vector3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
        const std::uint32_t v00 = b.Vertex(p0, n0), v10 = b.Vertex(p1, n1);
        const std::uint32_t v01 = b.Vertex(p0 + up, n0), v11 = b.Vertex(p1 + up, n1);
        // Seen from outside: p1 is left of p0 (angles grow from +x towards +z).
        b.Triangle(v00, v01, v11);
        b.Triangle(v00, v11, v10);
        top.push_back(p0 + up);
        bottom.push_back(p0);
    }
    b.FlatPolygon(std::move(top), {0, 1, 0});
    if (withBase)
        b.FlatPolygon(std::move(bottom), {0, -1, 0});
    return b.Take();
}

MeshData Ring(int segments, bool withBase) {
    segments = std::max(segments, 3);
    Builder b;
    const float R = 0.5f, r = RING_INNER_RADIUS, H = RING_HEIGHT;
    for (int i = 0; i < segments; ++i) {
        const float a0 = SegmentAngle(i, segments), a1 = SegmentAngle(i + 1, segments);
        b.FlatPolygon({OnCircle(R, a0, H), OnCircle(R, a1, H), OnCircle(r, a1, H), OnCircle(r, a0, H)},
                      {0, 1, 0});
        if (withBase)
            b.FlatPolygon({OnCircle(R, a0, 0), OnCircle(R, a1, 0), OnCircle(r, a1, 0), OnCircle(r, a0, 0)},
                          {0, -1, 0});
        // Walls with smooth normals: outwards on the outer side, inwards on the inner.
        for (const auto& [radius, sign] : {std::pair{R, 1.0f}, std::pair{r, -1.0f}}) {
            const Vector3 n0 = sign * Vector3(std::cos(a0), 0, std::sin(a0));
            const Vector3 n1 = sign * Vector3(std::cos(a1), 0, std::sin(a1));
            const std::uint32_t v00 = b.Vertex(OnCircle(radius, a0, 0), n0),
                                v10 = b.Vertex(OnCircle(radius, a1, 0), n1);
            const std::uint32_t v01 = b.Vertex(OnCircle(radius, a0, H), n0),
                                v11 = b.Vertex(OnCircle(radius, a1, H), n1);
            if (sign > 0) {
                b.Triangle(v00, v01, v11);
                b.Triangle(v00, v11, v10);
            } else {
                b.Triangle(v00, v11, v01);
                b.Triangle(v00, v10, v11);
            }
        }
    }
    return b.Take();
}

MeshData Arrow(bool withBase) {
    Builder b;
    const float shaft = 0.18f, neck = 0.0f, H = ARROW_HEIGHT;
    // The outline counter-clockwise seen from above (x right, z away).
    const std::array<Vector2, 7> outline{Vector2{-shaft, -0.5f}, {shaft, -0.5f}, {shaft, neck}, {0.5f, neck},
                                         {0.0f, 0.5f},           {-0.5f, neck},  {-shaft, neck}};
    const auto at = [&](std::size_t i, float y) { return Vector3(outline[i].x, y, outline[i].y); };
    for (const float y : {0.0f, H}) {
        if (y == 0.0f && !withBase)
            continue;
        const Vector3 face(0, y > 0 ? 1.0f : -1.0f, 0);
        b.FlatPolygon({at(0, y), at(1, y), at(2, y), at(6, y)}, face);
        b.FlatPolygon({at(4, y), at(5, y), at(6, y), at(2, y), at(3, y)}, face);  // fanned from the tip
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const std::size_t j = (i + 1) % outline.size();
        const Vector2 e = outline[j] - outline[i];
        b.FlatPolygon({at(i, 0), at(j, 0), at(j, H), at(i, H)}, Vector3(e.y, 0, -e.x));
    }
    return b.Take();
}

MeshData Sphere(int slices, int stacks) {
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    Builder b;
    const Vector3 centre(0, 0.5f, 0);
    std::vector<std::vector<std::uint32_t>> rows;
    for (int i = 0; i <= stacks; ++i) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(stacks);
        std::vector<std::uint32_t> row;
        for (int j = 0; j <= slices; ++j) {
            const float a = SegmentAngle(j, slices);
            const Vector3 n(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
            row.push_back(b.Vertex(centre + 0.5f * n, n));
        }
        rows.push_back(std::move(row));
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const auto I = static_cast<std::size_t>(i), J = static_cast<std::size_t>(j);
            const std::uint32_t a = rows[I][J], b1 = rows[I][J + 1], c = rows[I + 1][J],
                                d = rows[I + 1][J + 1];
            // Row i is above row i + 1; angles grow from +x towards +z.
            if (i != 0)
                b.Triangle(a, b1, d);
            if (i != stacks - 1)
                b.Triangle(a, d, c);
        }
    return b.Take();
}

MeshData Quad() {
    Builder b;
    b.FlatPolygon({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}, {0, 1, 0});
    return b.Take();
}

MeshData Triangle(bool withBase) {
    // Pointing to +z; the centroid of an equilateral triangle whose tip is at
    // z = 0.5 and whose base is at z = -0.5 would sit off centre, so the
    // outline is centred on its bounding box instead.
    Builder b;
    Prism(b, {{0.0f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}}, 0.0f, 1.0f, {0.0f, -0.1667f}, true, withBase);
    return b.Take();
}

MeshData Diamond(bool withBase) {
    Builder b;
    Prism(b, {{0.0f, 0.5f}, {-0.5f, 0.0f}, {0.0f, -0.5f}, {0.5f, 0.0f}}, 0.0f, 1.0f, {}, true, withBase);
    return b.Take();
}

MeshData Star(bool withBase) {
    Builder b;
    std::vector<Vector2> outline;
    for (int i = 0; i < 10; ++i) {
        // Points up (+z); the inner corners at the radius of a regular star.
        const float a = glm::radians(90.0f) + SegmentAngle(i, 10);
        const float r = i % 2 == 0 ? 0.5f : 0.5f * STAR_INNER_RATIO;
        outline.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    // The lowest points of a star with a tip at +z lie above z = -0.5; the
    // star is moved down so that it fills its cell from top to bottom alike.
    const float low = 0.5f * std::sin(glm::radians(90.0f + 144.0f));
    const float shift = -(0.5f + low) * 0.5f;
    for (Vector2& p : outline) p.y += shift;
    Prism(b, outline, 0.0f, 1.0f, {0.0f, shift}, false, withBase);
    return b.Take();
}

MeshData Cross(bool withBase) {
    Builder b;
    const float w = CROSS_HALF_WIDTH;
    Prism(b,
          {{w, 0.5f},
           {-w, 0.5f},
           {-w, w},
           {-0.5f, w},
           {-0.5f, -w},
           {-w, -w},
           {-w, -0.5f},
           {w, -0.5f},
           {w, -w},
           {0.5f, -w},
           {0.5f, w},
           {w, w}},
          0.0f, 1.0f, {}, false, withBase);
    return b.Take();
}

MeshData Frame(bool withBase) {
    Builder b;
    const float o = 0.5f, r = FRAME_INNER_HALF_WIDTH;
    const std::array<Vector2, 4> outer{Vector2{-o, -o}, {o, -o}, {o, o}, {-o, o}};
    const std::array<Vector2, 4> inner{Vector2{-r, -r}, {r, -r}, {r, r}, {-r, r}};
    const auto at = [](Vector2 p, float y) { return Vector3(p.x, y, p.y); };
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t j = (i + 1) % 4;
        for (const float y : {0.0f, 1.0f})
            if (y > 0 || withBase)
                b.FlatPolygon({at(outer[i], y), at(outer[j], y), at(inner[j], y), at(inner[i], y)},
                              {0, y > 0 ? 1.0f : -1.0f, 0});
        const Vector2 side = (outer[i] + outer[j]) * 0.5f;
        b.FlatPolygon({at(outer[i], 0), at(outer[j], 0), at(outer[j], 1), at(outer[i], 1)}, at(side, 0));
        b.FlatPolygon({at(inner[i], 0), at(inner[j], 0), at(inner[j], 1), at(inner[i], 1)}, -at(side, 0));
    }
    return b.Take();
}

// A prism along y from y0 to y1, with every position and normal put through
// `turn` (a proper rotation, so the winding stays outward).
template <class Turn>
MeshData TurnedPrism(const std::vector<Vector2>& section, float y0, float y1, Turn turn) {
    Builder u;
    Prism(u, section, y0, y1, {}, true);
    const MeshData upright = u.Take();
    Builder b;
    for (std::size_t t = 0; t < upright.indices.size(); t += 3) {
        std::uint32_t v[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = upright.indices[t + static_cast<std::size_t>(k)];
            v[k] = b.Vertex(turn(upright.positions[i]), turn(upright.normals[i]));
        }
        b.Triangle(v[0], v[1], v[2]);
    }
    return b.Take();
}

MeshData Roller(int sides) {
    // Faceted: a smooth roller would look still while it turns. Its axis is
    // x: (x, y, z) -> (y, -x, z); the first corner half a face from +x puts
    // a face under and over it.
    sides = std::max(sides, 3);
    return TurnedPrism(RegularOutline(sides, 0.5f, 180.0f / static_cast<float>(sides)), -0.5f, 0.5f,
                       [](Vector3 p) {
                           return Vector3{p.y, -p.x, p.z};
                       });
}

MeshData Rope() {
    // Its axis is z, from 0 to 1: (x, y, z) -> (x, -z, y).
    return TurnedPrism(RegularOutline(6, 0.5f, 0.0f), 0.0f, 1.0f, [](Vector3 p) {
        return Vector3{p.x, -p.z, p.y};
    });
}

MeshData Rough() {
    Builder b;
    // A thin plate with a 3 x 3 field of studs; the studs stand a little
    // into the plate so that no face lies on another.
    Prism(b, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, 0.0f, ROUGH_PLATE_HEIGHT, {},
          true);
    const float pitch = 1.0f / ROUGH_STUDS_PER_SIDE;
    for (int ix = 0; ix < ROUGH_STUDS_PER_SIDE; ++ix)
        for (int iz = 0; iz < ROUGH_STUDS_PER_SIDE; ++iz) {
            const Vector2 c(-0.5f + pitch * (static_cast<float>(ix) + 0.5f),
                            -0.5f + pitch * (static_cast<float>(iz) + 0.5f));
            std::vector<Vector2> stud =
                RegularOutline(6, ROUGH_STUD_RADIUS, 30.0f * static_cast<float>((ix + iz) % 2));
            for (Vector2& p : stud) p += c;
            Prism(b, stud, ROUGH_PLATE_HEIGHT * 0.5f, 1.0f, c, true);
        }
    return b.Take();
}

MeshData Grid(int cells) {
    cells = std::max(cells, 1);
    Builder b;
    // Lines between cells centred on whole numbers, over cells x cells
    // centred on the origin, drawn as thin quads just above the ground.
    const float half = static_cast<float>(cells) * 0.5f;
    const float w = GRID_LINE_HALF_WIDTH;
    const float y = 0.005f;
    for (int i = 0; i <= cells; ++i) {
        const float at = -half + static_cast<float>(i);
        b.FlatPolygon({{at - w, y, -half}, {at + w, y, -half}, {at + w, y, half}, {at - w, y, half}},
                      {0, 1, 0});
        b.FlatPolygon({{-half, y, at - w}, {half, y, at - w}, {half, y, at + w}, {-half, y, at + w}},
                      {0, 1, 0});
    }
    return b.Take();
}

const std::vector<std::string>& BuiltinNames() {
    static const std::vector<std::string> names{
        "tile",       "hole",      "box",      "cylinder",     "ring",           "arrow",
        "sphere",     "quad",      "triangle", "diamond",      "star",           "cross",
        "frame",      "roller",    "rope",     "rough",        "grid",           "post",
        "bead",       "tile_top",  "block",    "sphere_small", "cylinder_small", "spark",
        "tile_small", "box_small", "disc",     "disc_small",   "frame_top"};
    return names;
}

namespace {
std::mutex& ReplacedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, MeshData, std::less<>>& Replaced() {
    static std::map<std::string, MeshData, std::less<>> replaced;
    return replaced;
}
}  // namespace

std::optional<Coarser> CoarserThan(std::string_view name) {
    // While the coarser one stays within two thirds of a pixel of round: a
    // face of a sides x stacks sphere sinks r (1 - cos(pi / sides) cos(pi /
    // 2 stacks)) below it, a side of a cylinder r (1 - cos(pi / sides)).
    if (name == "sphere")
        return Coarser{"sphere_small", 12.0f};
    if (name == "cylinder")
        return Coarser{"cylinder_small", 12.0f};
    // An octahedron's faces sink 0.21 of the radius in.
    if (name == "bead")
        return Coarser{"spark", 1.5f};
    // While the bevel is at most two pixels wide: a tile's bounds reach
    // 0.72 from its centre, a box's 0.87.
    if (name == "tile")
        return Coarser{"tile_small", 28.0f};
    if (name == "box")
        return Coarser{"box_small", 21.0f};
    return std::nullopt;
}

std::optional<Coarser> FlatterThan(std::string_view name) {
    if (name == "cylinder")
        return Coarser{"disc", 0.5f};
    if (name == "cylinder_small")
        return Coarser{"disc_small", 0.5f};
    if (name == "frame")
        return Coarser{"frame_top", 0.5f};
    return std::nullopt;
}

MeshData TopOf(const MeshData& mesh) {
    MeshData top;
    std::map<std::uint32_t, std::uint32_t> kept;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                      c = mesh.positions[mesh.indices[t + 2]];
        const Vector3 g = glm::cross(b - a, c - a);
        if (g.y <= 0.999f * glm::length(g))
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t i = mesh.indices[t + k];
            const auto [it, added] = kept.emplace(i, static_cast<std::uint32_t>(top.positions.size()));
            if (added) {
                top.positions.push_back(mesh.positions[i]);
                top.normals.push_back(mesh.normals[i]);
            }
            top.indices.push_back(it->second);
        }
    }
    return top;
}

MeshData ShareCorners(const MeshData& mesh) {
    if (mesh.flatFaces)
        return mesh;
    const auto same = [](Vector3 a, Vector3 b) { return glm::dot(a, b) >= 0.9999f; };
    bool flat = true;
    for (std::size_t t = 0; t + 2 < mesh.indices.size() && flat; t += 3)
        for (std::size_t k = 1; k < 3; ++k)
            flat = flat && same(mesh.normals[mesh.indices[t]], mesh.normals[mesh.indices[t + k]]);
    MeshData shared;
    shared.shadedBevel = mesh.shadedBevel;
    shared.bevelBesideNeighbours = mesh.bevelBesideNeighbours;
    shared.flatFaces = flat;
    // The corners made at each point so far. Builders work every point of
    // a mesh out the same way wherever it is used, so points a rounding
    // apart are the same point.
    using Point = std::array<long, 3>;
    std::map<Point, std::vector<std::uint32_t>> corners;
    const auto pointOf = [](Vector3 p) {
        return Point{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
    };
    const auto make = [&](Vector3 position, Vector3 normal) {
        shared.positions.push_back(position);
        shared.normals.push_back(normal);
        const auto index = static_cast<std::uint32_t>(shared.positions.size() - 1);
        corners[pointOf(position)].push_back(index);
        return index;
    };
    // The corner at that point with that normal, if one was made.
    const auto find = [&](Vector3 position, Vector3 normal) -> std::optional<std::uint32_t> {
        for (const std::uint32_t i : corners[pointOf(position)])
            if (same(shared.normals[i], normal))
                return i;
        return std::nullopt;
    };
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::array<Vector3, 3> p, n;
        for (std::size_t k = 0; k < 3; ++k) {
            p[k] = mesh.positions[mesh.indices[t + k]];
            n[k] = mesh.normals[mesh.indices[t + k]];
        }
        if (!flat) {
            // Smooth: a corner is shared where it has the same normal too.
            for (std::size_t k = 0; k < 3; ++k) {
                const auto found = find(p[k], n[k]);
                shared.indices.push_back(found ? *found : make(p[k], n[k]));
            }
            continue;
        }
        // Which corner carries the face's normal: one that already does,
        // else a point with no corner yet, else a second corner at the first
        // point.
        std::size_t lit = 3;
        std::uint32_t litIndex = 0;
        for (std::size_t k = 0; k < 3 && lit == 3; ++k)
            if (const auto i = find(p[k], n[0])) {
                lit = k;
                litIndex = *i;
            }
        for (std::size_t k = 0; k < 3 && lit == 3; ++k)
            if (corners[pointOf(p[k])].empty()) {
                lit = k;
                litIndex = make(p[k], n[0]);
            }
        if (lit == 3) {
            lit = 0;
            litIndex = make(p[0], n[0]);
        }
        // Turned, not reflected: the winding stays.
        const auto any = [&](std::size_t k) {
            const std::vector<std::uint32_t>& made = corners[pointOf(p[k])];
            return made.empty() ? make(p[k], n[0]) : made.front();
        };
        const std::uint32_t a = any((lit + 1) % 3), b = any((lit + 2) % 3);
        shared.indices.insert(shared.indices.end(), {a, b, litIndex});
    }
    return shared;
}

const MeshData* Builtin(std::string_view name) {
    static const std::map<std::string, MeshData, std::less<>> cache = [] {
        std::map<std::string, MeshData, std::less<>> built{
            {"tile", Tile()},
            {"hole", Hole()},
            {"box", Box()},
            {"cylinder", Cylinder()},
            {"ring", Ring()},
            {"arrow", Arrow()},
            {"sphere", Sphere()},
            {"quad", Quad()},
            {"triangle", Triangle()},
            {"diamond", Diamond()},
            {"star", Star()},
            {"cross", Cross()},
            {"frame", Frame()},
            {"roller", Roller()},
            {"rope", Rope()},
            {"rough", Rough()},
            {"grid", Grid(GRID_CELLS)},
            {"post", Cylinder(POST_SEGMENTS)},
            {"bead", Sphere(BEAD_SLICES, BEAD_STACKS)},
            {"tile_top", TileTop()},
            {"block", Block()},
            {"sphere_small", Sphere(SMALL_SPHERE_SLICES, SMALL_SPHERE_STACKS)},
            {"cylinder_small", Cylinder(SMALL_CYLINDER_SEGMENTS)},
            {"spark", Sphere(SPARK_SLICES, SPARK_STACKS)},
            {"tile_small", ShadedTile()},
            {"box_small", ShadedBox()},
            {"disc", TopOf(Cylinder())},
            {"disc_small", TopOf(Cylinder(SMALL_CYLINDER_SEGMENTS))},
            {"frame_top", TopOf(Frame())}};
        for (auto& [meshName, mesh] : built) mesh = ShareCorners(mesh);
        return built;
    }();
    const auto it = cache.find(name);
    if (it == cache.end())
        return nullptr;
    std::lock_guard lock(ReplacedMutex());
    const auto& replaced = Replaced();
    const auto other = replaced.find(name);
    return other != replaced.end() ? &other->second : &it->second;
}

namespace {
std::atomic<std::uint64_t> builtinVersion{0};
}

void ReplaceBuiltin(std::string_view name, std::optional<MeshData> mesh) {
    std::lock_guard lock(ReplacedMutex());
    builtinVersion.fetch_add(1);
    auto& replaced = Replaced();
    const auto it = replaced.find(name);
    if (it != replaced.end())
        replaced.erase(it);
    if (mesh)
        replaced.emplace(std::string(name), std::move(*mesh));
}

std::uint64_t BuiltinVersion() {
    return builtinVersion.load();
}

}  // namespace meshes
}  // namespace sw::engine
