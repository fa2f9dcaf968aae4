// Drawing a climbing scene offscreen at the portrait window size with the GL back end: 10 skinned
// climbers, 3 rock chunks of 100 holds, 200 particles, 10 ropes. Run under xvfb-run (Mesa's
// software renderer) or on a desktop; without a GL context the benchmarks report an error.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/RopeSolver.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace {
// The context, the Screen module, the render target and RenderFrame all take this one size, so
// they can't drift apart.
constexpr int kWidth = 540, kHeight = 960;
// Must be at least 2: the bone spacing divides by kBones - 1, both in the mesh's bind poses and in
// the skeletons the scene builds.
constexpr int kBones = 12;

// A capsule body whose vertices follow a stack of bones by height.
std::shared_ptr<const Engine::Mesh> ClimberMesh() {
    Engine::Mesh mesh = Engine::Mesh::Capsule(0.3f, 1.8f, 16, 6);
    std::vector<Engine::BoneWeight> weights(mesh.VertexCount());
    std::vector<glm::mat4> bind(kBones);
    // A bind pose is the inverse of the bone's rest position, taking a vertex from mesh space into
    // bone space. With 12 bones they stand 1.8 / 11, about 0.164, apart from y = -0.9 up to 0.9.
    for (int b = 0; b < kBones; ++b)
        bind[b] = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.9f + 1.8f * b / (kBones - 1), 0)));
    for (size_t i = 0; i < weights.size(); ++i) {
        // Height becomes a fractional bone index. A vertex at y = 0 gives 0.5 * 11 = 5.5, so it
        // hangs half on bone 5 and half on bone 6. The clamp keeps rounding at the caps from
        // producing an index outside 0 to 11.
        const float t = glm::clamp((mesh.Vertices()[i].y + 0.9f) / 1.8f, 0.0f, 1.0f) * (kBones - 1);
        const int b = static_cast<int>(t);
        // At the very top t is 11 and there is no bone 12, so the second slot repeats bone 11 with
        // weight 0.
        const int next = b + 1 < kBones ? b + 1 : b;
        weights[i].bones = {b, next, 0, 0};
        // The two used weights sum to 1; the spare slots name bone 0 but weigh nothing.
        weights[i].weights = {1.0f - (t - static_cast<float>(b)), t - static_cast<float>(b), 0, 0};
    }
    mesh.SetBoneWeights(weights);
    mesh.SetBindPoses(bind);
    return std::make_shared<const Engine::Mesh>(std::move(mesh));
}

struct Scene {
    Engine::Runtime runtime;
    // Renderers and settings get raw pointers to these. Holding each material by unique_ptr keeps
    // its address fixed when the vector grows.
    std::vector<std::unique_ptr<Engine::Material>> materials;
    // One middle bone per climber, the only transforms that Animate changes; the pointers are
    // borrowed from the runtime's objects.
    std::vector<Engine::Transform*> animated;

    Engine::Material* NewMaterial(const glm::vec4& c, const char* shader = "Lit") {
        materials.push_back(std::make_unique<Engine::Material>("m", c));
        materials.back()->SetShader(shader);
        return materials.back().get();
    }

