#pragma once

#include <cstdint>
#include <optional>

extern "C" {
#include <libavutil/rational.h>
}

// The output's frame clock. MPEG-4 Visual keeps the time base denominator in 16 bits, so the
// asked rate is first brought within it.
struct TFrameClock
{
    AVRational Tick{1, 25}; // one output frame, the encoder's time base
    AVRational Rate{25, 1};
    int64_t TotalTicks = INT64_MAX; // frames the asked length holds; no length: no limit
};

TFrameClock MakeFrameClock(int rateNum, int rateDen, std::optional<double> lengthSeconds);

struct TRetimerSetup
{
    AVRational SourceTimeBase{1, 1};
    int64_t StartTs = 0;             // the start of the part, in SourceTimeBase
    int64_t SourceFrameDuration = 1; // for frames that carry no duration of their own
    TFrameClock Clock;
    bool ConstantRate = false; // first put the source on a constant 30000/1001 grid (ravc)
};

// Output ticks [From, Until) that one source frame fills.
struct TTickSpan
{
    int64_t From = 0;
    int64_t Until = 0;

    bool operator==(const TTickSpan&) const = default;
};

// Maps decoded source frames onto the output's constant frame rate: each frame is held until
// its successor is due, so it fills every output tick up to that one (repeated when the output
// rate is higher, dropped when it is lower). Pure arithmetic: the caller encodes the ticks.
class TVideoRetimer
{
public:
    explicit TVideoRetimer(const TRetimerSetup& setup);

    // A decoded frame with its timestamp (none: it follows the previous one) and duration (0 or
    // less: unknown). Returns the ticks the previously held frame fills; this frame is held next
    // unless the output is full.
    TTickSpan Arrive(std::optional<int64_t> ts, int64_t duration);
    // The source ended: the ticks the last held frame fills. It lasts to its own end, or one
    // output frame when nothing was written yet.
    TTickSpan End();
    // A frame from this source timestamp on falls after the asked length.
    bool PastTheEnd(int64_t ts) const { return FrameTick(ts) >= FSetup.Clock.TotalTicks; }
    // The source goes on past the asked length: the held frame lasts to it.
    TTickSpan Cut();
    // The output holds the asked length.
    bool Done() const { return FDone; }
    int64_t TicksOut() const { return FNextTick; }
    // The first output tick at which a frame with this source timestamp is on screen.
    int64_t FrameTick(int64_t ts) const;

private:
    TTickSpan Fill(int64_t untilTick);

    const TRetimerSetup FSetup;
    std::optional<int64_t> FLastTs;
    int64_t FLastDuration = 0;
    int64_t FNextTick = 0;
    bool FHolding = false;
    bool FDone = false;
};
