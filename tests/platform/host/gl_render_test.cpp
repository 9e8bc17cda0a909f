// The OpenGL back end in an offscreen window: what it draws (a lit box, its shadow, particles,
// the 2D pass, small text), its GPU copies and read-backs, its draw calls and its OpenGL
// messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include <fmt/format.h>
#include <stb_truetype.h>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/host/make_renderer.h"
#include "platform/host/sdl/window.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/font.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/png_writer.h"
#include "tests/platform/host/skip_without_gl.h"

namespace skewer {
namespace {

int Brightness(Color32 c) {
    return c.r + c.g + c.b;
}

class GlRenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        window_ = Window::Open({.title = "gl test", .offscreen = true, .vsync = false}, error);
        if (!window_) skipReason_ = "No offscreen OpenGL window here: " + error;
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) {
            SKEWER_SKIP_WITHOUT_GL(skipReason_);
        }
        Screen::SetSize(window_->width(), window_->height());
        std::string error;
        renderer = MakeRenderer(window_.get(), error);
        ASSERT_NE(renderer, nullptr) << error;
        ASSERT_EQ(renderer->backend().name(), "opengl");
        engine.AddService(*renderer);

        SceneObject& cam = CreateObject("Camera");
        cam.transform().SetPosition({0, 3, -6});
        cam.transform().LookAt({0, 0, 0});
        camera = &cam.AddComponent<Camera>();
        camera->clearColor = {0.2f, 0.4f, 0.6f, 1};
        red.color = {0.9f, 0.1f, 0.1f, 1};
        grey.color = {0.8f, 0.8f, 0.8f, 1};
    }
    void TearDown() override {
        // The renderer's GL objects go before the next test's renderer is made.
        if (renderer) engine.RemoveService(*renderer);
        renderer.reset();
    }

    MeshRenderer& Add(Mesh& mesh, Material& material, Vec3 position) {
        SceneObject& o = CreateObject("Thing");
        o.transform().SetPosition(position);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.SetMaterial(material);
        return r;
    }
    Color32 PixelAt(const Image& frame, Vec3 world) const {
        const Vec3 p = camera->WorldToScreenPoint(world);
        return frame.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::string skipReason_;

    Engine engine{{.fixedFrameTime = 0.02f}};
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
    std::unique_ptr<Mesh> box = MakeBox();
    std::unique_ptr<Mesh> ground = MakePlane(20, 20);
    Material red, grey;
};

TEST_F(GlRenderTest, DrawsALitBoxOverTheClearColour) {
    Add(*box, red, {0, 0, 0});
    CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.3f, -1, 0.5f});
    engine.Frame();
    const Image frame = renderer->ReadFrame();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);

    const Color32 clear = ToColor32(camera->clearColor);
    EXPECT_EQ(frame.at(2, 2), clear);
    const Color32 centre = PixelAt(frame, {0, 0.4f, 0});  // the lit top of the box
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
    size_t drawn = 0;
    for (Color32 c : frame.pixels) drawn += c == clear ? 0 : 1;
    EXPECT_GT(drawn, 1000u);
}

TEST_F(GlRenderTest, FacesTowardsTheLightAreBrighterThanFacesAway) {
    Add(*box, grey, {0, 0, 0});
    camera->transform().SetPosition({-3, 3, -4});
    camera->transform().LookAt({0, 0, 0});
    auto& sun = CreateObject("Sun").AddComponent<DirectionalLight>();
    sun.SetDirection({0, -1, 0});
    engine.Frame();
    const Image frame = renderer->ReadFrame();
    const Color32 top = PixelAt(frame, {0, 0.5f, 0});
    const Color32 side = PixelAt(frame, {-0.5f, 0, 0});  // lit only by the ambient
    EXPECT_GT(Brightness(top), Brightness(side) + 60);
}

