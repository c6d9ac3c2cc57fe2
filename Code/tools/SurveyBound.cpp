#include "SurveyBound.h"

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// How many times the probe size the survey may read in one stretch; the duration estimate reads
// at most 16 MB per stretch, below this bound for the default probe size.
constexpr int64_t cstSurveyStretchProbeSizes = 4;

} // namespace

void TSurveyBound::Attach(AVFormatContext* input)
{
    FIn = input;
    input->interrupt_callback = {&TSurveyBound::Interrupt, this};
}

void TSurveyBound::Arm()
{
    const AVIOContext* io = FIn->pb;
    FLimit = cstSurveyStretchProbeSizes * std::max<int64_t>(FIn->probesize, 1 << 20);
    FStretchOffset = io ? io->pos - io->bytes_read : 0;
    FStretchStart = io ? io->bytes_read : 0;
    FArmed = true;
}

void TSurveyBound::Disarm()
{
    FArmed = false;
    if (FHit && FIn->pb) {
        // the streams found so far are used; reading goes on where the survey stopped
        FIn->pb->eof_reached = 0;
        FIn->pb->error = 0;
    }
}

int TSurveyBound::Interrupt(void* opaque)
{
    auto* bound = static_cast<TSurveyBound*>(opaque);
    const AVIOContext* io = bound->FIn ? bound->FIn->pb : nullptr;
    if (!bound->FArmed || !io) {
        return 0;
    }
    // reading on from where the last read ended keeps this difference; a seek changes it
    const int64_t offset = io->pos - io->bytes_read;
    if (offset != bound->FStretchOffset) {
        bound->FStretchOffset = offset;
        bound->FStretchStart = io->bytes_read;
    }
    if (io->bytes_read - bound->FStretchStart > bound->FLimit) {
        bound->FHit = true;
        return 1;
    }
    return 0;
}
