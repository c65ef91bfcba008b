/*
 * Draws a world of objects, or some of its subtrees, with instanced OpenGL ES 3.0 calls. Render
 * empties last frame's lists, and Collect walks the transforms, sorting visible meshes into opaque
 * buckets or the transparent list and noting the light and the particles. The lists are joined
 * into one instance array, with runs that say which mesh and shader variant each stretch uses.
 * Upload sends the array; DrawRuns draws the opaque runs, then the transparent ones after the
 * background. Mesh indices tie buckets, runs and uploaded meshes together and hold until
 * ForgetMeshes. A GL context must be current throughout, the destructor included.
 */
#include "platform/desktop/gl_renderer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/light.h"
#include "platform/engine/log.h"
#include "platform/engine/meshes.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/render_components.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace sw::engine::desktop {

namespace {

// Lit per vertex: the faces are flat and the round ones are small, so it
// looks the same as per pixel, and on a software renderer the pixels are
// what costs. Built six ways: with SHADED_BEVEL or without, for flat tops
// whose bevel is lit per pixel instead of modelled (the four slopes' colours
// are worked out per vertex and the pixel only picks one); with FLAT_FACES
// or without, for meshes whose faces share corners and are lit by their last
// vertex's normal; and those with ACROSS_SHADOW_LINE or without, for parts
// that reach across the height below which they have no self-shadow.
constexpr const char* VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;  // a: height below which there is no self-shadow
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef FLAT_FACES
flat out vec4 vColor;  // the face's
#ifdef ACROSS_SHADOW_LINE
// The colour without self-shadow (the same at every corner) and how much of
// it shows here: a face across that height runs from one colour to the
// other as its corners' colours would.
out vec4 vUnshadowed;
#endif
#else
out vec4 vColor;
#endif
#ifdef SHADED_BEVEL
uniform vec3 uEye;  // the camera's position
uniform float uBevel;
uniform float uBesideNeighbours;
out vec2 vLocal;
flat out float vTop;  // 1 on the top, the only face with a bevel
flat out vec3 vEast, vWest, vNorth, vSouth;
// Per slope (east, west, north, south): how far in from the edge the eye
// sees the opposite slope instead, and per unit in from the edge how far
// down its slope it meets this slope and the opposite one.
flat out vec4 vFlipBelow, vNearRate, vFarRate;
flat out float vFootUnshadowed;  // 1 where the slopes' foot is lit as the top
#endif
mat3 cofactor;
bool unshadowed;
vec3 LitFacing(vec3 n) {  // n in world space
    float diffuse = max(dot(n, uLightDirection), 0.0);
    // Brighter from the sky than from the ground, so that faces turned away
    // from the light keep their shape.
    float hemisphere = 0.8 + 0.2 * n.y;
    return aColor.rgb * (uAmbient * hemisphere + uLightColor * diffuse) + aEmission.rgb;
}
vec3 Lit(vec3 normal) {
    // No self-shadow: lit as a face turned to the sky, whatever its turn.
    return LitFacing(unshadowed ? vec3(0.0, 1.0, 0.0) : normalize(cofactor * normal));
}
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    mat3 m = mat3(model);
    // The cofactor matrix keeps normals perpendicular under non-uniform scale.
    cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec4 world = model * vec4(aPosition, 1.0);
    unshadowed = world.y < aEmission.a;
#ifdef ACROSS_SHADOW_LINE
    // The face lit with its self-shadow; the run takes it to the sky's.
    vColor = vec4(LitFacing(normalize(cofactor * aNormal)), aColor.a);
    vUnshadowed = vec4(LitFacing(vec3(0.0, 1.0, 0.0)), unshadowed ? 1.0 : 0.0);
#else
    // A flat face that does not cross the line is on one side of it at
    // every corner, the one that lights it too.
    vColor = vec4(Lit(aNormal), aColor.a);
#endif
#ifdef SHADED_BEVEL
    // Only the top is bevelled; the sides keep their own colour.
    vLocal = aPosition.xz;
    vTop = aNormal.y > 0.99 ? 1.0 : 0.0;
    // In the mesh's own axes, where its bevel lies (the transposed cofactor
    // is the inverse times a positive determinant).
    // A small tile's view hardly turns across its top, so the eye's lean is
    // taken once, at the top's centre, and the pixels only pick a slope.
    vec3 centre = (model * vec4(0.0, aPosition.y, 0.0, 1.0)).xyz;
    vec3 toEye = transpose(cofactor) * (uEye - centre);
    vec2 lean = toEye.xz / max(toEye.y, 1e-3) * uBesideNeighbours;
    // A slope turned from the eye looks narrower than it is wide, and the
    // neighbour's slope turned to the eye shows in the rest of the groove
    // between them: this tile's own opposite slope stands in.
    vec4 leans = vec4(lean.x, -lean.x, lean.y, -lean.y);
    vFlipBelow = -uBevel * leans;
    vNearRate = 1.0 / (uBevel * max(1.0 + leans, 1e-3));
    vFarRate = 1.0 / (uBevel * max(1.0 - leans, 1e-3));
    vEast = Lit(vec3(1.0, 1.0, 0.0));
    vWest = Lit(vec3(-1.0, 1.0, 0.0));
    vNorth = Lit(vec3(0.0, 1.0, 1.0));
    vSouth = Lit(vec3(0.0, 1.0, -1.0));
    vFootUnshadowed = (model * vec4(aPosition - vec3(0.0, uBevel, 0.0), 1.0)).y < aEmission.a ? 1.0 : 0.0;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Full precision: a desktop GPU computes in full precision whatever the
// shader asks, and the software renderer runs mediump as half floats that it
// converts at every step, which made the shaded bevel's pixels cost half as
// much again as the rest of the frame's.
constexpr const char* FRAGMENT_SHADER = R"(
precision highp float;
#ifdef FLAT_FACES
flat in vec4 vColor;
#ifdef ACROSS_SHADOW_LINE
in vec4 vUnshadowed;
#endif
#else
in vec4 vColor;
#endif
#ifdef SHADED_BEVEL
uniform float uBevel;  // the slopes' width
in vec2 vLocal;
flat in float vTop;
flat in vec3 vEast, vWest, vNorth, vSouth;
flat in vec4 vFlipBelow, vNearRate, vFarRate;
flat in float vFootUnshadowed;
#endif
out vec4 fragColor;
void main() {
#if defined(FLAT_FACES) && defined(ACROSS_SHADOW_LINE)
    vec3 color = mix(vColor.rgb, vUnshadowed.rgb, vUnshadowed.a);
#else
    vec3 color = vColor.rgb;
#endif
#ifdef SHADED_BEVEL
    // Without branches: a software renderer runs both sides of a branch for
    // a block of pixels anyway, so selects are cheaper than jumps.
    vec2 a = abs(vLocal);
    // The slopes meet on the diagonals, as mitred bevels do.
    bool alongX = a.x > a.y;
    float edge = 0.5 - max(a.x, a.y);  // how far in from the tile's edge
    bool outward = (alongX ? vLocal.x : vLocal.y) > 0.0;
    vec3 rates = alongX ? (outward ? vec3(vFlipBelow.x, vNearRate.x, vFarRate.x)
                                   : vec3(vFlipBelow.y, vNearRate.y, vFarRate.y))
                        : (outward ? vec3(vFlipBelow.z, vNearRate.z, vFarRate.z)
                                   : vec3(vFlipBelow.w, vNearRate.w, vFarRate.w));
    bool opposite = edge < rates.x;
    // How far down its slope the eye meets the bevel here, 0 at the top and
    // 1 at the foot: a modelled bevel's colour runs from the slope's to the
    // top's where its foot is lit as the top.
    float down = opposite ? (uBevel + edge) * rates.z : (uBevel - edge) * rates.y;
    bool east = alongX && (outward != opposite);
    bool west = alongX && (outward == opposite);
    bool north = !alongX && (outward != opposite);
    vec3 slope = east ? vEast : west ? vWest : north ? vNorth : vSouth;
    vec3 shaded = mix(slope, color, clamp(down, 0.0, 1.0) * vFootUnshadowed);
    fragColor = vec4(edge < uBevel && vTop > 0.5 ? shaded : color, vColor.a);
#else
    fragColor = vec4(color, vColor.a);
#endif
}
)";

