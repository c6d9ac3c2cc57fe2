/*
 * Encodes AAC through libavcodec into a stream of the output file. The constructor opens the
 * encoder for planar float at the asked rate, channels and bitrate, then copies its parameters to
 * the stream. Encode stamps each frame with the running sample count, and Send hands it over and
 * lets the output write whatever packets came out. Finish sends null to flush the encoder.
 */
#include "AacAudioEncoder.h"

#include "OutputFile.h"
#include "ToolFailure.h"

TAacAudioEncoder::TAacAudioEncoder(const TToolOptions& options, TOutputFile& output)
    : FOutput(output), FRate(options.SampleRate), FChannels(options.Channels)
{
    FStream = FOutput.AddStream();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        Fail("no AAC encoder in this FFmpeg");
    }
    FEncoder.reset(avcodec_alloc_context3(codec));
    if (!FEncoder) {
        Fail("out of memory");
    }
    AVCodecContext* encoder = FEncoder.get();
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = FRate;
    av_channel_layout_default(&encoder->ch_layout, FChannels);
    // Kilobits to bits, widened first: 128 becomes 128000.
    encoder->bit_rate = static_cast<int64_t>(options.AudioKbps) * 1000;
    // One tick per sample, so pts are plain sample counts.
    encoder->time_base = {1, FRate};
    if (FOutput.WantsGlobalHeader()) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    const int ret = avcodec_open2(encoder, codec, nullptr);
    if (ret < 0) {
        Fail("cannot start the AAC encoder at " + std::to_string(FRate) + " Hz: " + ErrorText(ret));
    }
    // Copied after the open, so the header data and frame size set by the open reach the stream.
    avcodec_parameters_from_context(FStream->codecpar, encoder);
    // A frame_size of 0 lets the encoder take any size, and 1024 is used then.
    FFrameSamples = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    FStream->time_base = {1, FRate};
    FPacket = NewPacket();
}

void TAacAudioEncoder::Encode(AVFrame* frame)
{
    // Frames of 1024 samples get pts 0, 1024, 2048 and so on.
    frame->pts = FSamplesOut;
    FSamplesOut += frame->nb_samples;
    Send(frame);
}

void TAacAudioEncoder::Finish()
{
    // A null frame starts the drain; WriteFrom then collects the packets still held.
    Send(nullptr);
}

void TAacAudioEncoder::Send(const AVFrame* frame)
{
    const int ret = avcodec_send_frame(FEncoder.get(), frame);
    if (ret < 0) {
        Fail("audio encoding failed: " + ErrorText(ret));
    }
    FOutput.WriteFrom(FEncoder.get(), FStream, FPacket.get());
}
