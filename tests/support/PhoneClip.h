#pragma once

#include <string>

enum class EPhoneAudio
{
    AmrNb, // 8000 Hz, 160 samples a frame, a tone through the AMR-NB encoder
    AmrWb  // 16000 Hz, 320 samples a frame, frames of noise made up bit by bit
};

// Writes a 3GP as phones write them: the video of videoSource (copied as it is) and AMR audio
// of audioSeconds (a whole number of 20 ms frames) whose samples hold 5 to 10 frames each.
// Returns an empty string, or why it could not.
std::string WritePhoneClip(const std::string& videoSource, const std::string& output, double audioSeconds,
                           EPhoneAudio audio);

// Seconds of sound libavcodec decodes from the first audio stream of path; negative when it
// cannot open it.
double DecodedAudioSeconds(const std::string& path);
