// Level music: the tunes, their check before the mixer gets them, the calls' table.
#include "music.h"

#include "constants.h"
#include "files.h"
#include "platform.h"
#include "sound.h"
#include "utils.h"

namespace {

void free_music(Mix_Music* music) {
    Mix_FreeMusic(music);
}

// A tune that does not fit the opened mixer is refused before the mixer sees
// it; with no device open nothing is ever decoded, so nothing is checked.
Mix_Music* load_checked_tune(const char* file) {
    int rate = 0;
    std::string why;
    if (mixer_output_rate(rate) && !tune_fits_mixer(file, rate, why)) {
        SDL_SetError("%s: %s", file, why.c_str());
        return nullptr;
    }
    return Mix_LoadMUS(file);
}

const music_calls sdl_mixer_music = {
    Mix_VolumeMusic, Mix_PlayingMusic, Mix_FadeOutMusic, load_checked_tune, Mix_FadingMusic,
    Mix_FadeInMusic, Mix_PlayMusic,    free_music,       Mix_HaltMusic,
};

// With a sound device given up at the start the mixer is never called.
int no_volume(int) {
    return 0;
}
int no_fade(int) {
    return 0;
}
int nothing_playing() {
    return 0;
}
Mix_Music* no_tune(const char*) {
    SDL_SetError("the sound device did not answer");
    return nullptr;
}
Mix_Fading not_fading() {
    return MIX_NO_FADING;
}
int no_fade_in(Mix_Music*, int, int) {
    return -1;
}
int no_play(Mix_Music*, int) {
    return -1;
}
void no_release(Mix_Music*) {}

const music_calls no_music = {
    no_volume,  nothing_playing, no_fade,    no_tune,         not_fading,
    no_fade_in, no_play,         no_release, nothing_playing,
};

// Far larger than any tune of ours; a bigger file is not read at all.
const long MAX_TUNE_BYTES = 64L << 20;

// One MPEG audio frame header, as far as the check needs it.
struct mpeg_frame {
    int version; // 1, 2, or 25 for 2.5
    int layer;   // 1 to 3
    int rate;    // samples a second
    long length; // bytes, header included
};

// Reads the four header bytes at p; false where they are no frame header
// (reserved or free values included, since no length follows from them).
bool read_mpeg_frame(const unsigned char* p, mpeg_frame& frame) {
    static const int rates[3][3] = {
        {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    // Kilobits a second by bit-rate index 1 to 14: MPEG-1 layers I to III,
    // then MPEG-2 and 2.5 layer I, then their layers II and III.
    static const int kbits[5][14] = {
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        return false;
    }
    const int version_bits = (p[1] >> 3) & 3;
    const int layer_bits = (p[1] >> 1) & 3;
    const int bitrate_index = p[2] >> 4;
    const int rate_index = (p[2] >> 2) & 3;
    if (version_bits == 1 || layer_bits == 0 || bitrate_index == 0 || bitrate_index == 15 ||
        rate_index == 3 || (p[3] & 3) == 2) {
        return false;
    }
    frame.version = version_bits == 3 ? 1 : version_bits == 2 ? 2 : 25;
    frame.layer = 4 - layer_bits;
    const int row = frame.version == 1 ? 0 : frame.version == 2 ? 1 : 2;
    frame.rate = rates[row][rate_index];
    const int table = frame.version == 1 ? frame.layer - 1 : frame.layer == 1 ? 3 : 4;
    const long bits = kbits[table][bitrate_index - 1] * 1000L;
    const int padding = (p[2] >> 1) & 1;
    if (frame.layer == 1) {
        frame.length = (12 * bits / frame.rate + padding) * 4;
    } else if (frame.layer == 3 && frame.version != 1) {
        frame.length = 72 * bits / frame.rate + padding;
    } else {
        frame.length = 144 * bits / frame.rate + padding;
    }
    return true;
}

const music_calls* current_music = &sdl_mixer_music;

} // namespace

bool tune_fits_mixer(const std::string& file, int rate, std::string& why) {
    // Read by the file's size: reserving the bound itself cost every level
    // change 64 MiB.
    std::string bytes;
    if (read_regular_file(file, MAX_TUNE_BYTES, bytes, why) != READ_OK) {
        if (why.empty()) {
            why = "the file cannot be read";
        }
        return false;
    }
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const long size = static_cast<long>(bytes.size());
    long at = 0;
    // An ID3v2 tag first: ten bytes of header, its size in 7-bit bytes, a footer.
    if (size >= 10 && bytes.compare(0, 3, "ID3") == 0) {
        const long tag = (long(data[6] & 0x7F) << 21) | (long(data[7] & 0x7F) << 14) |
                         (long(data[8] & 0x7F) << 7) | long(data[9] & 0x7F);
        at = 10 + tag + ((data[5] & 0x10) != 0 ? 10 : 0);
    }
    // Every frame, not just the first few: the decoder would take a frame at
    // another rate further on just the same.
    mpeg_frame first = {};
    long frames = 0;
    while (at + 4 <= size) {
        // An ID3v1 tag may close the file.
        if (size - at == 128 && bytes.compare(static_cast<size_t>(at), 3, "TAG") == 0) {
            break;
        }
        mpeg_frame frame;
        if (!read_mpeg_frame(data + at, frame)) {
            why = "no MPEG audio frame at byte " + std::to_string(at);
            return false;
        }
        if (frames == 0) {
            first = frame;
        } else if (frame.version != first.version || frame.layer != first.layer) {
            why = "the frame at byte " + std::to_string(at) + " is of another MPEG kind";
            return false;
        }
        if (frame.rate != rate) {
            why = "frames at " + std::to_string(frame.rate) + " Hz, not the mixer's " +
                  std::to_string(rate) + " Hz";
            return false;
        }
        ++frames;
        // A last frame cut short ends the stream.
        at += frame.length;
    }
    if (frames == 0) {
        why = "no MPEG audio frames";
        return false;
    }
    return true;
}

void set_music_calls(const music_calls* calls) {
    current_music = calls ? calls : &sdl_mixer_music;
}

const music_calls& mixer_music() {
    if (current_music == &sdl_mixer_music && sound_abandoned()) {
        return no_music;
    }
    return *current_music;
}

std::string level_music(int number) {
    static const char* const tunes[5] = {
        "sound/music/Snoopin.mp3",  "sound/music/Techno Lullaby.mp3", "sound/music/Gigabit.mp3",
        "sound/music/Movin Up.mp3", "sound/music/Lunar Ruin.mp3",
    };
    if (number < 1 || number > FINAL_LEVEL) {
        return "";
    }
    return data_file(tunes[(number - 1) % 5]);
}