TEST_F(GlRenderTest, CastersDarkenTheGroundUnderTheLight) {
    Add(*ground, grey, {0, 0, 0}).castShadows = false;
    Add(*box, red, {0, 2, 0});
    auto& sun = CreateObject("Sun").AddComponent<DirectionalLight>();
    sun.SetDirection({1, -1, 0});  // the shadow falls 2 m along +x
    camera->transform().SetPosition({0, 6, -8});
    camera->transform().LookAt({0, 0, 0});
    engine.Frame();
    Image frame = renderer->ReadFrame();
    const Color32 shaded = PixelAt(frame, {2, 0, 0});
    const Color32 open = PixelAt(frame, {-2, 0, 0});
    EXPECT_LT(Brightness(shaded) + 60, Brightness(open));

    sun.shadows = false;
    engine.Frame();
    frame = renderer->ReadFrame();
    EXPECT_NEAR(Brightness(PixelAt(frame, {2, 0, 0})), Brightness(PixelAt(frame, {-2, 0, 0})), 6);
}

// Casters outside the light's box draw no shadow map; the ground must then be lit as if there
// were no casters, whether a map was drawn in an earlier frame or never.
TEST_F(GlRenderTest, CastersOutsideTheShadowBoxLeaveNoShadow) {
    Add(*ground, grey, {0, 0, 0}).castShadows = false;
    auto& sun = CreateObject("Sun").AddComponent<DirectionalLight>();
    sun.SetDirection({1, -1, 0});
    camera->transform().SetPosition({0, 6, -8});
    camera->transform().LookAt({0, 0, 0});
    engine.Frame();
    const int open = Brightness(PixelAt(renderer->ReadFrame(), {2, 0, 0}));

    MeshRenderer& caster = Add(*box, red, {500, 2, 0});  // far outside the box: no map yet
    engine.Frame();
    EXPECT_NEAR(Brightness(PixelAt(renderer->ReadFrame(), {2, 0, 0})), open, 6);

    caster.transform().SetPosition({0, 2, 0});  // its shadow falls on (2, 0, 0)
    engine.Frame();
    EXPECT_LT(Brightness(PixelAt(renderer->ReadFrame(), {2, 0, 0})) + 60, open);

    caster.transform().SetPosition({500, 2, 0});  // the map of the last frame is stale now
    engine.Frame();
    EXPECT_NEAR(Brightness(PixelAt(renderer->ReadFrame(), {2, 0, 0})), open, 6);
}

// Development runs log the driver's own words for each fault, once however often it happens.
TEST_F(GlRenderTest, DevelopmentRunsLogEachDistinctOpenGlMessageOnce) {
    engine.RemoveService(*renderer);
    renderer.reset();
    Application::SetDevelopmentRun(true);
    std::string error;
    renderer = MakeRenderer(window_.get(), error);
    Application::SetDevelopmentRun(false);
    ASSERT_NE(renderer, nullptr) << error;
    engine.AddService(*renderer);

    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        glEnable(0x7001);  // not a capability: an invalid enum each time
        engine.Frame();
    }
    glBindBuffer(0x7002, 0);  // another fault
    engine.Frame();
    ASSERT_EQ(log.errors().size(), 2u) << ::testing::PrintToString(log.errors());
    EXPECT_EQ(log.errors()[0].rfind("OpenGL API error (", 0), 0u) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find("glEnable"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[1].find("glBindBuffer"), std::string::npos) << log.errors()[1];
}

// A driver without KHR_debug's functions: a development run still gets a back end, which reads
// the error flags instead, rather than calling a function the driver does not have.
TEST_F(GlRenderTest, DevelopmentRunsWithoutDebugMessagesReadTheErrorFlags) {
    engine.RemoveService(*renderer);
    renderer.reset();
    const GlLookup withoutDebugMessages = [](const char* name) -> void* {
        if (std::string_view(name) == "glDebugMessageCallback") return nullptr;
        return Window::GlFunction(name);
    };
    Application::SetDevelopmentRun(true);
    LogCapture log;
    std::string error;
    std::unique_ptr<RenderBackend> backend = MakeGlRenderBackend(withoutDebugMessages, error);
    Application::SetDevelopmentRun(false);
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_EQ(log.Count("This OpenGL context gives no debug messages; errors are checked once a "
                        "frame"),
              1);
    renderer = std::make_unique<Renderer>(std::move(backend));
    engine.AddService(*renderer);

    glEnable(0x7001);  // not a capability: an invalid enum
    engine.Frame();
    EXPECT_THAT(log.errors(), ::testing::ElementsAre("OpenGL reported error 0x500 while drawing"));
}

