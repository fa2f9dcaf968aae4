#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/WebPointerQueue.h"
#include "engine/render/Screen.h"

namespace Engine {

class Input;

/// The web back end (phones' browsers): a WebGL 2 context on the page's canvas, touch, mouse and
/// keys fed into the runtime's input, the canvas kept at the screen's size in device pixels, and
/// the page's visibility. It talks to the browser through emscripten's html5.h directly rather
/// than through a web build of SDL2: that adds no library to download, and it gives what SDL
/// folds away (every touch with its own identifier, visibility, preventing the page's own
/// scrolling and zooming per event). Same small surface as DesktopPlatform: Init, NewFrame,
/// Present, pause/resume (the visibility hooks) and Shutdown. Built only for the web.
class WebPlatform {
public:
    WebPlatform() = default;
    ~WebPlatform() { Shutdown(); }
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    /// Makes the WebGL 2 context on the canvas (a CSS selector) and listens to its input. False,
    /// with the page's "needs WebGL 2" message and a log line, when the browser has none.
    bool Init(const std::string& canvas = "#canvas");
    /// Fits the canvas to its place on the page and feeds one frame step's input. Call once
    /// before each step. Always true: a page is closed by the browser, not by the game.
    bool NewFrame(Input& input);
    /// Nothing to do: the browser shows what was drawn when the frame callback returns.
    void Present() {}
    void Shutdown();

    /// Drawable size in device pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Where the game's portrait view sits on the canvas (Screen::PortraitView of the drawable
    /// size), as on the desktop: a wide or landscape page shows it in the middle.
    ViewRect View() const { return Screen::PortraitView(_width, _height); }
    /// Seconds from the page's monotonic clock.
    double Now() const;
    /// True while the page is hidden (tab switched, phone locked).
    bool Hidden() const { return _hidden; }

    /// Called when the page is hidden (true) or shown again (false); pause and resume here.
    std::function<void(bool hidden)> onVisibility;
    /// Called when the page is being left (pagehide): the last chance to write the save.
    std::function<void()> onLeave;

    /// Pauses (true) or resumes the page's Web Audio; also resumes it after the first touch,
    /// since browsers keep audio silent until a user gesture.
    static void SetAudioPaused(bool paused);
    /// Hands a web address to the browser (a new tab); the application's way to open one.
    static bool OpenUrl(const std::string& url);
    /// One vibration, navigator.vibrate's pattern; false when the browser has none.
    static bool Vibrate(const std::vector<int>& pattern);
    static bool CanVibrate();

    // Browser callbacks (html5.h); public only so that the C callbacks can reach them.
    WebPointerQueue& Pointer() { return _pointer; }
    /// A page position (CSS pixels from the canvas's top-left) in the view's pixels, origin
    /// bottom-left; inside is false over the bars beside a portrait view in a wide page.
    glm::vec2 ToScreen(double cssX, double cssY, bool* inside = nullptr) const;
    void SetKey(const char* code, bool held);
    void SetHidden(bool hidden);
    void Leave();
    void Gesture();

private:
    void FitCanvas();

    std::string _canvas;
    long _context = 0;
    int _width = 0, _height = 0;
    double _cssWidth = 1.0, _cssHeight = 1.0;
    bool _hidden = false;
    WebPointerQueue _pointer;
    // Keys as the browser reported them, latched into the input with the pointer.
    struct PendingKey {
        int key;
        bool held;
    };
    std::vector<PendingKey> _keys;
};

}  // namespace Engine