// The background gradient: one triangle over the whole view, from the
// vertex index alone, drawn first and behind everything.
constexpr const char* GRADIENT_VERTEX_SHADER = R"(
out float vHeight;  // 0 at the bottom of the view, 1 at its top
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The triangle reaches beyond the view, so vHeight runs up to 2 at its far corner, but within the
// view it goes from 0 to 1. The clamp catches no more than rounding at the edges.
constexpr const char* GRADIENT_FRAGMENT_SHADER = R"(
precision highp float;  // as the meshes', for the same reason
uniform vec3 uTop;
uniform vec3 uBottom;
in float vHeight;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)), 1.0); }
)";

// Meshes lit per vertex need nothing to reach across the shadow line: their
// corners' colours run across it by themselves.
std::size_t LitIndex(bool shadedBevel, bool flatFaces, bool acrossShadowLine) {
    // Gives 0 and 1 for meshes lit per vertex, 2 and 3 for flat faces, 4 and 5 for flat faces
    // across the shadow line; the odd ones shade a bevel. Without flatFaces, acrossShadowLine
    // changes nothing.
    return (shadedBevel ? 1 : 0) + (flatFaces ? (acrossShadowLine ? 4 : 2) : 0);
}

constexpr GLuint INSTANCE_LOCATION = 2;  // 2..5 the model matrix, 6 colour, 7 emission
// An attribute holds at most four floats, so the matrix takes four locations, one per column. The
// numbers must match the locations in VERTEX_SHADER and the order in which DrawRuns points at
// Instance's fields.
constexpr GLuint INSTANCE_ATTRIBUTES = 6;

