/*
 * Writes an AMR-NB stream without a libavcodec encoder. The stream's parameters are set by hand,
 * and each frame's float samples become 16-bit PCM for TAmrNbEncoder. Each Encode call writes one
 * packet stamped with the running sample count.
 */
#include "AmrNbAudioEncoder.h"

#include "OutputFile.h"
#include "ToolFailure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

TAmrNbAudioEncoder::TAmrNbAudioEncoder(const TToolOptions& options, TOutputFile& output)
    : FOutput(output), FStream(FOutput.AddStream()), FEncoder(options.AudioKbps)
{
    AVCodecParameters* par = FStream->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = AV_CODEC_ID_AMR_NB;
    par->sample_rate = TAmrNbEncoder::cstSampleRate;
    av_channel_layout_default(&par->ch_layout, 1);
    par->frame_size = TAmrNbEncoder::cstFrameSamples;
    par->bit_rate = FEncoder.BitsPerSecond();
    FStream->time_base = {1, TAmrNbEncoder::cstSampleRate};
    FPacket = NewPacket();
}

void TAmrNbAudioEncoder::Encode(AVFrame* frame)
{
    // the last frame is padded with silence: AMR-NB frames are always 160 samples
    const int count = std::min(frame->nb_samples, TAmrNbEncoder::cstFrameSamples);
    const auto* samples = reinterpret_cast<const float*>(frame->extended_data[0]);
    std::array<int16_t, TAmrNbEncoder::cstFrameSamples> pcm{};
    for (int k = 0; k < count; ++k) {
        // Clamping keeps the product in int16 range: 0.5 gives 16383.5, which lrint rounds to
        // 16384.
        pcm[static_cast<size_t>(k)] = static_cast<int16_t>(std::lrint(std::clamp(samples[k], -1.0f, 1.0f) * 32767.0f));
    }
    std::vector<uint8_t> bytes = FEncoder.Encode(pcm);
    // An empty result counts as a failed frame.
    if (bytes.empty()) {
        Fail("AMR-NB encoding failed");
    }
    AVPacket* packet = FPacket.get();
    if (av_new_packet(packet, static_cast<int>(bytes.size())) < 0) {
        Fail("out of memory");
    }
    std::memcpy(packet->data, bytes.data(), bytes.size());
    // Every packet advances 160 samples, so the third one has pts 320.
    packet->pts = packet->dts = FSamplesOut;
    packet->duration = TAmrNbEncoder::cstFrameSamples;
    packet->flags |= AV_PKT_FLAG_KEY;
    packet->stream_index = FStream->index;
    FSamplesOut += TAmrNbEncoder::cstFrameSamples;
    // Turns the sample-count stamps into the stream's time base, whatever the stream holds by now.
    av_packet_rescale_ts(packet, {1, TAmrNbEncoder::cstSampleRate}, FStream->time_base);
    FOutput.Write(packet);
}
