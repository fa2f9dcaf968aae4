/*
 * Turns a parsed layout tree into live scene objects and hands back pointers to the pieces the
 * rest of the game wires up. Loading comes first, with a built-in layout standing in when the
 * named one fails. Building then takes two passes over the same tree: one creates objects,
 * rectangles, pictures and texts, and one attaches behaviours, whose references can then reach any
 * object of the tree. A table of component kinds drives the second pass, and the layout reader
 * checks files against that same table. The screen is built once per call, while templates repeat
 * both passes for each copy made from them.
 */
#include "app/content/InterfaceLayout.h"

#include <map>
#include <memory>
#include <set>
#include <type_traits>

#include "app/content/ContentBehaviours.h"
#include "app/content/ContentSounds.h"
#include "app/content/HiddenWhileActive.h"
#include "app/content/InterfaceLayoutAsset.h"
#include "app/content/InterfaceLayoutKinds.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextOutline.h"
#include "engine/ui/Toggle.h"
#include "game/interface/ButtonClickImpact.h"
#include "game/interface/BuyClimberButton.h"
#include "game/interface/EarnedMoneyView.h"
#include "game/interface/EarningTextView.h"
#include "game/interface/LabelDeclutter.h"
#include "game/interface/LevelNumberView.h"
#include "game/interface/MergeButton.h"
#include "game/interface/MergeButtonClickImpact.h"
#include "game/interface/MoneyCountView.h"
#include "game/interface/SpeedButton.h"
#include "game/interface/StrenghtButton.h"
#include "game/interface/SummitProgressView.h"
#include "game/interface/TapControl.h"
#include "game/interface/TapsPerSecondView.h"
#include "game/interface/UnitLevelView.h"
#include "game/interface/UnitsSpeedView.h"
#include "game/interface/UnitsTirednessIncreseView.h"
#include "game/interface/WinPanelSkip.h"
#include "toolkit/UI/SettingsToggles.h"
#include "toolkit/UI/SimpleSettingsButton.h"
#include "toolkit/UI/UIAnimation.h"

