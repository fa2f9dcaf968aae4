// The game folders stand in one order, and a folder includes only folders at or below its own:
// the model (level) at the bottom, the flow (level controller, tutorial, mountain, cheats) on
// top. This reads the sources, so an include that runs back up fails here, naming the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom first. A new game folder must be given its place here.
const std::vector<std::string> kOrder = {"level", "scenery", "climbers", "camera", "interface", "flow"};

int Rank(const std::string& folder) {
    for (size_t i = 0; i < kOrder.size(); ++i)
        if (kOrder[i] == folder) return static_cast<int>(i);
    return -1;
}

/// One line per include that breaks the order (or a folder outside it), under root/game.
std::vector<std::string> LayerViolations(const fs::path& root) {
    std::vector<std::string> found;
    const std::regex include(R"(^\s*#\s*include\s*["<]game/([A-Za-z0-9_]+)/)");
    const fs::path game = root / "game";
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string folder = fs::relative(entry.path(), game).begin()->string();
        const int rank = Rank(folder);
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (rank < 0) {
            found.push_back(name + ": folder '" + folder + "' has no place in the order");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1];
            const int targetRank = Rank(target);
            if (targetRank < 0 || targetRank > rank)
                found.push_back(name + ":" + std::to_string(number) + ": " + folder + " includes " + target);
        }
    }
    return found;
}

/// The repository root: the parent of the assets folder the tests are given.
fs::path SourceRoot() {
    const char* assets = std::getenv("ROPETEAM_ASSET_DIR");
    return assets ? fs::path(assets).parent_path() : fs::path();
}

std::string Join(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& l : lines) out << "  " << l << "\n";
    return out.str();
}

TEST(GameLayersTest, NoGameFolderIncludesAFolderAboveIt) {
    const fs::path root = SourceRoot();
    // Never passes without reading the sources.
    ASSERT_TRUE(!root.empty() && fs::is_directory(root / "game"))
        << "ROPETEAM_ASSET_DIR does not lead to the sources (got '" << root.string() << "')";
    const std::vector<std::string> violations = LayerViolations(root);
    EXPECT_TRUE(violations.empty()) << "includes that run back up:\n" << Join(violations);
}

TEST(GameLayersTest, AnIncludeUpwardsOrAnUnplacedFolderIsFound) {
    const fs::path root = fs::temp_directory_path() / ("game-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&root](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("game/level/Wallet.h", "#include \"engine/Event.h\"\n");
    write("game/climbers/Unit.cpp", "#include \"game/level/Wallet.h\"\n#include \"game/climbers/Unit.h\"\n");
    write("game/interface/View.cpp", "#include \"game/climbers/Unit.h\"\n");
    EXPECT_TRUE(LayerViolations(root).empty()) << Join(LayerViolations(root));

    write("game/climbers/Fall.cpp", "// feedback\n  #  include <game/interface/View.h>\n");
    write("game/extras/Thing.h", "\n");
    const std::vector<std::string> violations = LayerViolations(root);
    std::map<std::string, bool> seen;
    for (const std::string& v : violations) seen[v] = true;
    EXPECT_TRUE(seen["game/climbers/Fall.cpp:2: climbers includes interface"]) << Join(violations);
    EXPECT_TRUE(seen["game/extras/Thing.h: folder 'extras' has no place in the order"]) << Join(violations);
    EXPECT_EQ(violations.size(), 2u) << Join(violations);
    fs::remove_all(root);
}

}  // namespace
