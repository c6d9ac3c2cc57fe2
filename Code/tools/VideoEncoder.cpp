#include "VideoEncoder.h"

#include "Mpeg4Settings.h"
#include "OutputFile.h"
#include "ToolFailure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TVideoEncoder::TVideoEncoder(const TToolOptions& options, const TFrameClock& clock, TOutputFile& output,
                             std::string sourcePath)
    : FOutput(output), FScaler(std::max(2, options.Width & ~1), std::max(2, options.Height & ~1), options.AspectNum,
                               options.AspectDen, std::move(sourcePath))
{
    const int width = FScaler.Width();
    const int height = FScaler.Height();
    const AVRational sampleAspect = FScaler.SampleAspect();

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        Fail("no MPEG-4 video encoder in this FFmpeg");
    }
    FEncoder.reset(avcodec_alloc_context3(codec));
    if (!FEncoder) {
        Fail("out of memory");
    }
    AVCodecContext* encoder = FEncoder.get();
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = clock.Tick;
    encoder->framerate = clock.Rate;
    const int64_t bitRate = static_cast<int64_t>(options.VideoKbps) * 1000;
    const double fps = av_q2d(clock.Rate);
    const TMpeg4Settings settings = ChooseMpeg4Settings(width, height, fps, bitRate);
    encoder->bit_rate = bitRate;
    encoder->sample_aspect_ratio = sampleAspect;
    encoder->gop_size = settings.KeyInterval;
    encoder->max_b_frames = 0;
    // each frame's quantiser comes from our own rate control
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 8;
    // the header names the level the stream keeps to; a stream beyond them all names the highest
    const TSimpleProfileLevel* level = settings.Level ? settings.Level : &SimpleProfileLevels().back();
    encoder->profile = FF_PROFILE_MPEG4_SIMPLE;
    encoder->level = level->Indication;
    FSignalled = level->Indication;
    // quantiser 1 is the finest the format has: a high rate for a small picture needs it
    encoder->qmin = 1;
    FKeyInterval = settings.KeyInterval;
    // one thread: the encoder's slice threads give a different stream on every run (on fast motion
    // at 640x480, 1.3 dB apart between two runs of the same line), and the decoder's threads keep
    // the cores busy anyway
    encoder->thread_count = 1;
    if (FOutput.WantsGlobalHeader()) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* tuning = nullptr;
    for (const auto& [name, value] : settings.EncoderOptions) {
        av_dict_set(&tuning, std::string(name).c_str(), std::string(value).c_str(), 0);
    }
    const int ret = avcodec_open2(encoder, codec, &tuning);
    const TDictPtr unused(tuning);
    if (ret < 0) {
        Fail("cannot start the MPEG-4 encoder: " + ErrorText(ret));
    }
    // another FFmpeg may have dropped a setting: the file is still right, only larger
    for (const AVDictionaryEntry* entry = nullptr; (entry = av_dict_get(tuning, "", entry, AV_DICT_IGNORE_SUFFIX));) {
        std::fprintf(stderr, "note: this FFmpeg's MPEG-4 encoder has no setting %s\n", entry->key);
    }
    FStream = FOutput.AddStream();
    avcodec_parameters_from_context(FStream->codecpar, encoder);
    FStream->time_base = clock.Tick;
    FStream->avg_frame_rate = clock.Rate;
    FStream->sample_aspect_ratio = sampleAspect;

    FPacket = NewPacket();

    FFramesPerSecond = fps;
    FRateControl = std::make_unique<TRateControl>(
        TRateTarget{bitRate, fps, width, height, level->VbvBufferBits, level->MaxBitsPerSecond});
}

void TVideoEncoder::Hold(AVFrame* frame)
{
    FScaler.Hold(frame);
}

void TVideoEncoder::EncodeHeld(int64_t tick)
{
    AVFrame* scaled = FScaler.Scaled();
    const bool key = FFramesOut % FKeyInterval == 0;
    const double quantiser = FRateControl->NextQuantiser(key);
    scaled->pts = tick;
    scaled->quality = static_cast<int>(std::lround(quantiser * FF_QP2LAMBDA));
    scaled->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    FQuantisers.push_back(quantiser);
    Send(scaled);
    ++FFramesOut;
}

void TVideoEncoder::Finish()
{
    Send(nullptr);
}

bool TVideoEncoder::AskedRateBelowReach() const
{
    return FRateControl->AskedBelowCoarsest();
}

double TVideoEncoder::VideoKbps() const
{
    const int64_t frames = FRateControl->FramesDone();
    return frames > 0 ? static_cast<double>(FRateControl->BitsSpent()) / 1000 / (frames / FFramesPerSecond) : 0;
}

const TSimpleProfileLevel* TVideoEncoder::NeededLevel() const
{
    return NeededSimpleLevel(FScaler.Width(), FScaler.Height(), FFramesPerSecond, FFrameBits);
}

// Every packet the encoder has ready goes to the file, and its size to the rate control; without
// B-frames the packets come out in the order their frames went in.
void TVideoEncoder::Send(const AVFrame* frame)
{
    int ret = avcodec_send_frame(FEncoder.get(), frame);
    if (ret < 0) {
        Fail("video encoding failed: " + ErrorText(ret));
    }
    AVPacket* packet = FPacket.get();
    while ((ret = avcodec_receive_packet(FEncoder.get(), packet)) == 0) {
        const double quantiser = FQuantisers.empty() ? TRateControl::cstCoarsest : FQuantisers.front();
        if (!FQuantisers.empty()) {
            FQuantisers.pop_front();
        }
        FRateControl->FrameDone((packet->flags & AV_PKT_FLAG_KEY) != 0, quantiser, int64_t{packet->size} * 8);
        FFrameBits.push_back(int64_t{packet->size} * 8);
        av_packet_rescale_ts(packet, FEncoder->time_base, FStream->time_base);
        packet->stream_index = FStream->index;
        FOutput.Write(packet);
    }
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
        Fail("video encoding failed: " + ErrorText(ret));
    }
}
