#pragma once

// Where the source's picture lies in the output frame; the rest of the frame is black bars.
struct TPictureRect
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TPictureRect&) const = default;
};

// Fits a source of sourceWidth x sourceHeight pixels, each sampleNum:sampleDen wide (0:0 or any
// non-positive part for square pixels), into an output frame of outWidth x outHeight that is shown
// at the display aspect aspectNum:aspectDen, keeping the source's shape: bars top and bottom for a
// wider source, left and right for a narrower one. A source of the output's shape fills the whole
// frame. Offsets and sizes are even, as 4:2:0 chroma needs.
TPictureRect FitPicture(int sourceWidth, int sourceHeight, int sampleNum, int sampleDen, int outWidth, int outHeight,
                        int aspectNum, int aspectDen);
