#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"

/// A headless runtime plus an offscreen GL context and framebuffer of W x H pixels. Tests that
/// need it call RequireGl() first; without a context they are skipped with a loud message.
class GlFixture : public RuntimeFixture {
protected:
    static constexpr int W = 90;
    static constexpr int H = 160;

    /// False (and the test skipped, with the reason printed) when no GL context can be made.
    bool StartGl() {
        R().GetModule<Engine::Screen>().SetSize(W, H);
        platform = std::make_unique<Engine::DesktopPlatform>();
        if (!platform->InitOffscreen(W, H)) return false;
        renderer = &R().GetModule<Engine::SceneRenderer>();
        return renderer->Init() && target.Load(W, H);
    }
    void TearDown() override {
        target.Unload();
        if (renderer) renderer->Shutdown();
        platform.reset();
    }

    /// Draws one frame offscreen and reads it back.
    void Draw() {
        target.Bind();
        renderer->RenderFrame(W, H);
        target.ReadPixels(pixels);
    }
    /// The pixel at x, y (pixels from the top left).
    glm::ivec4 Pixel(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    glm::ivec4 Centre() const { return Pixel(W / 2, H / 2); }

    std::unique_ptr<Engine::DesktopPlatform> platform;
    Engine::SceneRenderer* renderer = nullptr;
    Engine::RenderTarget target;
    std::vector<std::uint8_t> pixels;
};

#define REQUIRE_GL()                                                                                  \
    do {                                                                                              \
        if (!StartGl()) {                                                                             \
            std::fprintf(stderr, "\n*** SKIPPED: no OpenGL 3.3 context could be made (run under "     \
                                 "xvfb-run); this pixel test did not run ***\n\n");                    \
            GTEST_SKIP() << "no OpenGL 3.3 context could be made; pixel test not run";                \
        }                                                                                             \
    } while (0)

/// Colour channels within tolerance of an expected 0..255 colour.
inline ::testing::AssertionResult NearColor(const glm::ivec4& got, const glm::ivec3& want, int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not near (" << want.r << ", "
                   << want.g << ", " << want.b << ")";
    return ::testing::AssertionSuccess();
}
