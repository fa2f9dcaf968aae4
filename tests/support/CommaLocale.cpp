/*
 * Finds a C locale that prints a decimal comma, first among the installed ones, then by building a
 * German one in a per-process folder. The constructor tries the names again after setting LOCPATH,
 * and the destructor undoes whatever was done.
 */
#include "CommaLocale.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
// 3.25 lies exactly between two one-digit results, so either rounding is accepted.
bool WritesComma() {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 3.25);
    return std::strcmp(text, "3,2") == 0 || std::strcmp(text, "3,3") == 0;
}

// A locale counts only if it really prints the comma; otherwise "C" is put back.
bool TrySet() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_ALL, name) && WritesComma()) return true;
    std::setlocale(LC_ALL, "C");
    return false;
}
}  // namespace

CommaLocale::CommaLocale() {
    if (TrySet()) return;
    // glibc looks for <LOCPATH>/de_DE.utf8 when asked for "de_DE.UTF-8".
    _folder = (std::filesystem::temp_directory_path() / ("ropeteam_locale_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(_folder);
    const std::string command = "localedef -i de_DE -f UTF-8 '" + _folder + "/de_DE.utf8' >/dev/null 2>&1";
    const int built = std::system(command.c_str());
    setenv("LOCPATH", _folder.c_str(), 1);
    if (TrySet()) return;
    _failure = "no decimal-comma locale is installed and localedef could not build one (exit status " +
               std::to_string(built) + "; it needs the 'locales' package's /usr/share/i18n)";
}

CommaLocale::~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    // An empty folder name means that LOCPATH was never touched.
    if (_folder.empty()) return;
    unsetenv("LOCPATH");
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_folder, ec);
}