// Returns a shader that the caller has to delete. On failure the log is read before the shader is
// deleted, since it goes with it; a log longer than the buffer is cut.
GLuint Compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

void CopyColor(float* out, Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// The sources after a version line and the given definitions.
GLuint Link(const char* vertexSource, const char* fragmentSource, const std::string& defines = "") {
    // The version line must come first in a GLSL ES 3.00 source, so the definitions go between it
    // and the body. Both stages get the same ones, which keeps the outputs of the vertex shader
    // matching the inputs of the fragment shader.
    const std::string head = "#version 300 es\n" + defines;
    const GLuint vs = Compile(GL_VERTEX_SHADER, (head + vertexSource).c_str());
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, (head + fragmentSource).c_str());
    } catch (...) {
        // Without this the vertex shader would be left behind when the fragment shader does not
        // compile.
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader until its program is deleted, so these calls just mark the two;
    // they go with the program, also on the failure path below.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shaders do not link: ") + log);
    }
    return program;
}

}  // namespace

// Needs a current GL context. Links six lit programs, one for each slot that LitIndex can return,
// and then the background's.
GlRenderer::GlRenderer() {
    try {
        for (const bool shadedBevel : {false, true})
            for (const bool flatFaces : {false, true})
                for (const bool across : {false, true}) {
                    // LitIndex ignores across without flat faces, so this pair would overwrite the
                    // slot just filled and lose the program in it.
                    if (across && !flatFaces)
                        continue;
                    m_lit[LitIndex(shadedBevel, flatFaces, across)].id =
                        Link(VERTEX_SHADER, FRAGMENT_SHADER,
                             std::string(shadedBevel ? "#define SHADED_BEVEL 1\n" : "") +
                                 (flatFaces ? "#define FLAT_FACES 1\n" : "") +
                                 (across ? "#define ACROSS_SHADOW_LINE 1\n" : ""));
                }
        m_gradientProgram = Link(GRADIENT_VERTEX_SHADER, GRADIENT_FRAGMENT_SHADER);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the lit programs
        // linked so far go here. The gradient's link is the last step that can throw and cleans up
        // after itself.
        for (const LitProgram& program : m_lit) glDeleteProgram(program.id);
        throw;
    }
    m_gradientTopLocation = glGetUniformLocation(m_gradientProgram, "uTop");
    m_gradientBottomLocation = glGetUniformLocation(m_gradientProgram, "uBottom");
    // The gradient takes its corners from gl_VertexID and reads no attributes. An array of its own
    // keeps its draw apart from the attributes enabled in the meshes' arrays.
    glGenVertexArrays(1, &m_emptyVao);
    // A uniform that a variant does not have gets location -1, which glUniform calls ignore.
    // uBevel and uEye, for instance, exist in the bevelled variants alone.
    for (LitProgram& program : m_lit) {
        program.viewProjection = glGetUniformLocation(program.id, "uViewProjection");
        program.lightDirection = glGetUniformLocation(program.id, "uLightDirection");
        program.lightColor = glGetUniformLocation(program.id, "uLightColor");
        program.ambient = glGetUniformLocation(program.id, "uAmbient");
        program.bevel = glGetUniformLocation(program.id, "uBevel");
        program.eye = glGetUniformLocation(program.id, "uEye");
        program.besideNeighbours = glGetUniformLocation(program.id, "uBesideNeighbours");
    }
    glGenBuffers(1, &m_instanceBuffer);
}

// These calls need the context that made the objects, so the renderer has to go before its window.
GlRenderer::~GlRenderer() {
    ForgetMeshes();
    glDeleteBuffers(1, &m_instanceBuffer);
    glDeleteVertexArrays(1, &m_emptyVao);
    glDeleteProgram(m_gradientProgram);
    for (const LitProgram& program : m_lit) glDeleteProgram(program.id);
}

