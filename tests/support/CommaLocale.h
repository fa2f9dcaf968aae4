#pragma once
#include <string>

/// Switches the process's C locale to one that writes "3,2" (German), for tests of texts that
/// must not follow it. When no such locale is installed it builds one with localedef into a
/// temporary folder and points LOCPATH at it. Empty on success, else why it could not (the test
/// then says so loudly). Restores the "C" locale when destroyed.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    const std::string& Failure() const { return _failure; }

private:
    std::string _failure;
    std::string _folder;
};
