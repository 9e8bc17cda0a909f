#pragma once
// FrameData: everything one frame draws, as the Renderer hands it to a back end. Each batch,
// billboard list and screen batch is exactly one draw call, in the order of the passes:
//   1. shadow map: shadowBatches (grouped by mesh) when light.shadows is set;
//   2. the view: clear, opaqueBatches, then transparentBatches (far to near);
//   3. billboardLists: camera-facing quads, blended;
//   4. screenBatches: the 2D pass in screen pixels (y up), blended, in submission order.
// Pointers and spans are valid only during the call that receives the frame.

#include <cstdint>
#include <span>

#include "platform/core/math.h"
#include "platform/core/mesh.h"
#include "platform/render/material.h"
#include "platform/render/screen_draw_list.h"

namespace skewer {

/// One camera-facing square for particles.
struct Billboard {
    Vec3 position{0};  ///< centre, world units
    float size = 1;    ///< edge length, world units
    Color color{1, 1, 1, 1};
};

/// Instances [firstInstance, firstInstance + instanceCount) of FrameData::instances drawn with
/// one mesh and one material.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  ///< null in the shadow pass
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

/// Billboards [first, first + count) of FrameData::billboards.
struct BillboardList {
    uint32_t first = 0;
    uint32_t count = 0;
    bool round = true;  ///< a soft disc instead of a square
};

struct LightData {
    bool enabled = false;      ///< false: lit materials show their plain colour
    Vec3 direction{0, -1, 0};  ///< the way the light travels, unit
    Vec3 color{1};             ///< colour × intensity
    Vec3 ambient{1};
    /// True exactly when shadowBatches is not empty: the back end draws the shadow map and
    /// samples it in this frame, and does neither otherwise.
    bool shadows = false;
    float shadowStrength = 0;
    Mat4 viewProjection{1};    ///< world to the shadow map's clip space, depth 0..1
    int shadowMapSize = 1024;  ///< pixels on each side
};

struct FrameData {
    int width = 1, height = 1;  ///< viewport, pixels
    Color clearColor{0, 0, 0, 1};
    bool hasCamera = false;  ///< false: only the clear and the 2D pass
    Mat4 view{1};
    Mat4 projection{1};  ///< depth mapped to 0..1
    Vec3 cameraPosition{0};
    Vec3 cameraRight{1, 0, 0};
    Vec3 cameraUp{0, 1, 0};
    LightData light;

    std::span<const Mat4> instances;  ///< world matrices of every batch
    std::span<const MeshBatch> shadowBatches;
    std::span<const MeshBatch> opaqueBatches;
    std::span<const MeshBatch> transparentBatches;
    std::span<const Billboard> billboards;
    std::span<const BillboardList> billboardLists;
    std::span<const ScreenVertex> screenVertices;
    std::span<const ScreenBatch> screenBatches;

    /// Returns the number of draw calls this frame makes.
    [[nodiscard]] int drawCallCount() const {
        return static_cast<int>(shadowBatches.size() + opaqueBatches.size() +
                                transparentBatches.size() + billboardLists.size() +
                                screenBatches.size());
    }
};

}  // namespace skewer
