#pragma once

#include "ToolOptions.h"

#include <string>

class TVideoEncoder;

// What is left to say and mend once the last video frame is written.

// Says on stderr, once and on its own line, that the asked rate was beyond reach.
void NoteUnreachableRate(const TVideoEncoder& video, const TToolOptions& options);
// The level is chosen from the asked rate before the first frame; pictures that took fewer bits
// may fit a lower one, and the header of the finished file then says so.
void SignalTheNeededLevel(const TVideoEncoder& video, const std::string& outputPath);
