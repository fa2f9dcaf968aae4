#include "engine/platform/DesktopPlatform.h"

#include <SDL.h>

#include "engine/Input.h"
#include "engine/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Engine {
namespace {
// The window system, its message bus and the GL driver keep allocations for the life of the
// process and never free them; the driver is even unloaded before the leak check could name
// it. They are not ours to free, so the leak checker looks away while a window is open. Every
// path of ours that runs under a window also runs headless, where leaks are still caught.
void PauseLeakCheck(bool pause) {
#if defined(__SANITIZE_ADDRESS__)
    if (pause) __lsan_disable();
    else __lsan_enable();
#else
    (void)pause;
#endif
}
bool MapKey(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_ESCAPE: out = Key::Escape; return true;
        case SDLK_RETURN: out = Key::Enter; return true;
        case SDLK_BACKQUOTE: out = Key::Backquote; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_TAB: out = Key::Tab; return true;
        case SDLK_F1: out = Key::F1; return true;
        default: return false;
    }
}
}  // namespace

bool DesktopPlatform::Init(const std::string& title, int width, int height) {
    return Open(title, width, height, true);
}

bool DesktopPlatform::InitOffscreen(int width, int height) { return Open("Rope Team (offscreen)", width, height, false); }

bool DesktopPlatform::Open(const std::string& title, int width, int height, bool visible) {
    Shutdown();
    PauseLeakCheck(true);
    _leakCheckPaused = true;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("No display available (") + SDL_GetError() + "); run with --headless instead");
        return false;
    }
    _sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                                   (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    if (!_window) {
        Log::Error(std::string("Could not open the game window: ") + SDL_GetError());
        Shutdown();
        return false;
    }
    _gl = SDL_GL_CreateContext(_window);
    if (!_gl) {
        Log::Error(std::string("Could not create an OpenGL context: ") + SDL_GetError());
        Shutdown();
        return false;
    }
    if (visible) SDL_GL_SetSwapInterval(1);
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    return true;
}

void DesktopPlatform::ProcessEvent(const void* raw, Input& input, bool& running) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    const float sx = w > 0 ? static_cast<float>(_width) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(_height) / static_cast<float>(h) : 1.0f;
    // Screen positions have their origin bottom-left, in the view's pixels (a wide window shows
    // the view in its middle).
    const ViewRect view = View();
    bool inside = true;
    auto toScreen = [&](int x, int y) {
        return Screen::MapToView(view, {static_cast<float>(x) * sx, static_cast<float>(h - y) * sy}, &inside);
    };
    Key key;
    switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 p = toScreen(e.button.x, e.button.y);
                if (inside) input.PressPointer(p);  // the bars are not the game
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                input.MovePointer(toScreen(e.button.x, e.button.y));
                input.ReleasePointer();
            }
            break;
        case SDL_MOUSEMOTION: input.MovePointer(toScreen(e.motion.x, e.motion.y)); break;
        case SDL_KEYDOWN:
            if (MapKey(e.key.keysym.sym, key)) input.SetKeyHeld(key, true);
            break;
        case SDL_KEYUP:
            if (MapKey(e.key.keysym.sym, key)) input.SetKeyHeld(key, false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SDL_GL_GetDrawableSize(_window, &_width, &_height);
            break;
        default: break;
    }
}

bool DesktopPlatform::NewFrame(Input& input) {
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) ProcessEvent(&e, input, running);
    return running;
}

void DesktopPlatform::Present() {
    if (_window) SDL_GL_SwapWindow(_window);
}

bool DesktopPlatform::PresentIfDrawn(long long framesDrawn) {
    // After a swap the back buffer's content is undefined: swapping it again without a new
    // frame in it would show whatever it holds (often black).
    if (framesDrawn == _presentedFrames) return false;
    _presentedFrames = framesDrawn;
    Present();
    return true;
}

void DesktopPlatform::Shutdown() {
    if (_gl) SDL_GL_DeleteContext(_gl);
    if (_window) SDL_DestroyWindow(_window);
    _gl = nullptr;
    _window = nullptr;
    if (_sdlStarted) SDL_Quit();
    _sdlStarted = false;
    if (_leakCheckPaused) PauseLeakCheck(false);
    _leakCheckPaused = false;
}

double DesktopPlatform::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void DesktopPlatform::SleepSeconds(double seconds) const {
    if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

}  // namespace Engine