// Drops the uploaded meshes and what is kept by their index: MeshIndex starts again at 0
// afterwards, and an old bucket would then belong to another mesh. The unknown names go too,
// because a new set of built-in meshes may contain them.
void GlRenderer::ForgetMeshes() {
    for (const GpuMesh& mesh : m_meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    m_meshes.clear();
    m_meshByName.clear();
    m_unknownMeshes.clear();
    m_opaque.clear();
}

// Uploads a built-in mesh the first time it is asked for; SIZE_MAX for a name
// that is no mesh (reported once).
std::size_t GlRenderer::MeshIndex(const std::string& name) {
    if (const auto it = m_meshByName.find(name); it != m_meshByName.end())
        return it->second;
    const MeshData* data = meshes::Builtin(name);
    if (data == nullptr) {
        // insert tells whether the name is new, which keeps an object with a wrong mesh name from
        // logging in every frame.
        if (m_unknownMeshes.insert(name).second)
            LogWarning("no mesh is called \"" + name + "\"; it is not drawn");
        return SIZE_MAX;
    }
    std::vector<float> vertices;
    // Position and normal interleaved make six floats per vertex. The attribute pointers below use
    // the same layout, with the normal three floats in.
    vertices.reserve(data->VertexCount() * 6);
    for (std::size_t i = 0; i < data->VertexCount(); ++i) {
        const Vector3 p = data->positions[i], n = data->normals[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    GpuMesh mesh;
    mesh.name = name;
    mesh.indexCount = static_cast<int>(data->indices.size());
    mesh.shadedBevel = data->shadedBevel;
    mesh.bevelBesideNeighbours = data->bevelBesideNeighbours;
    mesh.flatFaces = data->flatFaces;
    // True when nothing rises above the mesh's own y = 0. Render draws such pieces after the other
    // opaque ones, but before the other transparent ones.
    mesh.ground = data->BoundsMax().y <= 1e-6f;
    mesh.height = data->BoundsMax().y - data->BoundsMin().y;
    mesh.boundsCentre = (data->BoundsMin() + data->BoundsMax()) * 0.5f;
    mesh.boundsHalf = (data->BoundsMax() - data->BoundsMin()) * 0.5f;
    // The sphere reaches from the box's centre to the farthest vertex: for a cube with sides of 1
    // that is the square root of 0.75, about 0.87. Collect scales it for the view test and for the
    // size on screen.
    for (const Vector3& p : data->positions)
        mesh.boundsRadius = std::max(mesh.boundsRadius, glm::length(p - mesh.boundsCentre));
    glGenVertexArrays(1, &mesh.vao);
    // While it is bound, the vertex array records the attribute layout and the index buffer, so
    // DrawRuns need not set them again. Binding another index buffer before the array is unbound
    // would replace the mesh's own.
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenBuffers(1, &mesh.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)), data->indices.data(),
                 GL_STATIC_DRAW);
    // Divisor 1 moves these attributes on once per instance instead of once per vertex. Their
    // pointers are left to DrawRuns, because they depend on where in the instance buffer a run
    // begins.
    for (GLuint a = 0; a < INSTANCE_ATTRIBUTES; ++a) {
        glEnableVertexAttribArray(INSTANCE_LOCATION + a);
        glVertexAttribDivisor(INSTANCE_LOCATION + a, 1);
    }
    glBindVertexArray(0);
    m_meshes.push_back(mesh);
    // Two buckets per mesh: 2 * index + 1 for instances across the shadow line, 2 * index for the
    // rest. Resizing keeps the instances already gathered, which matters because a mesh may first
    // be met in the middle of Collect.
    m_opaque.resize(2 * m_meshes.size());
    const std::size_t index = m_meshes.size() - 1;
    // Registered before the coarser and flatter meshes are looked up. Those calls recurse, and a
    // chain that led back to this name finds it here instead of uploading it again without end.
    m_meshByName.emplace(name, index);
    if (const auto coarser = meshes::CoarserThan(name)) {
        // The recursive call may grow m_meshes and move its elements, so the entry is reached by
        // index afterwards and no reference is held across the call. An unknown name stores
        // SIZE_MAX, which Collect reads as having no such mesh.
        const std::size_t other = MeshIndex(std::string(coarser->name));
        m_meshes[index].coarser = other;
        m_meshes[index].coarserBelowPixels = coarser->belowPixels;
    }
    if (const auto flatter = meshes::FlatterThan(name)) {
        const std::size_t other = MeshIndex(std::string(flatter->name));
        m_meshes[index].flatter = other;
        m_meshes[index].flatterBelowPixels = flatter->belowPixels;
    }
    return index;
}

// Walks depth first, handing each object's world matrix down to its children. An inactive or
// destroyed object ends the walk for its whole subtree. drawInactive lifts the first of these
// rules for the object passed in, and is not handed on to the children.
void GlRenderer::Collect(Transform& transform, const glm::mat4& parentMatrix, const glm::mat4& view,
                         bool drawInactive) {
    GameObject& object = transform.GetGameObject();
    if ((!object.ActiveSelf() && !drawInactive) || object.IsDestroyed())
        return;
    // Translation times rotation times scale, written out: the rotation's
    // columns scaled, the position beside them. This runs for every object
    // of every frame, and the two full products it saves are most of it.
    glm::mat4 local = glm::mat4_cast(transform.LocalRotation());
    const Vector3 scale = transform.LocalScale();
    local[0] *= scale.x;
    local[1] *= scale.y;
    local[2] *= scale.z;
    local[3] = glm::vec4(transform.LocalPosition(), 1.0f);
    const glm::mat4 world = parentMatrix * local;

    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i);
        if (!component->Enabled())
            continue;
        // Mesh renderers first: they are most of what a frame meets.
        auto* renderer = dynamic_cast<MeshRenderer*>(component);
        if (renderer == nullptr) {
            if (auto* light = dynamic_cast<DirectionalLight*>(component)) {
                // The first enabled light met in the walk wins; later ones are ignored.
                if (m_light == nullptr)
                    m_light = light;
            } else if (auto* particles = dynamic_cast<ParticleSystem*>(component)) {
                CollectParticles(*particles);
            }
            continue;
        }
        if (!renderer->visible || !renderer->sharedMaterial)
            continue;
        // MeshIndex may upload a mesh and so move the elements of m_meshes. The references to
        // entries below are taken after this call, and nothing further down in this pass calls it
        // again.
        std::size_t mesh = MeshIndex(renderer->mesh);
        if (mesh == SIZE_MAX)
            continue;
        const GpuMesh& gpu = m_meshes[mesh];
        // The columns' lengths are the scales along the mesh's axes, and the largest one scales
        // the sphere: scale (1, 3, 1) and radius 0.5 give 1.5, which encloses the mesh however it
        // is turned.
        const float largest = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                        glm::length(glm::vec3(world[2]))});
        const Vector3 centre(world * glm::vec4(gpu.boundsCentre, 1.0f));
        const float radius = gpu.boundsRadius * largest;
        if (!InView(centre, radius))
            continue;
        if (gpu.coarser != SIZE_MAX || gpu.flatter != SIZE_MAX) {
            // The size on screen falls with the depth in perspective: with 720 pixels per unit at
            // distance 1, a radius of 0.5 at depth 10 covers 36 pixels. The floor of 1e-3 keeps a
            // centre at or behind the eye from giving a division by zero or a negative size. An
            // orthographic view shows the same size at any depth, hence 1.
            const float distance =
                m_perspective ? std::max(-(view * glm::vec4(centre, 1.0f)).z, 1e-3f) : 1.0f;
            const float pixelsPerUnit = m_pixelsPerUnit / distance;
            // First the choice of the coarser mesh, then the flatter one of whichever mesh was
            // chosen, judged by that mesh's own height and limit. Each is a single step: the
            // coarser mesh's own coarser one is not tried.
            if (gpu.coarser != SIZE_MAX && radius * pixelsPerUnit < gpu.coarserBelowPixels)
                mesh = gpu.coarser;
            const GpuMesh& chosen = m_meshes[mesh];
            if (chosen.flatter != SIZE_MAX &&
                chosen.height * glm::length(glm::vec3(world[1])) * pixelsPerUnit < chosen.flatterBelowPixels)
                mesh = chosen.flatter;
        }
        const Material& material = *renderer->sharedMaterial;
        Instance instance;
        std::memcpy(instance.model, glm::value_ptr(world), sizeof instance.model);
        const Color* slot = material.FindColor(renderer->colorProperty);
        // A missing colour property counts as white. The tint is multiplied in unless it is the
        // very property the renderer already reads, which would apply it twice.
        Color color = slot != nullptr ? *slot : Color{1, 1, 1, 1};
        if (renderer->colorProperty != Material::COLOR_TINT)
            if (const Color* tint = material.FindColor(Material::COLOR_TINT))
                color = color * *tint;
        CopyColor(instance.color, color * renderer->colorMultiplier);
        const Color* glow = material.FindColor(Material::EMISSION_COLOR);
        Color emission = glow != nullptr ? *glow : Color{};
        const float* noShadowBelow = material.FindFloat(Material::NO_SHADOW_BELOW);
        // The emission's alpha carries a height, not an opacity: the vertex shader drops the
        // self-shadow of vertices below it. Without the property, -1e30 puts that height far under
        // any scene, so the self-shadow stays everywhere.
        emission.a = noShadowBelow != nullptr ? *noShadowBelow : -1e30f;
        CopyColor(instance.emission, emission);
        // Whether the part reaches from above the shadow line to below it:
        // how high its box's centre is, and how far up and down the box reaches.
        const GpuMesh& drawn = m_meshes[mesh];
        bool across = false;
        if (drawn.flatFaces) {
            // The matrix's y row says how much each axis of the box adds to its height. An
            // unturned box of half size 0.5 centred at height 1 spans 0.5 to 1.5, so a shadow line
            // at 0.8 crosses it and one at 0.2 does not. Flat faces alone are tested, since they
            // take their colour from a single vertex.
            const float middle = (world * glm::vec4(drawn.boundsCentre, 1.0f)).y;
            const float reach = std::abs(world[0].y) * drawn.boundsHalf.x +
                                std::abs(world[1].y) * drawn.boundsHalf.y +
                                std::abs(world[2].y) * drawn.boundsHalf.z;
            across = emission.a > middle - reach && emission.a < middle + reach;
        }
        // From 0.999 up an instance counts as opaque and is drawn without blending. The sorting
        // depth is measured along the view to the object's origin and grows with the distance.
        if (instance.color[3] < 0.999f) {
            const float depth = -(view * world[3]).z;
            m_transparent.push_back({mesh, across, depth, instance});
        } else {
            m_opaque[2 * mesh + (across ? 1 : 0)].push_back(instance);
        }
    }
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) Collect(*transform.GetChild(i), world, view);
}