    Scene() {
        runtime.GetModule<Engine::Screen>().SetSize(kWidth, kHeight);
        auto& settings = runtime.GetModule<Engine::RenderSettings>();
        Engine::Material* sky = NewMaterial({0.435f, 0.694f, 0.988f, 1}, "Sky");
        sky->SetHorizonColor({0.89f, 0.945f, 1, 1});
        settings.SetSkyMaterial(sky);
        settings.SetFogColor({0.84f, 0.9f, 0.96f, 1});
        settings.SetFogDensity(0.02f);

        Engine::SceneObject* cam = runtime.CreateObject("camera");
        cam->AddComponent<Engine::Camera>();
        cam->GetTransform().SetPosition({0, 4, -14});

        // Rock chunks stacked up the face, each with 100 holds sharing one mesh and material.
        auto rock = std::make_shared<const Engine::Mesh>(Engine::Mesh::Sphere(1.0f, 10, 6));
        auto hold = std::make_shared<const Engine::Mesh>(Engine::Mesh::Sphere(0.08f, 8, 5));
        Engine::Material* rockMat = NewMaterial({0.478f, 0.431f, 0.392f, 1});
        Engine::Material* holdMat = NewMaterial({0.62f, 0.57f, 0.52f, 1});
        for (int c = 0; c < 3; ++c) {
            auto* chunk = runtime.CreateObject("chunk")->AddComponent<Engine::MeshRenderer>();
            chunk->GetTransform().SetPosition({0, 6.0f * c, 3});
            chunk->GetTransform().SetLocalScale({8, 3.5f, 2});
            chunk->SetSharedMesh(rock);
            chunk->SetSharedMaterial(rockMat);
            for (int h = 0; h < 100; ++h) {
                auto* r = runtime.CreateObject("hold")->AddComponent<Engine::MeshRenderer>();
                // A grid of ten columns by ten rows: hold 37 of chunk 1 is in column 7, row 3, at
                // x = 1.6, y = 5.15. Holds are objects of their own, not children of the chunk, so
                // its stretched scale doesn't distort them.
                r->GetTransform().SetPosition({-4.0f + 0.8f * (h % 10), 6.0f * c - 2.5f + 0.55f * (h / 10), 1.1f});
                r->SetSharedMesh(hold);
                r->SetSharedMaterial(holdMat);
            }
        }

        // Climbers: a chain of bones each, their own body material (tiredness tint), a rope to the next.
        auto body = ClimberMesh();
        Engine::Material* bodyMat = NewMaterial({1, 1, 1, 1});
        Engine::Transform* previous = nullptr;
        for (int i = 0; i < 10; ++i) {
            Engine::SceneObject* root = runtime.CreateObject("climber");
            root->GetTransform().SetPosition({-3.6f + 0.8f * i, 1.0f + 0.4f * i, 0.5f});
            std::vector<Engine::Transform*> bones;
            Engine::Transform* parent = &root->GetTransform();
            for (int b = 0; b < kBones; ++b) {
                Engine::SceneObject* bone = parent->Object().CreateChild("bone");
                // Offsets add up along the chain, since each bone is a child of the one before.
                // Bone b therefore rests at -0.9 + b * 1.8 / 11, the same height as its bind pose,
                // and an unbent skeleton leaves the capsule in its own shape.
                bone->GetTransform().SetLocalPosition({0, b == 0 ? -0.9f : 1.8f / (kBones - 1), 0});
                bones.push_back(&bone->GetTransform());
                parent = &bone->GetTransform();
            }
            // Bone 6 of 12: turning it carries bones 7 to 11 along, so the upper half of the body
            // leans.
            animated.push_back(bones[kBones / 2]);
            auto* skin = root->AddComponent<Engine::SkinnedMeshRenderer>();
            skin->SetSharedMesh(body);
            skin->SetSharedMaterial(bodyMat);
            // The tint goes on the climber's own instance, not on bodyMat, which all ten share.
            // Climber 0 stays white and climber 9 ends at green and blue 0.1.
            skin->MaterialInstance()->SetColor({1, 1.0f - 0.1f * i, 1.0f - 0.1f * i, 1});
            // The order must match the bind poses, because the vertex weights refer to bones by
            // index.
            skin->SetBones(bones);
            // The first climber has nobody to tie to, so this loop makes nine ropes.
            if (previous) {
                auto* solver = root->AddComponent<Engine::RopeSolver>();
                solver->SetStartAnchor(&root->GetTransform());
                solver->SetEndAnchor(previous);
                root->AddComponent<Engine::RopeRenderer>();
            }
            previous = &root->GetTransform();
        }
        // The tenth rope hangs from the leader to a fixed anchor above.
        Engine::SceneObject* anchor = runtime.CreateObject("anchor");
        anchor->GetTransform().SetPosition({4.5f, 6, 0.5f});
        auto* top = runtime.CreateObject("top rope");
        auto* solver = top->AddComponent<Engine::RopeSolver>();
        solver->SetStartAnchor(previous);
        solver->SetEndAnchor(&anchor->GetTransform());
        top->AddComponent<Engine::RopeRenderer>();

        // 200 long-lived particles in two effects, one of each blend.
        for (int e = 0; e < 2; ++e) {
            auto* fx = runtime.CreateObject("fx")->AddComponent<Engine::ParticleEffect>();
            fx->GetTransform().SetPosition({-2.0f + 4.0f * e, 2, 0});
            // No steady emission, a single burst at time 0, no looping and a lifetime of 1000 s
            // together hold the particle count constant while frames are measured.
            fx->SetEmissionRate(0.0f);
            fx->AddBurst(0.0f, 100);
            fx->SetLoop(false);
            fx->SetStartLifetime(1000.0f);
            fx->SetStartSpeed(1.0f);
            fx->SetStartSize(0.25f);
            fx->SetConeAngle(60.0f);
            fx->SetStartColor({1, 0.9f, 0.6f, 0.8f});
            fx->SetBlend(e == 0 ? Engine::ParticleBlend::Alpha : Engine::ParticleBlend::Additive);
        }
        // An interface of 60 elements: 30 buttons of a rounded sprite, each with a price text.
        Engine::SceneObject* canvas = runtime.CreateObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        const Engine::Sprite* sprite = Engine::CanvasSystem::Of(runtime).Atlas().Find("rounded_rect");
        for (int i = 0; i < 30; ++i) {
            Engine::SceneObject* button = canvas->CreateChild("button");
            auto& rt = Engine::RectTransform::On(*button);
            rt.SetAnchors({0, 0}, {0, 0});
            // Five columns by six rows: button 7 is in column 2, row 1, at (540, 460).
            rt.SetAnchoredPosition({140.0f + 200.0f * (i % 5), 200.0f + 260.0f * (i / 5)});
            rt.SetSizeDelta({180, 120});
            auto* image = button->AddComponent<Engine::Image>();
            image->SetSprite(sprite);
            image->SetColor({0.2f, 0.5f, 0.9f, 1});
            Engine::SceneObject* label = button->CreateChild("price");
            auto& lrt = Engine::RectTransform::On(*label);
            // Anchors at opposite corners with a zero size delta stretch the label over its whole
            // button.
            lrt.SetAnchors({0, 0}, {1, 1});
            lrt.SetSizeDelta({0, 0});
            label->AddComponent<Engine::Text>()->SetText(std::to_string(150 * (i + 1)) + " Lvl." + std::to_string(i));
        }
        // Lets the bursts fire and the ropes take shape before timing starts. The benchmark loops
        // don't step the runtime themselves; between frames they only call Animate.
        runtime.StepFrames(30);
    }

