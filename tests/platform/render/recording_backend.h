/*
 * Lets tests see what a renderer asks to have drawn, without a graphics device. Image work and the
 * draw call count are left to a null back end held inside, while DrawFrame copies the frame's
 * batches and counts into a record. Each DrawFrame overwrites the same shared record, so a pointer
 * taken once from record() shows the newest frame drawn. Pointers to batches inside it do not last
 * beyond the next one.
 */
#pragma once
// A render back end for tests: keeps GPU images like the null back end and records what the
// last frame asked to draw.

#include <memory>
#include <vector>

#include "platform/render/null_render_backend.h"
#include "platform/render/render_backend.h"

namespace skewer::test {

// Mesh and material are plain pointers, compared by address in tests, so they must still exist if
// a test reads through them.
struct RecordedBatch {
    const Mesh* mesh;
    const Material* material;
    uint32_t instances;
    std::vector<Mat4> worlds;
};

struct RecordedFrame {
    bool hasCamera = false;
    LightData light;
    std::vector<RecordedBatch> shadow, opaque, transparent;
    size_t billboardLists = 0;
    size_t billboards = 0;
    size_t screenBatches = 0;
    int drawCalls = 0;
};

class RecordingBackend final : public RenderBackend {
  public:
    [[nodiscard]] std::string_view name() const override { return "recording"; }
    void UploadTexture(const Texture2D& t) override { memory_.UploadTexture(t); }
    void Blit(const Texture& s, RenderTexture& t) override { memory_.Blit(s, t); }
    void ReadPixels(const RenderTexture* s, RectInt r, std::span<Color32> out) override {
        memory_.ReadPixels(s, r, out);
    }
    int DrawFrame(const FrameData& f) override {
        RecordedFrame& r = *last_;
        // Emptied in place and not replaced by a new record, so that those who hold the shared
        // pointer go on seeing it.
        r = {};
        r.hasCamera = f.hasCamera;
        r.light = f.light;
        // Copies each batch's own stretch of the frame's instance array: firstInstance 3 with
        // instanceCount 2 takes entries 3 and 4. The copy stays readable once the frame's data is
        // gone.
        auto copy = [&](std::span<const MeshBatch> in, std::vector<RecordedBatch>& out) {
            for (const MeshBatch& b : in)
                out.push_back({b.mesh,
                               b.material,
                               b.instanceCount,
                               {f.instances.begin() + b.firstInstance,
                                f.instances.begin() + b.firstInstance + b.instanceCount}});
        };
        copy(f.shadowBatches, r.shadow);
        copy(f.opaqueBatches, r.opaque);
        copy(f.transparentBatches, r.transparent);
        r.billboardLists = f.billboardLists.size();
        r.billboards = f.billboards.size();
        r.screenBatches = f.screenBatches.size();
        r.drawCalls = memory_.DrawFrame(f);
        return r.drawCalls;
    }
    [[nodiscard]] RectInt frameRect() const override { return memory_.frameRect(); }

    /// The record survives the back end (the renderer owns the back end).
    [[nodiscard]] std::shared_ptr<RecordedFrame> record() const { return last_; }

  private:
    NullRenderBackend memory_;
    std::shared_ptr<RecordedFrame> last_ = std::make_shared<RecordedFrame>();
};

}  // namespace skewer::test
