// Tunes are checked before the mixer gets them: its MP3 decoder corrupts the
// heap on a tune it has to resample, and a player may drop in any file.
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "levels.h"
#include "shell.h"
#include "music.h"
#include "utils.h"
#include "player.h"
#include "shell_play.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const int MIXER_RATE = 22050;
const std::string MUSIC = std::string(ZESTREL_SOURCE_DIR) + "/data/sound/music/";

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string fixture_tune(const std::string& name) {
    return file_bytes(std::string(ZESTREL_FIXTURES) + "/music/" + name);
}

std::string garbage(size_t size) {
    std::mt19937 random(20261212);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random());
    }
    return bytes;
}

bool audio_open() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
}

} // namespace

TEST(TuneCheck, OurOwnTunesFitTheMixerAndOnlyAtItsRate) {
    int tunes = 0;
    for (const auto& entry : fs::directory_iterator(MUSIC)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::string why;
        EXPECT_TRUE(tune_fits_mixer(entry.path().string(), MIXER_RATE, why)) << why;
        EXPECT_FALSE(tune_fits_mixer(entry.path().string(), 44100, why));
        EXPECT_EQ(why, "frames at 22050 Hz, not the mixer's 44100 Hz");
        ++tunes;
    }
    EXPECT_EQ(tunes, 6);
}

TEST(TuneCheck, RefusesEveryOtherFile) {
    Sandbox box;
    const std::string snoopin = file_bytes(MUSIC + "Snoopin.mp3");
    ASSERT_GT(snoopin.size(), 20000u);
    // An ID3v2 tag of 20 bytes, size in 7-bit bytes.
    const std::string id3v2 =
        std::string("ID3\x03\x00\x00\x00\x00\x00\x14", 10) + std::string(20, 'x');
    const std::string id3v1 = "TAG" + std::string(125, ' ');
    const struct {
        const char* what;
        std::string bytes; // written as tune.mp3
        bool fits;
        const char* why;
    } cases[] = {
        {"44.1 kHz", fixture_tune("snoopin-44k.mp3"), false,
         "frames at 44100 Hz, not the mixer's 22050 Hz"},
        {"8 kHz", fixture_tune("snoopin-8k.mp3"), false,
         "frames at 8000 Hz, not the mixer's 22050 Hz"},
        {"random bytes", garbage(50000), false, "no MPEG audio frame at byte "},
        {"a picture", file_bytes(std::string(ZESTREL_SOURCE_DIR) + "/data/images/wall.bmp"), false,
         "no MPEG audio frame at byte 0"},
        {"empty", "", false, "no MPEG audio frames"},
        {"only a tag", id3v2, false, "no MPEG audio frames"},
        {"ours behind an ID3v2 tag", id3v2 + snoopin, true, ""},
        {"ours with an ID3v1 tag", snoopin + id3v1, true, ""},
        {"ours cut short in a frame", snoopin.substr(0, 10001), true, ""},
        {"ours, then garbage", snoopin + garbage(3000), false, "no MPEG audio frame at byte "},
        {"ours, then 44.1 kHz frames", snoopin + fixture_tune("snoopin-44k.mp3"), false,
         "is of another MPEG kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.write("tune.mp3", c.bytes);
        std::string why;
        EXPECT_EQ(tune_fits_mixer("tune.mp3", MIXER_RATE, why), c.fits) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(tune_fits_mixer("nowhere.mp3", MIXER_RATE, why));
    EXPECT_EQ(why, "the file cannot be read");
    // Neither a folder nor a pipe is read: a pipe with no writer would hang.
    ASSERT_EQ(mkdir("folder.mp3", 0755), 0);
    ASSERT_EQ(mkfifo("pipe.mp3", 0644), 0);
    for (const char* odd : {"folder.mp3", "pipe.mp3"}) {
        EXPECT_FALSE(tune_fits_mixer(odd, MIXER_RATE, why)) << odd;
        EXPECT_EQ(why, "not a regular file") << odd;
    }
}

// The real mixer plays the first level's tune for a second and a half:
// a tune it cannot play is refused with the usual message, and play goes on.
TEST(TuneCheck, ATuneTheMixerCannotPlayIsRefusedAndPlayGoesOn) {
    if (!audio_open()) {
        GTEST_SKIP() << "no sound device opened: no tune is ever decoded";
    }
    const struct {
        const char* what;
        std::string bytes; // null-sized: our own tune stays
        bool plays;
    } cases[] = {
        {"our own", "", true},
        {"44.1 kHz", fixture_tune("snoopin-44k.mp3"), false},
        {"8 kHz", fixture_tune("snoopin-8k.mp3"), false},
        {"garbage", garbage(200000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        CaptureStdout out;
        if (!c.bytes.empty()) {
            box.replace("data/sound/music/Snoopin.mp3", &c.bytes);
        }
        box.write(level_path(1), first_level("Tuneful"));
        reset_screen(640, 480);
        shell_state shell;
        Level level(level_path(1), screen);
        ASSERT_TRUE(level.load());
        Player hero(16, 0);
        // Paced as in the game, so the mixer's thread decodes all along.
        shell.fps.start();
        const Uint32 began = SDL_GetTicks();
        while (SDL_GetTicks() - began < 1500) {
            ASSERT_EQ(run_frame(shell, level, hero), FRAME_NEXT);
        }
        EXPECT_EQ(Mix_PlayingMusic() != 0, c.plays);
        const std::string refused = "Music failed to load! SDL: data/sound/music/Snoopin.mp3: ";
        EXPECT_EQ(out.text().find(refused) != std::string::npos, !c.plays) << out.text();
        Mix_HaltMusic();
        Mix_FreeMusic(shell.music);
        shell.music = nullptr;
    }
    reset_screen(640, 480);
}
