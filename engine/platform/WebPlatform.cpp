/*
 * Runs the game inside a browser page: it owns the WebGL context, sizes the canvas and collects
 * input. Init creates the context, publishes this object in g_platform and only then registers the
 * browser callbacks, which find it through that pointer. Touches, mouse and keys are queued as
 * they arrive and reach Input in NewFrame, so the game sees input change at one point per frame.
 * Visibility, leaving and audio resumption act at once, because the page may get no further frame.
 * Shutdown undoes Init and may be called repeatedly.
 */
#include "engine/platform/WebPlatform.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "engine/Input.h"
#include "engine/Log.h"

namespace {
Engine::WebPlatform* g_platform = nullptr;  // the one the browser's callbacks reach

// Compares the browser's code string, which names the physical key and not the character, so the
// keyboard layout does not matter. The output is left untouched when nothing matches.
bool MapKey(const char* code, Engine::Key& out) {
    using Engine::Key;
    struct Entry {
        const char* code;
        Key key;
    };
    static const Entry kKeys[] = {{"Space", Key::Space},       {"Escape", Key::Escape},   {"Enter", Key::Enter},
                                  {"Backquote", Key::Backquote}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
                                  {"ArrowUp", Key::Up},         {"ArrowDown", Key::Down},  {"Tab", Key::Tab},
                                  {"F1", Key::F1}};
    for (const Entry& e : kKeys)
        if (std::strcmp(code, e.code) == 0) {
            out = e.key;
            return true;
        }
    return false;
}
}  // namespace

// The page's own pieces, in JavaScript. AL is emscripten's OpenAL over Web Audio: each of its
// contexts holds one AudioContext.
EM_JS(void, ropeteam_audio_set_paused, (int paused), {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (!c || !c.audioCtx) continue;
        // A context is suspended rather than closed, so its sounds can carry on from where they
        // stopped.
        if (paused) c.audioCtx.suspend();
        else if (c.audioCtx.state !== 'running') c.audioCtx.resume();
    }
});
EM_JS(int, ropeteam_can_vibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });
// The pointer is a byte address into the program's memory, while HEAP32 counts 4-byte ints; the
// shift by 2 converts one to the other, so address 4096 is index 1024.
EM_JS(int, ropeteam_vibrate, (const int* data, int count), {
    if (typeof navigator.vibrate !== 'function') return 0;
    var pattern = [];
    for (var i = 0; i < count; i++) pattern.push(HEAP32[(data >> 2) + i]);
    try {
        navigator.vibrate(pattern.length === 1 ? pattern[0] : pattern);
    } catch (e) {
    }
    return 1;
});
EM_JS(int, ropeteam_open_url, (const char* url), {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
});
EM_JS(void, ropeteam_show_fatal, (const char* text), {
    if (typeof window.ropeteamShowMessage === 'function') window.ropeteamShowMessage(UTF8ToString(text));
});
EM_JS(void, ropeteam_listen_pagehide, (), {
    window.addEventListener('pagehide', function() { _ropeteam_web_leave(); });
});

// Exported under a plain C name because the pagehide script calls it. That listener is added by
// the page script itself, so the listener removal in Shutdown does not cover it; the null test
// handles a page left after shutdown.
extern "C" EMSCRIPTEN_KEEPALIVE void ropeteam_web_leave() {
    if (g_platform) g_platform->Leave();
}

namespace Engine {
namespace {
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!g_platform) return EM_FALSE;
    WebPointerQueue& q = g_platform->Pointer();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists fingers that merely rest on the glass too; without this test, lifting
        // one finger would end the press of the others.
        if (!t.isChanged) continue;
        bool inside = true;
        const glm::vec2 at = g_platform->ToScreen(t.targetX, t.targetY, &inside);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                if (inside) q.FingerDown(t.identifier, at);  // the bars are not the game
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: q.FingerMove(t.identifier, at); break;
            // Both touch end and touch cancel land here, so a finger the system takes over is
            // released as well.
            default: q.FingerUp(t.identifier); break;
        }
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND) g_platform->Gesture();
    // Taken: the page neither scrolls, zooms, selects nor sends the mouse events that follow.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!g_platform) return EM_FALSE;
    WebPointerQueue& q = g_platform->Pointer();
    bool inside = true;
    // Mouse up does not use this position: it is registered on the document, so its target
    // coordinates are not measured from the canvas.
    const glm::vec2 at = g_platform->ToScreen(e->targetX, e->targetY, &inside);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_FALSE;
            if (inside) q.FingerDown(WebPointerQueue::kMouse, at);
            // A press on the bars is no game input, yet it still counts as a user gesture for
            // starting audio.
            g_platform->Gesture();
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0) return EM_FALSE;
            q.FingerUp(WebPointerQueue::kMouse);
            return EM_TRUE;
        default: q.MouseMove(at); return EM_FALSE;
    }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (!g_platform) return EM_FALSE;
    Key key;
    // Unmapped keys are handed back to the browser, which keeps its own shortcuts working; mapped
    // ones are taken, so Space or the arrows do not scroll the page.
    if (!MapKey(e->code, key)) return EM_FALSE;
    g_platform->SetKey(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) g_platform->Gesture();
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (g_platform) g_platform->SetHidden(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void*) {
    Log::Error("The browser took the WebGL context away; reload the page to play on");
    return EM_TRUE;
}
}  // namespace

