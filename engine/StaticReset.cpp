/*
 * Keeps the program-wide list of registered resets and saves, and brackets a runtime's life with
 * it. Constructors append to the list, Enter captures values and then resets, and Leave takes the
 * resulting scope and restores from it. The scope matches entries by index, so the list may only
 * grow in between.
 */
#include "engine/StaticReset.h"

namespace Engine {
namespace {
struct Entry {
    std::function<void()> reset;
    std::function<std::function<void()>()> save;  // empty for the function form
};
std::vector<Entry>& Entries() {
    // Built on first use, so registrations from namespace-scope objects work whatever order the
    // source files are initialised in.
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

StaticReset::StaticReset(std::function<void()> reset) { Entries().push_back(Entry{std::move(reset), {}}); }

StaticReset::StaticReset(std::function<void()> reset, std::function<std::function<void()>()> save) {
    Entries().push_back(Entry{std::move(reset), std::move(save)});
}

StaticReset::Scope StaticReset::Enter() {
    Scope scope;
    auto& entries = Entries();
    scope._restores.reserve(entries.size());
    // Every save runs before the first reset, so a reset that touches another registered static
    // cannot spoil its saved value.
    for (auto& e : entries) {
        scope._saved.push_back(static_cast<bool>(e.save));
        scope._restores.push_back(e.save ? e.save() : std::function<void()>{});
    }
    for (auto& e : entries) e.reset();
    return scope;
}

void StaticReset::Leave(Scope scope, bool last) {
    auto& entries = Entries();
    // Newest first, undoing registration order. With 3 entries at Enter and 5 now, indexes 4 and 3
    // lie outside the scope and are reset only when `last` is true.
    for (size_t i = entries.size(); i-- > 0;) {
        if (i < scope._saved.size() && scope._saved[i]) scope._restores[i]();
        else if (last) entries[i].reset();  // registered later, or cannot be put back
    }
}

void StaticReset::RunAll() {
    for (auto& e : Entries()) e.reset();
}

}  // namespace Engine
