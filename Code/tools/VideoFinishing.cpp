/*
 * Reports to stderr when the asked video rate was out of reach, and rewrites the written file's
 * header level when the frames needed a level other than the one signalled.
 */
#include "VideoFinishing.h"

#include "VideoEncoder.h"
#include "VosLevelPatch.h"

#include <array>
#include <cstdio>

// Said before the last progress line, so the progress stays readable.
void NoteUnreachableRate(const TVideoEncoder& video, const TToolOptions& options)
{
    if (!video.AskedRateBelowReach()) {
        return;
    }
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(),
                  "note: %d kbit/s is below what MPEG-4 reaches at %dx%d and this frame rate even at its "
                  "coarsest quantiser; the video has %.0f kbit/s\n",
                  options.VideoKbps, options.Width & ~1, options.Height & ~1, video.VideoKbps());
    std::fputs(text.data(), stderr);
}

void SignalTheNeededLevel(const TVideoEncoder& video, const std::string& outputPath)
{
    const TSimpleProfileLevel* needed = video.NeededLevel();
    // When NeededLevel gives none, or the header already names the needed level, the file is left
    // as written.
    if (needed && needed->Indication != video.SignalledIndication()) {
        RewriteVosIndication(outputPath, video.SignalledIndication(), needed->Indication);
    }
}