// A driver that lacks functions of OpenGL 3.3 core gives no back end and a message naming
// them; the functions found before stay in use, none replaced by the failed lookup.
TEST_F(GlRenderTest, ADriverLackingAFunctionGivesNoBackEndAndNamesIt) {
    static char notAFunction;
    const GlLookup lacking = [](const char* name) -> void* {
        const std::string_view n(name);
        if (n == "glVertexAttribDivisor" || n == "glDrawArraysInstanced") return nullptr;
        return &notAFunction;
    };
    std::string error;
    EXPECT_EQ(MakeGlRenderBackend(lacking, error), nullptr);
    EXPECT_EQ(error,
              "The OpenGL driver lacks glDrawArraysInstanced, glVertexAttribDivisor (OpenGL 3.3 "
              "core is needed)");
    EXPECT_EQ(reinterpret_cast<void*>(glBindBuffer), Window::GlFunction("glBindBuffer"));
    EXPECT_EQ(reinterpret_cast<void*>(glDebugMessageCallback),
              Window::GlFunction("glDebugMessageCallback"));

    Add(*box, red, {0, 0, 0});
    CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.3f, -1, 0.5f});
    engine.Frame();
    EXPECT_GT(PixelAt(renderer->ReadFrame(), {0, 0.4f, 0}).r, 100);  // the lit top of the box
}

// Below OpenGL 4.3 the debug messages are an extension (KHR_debug): on a driver that offers
// 3.3 only (Mesa, told so), development runs find it among the context's extensions and log
// the driver's messages.
TEST(GlExtensionTest, DebugMessagesComeFromTheExtensionBelowOpenGl43) {
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1);
    std::string error;
    const std::unique_ptr<Window> window =
        Window::Open({.title = "gl 3.3 test", .offscreen = true, .vsync = false}, error);
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    if (!window) {
        SKEWER_SKIP_WITHOUT_GL("No offscreen OpenGL window here: " << error);
    }
    Application::SetDevelopmentRun(true);
    LogCapture log;
    std::unique_ptr<RenderBackend> backend = MakeGlRenderBackend(&Window::GlFunction, error);
    Application::SetDevelopmentRun(false);
    ASSERT_NE(backend, nullptr) << error;
    const std::string_view version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version.starts_with("3.3")) GTEST_SKIP() << "The driver offers " << version;

    glEnable(0x7001);  // not a capability: told by the driver inside the call
    EXPECT_EQ(log.Count("This OpenGL context gives no debug messages; errors are checked once a "
                        "frame"),
              0);
    ASSERT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.errors());
    EXPECT_EQ(log.errors()[0].rfind("OpenGL API error (", 0), 0u) << log.errors()[0];
}

TEST_F(GlRenderTest, DrawCallsAreTheBatchesOfEveryPass) {
    Material blue;
    blue.color = {0, 0, 1, 1};
    for (int i = 0; i < 50; ++i)
        Add(*box, red, {static_cast<float>(i % 5) - 2, 0, static_cast<float>(i / 5)});
    Add(*box, blue, {0, 1, 0});
    CreateObject("Sun").AddComponent<DirectionalLight>().shadowDistance = 100;
    const Billboard sparks[2] = {{{0, 2, 0}, 0.3f, {1, 1, 0, 1}}, {{1, 2, 0}, 0.3f, {1, 1, 0, 1}}};
    renderer->SubmitBillboards(sparks);
    renderer->screen().AddText("LEVEL 1", {20, 900}, 32, {1, 1, 1, 1});
    engine.Frame();
    // Shadow map: one box batch. View: red and blue boxes. Particles: one. Screen: one.
    EXPECT_EQ(renderer->drawCalls(), 5);
}

