#pragma once
// GPU copies of meshes: one vertex array per mesh (positions, normals, uvs interleaved, and
// indices), made on first use and dropped once the mesh is freed. Attributes 3..6 are left for
// the instance matrices, pointed at by the caller before each draw. Internal to render/gl.

#include "platform/render/gl/gl_api.h"

#include <cstdint>
#include <unordered_map>

#include "platform/core/mesh.h"

namespace skewer::gl {

struct GlMesh {
    ObjectId id;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0;
};

class MeshCache {
  public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// Returns the GPU copy of `mesh`, made (or remade, when its size changed) as needed.
    const GlMesh& Get(const Mesh& mesh);
    /// Drops the copies of meshes that have been freed.
    void Sweep();

  private:
    static void Release(GlMesh& m);
    std::unordered_map<uint32_t, GlMesh> meshes_;  // by the mesh's id slot
};

}  // namespace skewer::gl
