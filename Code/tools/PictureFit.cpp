/*
 * Computes the rectangle the source picture takes inside the output frame. It compares the
 * source's display shape with the output's, shrinks the height or width to match, and centres the
 * result. Every size and offset stays even.
 */
#include "PictureFit.h"

#include <algorithm>
#include <cmath>

namespace {

int EvenAtLeastTwo(double value)
{
    // Rounds to the nearest even number, with a floor of 2: 7.4 gives 2 * lround(3.7) = 8.
    return std::max(2, 2 * static_cast<int>(std::lround(value / 2)));
}

} // namespace

TPictureRect FitPicture(int sourceWidth, int sourceHeight, int sampleNum, int sampleDen, int outWidth, int outHeight,
                        int aspectNum, int aspectDen)
{
    const TPictureRect whole{0, 0, outWidth, outHeight};
    if (sourceWidth <= 0 || sourceHeight <= 0 || outWidth <= 0 || outHeight <= 0) {
        // Any size that is not positive gives the whole frame.
        return whole;
    }
    const double sample = sampleNum > 0 && sampleDen > 0 ? static_cast<double>(sampleNum) / sampleDen : 1.0;
    const double sourceShape = sourceWidth * sample / sourceHeight;
    const double outShape = aspectNum > 0 && aspectDen > 0 ? static_cast<double>(aspectNum) / aspectDen
                                                           : static_cast<double>(outWidth) / outHeight;
    TPictureRect fitted = whole;
    if (sourceShape > outShape) {
        // A 1920x1080 source (shape 1.778) placed in 352x288 shown at 4:3 (1.333) gets height 288
        // * 1.333 / 1.778 = 216 and Y = (288 - 216) / 2 = 36.
        fitted.Height = std::min(outHeight, EvenAtLeastTwo(outHeight * outShape / sourceShape));
        fitted.Y = ((outHeight - fitted.Height) / 2) & ~1;
    } else {
        fitted.Width = std::min(outWidth, EvenAtLeastTwo(outWidth * sourceShape / outShape));
        // Clearing the low bit keeps the offset even, so the chroma offsets X / 2 and Y / 2 are
        // exact.
        fitted.X = ((outWidth - fitted.Width) / 2) & ~1;
    }
    return fitted;
}
