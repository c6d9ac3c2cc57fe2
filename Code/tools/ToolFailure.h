#pragma once

#include "LibavHandles.h"

#include <string>

// The one way a conversion fails: thrown by any stage, caught once by the transcoder, which
// removes the incomplete output and reports the reason.
struct TFailure
{
    std::string Reason;
};

[[noreturn]] void Fail(std::string reason);

std::string ErrorText(int error);
// Seconds with two decimals, as the failure reasons show them.
std::string SecondsText(double seconds);
TFramePtr NewFrame();
TPacketPtr NewPacket();
