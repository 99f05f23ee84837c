// synth: renders the game's sound effects and music. See ../README.md.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "catalog.hpp"
#include "score.hpp"
#include "wav.hpp"

#ifndef SYNTH_DIR
// Used when the build defines no SYNTH_DIR: the current directory is then the tools directory for
// effects and the manifest, unless --dir overrides it.
#define SYNTH_DIR "."
#endif

namespace {

// Prints the command forms to stderr and returns 2, which main returns as the exit status for any
// unknown command or wrong argument count.
int usage() {
    std::cerr << "usage:\n"
                 "  synth [--dir TOOLS_SYNTH_DIR] effects OUTDIR     all effects as OUTDIR/NAME.wav\n"
                 "  synth [--dir ...] effect NAME OUT.wav            one effect\n"
                 "  synth tune TUNE.txt OUT.wav                      a tune's audio, one pass\n"
                 "  synth title TUNE.txt                             a tune's title (its MP3 name)\n"
                 "  synth loops TUNE.txt                             yes for a looped tune, no for a one-shot\n"
                 "  synth mp3-input TUNE.txt OUT.wav                 what the encoder gets for a tune\n"
                 "  synth mp3-cut TUNE.txt ENCODED.mp3 OUT.mp3       the encoded frames that make the tune's MP3\n"
                 "  synth [--dir ...] manifest                       checksums of every tune's audio\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace synth;
    std::string dir = SYNTH_DIR;
    int i = 1;
    // --dir is recognised only as the very first argument; argc > 2 ensures its value argv[2]
    // exists.
    if (argc > 2 && std::string(argv[1]) == "--dir") {
        dir = argv[2];
        i = 3;
    }
    if (i >= argc) {
        return usage();
    }
    const std::string cmd = argv[i];
    // rest counts the arguments after the command word, and each branch demands an exact count, so
    // extra or missing arguments fall through to usage.
    const int rest = argc - i - 1;
    try {
        if (cmd == "effects" && rest == 1) {
            // Each effect name becomes OUTDIR/NAME.wav; the path is joined with '/' and nothing
            // here creates OUTDIR.
            for (const std::string& name : effectNames()) {
                writeFile(std::string(argv[i + 1]) + "/" + name + ".wav", encodeWav(renderEffect(name, dir), kRate));
            }
        } else if (cmd == "effect" && rest == 2) {
            writeFile(argv[i + 2], encodeWav(renderEffect(argv[i + 1], dir), kRate));
        } else if (cmd == "tune" && rest == 2) {
            writeFile(argv[i + 2], encodeWav(renderTune(loadScore(argv[i + 1])), kRate));
        } else if (cmd == "title" && rest == 1) {
            std::cout << loadScore(argv[i + 1]).title << "\n";
        } else if (cmd == "loops" && rest == 1) {
            std::cout << (loadScore(argv[i + 1]).loop ? "yes" : "no") << "\n";
        } else if (cmd == "mp3-input" && rest == 2) {
            writeFile(argv[i + 2], encodeWav(encoderInput(loadScore(argv[i + 1])), kRate));
        } else if (cmd == "mp3-cut" && rest == 3) {
            writeFile(argv[i + 3], tuneMp3(loadScore(argv[i + 1]), readFile(argv[i + 2])));
        } else if (cmd == "manifest" && rest == 0) {
            std::cout << tuneManifest(dir);
        } else {
            return usage();
        }
    } catch (const std::exception& e) {
        std::cerr << "synth: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
