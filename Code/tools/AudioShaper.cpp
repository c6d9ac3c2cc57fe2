/*
 * Turns decoded audio frames into frames of the encoder's size. Add resamples each frame and
 * passes it to Queue, which keeps the part TAudioCut allows, applies the volume and writes it to
 * the FIFO. The first frame is placed first by queuing silence ahead of it. Drain takes whole
 * encoder frames from the FIFO, encodes each and then runs afterFrame. Finish flushes the
 * resampler and lets Drain send a shorter last frame.
 */
#include "AudioShaper.h"

#include "AudioEncoder.h"
#include "ToolFailure.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/mathematics.h>
}

TAudioShaper::TAudioShaper(const TToolOptions& options, const TStreamClock& source, TAudioEncoder& encoder,
                           std::function<void()> afterFrame, std::string sourcePath)
    : FEncoder(encoder), FAfterFrame(std::move(afterFrame)), FSource(source), FRate(encoder.SampleRate()),
      FChannels(encoder.Channels()), FFrameSamples(encoder.FrameSamples()), FVolume(options.Volume),
      FResampler(FRate, FChannels, std::move(sourcePath)), FCap(TAudioCut::CapFor(options.LengthSeconds, FRate)),
      FCut(FCap)
{
    // The FIFO starts with room for four encoder frames; av_audio_fifo_write grows it when more is
    // written.
    FFifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, FChannels, FFrameSamples * 4));
    if (!FFifo) {
        Fail("out of memory");
    }
}

bool TAudioShaper::PastTheEnd(int64_t ts) const
{
    // With no cap nothing is past the end. For example, at 48000 Hz and a 1/90000 time base, a
    // timestamp 90000 ticks after StartTs is sample 48000, which is past the end for any cap up to
    // 48000.
    return FCap && av_rescale_q(ts - FSource.StartTs, FSource.TimeBase, {1, FRate}) >= *FCap;
}

void TAudioShaper::Add(const AVFrame* frame)
{
    // Once the cut is done, frames are dropped without being resampled.
    if (FCut.Done()) {
        return;
    }
    FResampler.Follow(frame);
    // Only the first frame kept is placed: whatever silence FCut.Position returns goes into the
    // FIFO ahead of its samples.
    if (!FCut.Positioned()) {
        Place(frame);
    }
    // A negative count from Convert means nothing from this frame is queued.
    const int got = FResampler.Convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got >= 0) {
        Queue(FResampler.Planes(), got);
    }
}

// Later frames are taken as continuous: some sources stamp every audio frame 0.
void TAudioShaper::Place(const AVFrame* frame)
{
    const int64_t ts = frame->best_effort_timestamp;
    // A frame without a timestamp is taken to start at the source's start.
    const int64_t relative = ts == AV_NOPTS_VALUE ? 0 : ts - FSource.StartTs;
    // Source ticks become output samples: 0.5 s at 48000 Hz gives 24000.
    QueueSilence(FCut.Position(av_rescale_q(relative, FSource.TimeBase, {1, FRate})));
}

void TAudioShaper::QueueSilence(int64_t samples)
{
    // The zero buffer holds at most 8192 samples, so a long gap is written in chunks. A count of
    // zero or less gives an empty buffer, and the loop below never runs.
    std::vector<float> zeros(static_cast<size_t>(std::clamp<int64_t>(samples, 0, 8192)), 0.0f);
    // Every channel plane points at the same zero buffer.
    std::vector<void*> planes(static_cast<size_t>(FChannels), zeros.data());
    while (samples > 0) {
        // 20000 samples go in as 8192, 8192 and 3616.
        const int chunk = static_cast<int>(std::min<int64_t>(samples, static_cast<int64_t>(zeros.size())));
        av_audio_fifo_write(FFifo.get(), planes.data(), chunk);
        samples -= chunk;
        // Draining after each chunk keeps the FIFO from growing to the size of the whole gap.
        Drain(false);
    }
}

void TAudioShaper::Queue(uint8_t** planes, int count)
{
    // From and Count pick the part of the converted samples that the cut keeps.
    const TAudioCut::TKeep keep = FCut.Take(count);
    if (keep.Count <= 0) {
        return;
    }
    // A volume of 256 is unity: 128 halves the level and 512 doubles it, clamped to [-1, 1].
    const float gain = static_cast<float>(FVolume) / 256.0f;
    std::vector<void*> start(static_cast<size_t>(FChannels));
    for (size_t c = 0; c < start.size(); ++c) {
        // Gain is applied in place in the resampler's planes, starting at the first kept sample.
        float* samples = reinterpret_cast<float*>(planes[c]) + keep.From;
        if (FVolume != 256) {
            for (int64_t k = 0; k < keep.Count; ++k) {
                samples[k] = std::clamp(samples[k] * gain, -1.0f, 1.0f);
            }
        }
        start[c] = samples;
    }
    av_audio_fifo_write(FFifo.get(), start.data(), static_cast<int>(keep.Count));
    Drain(false);
}

void TAudioShaper::Drain(bool final)
{
    // Normally only whole frames leave the FIFO; the final drain also sends a shorter remainder.
    while (av_audio_fifo_size(FFifo.get()) >= FFrameSamples || (final && av_audio_fifo_size(FFifo.get()) > 0)) {
        const int count = std::min(av_audio_fifo_size(FFifo.get()), FFrameSamples);
        TFramePtr frame = NewFrame();
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = FRate;
        frame->nb_samples = count;
        av_channel_layout_default(&frame->ch_layout, FChannels);
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            Fail("out of memory");
        }
        av_audio_fifo_read(FFifo.get(), reinterpret_cast<void**>(frame->extended_data), count);
        FEncoder.Encode(frame.get());
        FAfterFrame();
    }
}

void TAudioShaper::Finish()
{
    // Passing no input asks the resampler for what it still holds. This happens only if it was
    // ever fed and the cut is still open.
    if (FResampler.Started() && !FCut.Done()) {
        const int got = FResampler.Convert(nullptr, 0);
        if (got >= 0) {
            Queue(FResampler.Planes(), got);
        }
    }
    Drain(true);
}