    // Moves the bones a little, as animation would.
    void Animate(int frame) {
        // Swings between -10 and 10 degrees, one cycle in about 63 frames. The angle comes from
        // the frame number, not from a clock, so a slow machine poses the same frames as a fast
        // one, and setting it outright avoids drift.
        const float a = std::sin(static_cast<float>(frame) * 0.1f) * 10.0f;
        for (Engine::Transform* t : animated) t->SetLocalEulerAngles({0, 0, a});
    }
};

struct Gl {
    Engine::DesktopPlatform platform;
    bool ok = false;
    Gl() { ok = platform.InitOffscreen(kWidth, kHeight); }
};

// Frames per second of drawing: draw lists, submission and the software rasteriser (glFinish).
void BM_RenderClimbingScene(benchmark::State& state) {
    // Declared before the scene and the target so that it is destroyed after them, and the context
    // outlives both.
    Gl gl;
    if (!gl.ok) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    Scene scene;
    auto& renderer = scene.runtime.GetModule<Engine::SceneRenderer>();
    Engine::RenderTarget target;
    if (!renderer.Init() || !target.Load(kWidth, kHeight)) {
        state.SkipWithError("no usable OpenGL context");
        return;
    }
    target.Bind();
    int frame = 0;
    for (auto _ : state) {
        scene.Animate(frame++);
        renderer.RenderFrame(kWidth, kHeight);
        // GL may return before drawing is done; waiting here puts the rasterising inside the
        // measured time instead of just the submission.
        glFinish();
    }
    // As a rate, the count is divided by the elapsed time: 120 frames in 2 s report 60.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer.DrawCalls();
    // ROPETEAM_BENCH_PNG=file.png keeps the last frame for a look at what was measured.
    if (const char* png = std::getenv("ROPETEAM_BENCH_PNG")) {
        // Saving happens after the timed loop and before Unload, while the target still holds the
        // last frame. A failed save marks the run as an error.
        std::string error;
        if (!target.SavePng(png, error)) state.SkipWithError(error.c_str());
    }
    target.Unload();
    renderer.Shutdown();
}
// Wall time, because the drawing may run on the GPU or on the driver's worker threads, which this
// thread's CPU time would miss.
BENCHMARK(BM_RenderClimbingScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU time to turn the scene and its interface into the frame's draw lists (no GL).
void BM_BuildDrawLists(benchmark::State& state) {
    // No Gl object and no renderer Init here: building the lists needs no context, so this
    // benchmark also runs without a display.
    Scene scene;
    auto& renderer = scene.runtime.GetModule<Engine::SceneRenderer>();
    auto& canvases = Engine::CanvasSystem::Of(scene.runtime);
    // Both lists live outside the loop, so storage they have already grown can serve later
    // iterations.
    Engine::DrawList list;
    Engine::UiDrawList ui;
    int frame = 0;
    for (auto _ : state) {
        scene.Animate(frame++);
        renderer.BuildDrawList(list);
        canvases.BuildDrawList(ui);
        // Keeps the compiler from discarding lists that nothing in the loop reads.
        benchmark::DoNotOptimize(list.instances.data());
        benchmark::DoNotOptimize(ui.vertices.data());
    }
    state.counters["instances"] = static_cast<double>(list.instances.size());
    state.counters["ui_vertices"] = static_cast<double>(ui.vertices.size());
}
BENCHMARK(BM_BuildDrawLists)->Unit(benchmark::kMicrosecond);

}  // namespace
