/*
 * Keeps GPU copies of meshes, one entry per mesh id index, uploaded when first asked for. Get
 * compares the stored id and counts with the mesh and hands out the entry, replacing its buffers
 * when they differ; Sweep drops entries whose mesh no longer resolves. Uploads and releases, the
 * destructor's included, need the OpenGL context current.
 */
#include "platform/render/gl/gl_mesh_cache.h"

#include <vector>

#include "platform/render/gl/in_driver.h"

namespace skewer::gl {
namespace {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

void Upload(const Mesh& mesh, GlMesh& m) {
    std::vector<Vertex> vertices(mesh.vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = mesh.vertices[i];
        // Short attribute arrays are padded: with 4 vertices and 2 normals, vertices 2 and 3 get
        // (0, 1, 0).
        vertices[i].normal = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        vertices[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
    }
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::InDriver([&] {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STATIC_DRAW);
    });
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Locations 3 to 6 advance once per instance; their pointers must be set on this vertex array
    // before drawing.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribDivisor(3 + i, 1);
    }
    // The vertex array records this binding, so it must be made before the array is unbound below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl::InDriver([&] {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
    });
    glBindVertexArray(0);
    m.id = mesh.id();
    m.indexCount = static_cast<GLsizei>(mesh.indices.size());
    m.vertexCount = mesh.vertices.size();
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [slot, m] : meshes_) Release(m);
}

void MeshCache::Release(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    // Zeroing the handles makes Get treat the entry as empty.
    m = {};
}

const GlMesh& MeshCache::Get(const Mesh& mesh) {
    GlMesh& m = meshes_[mesh.id().index];
    // The key is only the id's index, so the full id is compared too; going from 36 to 42 indices
    // also forces an upload.
    const bool current = m.vao && m.id == mesh.id() &&
                         m.indexCount == static_cast<GLsizei>(mesh.indices.size()) &&
                         m.vertexCount == mesh.vertices.size();
    if (!current) {
        if (m.vao) Release(m);
        Upload(mesh, m);
    }
    return m;
}

void MeshCache::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!ResolveObject(it->second.id)) {
            Release(it->second);
            // Erasing invalidates the iterator, so the loop continues from the one returned.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace skewer::gl
