// The level's background kept as a picture draws exactly what drawing it
// afresh every frame draws: over whole replays, through keys and doors
// taken, invisible walls shown and hidden, the crab flipped and a new level,
// every frame's screen is the same to the pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "levels_replay.h"

namespace {

uint64_t screen_hash() {
    SDL_LockSurface(screen);
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < screen->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < screen->w * screen->format->BytesPerPixel; ++x) {
            hash = (hash ^ row[x]) * 1099511628211ull;
        }
    }
    SDL_UnlockSurface(screen);
    return hash;
}

// Every frame's picture of a level's replay, the background kept or not.
std::vector<uint64_t> frames_of_replay(int number, bool keep_background) {
    use_background_picture(keep_background);
    std::vector<uint64_t> pictures;
    {
        replay::LevelRun run(number);
        const demo route = replay::read_replay(number);
        demo_cursor cursor(route);
        run.shell.playback = &cursor;
        while (run_frame(run.shell, *run.level, *run.player) == FRAME_NEXT) {
            pictures.push_back(screen_hash());
        }
    }
    use_background_picture(true);
    return pictures;
}

// The levels whose play changes what the background shows.
bool changes_background(int number) {
    Sandbox box;
    replay::install_shipped_levels(box);
    CaptureStdout quiet;
    Level level(replay::shipped_level_file(number), screen);
    level.load();
    for (int kind : {KEY, DOOR, MILK, SHADES, CRAB}) {
        if (!level.data_complete()[kind].empty()) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(LevelBackground, KeptAsAPictureItDrawsWhatIsDrawnAfresh) {
    int levels = 0;
    for (int number = 1; number <= replay::shipped_levels(); ++number) {
        if (!changes_background(number)) {
            continue;
        }
        ++levels;
        SCOPED_TRACE("level " + std::to_string(number));
        const std::vector<uint64_t> fresh = frames_of_replay(number, false);
        const std::vector<uint64_t> kept = frames_of_replay(number, true);
        ASSERT_EQ(kept.size(), fresh.size());
        ASSERT_FALSE(kept.empty());
        for (size_t f = 0; f < fresh.size(); ++f) {
            ASSERT_EQ(kept[f], fresh[f]) << "frame " << f + 1;
        }
    }
    EXPECT_GE(levels, 3) << "too few levels take keys, wear shades or flip the crab";
}