// Searches in the same depth-first order as Collect, but gathers nothing to draw. Render turns to
// it when it draws chosen roots and met no light among them.
const DirectionalLight* GlRenderer::FindLight(Transform& transform) {
    GameObject& object = transform.GetGameObject();
    if (!object.ActiveSelf() || object.IsDestroyed())
        return nullptr;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* light = dynamic_cast<DirectionalLight*>(object.GetComponentAt(i));
            light && light->Enabled())
            return light;
    for (std::size_t i = 0; i < transform.ChildCount(); ++i)
        if (const DirectionalLight* light = FindLight(*transform.GetChild(i)))
            return light;
    return nullptr;
}

// Turns one system's particles into a run of instances. A particle's position is used as a world
// position: the object's matrix is not applied, and there is no test against the view.
void GlRenderer::CollectParticles(const ParticleSystem& system) {
    if (system.ParticleCount() == 0)
        return;
    const std::size_t mesh = MeshIndex(system.mesh);
    if (mesh == SIZE_MAX)
        return;
    // m_particleRuns is a pool: entries from m_particleRunCount on are left from earlier frames,
    // and their vectors keep their memory for reuse. After a frame with two systems, a frame with
    // one fills the first entry and leaves the second undrawn.
    if (m_particleRunCount == m_particleRuns.size())
        m_particleRuns.emplace_back();
    auto& [runMesh, instances] = m_particleRuns[m_particleRunCount++];
    runMesh = mesh;
    instances.clear();
    const Material* material = system.material.get();
    const Color* baseColor = material != nullptr ? material->FindColor("_BaseColor") : nullptr;
    const Color base = baseColor != nullptr ? *baseColor : Color{1, 1, 1, 1};
    for (const ParticleSystem::Particle& p : system.Particles()) {
        Instance instance;
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), p.position), Vector3(p.size));
        std::memcpy(instance.model, glm::value_ptr(model), sizeof instance.model);
        const Color c = system.ParticleColor(p) * base;
        // The emission below carries 1e30 as its height, so each vertex lies under it and is lit
        // as if it faced the sky.
        CopyColor(instance.color, {0.55f * c.r, 0.55f * c.g, 0.55f * c.b, c.a});
        // Glowing, and lit flat: a spark has no shaded side.
        CopyColor(instance.emission, {0.5f * c.r, 0.5f * c.g, 0.5f * c.b, 1e30f});
        instances.push_back(instance);
    }
}

