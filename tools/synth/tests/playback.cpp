/*
 * Reproduces, sample for sample, how a libmad-based mixer streams and loops an MP3, so tests can
 * see where each pass starts and ends and what the seam sounds like. playLikeTheMixer grows the
 * output one zeroed chunk at a time and hands each chunk to MixerMusic::mix. mix rewinds the file
 * when no pass is playing and then fills the chunk from frames decoded on demand. readFrame
 * refills a fixed byte buffer from the file and adds zero guard bytes once at the end. The two
 * measures read the resulting PCM: a 99th-percentile sample step and a run of near-silence.
 */
#include "playback.hpp"

#include <mad.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace synth {

namespace {

// The mixer's music callback and its decoder, step for step: the same read
// buffer, the guard bytes stuffed once at the end of the file, a frame that
// fails skipped, the first failure after the end stopping the pass.
class MixerMusic {
public:
    // file_ is a reference, so the byte vector must outlive this object.
    explicit MixerMusic(const std::vector<uint8_t>& file) : file_(file) {
        mad_stream_init(&stream_);
        mad_frame_init(&frame_);
        mad_synth_init(&synth_);
    }
    ~MixerMusic() {
        mad_synth_finish(&synth_);
        mad_frame_finish(&frame_);
        mad_stream_finish(&stream_);
    }
    // stream_ points into this object's own buffer_, so a copy would decode from the wrong buffer.
    MixerMusic(const MixerMusic&) = delete;
    MixerMusic& operator=(const MixerMusic&) = delete;

    // One call for out[at, at + len), looping for ever.
    void mix(Playback& out, size_t at, size_t len) {
        // If the file ended partway through this call, getSamples leaves samples over and the
        // recursion starts the next pass in the same chunk. For example, with len 512 and the end
        // after 200 samples, the call becomes mix(out, at+200, 312). If left equals len, the end
        // showed before any sample was written, so the chunk stays silent and the next call
        // rewinds.
        haltOrLoop(out, at);
        const size_t left = getSamples(out, at, len);
        if (left > 0 && left < len) {
            mix(out, at + len - left, left);
        }
    }

private:
    static constexpr size_t kBuffer = 5 * 8192;

    // A rewind resets the read position, the end and error flags and the
    // samples waiting; stream, frame and synth carry on.
    void haltOrLoop(Playback& out, size_t at) {
        if (playing_) {
            return;
        }
        playing_ = true;
        at_ = 0;
        eof_ = false;
        failed_ = false;
        waiting_.clear();
        next_ = 0;
        out.passStart.push_back(at);
    }

    // Returns how much of the call is left over when the file ends in it.
    size_t getSamples(Playback& out, size_t at, size_t len) {
        size_t done = 0;
        while (done < len) {
            // A new frame is decoded only when every waiting sample has been copied out.
            if (next_ == waiting_.size()) {
                waiting_.clear();
                next_ = 0;
                if (!readFrame()) {
                    if (eof_ || failed_) {
                        out.passEnd.push_back(at + done);
                        playing_ = false;
                        return len - done;  // already silence
                    }
                    // A recoverable decode error, or a need for more bytes, gets another read.
                    continue;
                }
                mad_synth_frame(&synth_, &frame_);
                for (unsigned i = 0; i < synth_.pcm.length; ++i) {
                    // Only channel 0 is kept, so the output is mono.
                    waiting_.push_back(int16_t(scale(synth_.pcm.samples[0][i])));
                }
            }
            const size_t n = std::min(len - done, waiting_.size() - next_);
            std::copy_n(waiting_.begin() + long(next_), n, out.samples.begin() + long(at + done));
            next_ += n;
            done += n;
        }
        return 0;
    }

    // Adding half of the lowest kept bit makes the shift round instead of truncate. The clamp to
    // just under ±1.0 in fixed point keeps the result inside int16.
    static int scale(mad_fixed_t s) {
        s += 1L << (MAD_F_FRACBITS - 16);
        if (s >= MAD_F_ONE) {
            s = MAD_F_ONE - 1;
        } else if (s < -MAD_F_ONE) {
            s = -MAD_F_ONE;
        }
        return s >> (MAD_F_FRACBITS + 1 - 16);
    }

    bool readFrame() {
        // A refill happens only before the first frame or when the decoder reports it ran short.
        // Unconsumed bytes from next_frame move to the front so that a frame split across refills
        // stays whole.
        if (stream_.buffer == nullptr || stream_.error == MAD_ERROR_BUFLEN) {
            size_t remaining = 0;
            if (stream_.next_frame != nullptr) {
                remaining = size_t(stream_.bufend - stream_.next_frame);
                std::memmove(buffer_, stream_.next_frame, remaining);
            }
            size_t got = std::min(kBuffer - remaining, file_.size() - at_);
            std::memcpy(buffer_ + remaining, file_.data() + at_, got);
            at_ += got;
            // The guard bytes are added only once, at the first empty read, so the last frame can
            // decode. Later refills add nothing.
            if (got == 0 && !eof_) {
                eof_ = true;
                std::memset(buffer_ + remaining, 0, MAD_BUFFER_GUARD);
                got = MAD_BUFFER_GUARD;
            }
            mad_stream_buffer(&stream_, buffer_, remaining + got);
            // The error is cleared so the next call does not refill again until the decoder asks.
            stream_.error = MAD_ERROR_NONE;
        }
        if (mad_frame_decode(&frame_, &stream_) == 0) {
            return true;
        }
        // Only errors that are neither recoverable nor a short buffer set failed_ and end the
        // pass.
        if (!MAD_RECOVERABLE(stream_.error) && stream_.error != MAD_ERROR_BUFLEN) {
            failed_ = true;
        }
        return false;
    }

    const std::vector<uint8_t>& file_;
    bool playing_ = false;
    size_t at_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    Pcm waiting_;
    size_t next_ = 0;
    mad_stream stream_;
    mad_frame frame_;
    mad_synth synth_;
    unsigned char buffer_[kBuffer + MAD_BUFFER_GUARD];
};

}  // namespace

Playback playLikeTheMixer(const std::vector<uint8_t>& mp3, int passes, size_t chunk) {
    Playback out;
    MixerMusic music(mp3);
    // The loop runs until passStart has passes+1 entries. With passes = 2, it stops once the third
    // pass has begun.
    while (out.passStart.size() <= size_t(passes)) {
        const size_t at = out.samples.size();
        out.samples.resize(at + chunk, 0);
        music.mix(out, at, chunk);
    }
    return out;
}

int typicalStep(const Pcm& p, size_t from, size_t to) {
    std::vector<int> steps;
    for (size_t i = from + 1; i < to; ++i) {
        steps.push_back(std::abs(int(p[i]) - int(p[i - 1])));
    }
    if (steps.empty()) {
        return 0;
    }
    // The percentile is taken at index size*99/100, so 1000 steps use the 991st smallest. With
    // fewer than two samples there are no steps, and the result is 0.
    const auto at = steps.begin() + long(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

size_t leadingSilence(const Pcm& p, size_t from, size_t to) {
    size_t n = 0;
    // 20*log10(33/32768) is about -59.9 dBFS, so 33 is the first level not counted as silence. The
    // count also stops at `to` or at the end of p.
    while (from + n < to && from + n < p.size() && std::abs(int(p[from + n])) < 33) {
        ++n;
    }
    return n;
}

}  // namespace synth
