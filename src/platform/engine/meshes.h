#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace sw::engine {

// Triangles with per-vertex normals. Front faces wind counter-clockwise seen
// from outside (the geometric normal cross(b - a, c - a) points out).
struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> indices;
    // Above 0, a flat top whose bevel is shaded rather than modelled: the
    // renderer lights a band this wide along the edges of the square x, z in
    // [-0.5, 0.5] as 45-degree slopes down and out, mitred at the corners.
    float shadedBevel = 0.0f;
    // Whether that bevel always meets a neighbour's at the same height, as an
    // enclosed tile's does: where the slope turns from the eye, the rest of
    // the groove shows the neighbour's slope turned to it.
    bool bevelBesideNeighbours = false;
    // Whether each triangle is lit by the normal of its last vertex alone,
    // the one a rasteriser takes flat values from, and faces share their
    // corners: a flat face's colour is the same all over, and a software
    // renderer shades each vertex, so a box is 14 vertices instead of 36.
    // The other two vertices' normals belong to other faces.
    bool flatFaces = false;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
};

// The built-in meshes, one board cell wide (x and z in [-0.5, 0.5]). Ground
// pieces ("tile", "hole") have their top at y = 0 and go down; everything
// that stands on the board ("box", "cylinder", "ring", "arrow", "sphere",
// "quad", the symbols, "frame", "rough", "grid") has its base at y = 0 and
// goes up (and all but "sphere", "bead", "rough" and "grid" are open there) ("post" and "bead" are a coarse
// "cylinder" and "sphere" for small parts). So a board object placed at (x, 0, z) sits on its tile, and
// scaling it keeps it on the ground. Parts that turn about their own axis
// ("roller") are centred on the origin; "rope" runs from the origin along +z.
namespace meshes {

inline constexpr float TILE_THICKNESS = 0.3f;
inline constexpr float TILE_BEVEL = 0.05f;
inline constexpr float HOLE_DEPTH = 0.25f;       // pit floor below the ground
inline constexpr float HOLE_HALF_WIDTH = 0.38f;  // half the pit's opening
inline constexpr float BOX_BEVEL = 0.08f;
inline constexpr float RING_INNER_RADIUS = 0.36f;
inline constexpr float RING_HEIGHT = 0.06f;
inline constexpr float ARROW_HEIGHT = 0.06f;
inline constexpr float STAR_INNER_RATIO = 0.45f;        // inner corners over tips
inline constexpr float CROSS_HALF_WIDTH = 0.17f;        // of each bar of the cross
inline constexpr float FRAME_INNER_HALF_WIDTH = 0.36f;  // half the frame's opening
inline constexpr float ROUGH_PLATE_HEIGHT = 0.35f;      // of the plate under the studs (of 1)
inline constexpr float ROUGH_STUD_RADIUS = 0.1f;
inline constexpr int ROUGH_STUDS_PER_SIDE = 3;
inline constexpr int GRID_CELLS = 21;
inline constexpr float GRID_LINE_HALF_WIDTH = 0.015f;
// Discs and rings are a board cell wide at most: on a phone a cell is some
// 30 pixels, where 16 sides already look round, and on a software renderer
// every triangle of every repeated part costs frame time. Spheres keep more:
// the player is one, large and in the middle of every view, and a coarser
// silhouette shows there.
inline constexpr int CYLINDER_SEGMENTS = 16;
inline constexpr int RING_SEGMENTS = 16;
inline constexpr int SPHERE_SLICES = 16;
inline constexpr int SPHERE_STACKS = 10;
// Parts a few pixels wide (screw posts, studs) repeat many times on a big
// board; at that size 6 sides still read as round.
inline constexpr int POST_SEGMENTS = 6;
inline constexpr int BEAD_SLICES = 8;
inline constexpr int BEAD_STACKS = 4;

// A slab with a bevelled top, top face at y = 0, TILE_THICKNESS deep. The
// bevels meet in mitres at the corners and the upright edges are square:
// from above the board only the top's bevel shows, and tiles stand side by
// side, so 20 triangles draw what a fully chamfered slab drew with 36.
MeshData Tile();
// The tile's top alone ("tile_top"): a tile with a tile on every side shows
// no more of itself, its neighbours hide its upright sides. Its bevel lies
// between two tiles of the same height, where no silhouette shows its shape,
// so it is one square whose bevel the renderer shades (shadedBevel): two
// triangles instead of ten.
MeshData TileTop();
// The tile and the box drawn where their bevel is at most a couple of pixels
// wide on screen ("tile_small", "box_small"): the square block with its
// top's bevel shaded, since no silhouette that small shows the bevel's shape.
MeshData ShadedTile();
MeshData ShadedBox();
// A tile with a square pit HOLE_DEPTH deep in its top.
MeshData Hole();
// A unit cube, y in [0, 1], with its top edges bevelled in mitres and its
// upright edges square, open at its base: everything made of it stands on
// the board or a part of the player and is seen from above, where its base
// never shows and its upright edges are a pixel or two wide.
MeshData Box();
// A unit cube with square edges, y in [0, 1] ("block"): for details too
// small for a bevel to show, such as a screw's slot. Like the flat symbols
// and the arrow, it lies on something and is open at its base unless asked
// for.
MeshData Block(bool withBase = false);
// A box between lo and hi with every edge cut by a 45-degree chamfer of width
// bevel, or every edge but the bottom ones with squareBottom.
MeshData ChamferedBox(Vector3 lo, Vector3 hi, float bevel, bool squareBottom);
// Radius 0.5, height 1, smooth sides and a flat top. Round parts stand on
// something and are seen from above, so the base is left out unless asked
// for (pads and discs are mostly cap: a base would be a third of them).
MeshData Cylinder(int segments = CYLINDER_SEGMENTS, bool withBase = false);
// A flat ring lying on the ground: outer radius 0.5, RING_HEIGHT high, open
// at its base unless asked for.
MeshData Ring(int segments = RING_SEGMENTS, bool withBase = false);
// A flat arrow lying on the ground, pointing to +z (the Up direction).
MeshData Arrow(bool withBase = false);
// Radius 0.5, resting on the ground: centre at y = 0.5.
MeshData Sphere(int slices = SPHERE_SLICES, int stacks = SPHERE_STACKS);
// A square on the ground facing up.
MeshData Quad();

// Flat symbols (prisms 1 high, scaled down where used) that tell the
// objective colours apart without colour: "triangle" and "star" point to +z.
// The circle is the "cylinder".
MeshData Triangle(bool withBase = false);
MeshData Diamond(bool withBase = false);
MeshData Star(bool withBase = false);
MeshData Cross(bool withBase = false);
// A square ring 1 high with an opening of twice FRAME_INNER_HALF_WIDTH,
// open at its base unless asked for.
MeshData Frame(bool withBase = false);
// A roller of `sides` flat faces along x, centred on the origin, a face on
// top and underneath: radius 0.5, length 1. Its flat faces catch the light
// differently as it turns.
inline constexpr int ROLLER_SIDES = 6;
MeshData Roller(int sides = ROLLER_SIDES);
// A hexagonal strand from the origin to z = 1, 1 thick: stretched along z
// to reach from the player to its tool.
MeshData Rope();
// A plate 1 x ROUGH_PLATE_HEIGHT with a field of studs reaching y = 1.
MeshData Rough();
// Lines around `cells` x `cells` cells centred on the origin, just above the
// ground: the editor's grid overlay.
MeshData Grid(int cells);

// A coarser built-in mesh to draw instead of `name` where it is small on
// screen, and below how many pixels of radius: a sphere as round as the
// player on a small board is hundreds of triangles a few pixels wide on a
// big one, where a coarser one has the same outline to the pixel.
struct Coarser {
    std::string_view name;
    float belowPixels;
};
std::optional<Coarser> CoarserThan(std::string_view name);
inline constexpr int SMALL_SPHERE_SLICES = 12;
inline constexpr int SMALL_SPHERE_STACKS = 8;
inline constexpr int SMALL_CYLINDER_SEGMENTS = 10;
// Sparks ("spark") are a few pixels wide: an octahedron is as round there.
inline constexpr int SPARK_SLICES = 4;
inline constexpr int SPARK_STACKS = 2;

// The tops alone of a mesh, to draw instead of `name` where it is less than
// belowPixels high on screen ("disc", "disc_small", "frame_top"): the sides
// of a thin pad, disc or lid are thinner than a pixel there.
std::optional<Coarser> FlatterThan(std::string_view name);
// The upward faces of a mesh (its top, where the mesh is a flat-topped
// prism or cylinder).
MeshData TopOf(const MeshData& mesh);

// The same triangles with their corners shared. Where every triangle is flat
// (its three normals the same), faces share corners and flatFaces is set:
// triangles keep their order and winding, their corners turned so that the
// last one carries the face's normal. Where a mesh has a smooth part, only
// corners with the same point and normal become one.
MeshData ShareCorners(const MeshData& mesh);

// The cached built-in mesh of that name, or null for an unknown name, its
// corners shared (ShareCorners); a replacement is as it was given.
const MeshData* Builtin(std::string_view name);
// Draws the built-in mesh `name` as `mesh` from every renderer's next frame
// on (no mesh puts the built-in one back): looks are compared side by side on
// the same board, as the render benchmark does with the earlier meshes. A
// pointer Builtin gave for that name before is no longer valid.
void ReplaceBuiltin(std::string_view name, std::optional<MeshData> mesh);
// Counts the replacements, so that a renderer knows when the meshes it
// uploaded are out of date.
std::uint64_t BuiltinVersion();
const std::vector<std::string>& BuiltinNames();

}  // namespace meshes
}  // namespace sw::engine
