// The tune notation: what it accepts, what it means, and how it complains.
#include <gtest/gtest.h>

#include <string>

#include "score.hpp"

namespace synth {
namespace {

const char* kHeader =
    "title Test\n"                             // 1
    "tempo 120\n"                              // 2
    "voice lead pulse duty=0.25\n"             // 3
    "voice kit drums\n";                       // 4

// One text the parser must reject: the body that breaks it, a piece of the message, and the line
// the message must name.
struct BadCase {
    const char* what;
    std::string body;      // appended after kHeader
    std::string expected;  // must appear in the message, after "bad.txt:LINE: "
    // This is a 1-based line in header plus body. Errors found only when a pattern closes name the
    // 'end' line: "unequal lanes" gives 8. Errors that span the song name the song line: "layers
    // differ in length" gives 11.
    int line;
};

class ParserRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParserRejects, NamingFileAndLine) {
    const BadCase& c = GetParam();
    try {
        parseScore(std::string(kHeader) + c.body, "bad.txt");
        // FAIL returns from the test body, so an accepted case records one failure and skips the
        // message checks.
        FAIL() << c.what << ": accepted";
    } catch (const ParseError& e) {
        const std::string msg = e.what();
        const std::string where = "bad.txt:" + std::to_string(c.line) + ": ";
        // rfind with position 0 matches only at the start, so the file and line must open the
        // message, not just appear somewhere in it.
        EXPECT_EQ(msg.rfind(where, 0), 0u) << c.what << ": " << msg;
        EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parser, ParserRejects,
    ::testing::Values(
        BadCase{"note letter", "pattern p\nlead: c4 h4\nend\nsong p\n", "bad note 'h4'", 6},
        BadCase{"octave too high", "pattern p\nlead: c9\nend\nsong p\n", "bad note 'c9'", 6},
        BadCase{"missing octave", "pattern p\nlead: c#\nend\nsong p\n", "bad note 'c#'", 6},
        BadCase{"junk after note", "pattern p\nlead: c4x\nend\nsong p\n", "bad note 'c4x'", 6},
        BadCase{"unknown voice", "pattern p\nlaed: c4\nend\nsong p\n", "unknown voice 'laed'", 6},
        BadCase{"bad drum", "pattern p\nkit: kx\nend\nsong p\n", "bad drum hit 'kx'", 6},
        BadCase{"note on drums", "pattern p\nkit: c4\nend\nsong p\n", "bad drum hit 'c4'", 6},
        BadCase{"hold on drums", "pattern p\nkit: k -\nend\nsong p\n", "cannot hold", 6},
        BadCase{"unequal lanes", "pattern p\nlead: c4 d4\nkit: k\nend\nsong p\n", "'kit' has 1 steps but 'lead' has 2", 8},
        BadCase{"no end", "pattern p\nlead: c4\n", "pattern 'p' has no 'end'", 5},
        BadCase{"stray end", "end\n", "'end' without a pattern", 5},
        BadCase{"empty pattern", "pattern p\nend\nsong p\n", "pattern 'p' is empty", 6},
        BadCase{"unknown pattern", "pattern p\nlead: c4\nend\nsong p q\n", "unknown pattern 'q'", 8},
        BadCase{"no song", "pattern p\nlead: c4\nend\n", "no 'song' line", 7},
        BadCase{"layers differ in length", "pattern p\nlead: c4\nend\npattern q\nkit: k k\nend\nsong p&q\n",
                "they must be the same length", 11},
        BadCase{"layers share a voice", "pattern p\nlead: c4\nend\npattern q\nlead: d4\nend\nsong p&q\n",
                "plays voice 'lead' in both", 11},
        BadCase{"bad repeat", "pattern p\nlead: c4\nend\nsong p*x\n", "needs a number, not 'x'", 8},
        BadCase{"unknown wave", "voice pad organ\n", "unknown wave 'organ'", 5},
        BadCase{"unknown setting", "voice pad sine wobble=3\n", "unknown voice setting 'wobble'", 5},
        BadCase{"setting out of range", "voice pad pulse duty=1.5\n", "duty 1.5 is outside", 5},
        BadCase{"setting not key=value", "voice pad sine loud\n", "should look like key=value", 5},
        BadCase{"voice twice", "voice lead sine\n", "voice 'lead' is defined twice", 5},
        BadCase{"tempo not a number", "tempo fast\n", "tempo needs a number, not 'fast'", 5},
        BadCase{"tempo out of range", "tempo 1000\n", "tempo 1000 is outside", 5},
        BadCase{"loop value", "loop maybe\n", "loop is 'yes' or 'no'", 5},
        BadCase{"unknown command", "tempi 100\n", "unknown command 'tempi'", 5},
        BadCase{"command inside pattern", "pattern p\ntempo 90\nend\n", "expected 'VOICE: steps' or 'end'", 6}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so "note letter"
        // becomes "note_letter". The cast keeps isalnum away from negative char values.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// Opening the file can fail too, and that failure must come out as a ParseError that names the
// path.
TEST(Parser, FailsWhenTheFileIsMissing) {
    try {
        loadScore("/nonexistent/tune.txt");
        FAIL() << "loaded a missing file";
    } catch (const ParseError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/tune.txt"), std::string::npos);
    }
}

// The expected parse of a single lead step: its MIDI number and velocity.
struct NoteCase {
    const char* token;
    int midi;
    double velocity;
};

// c4 is 60, so octave n starts at 12*(n+1) and a4 is 60+9 = 69. A sharp or flat moves one semitone
// and may cross octaves: cb4 is 59. Letters ignore case. '!' gives velocity 1.3 and an apostrophe
// gives 0.55. a0 (21) and g8 (115) are the accepted ends; c9 is rejected above.
TEST(Parser, NoteNamesAndAccents) {
    const NoteCase cases[] = {
        {"c4", 60, 1.0},  {"a4", 69, 1.0}, {"C4", 60, 1.0},  {"c#4", 61, 1.0}, {"db4", 61, 1.0},
        {"b3", 59, 1.0},  {"bb3", 58, 1.0}, {"cb4", 59, 1.0}, {"e#2", 41, 1.0}, {"a0", 21, 1.0},
        {"g8", 115, 1.0}, {"e5!", 76, 1.3}, {"e5'", 76, 0.55},
    };
    for (const NoteCase& c : cases) {
        // Each token is the only step of a one-lane pattern, so it always lands at
        // patterns[0].lanes[0].steps[0].
        const Score s = parseScore(std::string(kHeader) + "pattern p\nlead: " + c.token + "\nend\nsong p\n", "t");
        const Step& step = s.patterns[0].lanes[0].steps[0];
        EXPECT_EQ(step.kind, Step::Note) << c.token;
        EXPECT_EQ(step.midi, c.midi) << c.token;
        EXPECT_DOUBLE_EQ(step.velocity, c.velocity) << c.token;
    }
}

// '-' holds, '.' rests, '|' adds no step, and '#' ends the line. Lead gets c#4 - . e4 from its
// first line and d4 from the second, which makes 5 steps. The kit's five are kh, ., s', ko! and a
// rest.
TEST(Parser, StepsRestsHoldsBarsAndComments) {
    const Score s = parseScore(std::string(kHeader) +
                                   "# a whole-line comment\n"
                                   "pattern p   # a trailing one\n"
                                   "lead: c#4 - . | e4 # ignored f4 g4\n"
                                   "lead: d4\n"  // a second line carries on the lane
                                   "kit: kh . s' | ko!   .\n"
                                   "end\n"
                                   "song p\n",
                               "t");
    ASSERT_EQ(s.patterns.size(), 1u);
    const Pattern& p = s.patterns[0];
    EXPECT_EQ(p.length, 5u);
    const std::vector<Step>& lead = p.lanes[0].steps;
    ASSERT_EQ(lead.size(), 5u);
    EXPECT_EQ(lead[0].midi, 61);
    EXPECT_EQ(lead[1].kind, Step::Hold);
    EXPECT_EQ(lead[2].kind, Step::Rest);
    EXPECT_EQ(lead[3].midi, 64);
    EXPECT_EQ(lead[4].midi, 62);
    const std::vector<Step>& kit = p.lanes[1].steps;
    // Each letter in a drum token sets one bit, indexed by Drum. "kh" is kick plus closed hat, and
    // "ko!" is kick plus open hat with the 1.3 accent.
    EXPECT_EQ(kit[0].drums, (1u << int(Drum::Kick)) | (1u << int(Drum::HatClosed)));
    EXPECT_EQ(kit[2].drums, 1u << int(Drum::Snare));
    EXPECT_DOUBLE_EQ(kit[2].velocity, 0.55);
    EXPECT_EQ(kit[3].drums, (1u << int(Drum::Kick)) | (1u << int(Drum::HatOpen)));
    EXPECT_DOUBLE_EQ(kit[3].velocity, 1.3);
}

// "a*2 | a+12" adds three entries. "a-3&b*2" adds two more, because the repeat copies the whole
// layered group. That makes 5 entries of 2 steps, so totalSteps is 10.
TEST(Parser, SongRepeatsTransposesAndLayers) {
    const Score s = parseScore(std::string(kHeader) +
                                   "pattern a\nlead: c4 d4\nend\n"
                                   "pattern b\nkit: k k\nend\n"
                                   "song a*2 | a+12\n"
                                   "song a-3&b*2\n",
                               "t");
    ASSERT_EQ(s.song.size(), 5u);
    EXPECT_EQ(s.song[0].parts.size(), 1u);
    EXPECT_EQ(s.song[1].parts[0].transpose, 0);
    EXPECT_EQ(s.song[2].parts[0].transpose, 12);
    for (size_t i : {3u, 4u}) {
        ASSERT_EQ(s.song[i].parts.size(), 2u);
        EXPECT_EQ(s.song[i].parts[0].transpose, -3);
        // Pattern indexes follow definition order, so b is 1.
        EXPECT_EQ(s.song[i].parts[1].pattern, 1u);
    }
    EXPECT_EQ(s.totalSteps(), 10u);
}

// Spaces inside the title survive, while the trailing comment and surrounding blanks are dropped.
// attack and release are given in milliseconds and stored in seconds: 10 becomes 0.010.
TEST(Parser, HeaderSettings) {
    const Score s = parseScore("title  Techno Lullaby  # the name has a space\n"
                               "tempo 90\nsteps 3\nswing 0.2\nloop no\n"
                               "voice v saw vol=0.3 attack=10 release=250 octave=-1 echo=3\n"
                               "pattern p\nv: c4\nend\nsong p\n",
                               "t");
    EXPECT_EQ(s.title, "Techno Lullaby");
    EXPECT_DOUBLE_EQ(s.tempo, 90);
    EXPECT_EQ(s.stepsPerBeat, 3);
    EXPECT_DOUBLE_EQ(s.swing, 0.2);
    EXPECT_FALSE(s.loop);
    const VoiceDef& v = s.voices[0];
    EXPECT_EQ(v.wave, Wave::Saw);
    EXPECT_DOUBLE_EQ(v.volume, 0.3);
    EXPECT_DOUBLE_EQ(v.env.attack, 0.010);
    EXPECT_DOUBLE_EQ(v.env.release, 0.250);
    EXPECT_EQ(v.octave, -1);
    EXPECT_DOUBLE_EQ(v.echoSteps, 3);
}

// Here loop is off, so the tempo is not nudged. 150 bpm times 4 steps is 10 steps a second, and
// 2205 samples a step implies 22050 samples a second. The song is 8 steps times 3, which makes 24
// steps.
TEST(Parser, StepTimingFollowsTempoAndSwing) {
    Score s = parseScore(
        "title t\ntempo 150\nsteps 4\nloop no\nvoice v sine\npattern p\nv: c4 . . . . . . .\nend\nsong p*3\n", "t");
    // 150 bpm, 4 steps a beat: 2205 samples a step exactly.
    EXPECT_DOUBLE_EQ(s.stepSamples(), 2205.0);
    EXPECT_EQ(s.stepStart(5), 5u * 2205u);
    EXPECT_EQ(s.loopLength(), 24u * 2205u);
    // stepStart reads swing on each call, so changing the field retimes the score without parsing
    // again.
    s.swing = 0.5;
    EXPECT_EQ(s.stepStart(4), 4u * 2205u);          // on-steps stay put
    // Half of 2205 is 1102.5, which comes out as 1103.
    EXPECT_EQ(s.stepStart(5), 5u * 2205u + 1103u);  // off-steps lag half a step
}

// A looped song lasts the odd number of MP3 frames nearest to what its tempo
// says, every step stretched or squeezed alike.
TEST(Parser, LoopsFillAnOddNumberOfFrames) {
    // With 245 frames for 141120 samples, kFrameSamples is 576. Worked through: p*3 is 24*2205 =
    // 52920 samples, or 91.875 frames, and the nearest odd count is 91. 400 bpm at 16 steps is
    // about 206.7 samples, a fraction of one frame, which still rounds to 1.
    struct Case {
        const char* tempo;
        const char* steps;
        const char* song;
        size_t frames;
    };
    const Case cases[] = {
        {"150", "4", "p*8", 245},   // 2205 samples a step, 141120 in all: 245 frames already
        {"150", "4", "p*16", 491},  // 490 frames, but an even number: one more
        {"150", "4", "p*3", 91},    // 91.875 frames: squeezed
        {"150", "4", "p", 31},      // 30.625 frames: stretched
        {"400", "16", "q", 1},      // one 207-sample step: still a frame, never nothing
    };
    for (const Case& c : cases) {
        const Score s = parseScore(std::string("title t\ntempo ") + c.tempo + "\nsteps " + c.steps +
                                       "\nswing 0.5\nvoice v sine\npattern p\nv: c4 . . . . . . .\nend\n"
                                       "pattern q\nv: c4\nend\nsong " + c.song + "\n",
                                   "t");
        const std::string what = std::string(c.tempo) + " bpm, " + c.song;
        EXPECT_EQ(s.loopLength(), c.frames * kFrameSamples) << what;
        // The step length becomes fractional so that whole steps fill the frames exactly, with
        // nothing padded at the end.
        EXPECT_NEAR(s.stepSamples() * double(s.totalSteps()), double(c.frames * kFrameSamples), 1e-6) << what;
        // With swing 0.5 only even indices sit on the grid. An even total makes index totalSteps
        // an on-step, which must equal the loop length.
        if (s.totalSteps() % 2 == 0) {
            EXPECT_EQ(s.stepStart(s.totalSteps()), s.loopLength()) << what << ": the next pass starts on the loop point";
        }
    }
}

}  // namespace
}  // namespace synth
