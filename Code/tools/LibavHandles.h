#pragma once

// Every libav handle of the encoder tools and the prober is owned through one of these, so a
// failure anywhere frees what was made so far.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// A container opened for reading.
struct TInputDeleter
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// A container made for writing, with the file it writes to.
struct TOutputDeleter
{
    void operator()(AVFormatContext* context) const
    {
        if (context->pb) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};
struct TCodecDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TFrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct TPacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TDictDeleter
{
    void operator()(AVDictionary* dict) const { av_dict_free(&dict); }
};
struct TSwsDeleter
{
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct TSwrDeleter
{
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct TFifoDeleter
{
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using TInputPtr = std::unique_ptr<AVFormatContext, TInputDeleter>;
using TOutputPtr = std::unique_ptr<AVFormatContext, TOutputDeleter>;
using TCodecPtr = std::unique_ptr<AVCodecContext, TCodecDeleter>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameDeleter>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketDeleter>;
using TDictPtr = std::unique_ptr<AVDictionary, TDictDeleter>;
using TSwsPtr = std::unique_ptr<SwsContext, TSwsDeleter>;
using TSwrPtr = std::unique_ptr<SwrContext, TSwrDeleter>;
using TFifoPtr = std::unique_ptr<AVAudioFifo, TFifoDeleter>;

// A channel layout may own a custom map, so it is released like any other handle.
struct TLayoutHolder
{
    AVChannelLayout Layout{};
    TLayoutHolder() = default;
    TLayoutHolder(const TLayoutHolder&) = delete;
    TLayoutHolder& operator=(const TLayoutHolder&) = delete;
    ~TLayoutHolder() { av_channel_layout_uninit(&Layout); }
};