TEST_F(GlRenderTest, ScreenQuadsTextAndParticlesLandWhereAsked) {
    camera->clearColor = {0, 0, 0, 1};
    renderer->screen().AddQuad({0, 0, 540, 40}, {0, 1, 0, 1});  // a strip along the bottom
    renderer->screen().AddText("88", {100, 400, 200, 200}, 120, {1, 1, 1, 1}, TextAlign::Center);
    const Billboard spark{{0, 1, 0}, 0.5f, {1, 0, 0, 1}};
    renderer->SubmitBillboards({&spark, 1});
    engine.Frame();
    const Image frame = renderer->ReadFrame();
    EXPECT_EQ(frame.at(270, 10), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(frame.at(270, 60), (Color32{0, 0, 0, 255}));
    size_t lit = 0;
    for (int y = 400; y < 600; ++y)
        for (int x = 100; x < 300; ++x) lit += frame.at(x, y).r > 128 ? 1 : 0;
    EXPECT_GT(lit, 500u);  // the letters' strokes
    const Color32 particle = PixelAt(frame, {0, 1, 0});
    EXPECT_GT(particle.r, 200);
    EXPECT_LT(particle.g, 30);
}

// Returns the coverage (0..1) of `text` rasterised straight from the font file at
// `pixelHeight`, pen at (penX, baseline) of a width × height image, rows from the bottom.
std::vector<float> ReferenceCoverage(std::string_view text, float pixelHeight, float penX,
                                     int baseline, int width, int height) {
    std::ifstream in(Application::fontFolder() / Font::kRegularFile, std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    stbtt_fontinfo info;
    std::vector<float> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (data.empty() || !stbtt_InitFont(&info, data.data(), 0)) return out;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    for (char c : text) {
        const int ix = static_cast<int>(std::floor(penX));
        const float shift = penX - static_cast<float>(ix);
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, shift, 0, c,
                                                                 &w, &h, &xoff, &yoff);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const int x = ix + xoff + col, y = baseline - (yoff + row) - 1;
                if (x >= 0 && y >= 0 && x < width && y < height)
                    out[static_cast<size_t>(y * width + x)] += bitmap[row * w + col] / 255.0f;
            }
        stbtt_FreeBitmap(bitmap, nullptr);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        penX += static_cast<float>(advance) * scale;
    }
    return out;
}

