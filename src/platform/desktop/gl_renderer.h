#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/math.h"

namespace sw::engine {
class Camera;
class DirectionalLight;
class GameObject;
class ParticleSystem;
class World;
class Transform;
}  // namespace sw::engine

namespace sw::engine::desktop {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    long long triangles = 0;
    // Triangles drawn per mesh (instances times the mesh's own), to tell
    // which of them a frame's cost comes from.
    std::map<std::string, long long, std::less<>> trianglesByMesh;
};

// Draws a World with OpenGL ES 3.0: every visible MeshRenderer of an active
// object, lit by the first active DirectionalLight and the ambient colour, as
// the camera sees it; parts wholly outside the view are left out before
// they cost the GL anything. Instances are grouped by mesh into one instance buffer
// (world matrix, "_Color", "_EmissionColor" per instance), so the number of
// draw calls depends on how many kinds of mesh are in view, not on how many
// objects. Transparent colours (alpha < 1) are drawn after, one run per
// mesh, far to near within it.
// Needs a current GL context for its whole life.
class GlRenderer {
public:
    // Throws std::runtime_error when the shaders do not build.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Into the bound framebuffer, over a width x height viewport. With roots,
    // only the objects under them (each root drawn even when inactive itself),
    // lit by the first light among them, else the world's, on the camera's
    // background with its alpha (a picture for the interface); without, the
    // whole world on an opaque background.
    void Render(World& world, const Camera& camera, int width, int height,
                std::span<GameObject* const> roots = {});
    // Only clears (no camera to look through).
    void Clear(Color color, int width, int height);
    const RenderStats& LastStats() const { return m_stats; }

private:
    struct GpuMesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        std::string name;
        float shadedBevel = 0.0f;  // drawn with the program that shades a bevel
        bool bevelBesideNeighbours = false;
        bool flatFaces = false;  // drawn with the program that lights a face by one vertex
        // Drawn instead where this one's bounds are less than so many pixels
        // in radius on screen.
        std::size_t coarser = SIZE_MAX;
        float coarserBelowPixels = 0.0f;
        // And where it is less than so many pixels high.
        std::size_t flatter = SIZE_MAX;
        float flatterBelowPixels = 0.0f;
        float height = 0.0f;
        bool ground = false;  // a ground piece: nothing of it rises above y = 0
        Vector3 boundsCentre{0.0f};
        Vector3 boundsHalf{0.0f};  // half the box's size
        float boundsRadius = 0.0f;
    };
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];
    };
    struct Transparent {
        std::size_t mesh;
        bool acrossShadowLine;
        float depth;
        Instance instance;
    };
    // Instances in a row of the upload drawn in one call.
    struct Run {
        std::size_t mesh;
        // Reaching across the height below which it has no self-shadow: drawn
        // with the program that runs a flat face's colour across that line.
        bool acrossShadowLine;
        std::size_t count;
    };

    // drawInactive: the object is drawn even when it is inactive itself (a root of a picture).
    void Collect(Transform& transform, const glm::mat4& parentMatrix, const glm::mat4& view,
                 bool drawInactive = false);
    // The first active light under the transform, or null.
    static const DirectionalLight* FindLight(Transform& transform);
    // Whether a sphere (world space) is at least partly inside the view.
    bool InView(Vector3 centre, float radius) const;
    void CollectParticles(const ParticleSystem& system);
    std::size_t MeshIndex(const std::string& name);
    // Drops every uploaded mesh, to upload each again when next asked for.
    void ForgetMeshes();
    void DrawRuns(const std::vector<Run>& runs, std::size_t firstInstance);
    void Upload(const std::vector<Instance>& instances);

    struct LitProgram {
        unsigned id = 0;
        int viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, bevel = -1, eye = -1,
            besideNeighbours = -1;
    };
    // Lit meshes, by whether they shade a bevel on a flat top, whether they
    // light each face by one vertex and, those that do, whether they reach
    // across the shadow line.
    std::array<LitProgram, 6> m_lit;
    unsigned m_usedProgram = 0;
    unsigned m_gradientProgram = 0, m_emptyVao = 0;
    int m_gradientTopLocation = -1, m_gradientBottomLocation = -1;
    unsigned m_instanceBuffer = 0;
    std::size_t m_instanceCapacity = 0;

    std::vector<GpuMesh> m_meshes;
    std::map<std::string, std::size_t, std::less<>> m_meshByName;
    std::set<std::string, std::less<>> m_unknownMeshes;
    std::uint64_t m_builtinVersion = 0;  // of the built-in meshes uploaded

    // Per frame, kept to reuse their memory.
    // By mesh, two each: at 2 mesh + 1 the parts across the shadow line.
    std::vector<std::vector<Instance>> m_opaque;
    std::vector<Transparent> m_transparent;
    std::vector<float> m_meshFarthest;  // by mesh, of its see-through parts
    std::vector<Instance> m_upload;
    // Particle systems: one run (one draw) each, after the see-through parts.
    std::vector<std::pair<std::size_t, std::vector<Instance>>> m_particleRuns;
    std::size_t m_particleRunCount = 0;
    const DirectionalLight* m_light = nullptr;
    glm::vec4 m_frustum[6];  // planes of the current view, facing in
    // Pixels on screen per world unit, at a distance of 1 when perspective.
    float m_pixelsPerUnit = 1.0f;
    bool m_perspective = true;
    RenderStats m_stats;
};

}  // namespace sw::engine::desktop
