// Drawing costs with the OpenGL back end in an offscreen window (SDL's offscreen driver, so no
// display is needed).
//   BM_DrawBoxes/N: one frame of N boxes of one mesh and material under a shadow-casting light,
//                   including the wait for the GPU; counter draw_calls (per frame; instancing
//                   keeps it at 2: the shadow map and the view). Skipped when no OpenGL context
//                   can be had.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/host/make_renderer.h"
#include "platform/host/sdl/window.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"

namespace skewer {
namespace {

void BM_DrawBoxes(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Window> window =
        Window::Open({.title = "bench", .offscreen = true, .vsync = false}, error);
    std::unique_ptr<Renderer> renderer = window ? MakeRenderer(window.get(), error) : nullptr;
    if (!renderer) {
        state.SkipWithError(("No OpenGL here: " + error).c_str());
        return;
    }
    {
        Engine engine({.fixedFrameTime = 1.0f / 60});
        engine.AddService(*renderer);
        const std::unique_ptr<Mesh> box = MakeBox({0.8f, 0.8f, 0.8f});
        Material material;
        material.color = {0.9f, 0.3f, 0.2f, 1};
        SceneObject& cam = CreateObject("Camera");
        cam.transform().SetPosition({0, 12, -14});
        cam.transform().LookAt({0, 0, 10});
        cam.AddComponent<Camera>();
        auto& sun = CreateObject("Sun").AddComponent<DirectionalLight>();
        sun.SetDirection({-0.4f, -1, 0.5f});
        sun.shadowDistance = 60;
        const int count = static_cast<int>(state.range(0));
        for (int i = 0; i < count; ++i) {
            SceneObject& o = CreateObject("Box");
            o.transform().SetPosition(
                {static_cast<float>(i % 20) - 9.5f, 0.4f, static_cast<float>(i / 20)});
            auto& r = o.AddComponent<MeshRenderer>();
            r.mesh = *box;
            r.SetMaterial(material);
        }
        engine.RunFrames(3);  // warm-up: shader variants, buffers
        Texture2D sync(1, 1);
        for (auto _ : state) {
            engine.Frame();
            sync.ReadPixels({0, 0, 1, 1}, 0, 0);  // waits until the GPU has drawn the frame
            window->Present();
        }
        state.counters["draw_calls"] = renderer->drawCalls();
        engine.RemoveService(*renderer);
    }
    renderer.reset();  // before the window and its context
}
BENCHMARK(BM_DrawBoxes)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skewer
