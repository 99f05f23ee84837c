/*
 * Parses the plain-text tune format into a Score and renders a Score to audio. Parser::run reads
 * line by line: header commands set title, tempo, steps per beat, swing and looping, voice lines
 * define instruments, pattern...end blocks hold one lane of steps per voice, and song lines
 * sequence patterns with repeats, transposition and layering. collectEvents flattens the song into
 * per-voice note and drum events timed in samples, renderMelodic and addDrum turn them into
 * per-voice signals, mixScore filters, echoes and sums those, and renderScore folds or trims and
 * levels the mix. All step timing comes from Score::stepSamples and Score::stepStart.
 */
#include "score.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace synth {

namespace {

// Splits on any run of whitespace, so no word is ever empty and a blank line gives an empty
// vector.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// '#' opens a comment only at the start of a word, so c#4 stays a note.
std::string stripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // In "c#4 # note" the first '#' follows a letter and is kept; the second follows a space
        // and cuts the line there.
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::string lower(std::string s) {
    for (char& c : s) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// One pass over the text builds score_; later lines may name only voices and patterns defined
// above them, since lookups search what has been parsed so far.
class Parser {
public:
    Parser(const std::string& text, const std::string& file) : text_(text), file_(file) {}

    Score run() {
        std::istringstream in(text_);
        std::string raw;
        // Points into score_.patterns while a block is open; inside a block only lane lines and
        // 'end' are accepted, so no pattern is appended and the pointer stays valid.
        Pattern* open = nullptr;
        int openLine = 0;
        while (std::getline(in, raw)) {
            // Counts every physical line, blank and comment lines included, so error messages give
            // the file's own line numbers.
            ++line_;
            const std::vector<std::string> w = splitWords(stripComment(raw));
            if (w.empty()) {
                continue;
            }
            const std::string key = lower(w[0]);
            if (open) {
                if (key == "end") {
                    finishPattern(*open);
                    open = nullptr;
                } else if (w[0].back() == ':' || (w.size() > 1 && w[1] == ":")) {
                    parseLane(*open, w);
                } else {
                    fail("expected 'VOICE: steps' or 'end' inside pattern '" + open->name + "', got '" + w[0] + "'");
                }
                continue;
            }
            if (key == "title") {
                // The title is recut from the raw line after the command word rather than taken
                // from the split words, so its inner spacing survives.
                const size_t at = raw.find(w[0]) + w[0].size();
                std::string t = stripComment(raw.substr(at));
                t.erase(0, t.find_first_not_of(" \t"));
                // Also drops a trailing carriage return; for an all-blank rest, find_last_not_of
                // gives npos, npos + 1 wraps to 0 and the whole string is erased, which the empty
                // check then catches.
                t.erase(t.find_last_not_of(" \t\r") + 1);
                if (t.empty()) {
                    fail("title needs a name");
                }
                score_.title = t;
            } else if (key == "tempo") {
                // Tempo must lie in 20..400, steps per beat in 1..16 (truncated, so 4.7 becomes
                // 4), and swing in 0..0.5 of a step.
                score_.tempo = number(w, 1, 20, 400);
            } else if (key == "steps") {
                score_.stepsPerBeat = int(number(w, 1, 1, 16));
            } else if (key == "swing") {
                score_.swing = number(w, 1, 0, 0.5);
            } else if (key == "loop") {
                args(w, 2);
                const std::string v = lower(w[1]);
                if (v != "yes" && v != "no") {
                    fail("loop is 'yes' or 'no', not '" + w[1] + "'");
                }
                score_.loop = v == "yes";
            } else if (key == "voice") {
                parseVoice(w);
            } else if (key == "pattern") {
                args(w, 2);
                // Pattern names must be unique; the new pattern starts with length 0 until its
                // 'end' line sets it.
                if (findPattern(w[1]) >= 0) {
                    fail("pattern '" + w[1] + "' is defined twice");
                }
                score_.patterns.push_back(Pattern{w[1], {}, 0});
                open = &score_.patterns.back();
                openLine = line_;
            } else if (key == "song") {
                parseSong(w);
            } else if (key == "end") {
                fail("'end' without a pattern");
            } else {
                fail("unknown command '" + w[0] + "'");
            }
        }
        // An unclosed block is reported at the line that opened it rather than at the end of the
        // file.
        if (open) {
            line_ = openLine;
            fail("pattern '" + open->name + "' has no 'end'");
        }
        // Both a song line and a title are required; these checks run only once the whole text has
        // been read.
        if (score_.song.empty()) {
            fail("no 'song' line: nothing to play");
        }
        if (score_.title.empty()) {
            fail("no 'title' line");
        }
        return score_;
    }

private:
    // Every error becomes a ParseError of the form "file:line: message", using the line currently
    // being read.
    [[noreturn]] void fail(const std::string& what) const {
        throw ParseError(file_ + ":" + std::to_string(line_) + ": " + what);
    }

    // n counts the command word too, so args(w, 2) means exactly one value.
    void args(const std::vector<std::string>& w, size_t n) const {
        if (w.size() != n) {
            fail("'" + w[0] + "' takes " + std::to_string(n - 1) + " value(s)");
        }
    }

    double parseNumber(const std::string& s, const std::string& what, double lo, double hi) const {
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // The whole word must be a finite number: strtod stopping early, as on "12x", leaves *end
        // on a character.
        if (s.empty() || *end != '\0' || !std::isfinite(v)) {
            fail(what + " needs a number, not '" + s + "'");
        }
        if (v < lo || v > hi) {
            std::ostringstream m;
            m << what << " " << s << " is outside " << lo << ".." << hi;
            fail(m.str());
        }
        return v;
    }

    // Requires exactly i + 1 words and names the command word in any error.
    double number(const std::vector<std::string>& w, size_t i, double lo, double hi) const {
        args(w, i + 1);
        return parseNumber(w[i], w[0], lo, hi);
    }

    int findVoice(const std::string& name) const {
        for (size_t i = 0; i < score_.voices.size(); ++i) {
            if (score_.voices[i].name == name) {
                return int(i);
            }
        }
        return -1;
    }

    int findPattern(const std::string& name) const {
        for (size_t i = 0; i < score_.patterns.size(); ++i) {
            if (score_.patterns[i].name == name) {
                return int(i);
            }
        }
        return -1;
    }

    // Form: voice NAME WAVE key=value...; settings not given keep the VoiceDef defaults. 'drums'
    // sets only the drums flag and leaves wave at its default.
    void parseVoice(const std::vector<std::string>& w) {
        if (w.size() < 3) {
            fail("voice needs a name and a wave: voice NAME pulse|square|triangle|saw|sine|noise|drums");
        }
        if (findVoice(w[1]) >= 0) {
            fail("voice '" + w[1] + "' is defined twice");
        }
        VoiceDef v;
        v.name = w[1];
        const std::string wave = lower(w[2]);
        if (wave == "pulse" || wave == "square") {
            v.wave = Wave::Pulse;
        } else if (wave == "triangle") {
            v.wave = Wave::Triangle;
        } else if (wave == "saw") {
            v.wave = Wave::Saw;
        } else if (wave == "sine") {
            v.wave = Wave::Sine;
        } else if (wave == "noise") {
            v.wave = Wave::Noise;
        } else if (wave == "drums") {
            v.drums = true;
        } else {
            fail("unknown wave '" + w[2] + "' (pulse, square, triangle, saw, sine, noise, drums)");
        }
        for (size_t i = 3; i < w.size(); ++i) {
            const size_t eq = w[i].find('=');
            if (eq == std::string::npos) {
                fail("voice setting '" + w[i] + "' should look like key=value");
            }
            const std::string key = lower(w[i].substr(0, eq));
            const std::string val = w[i].substr(eq + 1);
            // Keys are matched case-insensitively, values are not; settings given in milliseconds
            // are divided by 1000, so attack=20 becomes 0.02 s, and octave is truncated toward
            // zero.
            auto num = [&](double lo, double hi) { return parseNumber(val, key, lo, hi); };
            if (key == "duty") v.duty = num(0.02, 0.98);
            else if (key == "vol") v.volume = num(0, 4);
            else if (key == "attack") v.env.attack = num(0, 10000) / 1000.0;
            else if (key == "decay") v.env.decay = num(0, 10000) / 1000.0;
            else if (key == "sustain") v.env.sustain = num(0, 1);
            else if (key == "release") v.env.release = num(0, 10000) / 1000.0;
            else if (key == "vib") v.vibDepth = num(0, 12);
            else if (key == "vibrate") v.vibRate = num(0, 30);
            else if (key == "vibdelay") v.vibDelay = num(0, 5000) / 1000.0;
            else if (key == "echo") v.echoSteps = num(0, 64);
            else if (key == "echofb") v.echoFeedback = num(0, 0.9);
            else if (key == "echomix") v.echoMix = num(0, 1);
            else if (key == "detune") v.detune = num(-100, 100);
            else if (key == "octave") v.octave = int(num(-4, 4));
            else if (key == "lowpass") v.lowpassHz = num(20, 11000);
            else if (key == "highpass") v.highpassHz = num(20, 11000);
            else if (key == "glide") v.glide = num(0, 2000) / 1000.0;
            else if (key == "pwm") v.pwmDepth = num(0, 0.45);
            else if (key == "pwmrate") v.pwmRate = num(0, 20);
            else fail("unknown voice setting '" + key + "'");
        }
        score_.voices.push_back(v);
    }

    Step parseNoteStep(const std::string& tok) const {
        Step s;
        std::string t = tok;
        // A trailing '!' sets velocity 1.3 and a trailing apostrophe 0.55; otherwise the Step
        // default stays.
        if (!t.empty() && (t.back() == '!' || t.back() == '\'')) {
            s.velocity = t.back() == '!' ? 1.3 : 0.55;
            t.pop_back();
        }
        static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
        if (t.size() < 2) {
            fail("bad note '" + tok + "' (write e.g. c4, f#3, bb2, '.' rest, '-' hold)");
        }
        const char letter = char(std::tolower(static_cast<unsigned char>(t[0])));
        if (letter < 'a' || letter > 'g') {
            fail("bad note '" + tok + "' (write e.g. c4, f#3, bb2, '.' rest, '-' hold)");
        }
        int semis = base[letter - 'a'];
        size_t i = 1;
        if (t[i] == '#') {
            ++semis;
            ++i;
        } else if (t[i] == 'b' && i + 1 < t.size()) {
            --semis;
            ++i;
        }
        if (i + 1 != t.size() || t[i] < '0' || t[i] > '8') {
            fail("bad note '" + tok + "' (write e.g. c4, f#3, bb2, '.' rest, '-' hold)");
        }
        s.kind = Step::Note;
        // MIDI number is (octave + 1) * 12 + semitone: c4 gives 60, a4 gives 69, f#3 gives 4 * 12
        // + 6 = 54, and bb2 gives 3 * 12 + 10 = 46.
        s.midi = (t[i] - '0' + 1) * 12 + semis;
        return s;
    }

    // Each letter sets one drum bit, so "kh" plays kick and closed hat together and a repeated
    // letter changes nothing; a token left empty after removing '!', such as "!" alone, sets no
    // bit and fails.
    Step parseDrumStep(const std::string& tok) const {
        Step s;
        s.kind = Step::Hits;
        std::string t = tok;
        if (!t.empty() && (t.back() == '!' || t.back() == '\'')) {
            s.velocity = t.back() == '!' ? 1.3 : 0.55;
            t.pop_back();
        }
        for (char c : t) {
            int bit = -1;
            switch (c) {
                case 'k': bit = int(Drum::Kick); break;
                case 's': bit = int(Drum::Snare); break;
                case 'h': bit = int(Drum::HatClosed); break;
                case 'o': bit = int(Drum::HatOpen); break;
                case 'c': bit = int(Drum::Clap); break;
                case 't': bit = int(Drum::Tom); break;
                default: break;
            }
            if (bit < 0) {
                fail("bad drum hit '" + tok + "' (letters k s h o c t, e.g. kh)");
            }
            s.drums |= 1u << bit;
        }
        if (s.drums == 0) {
            fail("bad drum hit '" + tok + "'");
        }
        return s;
    }

    // Lines for the same voice in one pattern append to a single lane, so a long lane may span
    // several lines; '|' bar marks are skipped.
    void parseLane(Pattern& p, const std::vector<std::string>& w) {
        std::string name = w[0];
        size_t first = 1;
        if (name.back() == ':') {
            name.pop_back();
        } else {
            first = 2;  // "name :"
        }
        const int v = findVoice(name);
        if (v < 0) {
            fail("unknown voice '" + name + "' in pattern '" + p.name + "'");
        }
        Lane* lane = nullptr;
        for (Lane& l : p.lanes) {
            if (l.voice == size_t(v)) {
                lane = &l;
            }
        }
        if (!lane) {
            p.lanes.push_back(Lane{size_t(v), {}});
            lane = &p.lanes.back();
        }
        const bool drums = score_.voices[size_t(v)].drums;
        for (size_t i = first; i < w.size(); ++i) {
            const std::string& tok = w[i];
            if (tok == "|") {
                continue;
            }
            if (tok == ".") {
                lane->steps.push_back(Step{});
            } else if (tok == "-") {
                // Drum voices reject holds, so a drum lane only ever contains rests and hit steps.
                if (drums) {
                    fail("drum voice '" + name + "' cannot hold ('-'); use '.'");
                }
                Step s;
                s.kind = Step::Hold;
                lane->steps.push_back(s);
            } else {
                lane->steps.push_back(drums ? parseDrumStep(tok) : parseNoteStep(tok));
            }
        }
    }

    // The first lane sets the pattern length and every other lane must match it; a block whose
    // lanes hold no steps, as with a bare "bass:" line, still fails as empty.
    void finishPattern(Pattern& p) const {
        if (p.lanes.empty()) {
            fail("pattern '" + p.name + "' is empty");
        }
        p.length = p.lanes.front().steps.size();
        for (const Lane& l : p.lanes) {
            if (l.steps.size() != p.length) {
                fail("in pattern '" + p.name + "' voice '" + score_.voices[l.voice].name + "' has " +
                     std::to_string(l.steps.size()) + " steps but '" + score_.voices[p.lanes.front().voice].name +
                     "' has " + std::to_string(p.length));
            }
        }
        if (p.length == 0) {
            fail("pattern '" + p.name + "' is empty");
        }
    }

    // NAME, NAME*3 (three times), NAME+5 (five semitones up), A&B (together), A&B-2*4 ...
    void parseSong(const std::vector<std::string>& w) {
        for (size_t i = 1; i < w.size(); ++i) {
            const std::string& tok = w[i];
            if (tok == "|") {
                continue;
            }
            std::string body = tok;
            int times = 1;
            const size_t star = tok.find('*');
            if (star != std::string::npos) {
                body = tok.substr(0, star);
                // A repeat count must be a whole number from 1 to 64; the entry is built once and
                // appended that many times.
                const double n = parseNumber(tok.substr(star + 1), "repeat count in '" + tok + "'", 1, 64);
                if (n != std::floor(n)) {
                    fail("repeat count in '" + tok + "' must be a whole number");
                }
                times = int(n);
            }
            SongEntry entry;
            size_t from = 0;
            // Using <= lets the last piece after the final '&' be parsed too; a trailing '&'
            // yields an empty part, which fails as an unknown pattern.
            while (from <= body.size()) {
                size_t amp = body.find('&', from);
                if (amp == std::string::npos) {
                    amp = body.size();
                }
                entry.parts.push_back(parseSongPart(body.substr(from, amp - from), tok, entry));
                from = amp + 1;
            }
            for (int k = 0; k < times; ++k) {
                score_.song.push_back(entry);
            }
        }
    }

    SongPart parseSongPart(const std::string& part, const std::string& tok, SongEntry& entry) const {
        // The pattern name ends at the first '+' or '-', and the number after it, 0 to 36, is the
        // transposition in semitones up or down.
        const size_t sign = part.find_first_of("+-");
        const std::string name = part.substr(0, sign);
        const int p = findPattern(name);
        if (p < 0) {
            fail("unknown pattern '" + name + "' in song");
        }
        SongPart sp{size_t(p), 0};
        if (sign != std::string::npos) {
            const double n = parseNumber(part.substr(sign + 1), "transposition in '" + tok + "'", 0, 36);
            if (n != std::floor(n)) {
                fail("transposition in '" + tok + "' must be a whole number");
            }
            sp.transpose = part[sign] == '+' ? int(n) : -int(n);
        }
        const Pattern& pat = score_.patterns[size_t(p)];
        // Layered parts must have the same length and may not share a voice, since collectEvents
        // plays one lane per voice in each entry.
        for (const SongPart& other : entry.parts) {
            const Pattern& o = score_.patterns[other.pattern];
            if (o.length != pat.length) {
                fail("'" + tok + "' plays '" + o.name + "' (" + std::to_string(o.length) + " steps) with '" + pat.name +
                     "' (" + std::to_string(pat.length) + " steps): they must be the same length");
            }
            for (const Lane& a : o.lanes) {
                for (const Lane& b : pat.lanes) {
                    if (a.voice == b.voice) {
                        fail("'" + tok + "' plays voice '" + score_.voices[a.voice].name + "' in both '" + o.name +
                             "' and '" + pat.name + "'");
                    }
                }
            }
        }
        // Every part has the same length by the check above, so the entry's length is that of any
        // part.
        entry.length = pat.length;
        return sp;
    }

    // Held by reference: the text must outlive the Parser, which parseScore constructs and runs in
    // one expression.
    const std::string& text_;
    std::string file_;
    int line_ = 0;
    Score score_;
};

// start and gate are in samples; midi may be fractional after detune; drums is the hit bit mask
// and stays 0 for melodic events.
struct Event {
    size_t start = 0;
    size_t gate = 0;
    double midi = 0;
    double velocity = 1;
    unsigned drums = 0;
};

constexpr double kPi = 3.14159265358979323846;
// How far the limiter may pull a tune's peaks down to reach its loudness.
constexpr double kMaxSquashDb = 5.0;

// Walks the song entries in order with one global step counter. Each voice has at most one open
// note, closed with its gate set by the next note, a rest, a step where no part plays that voice,
// or the end of the song; holds just extend it. Drum hits keep gate 0 and open nothing.
std::vector<std::vector<Event>> collectEvents(const Score& sc) {
    const size_t nv = sc.voices.size();
    std::vector<std::vector<Event>> events(nv);
    std::vector<int> open(nv, -1);  // index of the sounding note per voice
    size_t step = 0;
    auto close = [&](size_t v, size_t atStep) {
        if (open[v] >= 0) {
            Event& e = events[v][size_t(open[v])];
            // The gate ends at the closing step's start, so swing also shifts where notes stop.
            e.gate = sc.stepStart(atStep) - e.start;
            open[v] = -1;
        }
    };
    for (const SongEntry& entry : sc.song) {
        // Rebuilt per entry: each voice maps to its lane and transposition, and voices in no part
        // stay null and are silenced for the whole entry.
        std::vector<const Lane*> laneOf(nv, nullptr);
        std::vector<int> transpose(nv, 0);
        for (const SongPart& part : entry.parts) {
            for (const Lane& l : sc.patterns[part.pattern].lanes) {
                laneOf[l.voice] = &l;
                transpose[l.voice] = part.transpose;
            }
        }
        for (size_t i = 0; i < entry.length; ++i, ++step) {
            for (size_t v = 0; v < nv; ++v) {
                if (!laneOf[v]) {
                    close(v, step);
                    continue;
                }
                const Step& s = laneOf[v]->steps[i];
                const VoiceDef& vd = sc.voices[v];
                switch (s.kind) {
                    case Step::Rest:
                        close(v, step);
                        break;
                    case Step::Hold:
                        break;
                    case Step::Note:
                        close(v, step);
                        open[v] = int(events[v].size());
                        // Pitch adds transposition, whole octaves and detune in cents: c4 (60) in
                        // a part at +5 on a voice with octave=-1 and detune=10 gives 60 + 5 - 12 +
                        // 0.1 = 53.1.
                        events[v].push_back(Event{sc.stepStart(step), 0,
                                                  s.midi + transpose[v] + 12.0 * vd.octave + vd.detune / 100.0,
                                                  s.velocity, 0});
                        break;
                    case Step::Hits:
                        events[v].push_back(Event{sc.stepStart(step), 0, 0, s.velocity, s.drums});
                        break;
                }
            }
        }
    }
    for (size_t v = 0; v < nv; ++v) {
        close(v, step);
    }
    return events;
}

// Each event plays from its start through its gate plus the release time, cut off at the next
// event's start, so one voice's notes never overlap; out is lengthened when a tail runs past it.
void renderMelodic(Signal& out, const VoiceDef& vd, const std::vector<Event>& events, uint32_t seed) {
    Oscillator osc(seed);
    Envelope env;
    double lastFreq = 0;
    const size_t kControl = 16;  // pitch and width change at this rate, like a chip's frame clock
    for (size_t n = 0; n < events.size(); ++n) {
        const Event& e = events[n];
        const size_t releaseLen = secondsToSamples(vd.env.release) + 2;
        size_t end = e.start + e.gate + releaseLen;
        if (n + 1 < events.size()) {
            end = std::min(end, events[n + 1].start);
        }
        if (out.size() < end) {
            out.resize(end, 0.0);
        }
        const double target = noteFrequency(e.midi);
        // Glide starts from the previous note's target frequency; the first note, or any note when
        // glide is 0, starts at its own target.
        const double from = (vd.glide > 0 && lastFreq > 0) ? lastFreq : target;
        env.trigger(vd.env);
        double freq = target;
        double duty = vd.duty;
        for (size_t i = 0; e.start + i < end; ++i) {
            if (i == e.gate) {
                env.release();
            }
            // Pitch and duty are recomputed every 16 samples and held in between.
            if (i % kControl == 0) {
                const double t = double(i) / kRate;
                freq = target;
                if (from != target && t < vd.glide) {
                    // Exponential glide: halfway through the glide time, a slide from 220 Hz to
                    // 440 Hz is at the geometric mean, about 311 Hz.
                    freq = from * std::pow(target / from, t / vd.glide);
                }
                if (vd.vibDepth > 0 && t > vd.vibDelay) {
                    // Depth is in semitones and fades in linearly over max(delay, 50 ms) after the
                    // delay: with vibDelay 0.2 s it reaches full depth at 0.4 s.
                    const double ramp = std::min(1.0, (t - vd.vibDelay) / std::max(vd.vibDelay, 0.05));
                    freq *= std::pow(2.0, ramp * vd.vibDepth / 12.0 * std::sin(2.0 * kPi * vd.vibRate * t));
                }
                if (vd.pwmDepth > 0) {
                    // Pulse-width modulation uses time in the song rather than in the note, so the
                    // width sweep runs on across note boundaries.
                    const double songTime = double(e.start + i) / kRate;
                    duty = vd.duty + vd.pwmDepth * std::sin(2.0 * kPi * vd.pwmRate * songTime);
                }
                if (vd.wave == Wave::Noise) {
                    freq *= 16.0;
                }
            }
            const double level = env.next();
            out[e.start + i] += osc.next(vd.wave, freq, duty) * level * e.velocity;
            // Rendering stops early once the envelope has finished, but only after the gate has
            // passed.
            if (i > e.gate && env.finished()) {
                break;
            }
        }
        lastFreq = target;
    }
}

}  // namespace

size_t Score::totalSteps() const {
    size_t n = 0;
    for (const SongEntry& e : song) {
        n += e.length;
    }
    return n;
}

double Score::stepSamples() const {
    const double written = kRate * 60.0 / (tempo * stepsPerBeat);
    const size_t steps = totalSteps();
    if (!loop || steps == 0) {
        return written;
    }
    const double pairs = std::round((written * double(steps) / kFrameSamples - 1.0) / 2.0);
    const double frames = 2.0 * std::max(0.0, pairs) + 1.0;
    return frames * kFrameSamples / double(steps);
}

size_t Score::stepStart(size_t step) const {
    double at = double(step) * stepSamples();
    // Swing delays each odd step by swing times a step: with swing 0.25 and 1000-sample steps,
    // step 3 starts at 3250.
    if (step % 2 == 1) {
        at += swing * stepSamples();
    }
    return size_t(std::llround(at));
}

// For a loop this is the odd whole number of frames chosen in stepSamples, give or take rounding.
size_t Score::loopLength() const { return size_t(std::llround(double(totalSteps()) * stepSamples())); }

Score parseScore(const std::string& text, const std::string& fileName) { return Parser(text, fileName).run(); }

Score loadScore(const std::string& path) {
    std::ifstream f(path);
    if (!f) {
        throw ParseError(path + ":0: cannot open file");
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parseScore(ss.str(), path);
}

// Each voice renders into its own buffer of loopLength samples, which may grow as release tails
// run over; it is then filtered, echoed, scaled by its volume and added into the mix, which grows
// to match.
Signal mixScore(const Score& sc) {
    const std::vector<std::vector<Event>> events = collectEvents(sc);
    Signal mix(sc.loopLength(), 0.0);
    for (size_t v = 0; v < sc.voices.size(); ++v) {
        const VoiceDef& vd = sc.voices[v];
        Signal voice(sc.loopLength(), 0.0);
        if (vd.drums) {
            // Drum noise is seeded from the voice index, so every render of a score gives the same
            // samples.
            Rng rng(0x5eed0000u + uint32_t(v));
            for (const Event& e : events[v]) {
                // Tests each drum bit from Kick up to Tom, so one event may trigger several drums
                // at the same start.
                for (int d = 0; d <= int(Drum::Tom); ++d) {
                    if (e.drums & (1u << d)) {
                        addDrum(voice, e.start, Drum(d), e.velocity, rng);
                    }
                }
            }
        } else {
            renderMelodic(voice, vd, events[v], uint32_t(v) * 7919u + 1u);
        }
        if (vd.lowpassHz > 0) {
            lowpass(voice, vd.lowpassHz);
        }
        if (vd.highpassHz > 0) {
            highpass(voice, vd.highpassHz);
        }
        if (vd.echoSteps > 0) {
            // Echo delay is echoSteps whole or fractional steps, rounded to samples.
            addEcho(voice, size_t(std::llround(vd.echoSteps * sc.stepSamples())), vd.echoFeedback, vd.echoMix);
        }
        if (mix.size() < voice.size()) {
            mix.resize(voice.size(), 0.0);
        }
        for (size_t i = 0; i < voice.size(); ++i) {
            mix[i] += voice[i] * vd.volume;
        }
    }
    return mix;
}

// Loops are folded at loopLength; one-shots have the tail trimmed below 1e-4 of their peak. The
// gain is the smaller of the one reaching the target loudness and the one putting the peak 5 dB
// above the ceiling, which the limiter then brings down. With peakDb -1 and a mix peaking at 0.5,
// the cap is 0.891 * 1.778 / 0.5, about 3.17.
Signal renderScore(const Score& sc, double peakDb, double lufs) {
    Signal s = mixScore(sc);
    if (sc.loop) {
        foldLoop(s, sc.loopLength());
    } else {
        trimTail(s, 1e-4 * peak(s));
    }
    // Every tune as loud to the ear as the others, whatever its bass or crest
    // factor; but never squash a sparse tune's peaks by more than a few dB.
    if (peak(s) > 0) {
        const double ceiling = std::pow(10.0, peakDb / 20.0);
        const double maxSquash = std::pow(10.0, kMaxSquashDb / 20.0);
        const double gain = std::min(std::pow(10.0, (lufs - loudness(s)) / 20.0), ceiling * maxSquash / peak(s));
        for (double& x : s) {
            x *= gain;
        }
        limit(s, ceiling, secondsToSamples(0.004), secondsToSamples(0.08));
    }
    // A loop's end runs straight on into its start, which is folded to match;
    // a one-shot starts and stops in silence, without a click.
    if (!sc.loop) {
        fadeIn(s, secondsToSamples(0.004));
        fadeOut(s, secondsToSamples(0.01));
    }
    return s;
}

}  // namespace synth
