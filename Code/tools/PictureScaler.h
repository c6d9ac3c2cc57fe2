#pragma once

#include "LibavHandles.h"
#include "PictureFit.h"

#include <string>

// The frame on screen now, scaled into the output frame with its own shape kept: black bars
// where the shapes differ, painted again only when the picture's place changes.
class TPictureScaler
{
public:
    TPictureScaler(int width, int height, int aspectNum, int aspectDen, std::string sourcePath);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The shape of one output pixel that gives the output frame the asked aspect.
    AVRational SampleAspect() const { return FSampleAspect; }
    // The frame on screen from now on; takes over the frame's data.
    void Hold(AVFrame* frame);
    // The held frame in the output frame, scaled once however many ticks it fills.
    AVFrame* Scaled();

private:
    void ScaleHeld();
    void PaintBlack();

    const std::string FSource;
    const int FWidth;
    const int FHeight;
    const int FAspectNum;
    const int FAspectDen;
    AVRational FSampleAspect{};
    TPictureRect FPlace{-1, -1, 0, 0}; // where the picture was put; bars painted around it
    TFramePtr FHeld;
    TFramePtr FScaled;
    bool FScaledCurrent = false;
    TSwsPtr FSws;
};