bool WebPlatform::Init(const std::string& canvas) {
    // A second Init first drops the earlier context and listeners, so events are not delivered
    // twice to the callbacks below.
    Shutdown();
    _canvas = canvas;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;  // the page behind never shows through the game
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // as the desktop's window
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(_canvas.c_str(), &attrs);
    // Emscripten reports failure as zero or a negative code. g_platform is not yet set here, so a
    // failed Init leaves no callbacks behind.
    if (context <= 0) {
        static const char* kMessage = "This browser cannot run the game: it needs WebGL 2";
        Log::Error(kMessage);
        ropeteam_show_fatal(kMessage);
        return false;
    }
    _context = static_cast<long>(context);
    emscripten_webgl_make_context_current(context);
    g_platform = this;
    const char* target = _canvas.c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(target, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(target, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(target, nullptr, EM_FALSE, OnMouse);
    // On the document, so a button released outside the canvas still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnMouse);
    // Listens on the window because a canvas receives key events only while it has focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(target, nullptr, EM_FALSE,
                                             reinterpret_cast<em_webgl_context_callback>(OnContextLost));
    ropeteam_listen_pagehide();
    EmscriptenVisibilityChangeEvent visibility;
    // The callback reports changes only, so a page opened in a background tab has to be asked for
    // its state once.
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) _hidden = visibility.hidden != 0;
    FitCanvas();
    return true;
}

void WebPlatform::FitCanvas() {
    double w = 0.0, h = 0.0;
    // A canvas that is not laid out yet, or is hidden, measures 0. Keeping the last size avoids a
    // collapsed drawing buffer and a division by zero in ToScreen.
    if (emscripten_get_element_css_size(_canvas.c_str(), &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1.0 || h < 1.0)
        return;
    // Device pixels, so text and edges are as sharp as the phone's screen.
    const double ratio = emscripten_get_device_pixel_ratio();
    // A 360 x 640 canvas at a pixel ratio of 2.625 gets a 945 x 1680 buffer.
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    _cssWidth = w;
    _cssHeight = h;
    // Setting a canvas's size clears it even when the size is the same, so it is done only on a
    // real change.
    if (pw != _width || ph != _height) {
        emscripten_set_canvas_element_size(_canvas.c_str(), pw, ph);
        _width = pw;
        _height = ph;
    }
}

glm::vec2 WebPlatform::ToScreen(double cssX, double cssY, bool* inside) const {
    // Screen positions have their origin bottom-left, in the view's pixels.
    const double sx = static_cast<double>(_width) / _cssWidth, sy = static_cast<double>(_height) / _cssHeight;
    return Screen::MapToView(View(), {static_cast<float>(cssX * sx), static_cast<float>((_cssHeight - cssY) * sy)},
                             inside);
}

void WebPlatform::SetKey(const char* code, bool held) {
    Key key;
    // Queued in order of arrival, so a press and release between two frames are both applied, in
    // that order.
    if (MapKey(code, key)) _keys.push_back({static_cast<int>(key), held});
}

bool WebPlatform::NewFrame(Input& input) {
    FitCanvas();
    _pointer.Feed(input);
    for (const PendingKey& k : _keys) input.SetKeyHeld(static_cast<Key>(k.key), k.held);
    _keys.clear();
    // Always true: a browser page has no close event to poll, and its end is reported through
    // Leave.
    return true;
}

void WebPlatform::SetHidden(bool hidden) {
    // Lets the release, the audio change and the callback happen once per real change.
    if (hidden == _hidden) return;
    _hidden = hidden;
    // A finger on the glass when the phone locks never reports its end.
    if (hidden) _pointer.ReleaseAll();
    SetAudioPaused(hidden);
    if (onVisibility) onVisibility(hidden);
}

void WebPlatform::Leave() {
    if (onLeave) onLeave();
}

// Browsers keep audio suspended until the user acts, and may allow a resume only during the input
// event. The callbacks therefore call this directly instead of waiting for NewFrame. A hidden page
// stays silent.
void WebPlatform::Gesture() {
    if (!_hidden) SetAudioPaused(false);
}

void WebPlatform::Shutdown() {
    // The removal takes away every listener set through the HTML5 API, so only the object that
    // currently receives the events may do it. It comes before the context is destroyed, and
    // zeroing the handle keeps a repeated call from destroying it twice.
    if (g_platform == this) {
        emscripten_html5_remove_all_event_listeners();
        g_platform = nullptr;
    }
    if (_context > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
    _context = 0;
}

double WebPlatform::Now() const { return emscripten_get_now() / 1000.0; }

void WebPlatform::SetAudioPaused(bool paused) { ropeteam_audio_set_paused(paused ? 1 : 0); }

bool WebPlatform::OpenUrl(const std::string& url) { return ropeteam_open_url(url.c_str()) != 0; }

bool WebPlatform::CanVibrate() { return ropeteam_can_vibrate() != 0; }

bool WebPlatform::Vibrate(const std::vector<int>& pattern) {
    // The script reads the ints straight from the vector's storage during the call, so nothing has
    // to outlive it.
    return !pattern.empty() && ropeteam_vibrate(pattern.data(), static_cast<int>(pattern.size())) != 0;
}

}  // namespace Engine
#endif  // __EMSCRIPTEN__