// Tests a sphere against the six planes, whose normals point inwards: a signed distance below
// -radius puts it wholly outside. Near a corner of the view a sphere may pass although nothing of
// it shows, which costs some drawing but leaves nothing out.
bool GlRenderer::InView(Vector3 centre, float radius) const {
    for (const glm::vec4& plane : m_frustum)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius)
            return false;
    return true;
}

void GlRenderer::Upload(const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    const std::size_t bytes = instances.size() * sizeof(Instance);
    // The capacity does not shrink, and it at least doubles when it grows: with 1000 bytes held, a
    // need for 1200 gives 2000 and a need for 3000 gives 3000.
    if (bytes > m_instanceCapacity)
        m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
    // A fresh store each frame: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Expects the instances to be uploaded already, with the runs lying one after another from
// firstInstance on, in the order given. Depth and blend state are the caller's to set.
void GlRenderer::DrawRuns(const std::vector<Run>& runs, std::size_t firstInstance) {
    std::size_t offset = firstInstance;
    for (const auto& [meshIndex, across, count] : runs) {
        const GpuMesh& mesh = m_meshes[meshIndex];
        const LitProgram& program = m_lit[LitIndex(mesh.shadedBevel > 0.0f, mesh.flatFaces, across)];
        // m_usedProgram has to mirror GL's current program, or a needed switch would be skipped.
        // Render therefore sets it too, after its uniform loop and for the gradient.
        if (program.id != m_usedProgram) {
            glUseProgram(program.id);
            m_usedProgram = program.id;
        }
        // Set for each run, because meshes with different bevels can share a program, and a
        // uniform keeps its last value.
        if (mesh.shadedBevel > 0.0f) {
            glUniform1f(program.bevel, mesh.shadedBevel);
            glUniform1f(program.besideNeighbours, mesh.bevelBesideNeighbours ? 1.0f : 0.0f);
        }
        glBindVertexArray(mesh.vao);
        // glVertexAttribPointer records the buffer bound at the time, so the binding comes first.
        // OpenGL ES 3.0 has no draw call with a base instance; the pointers are moved to the run's
        // first instance instead. A run that follows 10 others' instances starts 10 *
        // sizeof(Instance) bytes in.
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        const std::size_t base = offset * sizeof(Instance);
        // A column is four floats, so the four begin 0, 16, 32 and 48 bytes into the matrix.
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(
                INSTANCE_LOCATION + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<const void*>(base + offsetof(Instance, model) + column * 16));
        glVertexAttribPointer(INSTANCE_LOCATION + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(INSTANCE_LOCATION + 5, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, emission)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++m_stats.drawCalls;
        m_stats.instances += static_cast<int>(count);
        const long long triangles =
            static_cast<long long>(mesh.indexCount / 3) * static_cast<long long>(count);
        m_stats.triangles += triangles;
        m_stats.trianglesByMesh[mesh.name] += triangles;
        offset += count;
    }
    glBindVertexArray(0);
}

// Depth writing is turned on first, because glClear leaves the depth buffer alone while it is off.
// The colour's own alpha is not used: the cleared picture is opaque.
void GlRenderer::Clear(Color color, int width, int height) {
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws into the framebuffer that the caller has bound. Without roots the whole world is drawn,
// with roots just their subtrees. Gathering comes before any drawing, since it may upload meshes
// and the runs need the final counts.
void GlRenderer::Render(World& world, const Camera& camera, int width, int height,
                        std::span<GameObject* const> roots) {
    // The built-in meshes were replaced: what was uploaded is out of date.
    if (const std::uint64_t version = meshes::BuiltinVersion(); version != m_builtinVersion) {
        ForgetMeshes();
        m_builtinVersion = version;
    }
    m_stats.drawCalls = 0;
    m_stats.instances = 0;
    m_stats.triangles = 0;
    // Kept, not cleared: the names stay, their counts start again.
    for (auto& [name, triangles] : m_stats.trianglesByMesh) triangles = 0;
    // Clearing a vector keeps its memory, so a scene that changes little needs few new allocations
    // per frame.
    for (auto& bucket : m_opaque) bucket.clear();
    m_transparent.clear();
    m_particleRunCount = 0;
    m_light = nullptr;

    const glm::mat4 view = camera.ViewMatrix();
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * view;
    // The view's six planes from the rows of the matrix, normalised so that
    // distances to them are in world units.
    const glm::mat4 rows = glm::transpose(viewProjection);
    // A point is in view when x, y and z each lie between -w and w. Each plane is therefore the
    // last row plus or minus another one: w + x >= 0 is the left side, w - x >= 0 the right. This
    // makes the normals point inwards, as InView expects.
    const glm::vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                 rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) m_frustum[i] = planes[i] / glm::length(glm::vec3(planes[i]));
    m_perspective = !camera.orthographic;
    // The projection's [1][1] takes a height at distance 1 to a range of -1 to 1 that spans the
    // picture, hence the half: a value of 2 at 720 pixels gives 720 pixels per unit.
    m_pixelsPerUnit = camera.ProjectionMatrix(aspect)[1][1] * 0.5f * static_cast<float>(std::max(height, 1));
    if (roots.empty()) {
        for (GameObject* root : world.RootObjects()) Collect(root->GetTransform(), glm::mat4(1.0f), view);
    } else {
        for (GameObject* root : roots) {
            if (root == nullptr)
                continue;
            Transform& t = root->GetTransform();
            // A chosen root may hang below other objects that are not walked here, so its parent's
            // world matrix is asked for directly.
            const glm::mat4 parent =
                t.Parent() != nullptr ? t.Parent()->LocalToWorldMatrix() : glm::mat4(1.0f);
            Collect(t, parent, view, true);
        }
        // A light among the chosen roots comes first; failing that, the first one found in the
        // world lights the picture.
        for (GameObject* root : world.RootObjects()) {
            if (m_light != nullptr)
                break;
            m_light = FindLight(root->GetTransform());
        }
    }

    // One upload: the opaque instances mesh by mesh, then the transparent ones far to near.
    m_upload.clear();
    std::vector<Run> opaqueRuns, transparentRuns;
    // What stands on the board first, the ground after: where an object
    // hides a tile, the tile's pixels fail the depth test before shading.
    for (const bool ground : {false, true})
        for (std::size_t bucket = 0; bucket < m_opaque.size(); ++bucket) {
            // Undoes the numbering of the buckets: bucket 7 is mesh 3, across the shadow line.
            const std::size_t mesh = bucket / 2;
            if (m_opaque[bucket].empty() || m_meshes[mesh].ground != ground)
                continue;
            opaqueRuns.push_back({mesh, bucket % 2 == 1, m_opaque[bucket].size()});
            m_upload.insert(m_upload.end(), m_opaque[bucket].begin(), m_opaque[bucket].end());
        }
    // The instances before this index are opaque. The second DrawRuns call starts counting its
    // offsets here.
    const std::size_t firstTransparent = m_upload.size();
    // Far to near within each mesh, and one run per mesh, so that the draw
    // calls do not grow with the board either: the see-through parts of a
    // board (shadows, glows, fields) rarely cross parts of another mesh, and
    // parts that share a colour blend the same in any order. Meshes whose
    // farthest part is farther go first; ground pieces (shadows) before all.
    m_meshFarthest.assign(m_meshes.size(), -1e30f);
    // With parts at depths 9 and 2 in one mesh and 5 in another, neither being ground, the first
    // mesh is drawn whole, 9 and then 2, and the other after it, although 5 lies between them.
    for (const Transparent& t : m_transparent)
        m_meshFarthest[t.mesh] = std::max(m_meshFarthest[t.mesh], t.depth);
    std::stable_sort(m_transparent.begin(), m_transparent.end(),
                     [this](const Transparent& a, const Transparent& b) {
                         if (a.mesh != b.mesh) {
                             const bool groundA = m_meshes[a.mesh].ground, groundB = m_meshes[b.mesh].ground;
                             if (groundA != groundB)
                                 return groundA;
                             if (m_meshFarthest[a.mesh] != m_meshFarthest[b.mesh])
                                 return m_meshFarthest[a.mesh] > m_meshFarthest[b.mesh];
                             // Two meshes with the same farthest depth still need a fixed order;
                             // otherwise their parts would mix and break up into many short runs.
                             return a.mesh < b.mesh;
                         }
                         // Parts across the shadow line need another program, so they follow the
                         // mesh's other parts as a run of their own.
                         if (a.acrossShadowLine != b.acrossShadowLine)
                             return b.acrossShadowLine;
                         return a.depth > b.depth;
                     });
    // The sort has made parts with the same mesh and variant neighbours, so a new run begins where
    // either changes. Its count and the copies in m_upload grow together, which keeps DrawRuns'
    // offsets right.
    for (const Transparent& t : m_transparent) {
        if (transparentRuns.empty() || transparentRuns.back().mesh != t.mesh ||
            transparentRuns.back().acrossShadowLine != t.acrossShadowLine)
            transparentRuns.push_back({t.mesh, t.acrossShadowLine, 0});
        ++transparentRuns.back().count;
        m_upload.push_back(t.instance);
    }
    // Each particle system last, in one run of its own.
    for (std::size_t i = 0; i < m_particleRunCount; ++i) {
        // Particles stay in the order in which their system holds them. The variant is false,
        // since their shadow line at 1e30 is far above any of them.
        const auto& [mesh, instances] = m_particleRuns[i];
        transparentRuns.push_back({mesh, false, instances.size()});
        m_upload.insert(m_upload.end(), instances.begin(), instances.end());
    }

    Clear(camera.backgroundColor, width, height);
    if (!roots.empty() && camera.backgroundColor.a < 1.0f) {
        // A picture for the interface: see-through where nothing was drawn.
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                     camera.backgroundColor.a);
        // Clears the colour alone, to replace the alpha of 1 that Clear has just written; the
        // depth is already cleared.
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside; the view matrix mirrors
    // z (GL looks down -z, the world's cameras down +z), so on screen they
    // come out clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Without a light the ambient colour and the emission remain: a black light adds nothing, and
    // the upward vector merely gives the shader a valid direction.
    Vector3 toLight(0, 1, 0);
    Color lightColor{0, 0, 0, 1};
    if (const DirectionalLight* light = m_light) {
        // The shader wants the direction towards the light, the reverse of the one in which it
        // shines.
        toLight = -light->Direction();
        lightColor = light->color * light->intensity;
    }
    const Color ambient = RenderSettings::ambientLight;
    // The view matrix takes the world to the camera, so the last column of its inverse is the
    // camera's position in the world.
    const glm::vec3 eye = glm::inverse(view)[3];
    for (const LitProgram& program : m_lit) {
        // Uniforms belong to a program, and glUniform calls set those of the program in use, so
        // each variant is given the frame's values before DrawRuns switches between them.
        glUseProgram(program.id);
        glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3f(program.lightDirection, toLight.x, toLight.y, toLight.z);
        glUniform3f(program.lightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(program.ambient, ambient.r, ambient.g, ambient.b);
        if (program.eye >= 0)
            glUniform3f(program.eye, eye.x, eye.y, eye.z);
    }
    // The loop leaves the last program in use, and DrawRuns has to know that to judge whether a
    // switch is needed.
    m_usedProgram = m_lit[m_lit.size() - 1].id;

    Upload(m_upload);
    DrawRuns(opaqueRuns, 0);
    // The background after the opaque meshes, on the far plane: the depth
    // test leaves out the pixels they cover before shading them, which on a
    // software renderer is most of a full board's view.
    if (const Material* gradient = camera.backgroundGradient.get();
        gradient != nullptr && gradient->HasColor("TopColor") && gradient->HasColor("BottomColor")) {
        // When either colour is missing, the plain clear colour stays as the background.
        const Color top = gradient->GetColor("TopColor"), bottom = gradient->GetColor("BottomColor");
        // The triangle lies at depth 1, the value the buffer was cleared to, so GL_LESS would
        // reject it everywhere. Its corners (-1, -1), (3, -1) and (-1, 3) run counter-clockwise,
        // which counts as a back face here, so culling is off for it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(m_gradientProgram);
        m_usedProgram = m_gradientProgram;
        glUniform3f(m_gradientTopLocation, top.r, top.g, top.b);
        glUniform3f(m_gradientBottomLocation, bottom.r, bottom.g, bottom.b);
        glBindVertexArray(m_emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++m_stats.drawCalls;
        // The transparent runs count on culling and GL_LESS being in force again.
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
    }
    if (!transparentRuns.empty()) {
        glEnable(GL_BLEND);
        // The picture stays opaque where something transparent lies over it.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent parts are tested against the opaque depth but write none, so that one does
        // not cut out another drawn after it.
        glDepthMask(GL_FALSE);
        DrawRuns(transparentRuns, firstTransparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glUseProgram(0);
}

}  // namespace sw::engine::desktop
