/*
 * Registers a global gtest environment, at static initialisation, that moves into the project root
 * and calls start_headless before any test runs. It also gives tests fixture contents, shipped
 * level paths and a throwaway file. temporary_file keeps its folder so the destructor can remove
 * the folder and the file together.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "session.h"

namespace fs = std::filesystem;

namespace {
class headless_sdl : public ::testing::Environment {
  public:
    void SetUp() override {
        // The tool's commands read the game's pictures from the project's root.
        fs::current_path(ZESTREL_SOURCE_DIR);
        std::string error;
        ASSERT_TRUE(start_headless(error)) << error;
    }
};
const auto* environment = ::testing::AddGlobalTestEnvironment(new headless_sdl);
} // namespace

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZESTREL_LEVEL_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string shipped_level(int n) {
    char path[64];
    // %02d pads the number, so n 3 gives level03.lvl.
    std::snprintf(path, sizeof path, "%s/data/levels/level%02d.lvl", ZESTREL_SOURCE_DIR, n);
    return path;
}

temporary_file::temporary_file(const std::string& name, const std::string& text) {
    std::string pattern = (fs::temp_directory_path() / "zestrel-level-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the created folder; on failure
    // path() stays empty.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    folder = pattern;
    file = folder + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out << text;
}

temporary_file::~temporary_file() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
