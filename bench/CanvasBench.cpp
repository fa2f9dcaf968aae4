// Building the interface's draw list: 60 elements (buttons with icon, level and price texts,
// readouts, a gauge), texts rewritten every frame as the game's readouts do.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace Engine;

// The sprite name serves twice, as the child object's name and as the key looked up in the
// runtime's atlas.
Image* AddImage(SceneObject& parent, const char* sprite, glm::vec2 at, glm::vec2 size) {
    SceneObject* o = parent.CreateChild(sprite);
    RectTransform& rt = RectTransform::On(*o);
    rt.SetAnchoredPosition(at);
    rt.SetSizeDelta(size);
    Image* img = o->AddComponent<Image>();
    img->SetSprite(CanvasSystem::Of(o->GetRuntime()).Atlas().Find(sprite));
    return img;
}

Text* AddText(SceneObject& parent, const std::string& s, glm::vec2 at, glm::vec2 size) {
    SceneObject* o = parent.CreateChild("text");
    RectTransform& rt = RectTransform::On(*o);
    rt.SetAnchoredPosition(at);
    rt.SetSizeDelta(size);
    Text* t = o->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(44);
    t->SetAlignment(TextAnchor::MiddleCenter);
    o->AddComponent<DropShadow>();
    return t;
}

// Times only rewriting the texts, moving the gauge and building the list. The runtime isn't
// stepped inside the loop, so component updates stay out of the figure.
void BM_CanvasDrawList(benchmark::State& state) {
    Runtime runtime;
    runtime.GetModule<Screen>().SetSize(540, 960);
    SceneObject* root = runtime.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    std::vector<Text*> live;
    // Four purchase buttons of five elements each, 20 readouts with text and icon, a gauge.
    const char* icons[] = {"icon_buy_climber", "icon_merge", "icon_speed", "icon_stamina"};
    // Button centres fall at x = -390, -130, 130 and 390; with a width of 240 that leaves gaps of
    // 20. The later elements are children of bg, so their positions are offsets within the button.
    for (int i = 0; i < 4; ++i) {
        Image* bg = AddImage(*root, "button_green", {-390 + 260 * i, -800}, {240, 260});
        bg->SetType(ImageType::Sliced);
        AddImage(bg->GetObject(), icons[i], {0, 40}, {110, 110});
        AddText(bg->GetObject(), "Lvl. 3", {0, -40}, {220, 50});
        // Only the price joins live; the level text stays constant, so each button contributes one
        // changing text.
        live.push_back(AddText(bg->GetObject(), "1.2k", {20, -95}, {160, 50}));
        AddImage(bg->GetObject(), "coin", {-70, -95}, {44, 44});
    }
    // Rows run from y = 700 down to -380 in steps of 60, which clears the 56-high text boxes.
    for (int i = 0; i < 19; ++i) {
        AddImage(*root, "coin", {-450, 700 - 60 * i}, {48, 48});
        live.push_back(AddText(*root, "0", {-300, 700 - 60 * i}, {240, 56}));
    }
    Image* gauge = AddImage(*root, "rounded_rect", {480, 0}, {40, 600});
    gauge->SetType(ImageType::Filled);
    gauge->SetFillMethod(FillMethod::Vertical);

    UiDrawList list;
    CanvasSystem& ui = CanvasSystem::Of(runtime);
    runtime.StepFrames(2);
    // One untimed build lets the list's buffers grow first; the loop then reuses the same list, so
    // that initial growth isn't counted.
    ui.BuildDrawList(list);
    int frame = 0;
    const std::size_t before = AllocationCounter::Count();
    for (auto _ : state) {
        // Incremented before use, so the first pass shows 1, 8, 15 and so on. The modulo keeps
        // every text to three digits, short enough for std::string's inline buffer, so making the
        // strings adds no allocations.
        ++frame;
        // Readouts rewrite their texts every frame; digits are rasterised once.
        for (size_t i = 0; i < live.size(); ++i) live[i]->SetText(std::to_string((frame + i * 7) % 1000));
        // Cycles through 0.00 to 0.99, returning to 0 at frame 100, so the fill differs from one
        // build to the next.
        gauge->SetFillAmount((frame % 100) / 100.0f);
        ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // The count covers the whole process and includes the SetText calls as well as the build.
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCounter::Count() - before) / static_cast<double>(state.iterations());
    // The size of the last list built, not an average over the frames.
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_CanvasDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
