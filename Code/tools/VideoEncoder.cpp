#include "VideoEncoder.h"

#include "OutputFile.h"
#include "ToolFailure.h"

#include <algorithm>

TVideoEncoder::TVideoEncoder(const TToolOptions& options, const TFrameClock& clock, TOutputFile& output,
                             std::string sourcePath)
    : FOutput(output), FSource(std::move(sourcePath)), FWidth(std::max(2, options.Width & ~1)),
      FHeight(std::max(2, options.Height & ~1))
{
    AVRational sampleAspect{};
    av_reduce(&sampleAspect.num, &sampleAspect.den, static_cast<int64_t>(options.AspectNum) * FHeight,
              static_cast<int64_t>(options.AspectDen) * FWidth, 255);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        Fail("no MPEG-4 video encoder in this FFmpeg");
    }
    FEncoder.reset(avcodec_alloc_context3(codec));
    if (!FEncoder) {
        Fail("out of memory");
    }
    AVCodecContext* encoder = FEncoder.get();
    encoder->width = FWidth;
    encoder->height = FHeight;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = clock.Tick;
    encoder->framerate = clock.Rate;
    encoder->bit_rate = static_cast<int64_t>(options.VideoKbps) * 1000;
    encoder->sample_aspect_ratio = sampleAspect;
    // at phone sizes the thread hand-over costs more than it brings
    encoder->thread_count = FWidth * FHeight <= 352 * 288 ? 1 : 0;
    if (FOutput.WantsGlobalHeader()) {
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    const int ret = avcodec_open2(encoder, codec, nullptr);
    if (ret < 0) {
        Fail("cannot start the MPEG-4 encoder: " + ErrorText(ret));
    }
    FStream = FOutput.AddStream();
    avcodec_parameters_from_context(FStream->codecpar, encoder);
    FStream->time_base = clock.Tick;
    FStream->avg_frame_rate = clock.Rate;
    FStream->sample_aspect_ratio = sampleAspect;

    FHeld = NewFrame();
    FScaled = NewFrame();
    FScaled->format = AV_PIX_FMT_YUV420P;
    FScaled->width = FWidth;
    FScaled->height = FHeight;
    FScaled->sample_aspect_ratio = sampleAspect;
    if (av_frame_get_buffer(FScaled.get(), 0) < 0) {
        Fail("out of memory");
    }
    FPacket = NewPacket();
}

void TVideoEncoder::Hold(AVFrame* frame)
{
    av_frame_unref(FHeld.get());
    av_frame_move_ref(FHeld.get(), frame);
    FScaledCurrent = false;
}

void TVideoEncoder::EncodeHeld(int64_t tick)
{
    if (!FScaledCurrent) {
        ScaleHeld();
    }
    FScaled->pts = tick;
    Send(FScaled.get());
    ++FFramesOut;
}

void TVideoEncoder::Finish()
{
    Send(nullptr);
}

void TVideoEncoder::ScaleHeld()
{
    AVFrame* source = FHeld.get();
    FSws.reset(sws_getCachedContext(FSws.release(), source->width, source->height,
                                    static_cast<AVPixelFormat>(source->format), FWidth, FHeight, AV_PIX_FMT_YUV420P,
                                    SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!FSws) {
        Fail("cannot scale the video of " + FSource);
    }
    if (av_frame_make_writable(FScaled.get()) < 0) {
        Fail("out of memory");
    }
    sws_scale(FSws.get(), source->data, source->linesize, 0, source->height, FScaled->data, FScaled->linesize);
    FScaledCurrent = true;
}

void TVideoEncoder::Send(const AVFrame* frame)
{
    const int ret = avcodec_send_frame(FEncoder.get(), frame);
    if (ret < 0) {
        Fail("video encoding failed: " + ErrorText(ret));
    }
    FOutput.WriteFrom(FEncoder.get(), FStream, FPacket.get());
}