namespace Content {

// ---- parameters ------------------------------------------------------------------------------

Engine::SceneObject* LayoutParams::Object(const char* name) const {
    // A missing parameter, or one that is not a string, gives null without calling the resolver,
    // so the builders below must cope with null. A string is a path that the resolver follows from
    // the object being built.
    auto it = _params.find(name);
    return it != _params.end() && it->is_string() ? _resolve(it->get<std::string>()) : nullptr;
}

const Engine::Sprite* LayoutParams::Sprite(const char* name) const {
    auto it = _params.find(name);
    if (it == _params.end() || !it->is_string()) return nullptr;
    // The parameters carry no scene object, so the atlas is that of the current runtime;
    // components have to be built while their own runtime is the current one.
    return Engine::CanvasSystem::Of(Engine::Runtime::Current()).Atlas().Find(it->get<std::string>());
}

// The fallback covers an absent parameter as well as one of another type: an element listing
// "PulseScale" with no "Amount" gets 1.08, while "Amount": 1.2 gives 1.2.
float LayoutParams::Number(const char* name, float fallback) const {
    auto it = _params.find(name);
    return it != _params.end() && it->is_number() ? it->get<float>() : fallback;
}

bool LayoutParams::Bool(const char* name, bool fallback) const {
    auto it = _params.find(name);
    return it != _params.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

namespace {

using P = LayoutParam;

// The shadow every interface text carries (soft, dark, down and to the right) and the ring
// that texts over the scenery add.
constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.35f};
constexpr glm::vec2 kShadowDistance{3.0f, -5.0f};
constexpr glm::vec4 kOutline{0.06f, 0.07f, 0.1f, 0.85f};

template <class T>
T* Own(Engine::SceneObject& o) {
    return o.GetComponent<T>();
}

Engine::Text* TextAt(Engine::SceneObject* o) { return o ? o->GetComponent<Engine::Text>() : nullptr; }

template <class Purchase>
LayoutKind PurchaseKind(const char* name) {
    // The purchase classes are handled by template, so each needs these five setters under the
    // same names. The two displays come from other elements by reference, while the background is
    // the picture on the button's own element, which must draw an image for it to be found.
    return {name,
            {{"LevelDisplay", P::Reference}, {"PriceDisplay", P::Reference}, {"EnableSprite", P::Sprite},
             {"DisableSprite", P::Sprite}},
            [](Engine::SceneObject& o, const LayoutParams& p) {
                auto* purchase = o.AddComponent<Purchase>();
                purchase->SetLevelDisplay(TextAt(p.Object("LevelDisplay")));
                purchase->SetPriceDisplay(TextAt(p.Object("PriceDisplay")));
                purchase->SetBgImage(Own<Engine::Image>(o));
                purchase->SetEnableSprite(p.Sprite("EnableSprite"));
                purchase->SetDisableSprite(p.Sprite("DisableSprite"));
            }};
}

template <class T>
LayoutKind Plain(const char* name) {
    return {name, {}, [](Engine::SceneObject& o, const LayoutParams&) { o.AddComponent<T>(); }};
}

// A readout that writes the text (or fills the image) on its own element.
template <class T, class Part, void (T::*Set)(Part*)>
LayoutKind Readout(const char* name) {
    // The setter is a template argument, not a captured value, so the lambda captures nothing.
    // With Set = &Game::UnitsSpeedView::SetFill and Part = Engine::Image, it adds the view and
    // passes it the element's own image, which the visual pass has already created.
    return {name, {}, [](Engine::SceneObject& o, const LayoutParams&) { (o.AddComponent<T>()->*Set)(Own<Part>(o)); }};
}

// Holds the vocabulary of the layout files: a kind's name, the parameters it accepts with their
// types, and the function that attaches it. The reader uses the first two and BuildBehaviours the
// last, so a parameter must be declared under exactly the name the builder asks for; with a
// mismatch the builder would get null or its default. Being a static local, the table is made on
// first use and its entries keep their addresses, which FindLayoutKind hands out.
const std::vector<LayoutKind>& Kinds() {
    static const std::vector<LayoutKind> kinds{
        {"Button", {}, [](Engine::SceneObject& o, const LayoutParams&) {
             // Pressed, the element's own picture darkens.
             o.AddComponent<Engine::Button>()->SetTargetGraphic(Own<Engine::Image>(o));
         }},
        Plain<Engine::CanvasGroup>("CanvasGroup"),
        Plain<Game::ButtonClickImpact>("ButtonClickImpact"),
        Plain<Game::MergeButtonClickImpact>("MergeButtonClickImpact"),
        Plain<Game::WinPanelSkip>("WinPanelSkip"),
        {"PulseScale", {{"Amount", P::Number}, {"Period", P::Number}}, [](Engine::SceneObject& o, const LayoutParams& p) {
             auto* pulse = o.AddComponent<PulseScale>();
             pulse->SetAmount(p.Number("Amount", 1.08f));
             pulse->SetPeriod(p.Number("Period", 0.6f));
         }},
        {"HiddenWhileActive", {{"Other", P::Reference}}, [](Engine::SceneObject& o, const LayoutParams& p) {
             o.AddComponent<HiddenWhileActive>()->SetOther(p.Object("Other"));
         }},
        {"TapControl", {{"TapsPerSecondView", P::Reference}}, [](Engine::SceneObject& o, const LayoutParams& p) {
             // The view component is looked up on the referenced object right now, so it must have
             // been attached already. Children are built before their parent, so this holds when
             // the readout lies beneath the tap control.
             Engine::SceneObject* view = p.Object("TapsPerSecondView");
             o.AddComponent<Game::TapControl>()->SetTapsPerSecondView(
                 view ? view->GetComponent<Game::TapsPerSecondView>() : nullptr);
         }},
        Readout<Game::TapsPerSecondView, Engine::Text, &Game::TapsPerSecondView::SetTextDisplay>("TapsPerSecondView"),
        Readout<Game::UnitsSpeedView, Engine::Image, &Game::UnitsSpeedView::SetFill>("UnitsSpeedView"),
        Readout<Game::LevelNumberView, Engine::Text, &Game::LevelNumberView::SetLevelNubmerDisplay>("LevelNumberView"),
        {"MoneyCountView", {{"MoneyIcon", P::Reference}}, [](Engine::SceneObject& o, const LayoutParams& p) {
             auto* money = o.AddComponent<Game::MoneyCountView>();
             money->SetCountDisplay(Own<Engine::Text>(o));
             Engine::SceneObject* icon = p.Object("MoneyIcon");
             money->SetMoneyIcon(icon ? &icon->GetTransform() : nullptr);
         }},
        Readout<Game::UnitsTirednessIncreseView, Engine::Text, &Game::UnitsTirednessIncreseView::SetTextDisplay>(
            "UnitsTirednessIncreseView"),
        Readout<Game::EarnedMoneyView, Engine::Text, &Game::EarnedMoneyView::SetEarndeDisplay>("EarnedMoneyView"),
        Readout<Game::EarningTextView, Engine::Text, &Game::EarningTextView::SetTextDisplay>("EarningTextView"),
        {"UnitLevelView", {{"Clamp", P::Bool}}, [](Engine::SceneObject& o, const LayoutParams& p) {
             auto* view = o.AddComponent<Game::UnitLevelView>();
             // Searches the children too, because an element draws a picture or a text but not
             // both; a plate with a picture keeps its text on a child.
             view->SetLevelDisplay(o.GetComponentInChildren<Engine::Text>());
             view->SetClampToTheCanvasBoundaries(p.Bool("Clamp", true));
         }},
        // The way to the summit on its own element (the bar), with its fill, best-height marker
        // and texts.
        {"SummitProgressView",
         {{"Fill", P::Reference}, {"BestMarker", P::Reference}, {"BestText", P::Reference}, {"SummitText", P::Reference}},
         [](Engine::SceneObject& o, const LayoutParams& p) {
             auto* view = o.AddComponent<Game::SummitProgressView>();
             Engine::SceneObject* fill = p.Object("Fill");
             Engine::SceneObject* marker = p.Object("BestMarker");
             view->SetBar(&Engine::RectTransform::On(o));
             view->SetFill(fill ? fill->GetComponent<Engine::Image>() : nullptr);
             view->SetBestMarker(marker ? &Engine::RectTransform::On(*marker) : nullptr);
             view->SetBestText(TextAt(p.Object("BestText")));
             view->SetSummitText(TextAt(p.Object("SummitText")));
         }},
        {"LabelDeclutter", {{"Obstacles", P::Reference}}, [](Engine::SceneObject& o, const LayoutParams& p) {
             o.AddComponent<Game::LabelDeclutter>()->SetObstacles(p.Object("Obstacles"));
         }},
        PurchaseKind<Game::BuyClimberButton>("BuyClimberButton"),
        PurchaseKind<Game::MergeButton>("MergeButton"),
        PurchaseKind<Game::SpeedButton>("SpeedButton"),
        PurchaseKind<Game::StrenghtButton>("StrenghtButton"),
        // One item of the settings panel: a toggle whose picture swaps between two icons.
        {"SettingsToggle", {{"On", P::Sprite}, {"Off", P::Sprite}}, [](Engine::SceneObject& o, const LayoutParams& p) {
             auto* image = Own<Engine::Image>(o);
             auto* toggle = o.AddComponent<Engine::Toggle>();
             toggle->SetTargetGraphic(image);
             toggle->SetIsOnWithoutNotify(true);
             auto* swap = o.AddComponent<QuickPrototyping::UI::ImageToggle>();
             swap->SetTargetImage(image);
             swap->SetSprites(p.Sprite("On"), p.Sprite("Off"));
         }},
        Plain<QuickPrototyping::UI::MusicToggle>("MusicToggle"),
        Plain<QuickPrototyping::UI::SoundToggle>("SoundToggle"),
        Plain<QuickPrototyping::UI::VibrationToggle>("VibrationToggle"),
        // The gear: a click bounce, a quarter turn open and back, and the panel's cascade.
        {"SettingsGear",
         {{"Panel", P::Reference}, {"ClickGrowth", P::Number}, {"OpenAngle", P::Number}, {"TurnDuration", P::Number}},
         [](Engine::SceneObject& o, const LayoutParams& p) {
             auto* click = o.AddComponent<QuickPrototyping::UI::ScaleUpDownAnimation>();
             click->SetAdditionalSize(p.Number("ClickGrowth", 0.12f));
             click->ScaleUpSettings().SetDuration(0.08f);
             click->ScaleDownSettings().SetDuration(0.12f);
             const float turn = p.Number("TurnDuration", 0.3f);
             // The two turns are components of the same type on one object, so a lookup by type
             // could not tell them apart; the pointers kept here go to SetGearAnimations in the
             // order click, open, close. By default the open turn ends at -90 and the close turn
             // at 0.
             auto* open = o.AddComponent<QuickPrototyping::UI::RotateAnimation>();
             open->SetEndRotation(p.Number("OpenAngle", -90.0f));
             open->Settings().SetDuration(turn);
             auto* close = o.AddComponent<QuickPrototyping::UI::RotateAnimation>();
             close->SetEndRotation(0.0f);
             close->Settings().SetDuration(turn);
             auto* gear = o.AddComponent<QuickPrototyping::UI::SimpleSettingsButton>();
             Engine::SceneObject* panel = p.Object("Panel");
             gear->SetPanel(panel ? &Engine::RectTransform::On(*panel) : nullptr);
             gear->SetGearAnimations(click, open, close);
             gear->SetOpenSound(ContentSounds::SoftClick(), 0.8f, 1.1f);
             gear->SetCloseSound(ContentSounds::SoftClick(), 0.8f, 0.9f);
         }},
    };
    return kinds;
}

// ---- building --------------------------------------------------------------------------------

// The objects built for one tree, by element, so references resolve to live objects.
struct Built {
    // Keys are addresses of elements, so the tree must stay in place, neither copied nor resized,
    // between BuildVisuals and BuildBehaviours. In the id map the last element visited wins if an
    // id repeats; the reader demands uniqueness for the required ids.
    std::map<const LayoutElement*, Engine::SceneObject*> objects;
    std::map<std::string, Engine::SceneObject*> ids;
};

// The soft shadow and the dark ring that keep white texts and icons readable on snow.
void AddEffects(Engine::SceneObject& o, bool shadow, float outline) {
    if (shadow) {
        auto* s = o.AddComponent<Engine::DropShadow>();
        s->SetEffectColor(kShadow);
        s->SetEffectDistance(kShadowDistance);
    }
    if (outline > 0.0f) {
        auto* r = o.AddComponent<Engine::TextOutline>();
        r->SetEffectColor(kOutline);
        r->SetWidth(outline);
    }
}

// What an element draws and its rectangle; its children likewise. Behaviours come later, once
// every object of the tree exists.
void BuildVisuals(Engine::SceneObject& o, const LayoutElement& e, Built& built) {
    built.objects[&e] = &o;
    for (const std::string& id : e.ids) built.ids[id] = &o;
    auto& rect = Engine::RectTransform::On(o);
    rect.SetAnchors(e.anchorMin, e.anchorMax);
    rect.SetPivot(e.pivot);
    rect.SetAnchoredPosition(e.position);
    rect.SetSizeDelta(e.size);
    auto& atlas = Engine::CanvasSystem::Of(o.GetRuntime()).Atlas();
    if (e.image) {
        auto* image = o.AddComponent<Engine::Image>();
        if (!e.image->sprite.empty()) image->SetSprite(atlas.Find(e.image->sprite));
        image->SetColor(e.image->color);
        image->SetType(e.image->type);
        image->SetPreserveAspect(e.image->preserveAspect);
        image->SetRaycastTarget(e.image->raycast);
        if (e.image->type == Engine::ImageType::Filled) {
            image->SetFillMethod(e.image->fillMethod);
            image->SetFillOrigin(e.image->fillOrigin);
            image->SetFillAmount(e.image->fillAmount);
        }
        AddEffects(o, e.image->shadow, e.image->outline);
    }
    if (e.text) {
        auto* text = o.AddComponent<Engine::Text>();
        text->SetText(e.text->text);
        text->SetFontSize(e.text->size);
        text->SetStyle(e.text->bold ? Engine::FontStyle::Bold : Engine::FontStyle::Normal);
        text->SetAlignment(e.text->align);
        text->SetColor(e.text->color);
        // Texts built here do not take presses, so a caption on top of a button leaves the press
        // to the button's picture. The layout file has no field to change this.
        text->SetRaycastTarget(false);
        AddEffects(o, e.text->shadow, e.text->outline);
    }
    // The child gets its layout name because Follow finds it again by that name; recursion depth
    // is bounded by the reader's nesting limit.
    for (const LayoutElement& child : e.children) BuildVisuals(*o.CreateChild(child.name), child, built);
}

// Follows a reference from an object: names go down to a child, ".." up to the parent.
Engine::SceneObject* Follow(Engine::SceneObject* from, const std::string& path) {
    // Example: "../Panel/Fill" has 13 characters. The parts end at 2, 8 and 13, giving "..",
    // "Panel" and "Fill"; start then becomes 14, past the size, and the loop ends. A step that
    // gives null stops the walk, and null is returned.
    size_t start = 0;
    while (from && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        from = part == ".." ? from->Parent() : from->FindChild(part);
        start = end + 1;
    }
    return from;
}

// Behaviours, children first: a behaviour that refers to one below it (the tap control to the
// readout it counts on) finds it built.
void BuildBehaviours(const LayoutElement& e, Built& built) {
    for (const LayoutElement& child : e.children) BuildBehaviours(child, built);
    Engine::SceneObject* o = built.objects.at(&e);
    for (const auto& part : e.components) {
        const LayoutKind* kind = FindLayoutKind(part.type);
        if (!kind) continue;  // the reader refused unknown kinds already
        // The resolver captures the object, so a path is read relative to the element that carries
        // the component, not to the root of the tree.
        kind->build(*o, LayoutParams(part.params, [o](const std::string& path) { return Follow(o, path); }));
    }
    // Deactivation waits until the element's behaviours and those of its children are attached, so
    // the whole subtree is assembled before this object is switched off.
    if (!e.active) o->SetActive(false);
}

// The shipped layout, read once per runtime; the fallback for every layout that fails to load.
class LayoutFallback : public Engine::RuntimeModule {
public:
    // One instance serves every failed name in this runtime. It is named after the first one that
    // failed: if "A" and then "B" fail, both get "A (built in)".
    InterfaceLayoutAsset* builtIn = nullptr;
    std::set<std::string> failed;
};

// Returns the loaded asset or the shared built-in one, so callers get a reference in either case.
// Both public functions come through here with the layout's name, which is why a failure is
// remembered in the runtime module and not in the caller.
const InterfaceLayoutAsset& LoadLayout(Engine::Runtime& runtime, const std::string& name) {
    auto& fallback = runtime.GetModule<LayoutFallback>();
    // A layout that failed once is not read again (nor reported again) in this run.
    if (!fallback.failed.count(name)) {
        if (auto* asset = runtime.GetResources().Load<InterfaceLayoutAsset>(name)) return *asset;
        fallback.failed.insert(name);
        Engine::Log::Error("interface: the layout " + name + ".json is missing or malformed; using the built-in layout");
    }
    if (!fallback.builtIn) {
        fallback.builtIn = runtime.GetResources().CreateInstance<InterfaceLayoutAsset>(name + " (built in)");
        // Checked by the tests against the shipped file, so it always reads.
        fallback.builtIn->ReadJson(Engine::JsonText::Parse(InterfaceLayoutAsset::BuiltInText()));
    }
    return *fallback.builtIn;
}

template <class T>
T* Piece(const Built& built, const char* id) {
    // map::at throws on an unknown id, so an id asked for in BuildInterface must also stand in the
    // reader's required ids. Scene objects are returned as they are; for other types the element
    // itself must carry the component, because no children are searched.
    Engine::SceneObject* o = built.ids.at(id);
    if constexpr (std::is_same_v<T, Engine::SceneObject>) return o;
    else return o->GetComponent<T>();
}

InterfaceLayout::PurchaseButton PurchasePiece(const Built& built, const char* id) {
    InterfaceLayout::PurchaseButton b;
    b.root = built.ids.at(id);
    b.button = b.root->GetComponent<Engine::Button>();
    b.background = b.root->GetComponent<Engine::Image>();
    // The two texts are found by child name and not by id, so the layout must keep children called
    // "Level" and "Price" under each purchase button; the id checks do not cover them.
    b.level = TextAt(b.root->FindChild("Level"));
    b.price = TextAt(b.root->FindChild("Price"));
    return b;
}

}  // namespace

// Serves the reader, where null makes the file an error, and BuildBehaviours. The match is exact,
// and the pointer does not go stale between calls since the table is static and const.
const LayoutKind* FindLayoutKind(const std::string& name) {
    for (const LayoutKind& kind : Kinds())
        if (kind.name == name) return &kind;
    return nullptr;
}

InterfaceLayout BuildInterface(Engine::Runtime& runtime, const std::string& layoutName) {
    const InterfaceLayoutAsset& layout = LoadLayout(runtime, layoutName);
    InterfaceLayout ui;
    // The canvas object plays the part of the reader's root element "UI": layout elements become
    // its direct children, so ".." from a top-level element arrives here in both the check and the
    // build.
    ui.canvas = runtime.CreateObject("UI");
    auto* canvas = ui.canvas->AddComponent<Engine::Canvas>();
    canvas->SetReferenceResolution(layout.ReferenceResolution());
    canvas->SetMatchWidthOrHeight(layout.MatchWidthOrHeight());
    canvas->SetExpandToFit(layout.ExpandToFit());

    Built built;
    // All visuals are finished before the first behaviour, across top-level elements too, so a
    // component in one panel can refer to an element of a panel that comes later in the file.
    for (const LayoutElement& e : layout.Elements()) BuildVisuals(*ui.canvas->CreateChild(e.name), e, built);
    for (const LayoutElement& e : layout.Elements()) BuildBehaviours(e, built);

    using Engine::SceneObject;
    ui.labelContainer = Piece<SceneObject>(built, "LabelContainer");
    ui.earningTexts = Piece<SceneObject>(built, "EarningTexts");
    ui.startPanel = Piece<SceneObject>(built, "StartPanel");
    ui.playButton = Piece<Engine::Button>(built, "PlayButton");
    ui.tutorialPointer = Piece<SceneObject>(built, "TutorialPointer");
    ui.buttonsContainer = Piece<SceneObject>(built, "PurchaseButtons");
    ui.buyClimber = PurchasePiece(built, "BuyClimberButton");
    ui.merge = PurchasePiece(built, "MergeButton");
    ui.speed = PurchasePiece(built, "SpeedButton");
    ui.stamina = PurchasePiece(built, "StaminaButton");
    ui.gamePanel = Piece<SceneObject>(built, "GamePanel");
    ui.tapArea = Piece<SceneObject>(built, "TapArea");
    ui.tapsPerSecond = Piece<Engine::Text>(built, "TapsPerSecond");
    ui.speedGauge = Piece<Engine::Image>(built, "SpeedGauge");
    ui.levelNumber = Piece<Engine::Text>(built, "LevelNumber");
    ui.coinIcon = Piece<SceneObject>(built, "CoinIcon");
    ui.balance = Piece<Engine::Text>(built, "Balance");
    ui.gear = Piece<SceneObject>(built, "SettingsGear");
    ui.settingsPanel = Piece<SceneObject>(built, "SettingsPanel");
    ui.musicToggle = Piece<Engine::Toggle>(built, "MusicToggle");
    ui.soundToggle = Piece<Engine::Toggle>(built, "SoundToggle");
    ui.vibrationToggle = Piece<Engine::Toggle>(built, "VibrationToggle");
    ui.losePanel = Piece<SceneObject>(built, "LosePanel");
    ui.retryButton = Piece<Engine::Button>(built, "RetryButton");
    ui.winPanel = Piece<SceneObject>(built, "WinPanel");
    // The element with this id supplies two pieces, so it has to draw a text and list the
    // "EarnedMoneyView" component.
    ui.earnedMoney = Piece<Engine::Text>(built, "EarnedMoney");
    ui.earnedMoneyView = Piece<Game::EarnedMoneyView>(built, "EarnedMoney");
    ui.continueButton = Piece<Engine::Button>(built, "ContinueButton");
    ui.cloudsOverlay = Piece<SceneObject>(built, "CloudsOverlay");
    ui.debugPanel = Piece<SceneObject>(built, "DebugPanel");
    ui.tirednessFigures = Piece<Engine::Text>(built, "TirednessFigures");
    return ui;
}

void RegisterInterfaceContent(Engine::Runtime& runtime, const std::string& layoutName) {
    const InterfaceLayoutAsset& layout = LoadLayout(runtime, layoutName);
    auto& registry = runtime.GetModule<Engine::TemplateRegistry>();
    for (const auto& [name, element] : layout.Templates()) {
        // The template keeps its own copy: the asset may be unloaded while copies are made.
        auto shared = std::make_shared<const LayoutElement>(element);
        registry.Register(Engine::ObjectTemplate(name, [shared](Engine::SceneObject& root) {
            // Each copy gets its own bookkeeping, dropped when the copy is done: references
            // resolve from that copy's own objects, and ids given within a template are not kept
            // anywhere.
            Built built;
            BuildVisuals(root, *shared, built);
            BuildBehaviours(*shared, built);
        }));
    }
}

}  // namespace Content