// Returns the correlation of two images of the same size (1: the same up to brightness).
double Correlation(const std::vector<float>& a, const std::vector<float>& b) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(a.size());
    mb /= static_cast<double>(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Small labels keep their strokes: drawn text matches the font's own rasterisation at the
// drawn size. (Shrinking a large atlas without mipmaps drops whole strokes.)
TEST_F(GlRenderTest, SmallTextKeepsEveryStroke) {
    camera->SetEnabled(false);  // white letters on black
    constexpr std::string_view kText = "LEVEL 12 WIN";
    for (const float height : {8.0f, 9.5f, 10.0f, 12.0f, 14.0f, 17.0f, 33.0f}) {
        SCOPED_TRACE(fmt::format("{} px", height));
        // Between pixels: the pen moves on in fractions, the baseline is rounded to row 40.
        constexpr float kPen = 20.4f;
        constexpr int kBaseline = 40, kW = 400, kH = 80;
        renderer->screen().AddText(kText, Vec2(kPen, 40.3f), height, {1, 1, 1, 1});
        engine.Frame();
        const Image frame = renderer->ReadFrame();
        std::vector<float> drawn(static_cast<size_t>(kW * kH));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                drawn[static_cast<size_t>(y * kW + x)] = frame.at(x, y).r / 255.0f;
        const auto reference = ReferenceCoverage(kText, height, kPen, kBaseline, kW, kH);
        EXPECT_GT(Correlation(drawn, reference), 0.975);
    }
}

TEST_F(GlRenderTest, GpuCopyOfAnUnreadableTextureReadsBackExactly) {
    Texture2D tex(8, 4);
    std::vector<Color32> px;
    for (int i = 0; i < 32; ++i)
        px.push_back({static_cast<uint8_t>(i * 8), static_cast<uint8_t>(255 - i), 9, 255});
    ASSERT_TRUE(tex.SetPixels32(px));
    tex.Apply(true);

    RenderTexture& tmp = RenderTexture::GetTemporary(8, 4);
    Graphics::Blit(tex, tmp);
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(&tmp);
    Texture2D copy(8, 4);
    copy.ReadPixels({0, 0, 8, 4}, 0, 0);
    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(tmp);
    EXPECT_EQ(copy.GetPixels32(), px);
}

// Returns `target` after `backend` copied `source` into it.
std::vector<Color32> BlitWith(RenderBackend& backend, const Texture2D& source,
                              RenderTexture& target) {
    backend.Blit(source, target);
    std::vector<Color32> out(static_cast<size_t>(target.width()) *
                             static_cast<size_t>(target.height()));
    backend.ReadPixels(&target, {0, 0, target.width(), target.height()}, out);
    return out;
}

TEST_F(GlRenderTest, NullAndOpenGlCopiesAgreeWithinOneLevel) {
    struct Case {
        int fromW, fromH, toW, toH;
    };
    // No output centre falls exactly on an edge between source pixels (the power of two in
    // each source size divides the target size): there a GPU may pick either neighbour.
    const Case sizes[] = {{255, 3, 100, 2}, {7, 5, 3, 2},  {3, 2, 7, 4},
                          {16, 16, 16, 16}, {5, 9, 13, 4}, {65, 1, 64, 1}};
    NullRenderBackend null;
    for (const FilterMode filter : {FilterMode::Point, FilterMode::Bilinear}) {
        for (const Case& c : sizes) {
            SCOPED_TRACE(fmt::format("{} x {} to {} x {}, {}", c.fromW, c.fromH, c.toW, c.toH,
                                     filter == FilterMode::Point ? "point" : "bilinear"));
            // A gradient that rises by 255 across each axis.
            Texture2D source(c.fromW, c.fromH);
            for (int y = 0; y < c.fromH; ++y)
                for (int x = 0; x < c.fromW; ++x)
                    source.SetPixel(x, y,
                                    {static_cast<uint8_t>(x * 255 / std::max(1, c.fromW - 1)),
                                     static_cast<uint8_t>(y * 255 / std::max(1, c.fromH - 1)),
                                     static_cast<uint8_t>((x * 37 + y * 91) % 256), 255});
            source.SetFilterMode(filter);
            RenderTexture target(c.toW, c.toH);
            const auto gl = BlitWith(renderer->backend(), source, target);
            const auto mem = BlitWith(null, source, target);
            int worst = 0;
            for (size_t i = 0; i < gl.size(); ++i)
                worst = std::max({worst, std::abs(gl[i].r - mem[i].r), std::abs(gl[i].g - mem[i].g),
                                  std::abs(gl[i].b - mem[i].b)});
            EXPECT_LE(worst, 1);
        }
    }
}

TEST_F(GlRenderTest, ReadPixelsFromTheScreenIsTheDrawnFrame) {
    camera->clearColor = {1, 0, 0, 1};
    engine.Frame();
    Texture2D grab(4, 4);
    grab.ReadPixels({10, 10, 4, 4}, 0, 0);
    EXPECT_EQ(grab.GetPixel(3, 3), (Color32{255, 0, 0, 255}));
}

TEST_F(GlRenderTest, ResizeChangesTheViewportOfTheNextFrame) {
    window_->RequestSize(300, 200);
    ASSERT_FALSE(window_->PumpEvents());
    engine.Frame();
    const Image frame = renderer->ReadFrame();
    EXPECT_EQ(frame.width, 300);
    EXPECT_EQ(frame.height, 200);
    window_->RequestSize(540, 960);
    ASSERT_FALSE(window_->PumpEvents());
}

}  // namespace
}  // namespace skewer
