/*
 * AMR-NB when the options ask for it, AAC otherwise; the encoder's constructor adds the stream.
 */
#include "AudioEncoder.h"

#include "AacAudioEncoder.h"
#include "AmrNbAudioEncoder.h"

std::unique_ptr<TAudioEncoder> MakeAudioEncoder(const TToolOptions& options, TOutputFile& output)
{
    if (options.AudioAmrNb) {
        return std::make_unique<TAmrNbAudioEncoder>(options, output);
    }
    return std::make_unique<TAacAudioEncoder>(options, output);
}
