/*
 * Fail throws the TFailure that ends a conversion; ErrorText and SecondsText build the text of its
 * reasons, and NewFrame and NewPacket turn a failed allocation into that failure rather than
 * returning an empty handle.
 */
#include "ToolFailure.h"

#include <array>
#include <cstdio>

void Fail(std::string reason)
{
    throw TFailure{std::move(reason)};
}

std::string ErrorText(int error)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(error, text.data(), text.size());
    return text.data();
}

std::string SecondsText(double seconds)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2f", seconds);
    return text.data();
}

TFramePtr NewFrame()
{
    TFramePtr frame(av_frame_alloc());
    if (!frame) {
        Fail("out of memory");
    }
    return frame;
}

TPacketPtr NewPacket()
{
    TPacketPtr packet(av_packet_alloc());
    if (!packet) {
        Fail("out of memory");
    }
    return packet;
}
