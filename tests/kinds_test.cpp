// The table of tile kinds against what it names: each picture is in the
// data at its size and drawn by a map of the picture tool, and no two kinds
// share a drawing character or a name. A kind added without its row does not
// compile (constants.h); one added without its art fails here.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "constants.h"

namespace fs = std::filesystem;

TEST(KindTable, EveryKindHasItsArtAndAPlaceOfItsOwn) {
    const std::string root = ZESTREL_SOURCE_DIR;
    std::set<char> drawings;
    std::set<std::string> names;
    for (const kind_info& k : KINDS) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(drawings.insert(k.drawing).second) << "drawn as '" << k.drawing << "' twice";
        EXPECT_GT(k.drawing, ' ');
        EXPECT_LT(k.drawing, 127);
        EXPECT_TRUE(names.insert(k.name).second);
        if (k.sprite != nullptr) {
            EXPECT_TRUE(fs::exists(root + "/tools/pixelart/sprites/" + k.sprite + ".txt"))
                << "no map draws " << k.sprite;
        }
        if (k.picture == nullptr) {
            continue;
        }
        ASSERT_NE(k.sprite, nullptr) << "a picture nobody draws";
        EXPECT_EQ(std::string(k.picture), std::string("images/") + k.sprite + ".bmp");
        SDL_Surface* picture = SDL_LoadBMP((root + "/data/" + k.picture).c_str());
        ASSERT_NE(picture, nullptr) << k.picture << " is not in the data";
        EXPECT_EQ(picture->w, k.picture_w);
        EXPECT_EQ(picture->h, k.picture_h);
        SDL_FreeSurface(picture);
    }
}
