#include "engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <csignal>

#include "engine/Log.h"

extern char** environ;

namespace Engine {
namespace {
bool SpawnXdgOpen(const std::string& url) {
    // We never wait for the child; let the kernel reap it.
    std::signal(SIGCHLD, SIG_IGN);
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::Warning("Could not start xdg-open to open " + url);
        return false;
    }
    return true;
}

// Schemes are case-insensitive ("HTTPS://" is https); the rest of the address is left as given.
bool StartsWithScheme(const std::string& url, const char* scheme) {
    size_t i = 0;
    for (; scheme[i]; ++i)
        if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}
}  // namespace

bool Application::IsOpenableUrl(const std::string& url) {
    const bool http = StartsWithScheme(url, "http://"), https = StartsWithScheme(url, "https://");
    if (!http && !https) return false;
    if (url.size() <= (https ? 8u : 7u)) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Refusing to open '" + url + "': only http and https addresses are opened");
        return false;
    }
    return _opener ? _opener(url) : SpawnXdgOpen(url);
}

}  // namespace Engine
