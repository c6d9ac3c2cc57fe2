#pragma once

#include <cstdint>

struct AVFormatContext;

// Stops a source's stream survey once it has read a long stretch without a seek. A demuxer that
// scans for start codes (MPEG program streams, SWF) finds no packet in a run of zeros, so its
// own probe-size check never comes and it would read such a tail to its end.
class TSurveyBound
{
public:
    // Before the file is opened: its reader takes the callback when it is opened.
    void Attach(AVFormatContext* input);
    // Around the survey only; reading goes on where a stopped survey left off.
    void Arm();
    void Disarm();

private:
    static int Interrupt(void* opaque);

    const AVFormatContext* FIn = nullptr;
    int64_t FLimit = 0;
    int64_t FStretchOffset = 0;
    int64_t FStretchStart = 0;
    bool FArmed = false;
    bool FHit = false;
};
