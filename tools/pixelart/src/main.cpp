// pixelart <source-dir> <output-dir>: rebuilds every BMP the game ships.
#include <filesystem>
#include <iostream>

#include "generate.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pixelart <source-dir> <output-dir>\n"
                     "  e.g. build/tools/pixelart/pixelart tools/pixelart data/images\n";
        return 2;
    }
    try {
        const pixelart::Sources src = pixelart::loadSources(argv[1]);
        const auto pictures = pixelart::generateAll(src);
        std::filesystem::create_directories(argv[2]);
        for (const auto& [file, img] : pictures)
            pixelart::writeFileBytes((std::filesystem::path(argv[2]) / file).string(), pixelart::encodeBmp(img));
        std::cout << "wrote " << pictures.size() << " pictures to " << argv[2] << "\n";
    } catch (const std::exception& e) {
        std::cerr << "pixelart: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
