/*
 * Keeps the latest source frame and gives it back as a fixed-size YUV420P frame. Hold only stores
 * the frame; the next Scaled call scales it once, and further calls return the same result. The
 * swscale context is reused while the source format stays the same. Bars are painted only when
 * FitPicture gives a new rectangle; later scales overwrite just the inside of it.
 */
#include "PictureScaler.h"

#include "ToolFailure.h"

#include <cstring>

TPictureScaler::TPictureScaler(int width, int height, int aspectNum, int aspectDen, std::string sourcePath)
    : FSource(std::move(sourcePath)), FWidth(width), FHeight(height), FAspectNum(aspectNum), FAspectDen(aspectDen)
{
    // The pixel shape is the display aspect times the height over the width, reduced to terms of
    // at most 255. For 4:3 at 352x288 this is 1152/1056, which becomes 12/11.
    av_reduce(&FSampleAspect.num, &FSampleAspect.den, static_cast<int64_t>(aspectNum) * FHeight,
              static_cast<int64_t>(aspectDen) * FWidth, 255);
    FHeld = NewFrame();
    FScaled = NewFrame();
    FScaled->format = AV_PIX_FMT_YUV420P;
    FScaled->width = FWidth;
    FScaled->height = FHeight;
    FScaled->sample_aspect_ratio = FSampleAspect;
    if (av_frame_get_buffer(FScaled.get(), 0) < 0) {
        Fail("out of memory");
    }
}

void TPictureScaler::Hold(AVFrame* frame)
{
    av_frame_unref(FHeld.get());
    // The frame's buffers move into FHeld and the caller's frame is left empty.
    av_frame_move_ref(FHeld.get(), frame);
    FScaledCurrent = false;
}

AVFrame* TPictureScaler::Scaled()
{
    if (!FScaledCurrent) {
        ScaleHeld();
    }
    return FScaled.get();
}

void TPictureScaler::ScaleHeld()
{
    AVFrame* source = FHeld.get();
    const TPictureRect place = FitPicture(source->width, source->height, source->sample_aspect_ratio.num,
                                          source->sample_aspect_ratio.den, FWidth, FHeight, FAspectNum, FAspectDen);
    // The old context is handed to sws_getCachedContext, which reuses it when the parameters are
    // the same, and the returned context is owned again.
    FSws.reset(sws_getCachedContext(FSws.release(), source->width, source->height,
                                    static_cast<AVPixelFormat>(source->format), place.Width, place.Height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!FSws) {
        Fail("cannot scale the video of " + FSource);
    }
    // a frame the encoder still holds is copied first, bars and all
    if (av_frame_make_writable(FScaled.get()) < 0) {
        Fail("out of memory");
    }
    // FPlace starts at -1, -1, so the first scale always paints the bars.
    if (place != FPlace) {
        PaintBlack();
        FPlace = place;
    }
    AVFrame* out = FScaled.get();
    // The destination points are moved to the rectangle's corner; the chroma planes are half size
    // in each direction for 4:2:0.
    uint8_t* planes[4] = {out->data[0] + place.Y * out->linesize[0] + place.X,
                          out->data[1] + place.Y / 2 * out->linesize[1] + place.X / 2,
                          out->data[2] + place.Y / 2 * out->linesize[2] + place.X / 2, nullptr};
    // Only the rectangle is written, so the bars painted earlier stay.
    sws_scale(FSws.get(), source->data, source->linesize, 0, source->height, planes, out->linesize);
    FScaledCurrent = true;
}

void TPictureScaler::PaintBlack()
{
    AVFrame* out = FScaled.get();
    for (int y = 0; y < FHeight; ++y) {
        // Luma 16 and chroma 128 are black in limited-range YUV.
        std::memset(out->data[0] + y * out->linesize[0], 16, static_cast<size_t>(FWidth));
    }
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < FHeight / 2; ++y) {
            std::memset(out->data[plane] + y * out->linesize[plane], 128, static_cast<size_t>(FWidth / 2));
        }
    }
}
