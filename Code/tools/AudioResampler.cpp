/*
 * Converts decoded frames to planar float through libswresample. Follow builds a converter only
 * when a frame's format, rate or layout differs from the last one built for. Convert writes into
 * one reused frame that only grows. Follow must come first, since Convert uses FSwr.
 */
#include "AudioResampler.h"

#include "ToolFailure.h"

TAudioResampler::TAudioResampler(int outRate, int outChannels, std::string sourcePath)
    : FOutRate(outRate), FSource(std::move(sourcePath)), FConverted(NewFrame())
{
    av_channel_layout_default(&FOutLayout.Layout, outChannels);
}

void TAudioResampler::Follow(const AVFrame* frame)
{
    TLayoutHolder input;
    // An unspecified order gets the default layout for its channel count, so the comparison and
    // swr get a real layout.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&input.Layout, frame->ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&input.Layout, &frame->ch_layout);
    }
    if (FSwr && frame->format == FSwrFormat && frame->sample_rate == FSwrRate &&
        av_channel_layout_compare(&input.Layout, &FSwrLayout.Layout) == 0) {
        return;
    }
    SwrContext* resampler = nullptr;
    const int ret = swr_alloc_set_opts2(&resampler, &FOutLayout.Layout, AV_SAMPLE_FMT_FLTP, FOutRate, &input.Layout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    if (ret < 0 || swr_init(resampler) < 0) {
        // The half-built context is freed before Fail.
        swr_free(&resampler);
        Fail("cannot convert the audio of " + FSource);
    }
    FSwr.reset(resampler);
    FSwrFormat = frame->format;
    FSwrRate = frame->sample_rate;
    // The old layout is released before the copy replaces it.
    av_channel_layout_uninit(&FSwrLayout.Layout);
    av_channel_layout_copy(&FSwrLayout.Layout, &input.Layout);
}

int TAudioResampler::Convert(const uint8_t** input, int count)
{
    // The upper bound for count new samples plus the converter's buffer; 0 or less means nothing
    // to convert.
    const int capacity = swr_get_out_samples(FSwr.get(), count);
    if (capacity <= 0) {
        return -1;
    }
    // The buffer only grows, and a smaller need reuses the old one.
    if (FConverted->nb_samples < capacity) {
        av_frame_unref(FConverted.get());
        FConverted->format = AV_SAMPLE_FMT_FLTP;
        FConverted->nb_samples = capacity;
        av_channel_layout_copy(&FConverted->ch_layout, &FOutLayout.Layout);
        if (av_frame_get_buffer(FConverted.get(), 0) < 0) {
            Fail("out of memory");
        }
    }
    // The converter may hold samples back, so got can be below capacity.
    const int got = swr_convert(FSwr.get(), FConverted->extended_data, capacity, input, count);
    if (got < 0) {
        Fail("cannot convert the audio of " + FSource);
    }
    return got;
}
