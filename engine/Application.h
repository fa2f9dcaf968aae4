#pragma once
#include <functional>
#include <string>

namespace Engine {

/// The application as a whole: quitting and handing web addresses to the device.
class Application {
public:
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    /// Opens an http or https address with the device's handler (desktop: xdg-open, started
    /// without a shell). Anything else is refused with a warning. Returns whether it was handed on.
    bool OpenURL(const std::string& url);
    /// True for a well-formed http(s) address without spaces or control characters.
    static bool IsOpenableUrl(const std::string& url);

    /// Replaces how addresses are opened (tests, headless runs).
    void SetUrlOpener(std::function<bool(const std::string&)> opener) { _opener = std::move(opener); }

private:
    bool _quitRequested = false;
    std::function<bool(const std::string&)> _opener;
};

}  // namespace Engine
