/*
 * Turns source timestamps into output frame ticks and hands out, frame by frame, the span of ticks
 * each held frame covers. MakeFrameClock fixes the tick and the total length. Arrive, End and Cut
 * each close the held frame through Fill, which moves the shared next tick forward and caps it at
 * the total. The caller calls Arrive for each decoded frame, then End when the source runs out, or
 * Cut when it runs past the asked length.
 */
#include "VideoRetimer.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

// ravc's source is first made a constant 30000/1001 frames per second.
constexpr AVRational cstConstantRateTick = {1001, 30000};

} // namespace

TFrameClock MakeFrameClock(int rateNum, int rateDen, std::optional<double> lengthSeconds)
{
    TFrameClock clock;
    // The tick is the rate turned upside down and reduced so both parts fit in 65535: 30000/1001
    // fps gives a tick of 1001/30000. When the exact fraction can't fit, av_reduce keeps the
    // nearest one that does.
    av_reduce(&clock.Tick.num, &clock.Tick.den, rateDen, rateNum, 65535);
    clock.Rate = {clock.Tick.den, clock.Tick.num};
    if (lengthSeconds) {
        // Rounded up so a partial last frame still counts. The 1e-9 keeps a whole number of frames
        // from being pushed one higher by floating point: 2 s at 25 fps gives 50, not 51.
        clock.TotalTicks = static_cast<int64_t>(std::ceil(*lengthSeconds * clock.Rate.num / clock.Rate.den - 1e-9));
    }
    return clock;
}

TVideoRetimer::TVideoRetimer(const TRetimerSetup& setup) : FSetup(setup) {}

int64_t TVideoRetimer::FrameTick(int64_t ts) const
{
    const AVRational base = FSetup.SourceTimeBase;
    const int64_t relative = ts - FSetup.StartTs;
    if (FSetup.ConstantRate) {
        // Rounded up twice, first onto the 1001/30000 grid and then onto the output tick, so a
        // frame starts at the first tick at or after its time.
        const int64_t grid = av_rescale_q_rnd(relative, base, cstConstantRateTick, AV_ROUND_UP);
        return av_rescale_q_rnd(grid, cstConstantRateTick, FSetup.Clock.Tick, AV_ROUND_UP);
    }
    return av_rescale_q_rnd(relative, base, FSetup.Clock.Tick, AV_ROUND_UP);
}

TTickSpan TVideoRetimer::Arrive(std::optional<int64_t> ts, int64_t duration)
{
    if (FDone) {
        return {FNextTick, FNextTick};
    }
    // A frame without a timestamp is placed at the end of the previous one; the very first falls
    // back to the part's start.
    const int64_t at = ts.value_or(FLastTs ? *FLastTs + FLastDuration : FSetup.StartTs);
    FLastTs = at;
    FLastDuration = duration > 0 ? duration : FSetup.SourceFrameDuration;
    TTickSpan span{FNextTick, FNextTick};
    // On the first call nothing is held yet, so the span stays empty and the frame only starts
    // being held.
    if (FHolding) {
        span = Fill(FrameTick(at));
    }
    FHolding = !FDone;
    return span;
}

TTickSpan TVideoRetimer::End()
{
    if (!FHolding || FDone) {
        return {FNextTick, FNextTick};
    }
    const int64_t endTick = FrameTick(*FLastTs + FLastDuration);
    // When nothing was written yet, the last frame still fills one tick, so the output never ends
    // empty.
    return Fill(std::max(endTick, FNextTick == 0 ? FNextTick + 1 : FNextTick));
}

TTickSpan TVideoRetimer::Cut()
{
    if (!FHolding || FDone) {
        return {FNextTick, FNextTick};
    }
    return Fill(FSetup.Clock.TotalTicks);
}

TTickSpan TVideoRetimer::Fill(int64_t untilTick)
{
    // Spans never go backwards and never pass TotalTicks. A frame due before the next tick gets an
    // empty span, and reaching the total makes every later call return an empty one.
    const int64_t end = std::min(untilTick, FSetup.Clock.TotalTicks);
    TTickSpan span{FNextTick, std::max(FNextTick, end)};
    FNextTick = span.Until;
    if (FNextTick >= FSetup.Clock.TotalTicks) {
        FDone = true;
    }
    return span;
}
