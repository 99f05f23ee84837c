// pixelart <source-dir> <output-dir>: rebuilds every BMP the game ships.
// pixelart --icons <source-dir> <output-dir>: the desktop icons, as PNGs in
// hicolor folders (16x16/zestrel.png ...).
// pixelart --kind-tiles: the one-cell pictures of the tile kinds, a line each.
#include <filesystem>
#include <iostream>

#include "generate.h"

// Dispatches on the argument count and the first argument: two arguments select the kind-tile
// listing, four with --icons select icon output, and any other count than three is a usage error.
int main(int argc, char** argv) {
    // This mode reads no source directory and writes no files; each kind tile goes to standard
    // output on its own line.
    if (argc == 2 && std::string(argv[1]) == "--kind-tiles") {
        for (const std::string& tile : pixelart::kindTiles())
            std::cout << tile << "\n";
        return 0;
    }
    // Icon file names can carry a sub-folder, so each one's parent folder is created just before
    // the file is written.
    if (argc == 4 && std::string(argv[1]) == "--icons") {
        try {
            const auto icons = pixelart::generateIcons(pixelart::loadSources(argv[2]));
            for (const auto& [file, img] : icons) {
                const auto path = std::filesystem::path(argv[3]) / file;
                std::filesystem::create_directories(path.parent_path());
                pixelart::writeFileBytes(path.string(), pixelart::encodePng(img));
            }
            std::cout << "wrote " << icons.size() << " icons to " << argv[3] << "\n";
        } catch (const std::exception& e) {
            std::cerr << "pixelart: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: pixelart [--icons] <source-dir> <output-dir>\n"
                     "  e.g. build/tools/pixelart/pixelart tools/pixelart data/images\n";
        // Exit code 2 marks wrong usage, apart from 1 for a failed run.
        return 2;
    }
    try {
        // Default mode: every generated picture is written as a BMP straight into the output
        // folder, which is created once up front.
        const pixelart::Sources src = pixelart::loadSources(argv[1]);
        const auto pictures = pixelart::generateAll(src);
        std::filesystem::create_directories(argv[2]);
        for (const auto& [file, img] : pictures)
            pixelart::writeFileBytes((std::filesystem::path(argv[2]) / file).string(),
                                     pixelart::encodeBmp(img));
        std::cout << "wrote " << pictures.size() << " pictures to " << argv[2] << "\n";
    } catch (const std::exception& e) {
        std::cerr << "pixelart: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
