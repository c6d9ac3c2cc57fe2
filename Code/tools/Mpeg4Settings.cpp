#include "Mpeg4Settings.h"

#include <algorithm>
#include <cmath>

namespace {

// Key frames cost many times a predicted frame; one every ten seconds still lets a player seek.
constexpr double cstKeySeconds = 10;
// Macroblocks per second up to which each added effort was measured to pay for its time.
constexpr double cstTrellisUpTo = 1500;        // QCIF at 15 frames per second
constexpr double cstRateDistortionUpTo = 6000; // 320x240 at 15 frames per second

} // namespace

TMpeg4Settings ChooseMpeg4Settings(int width, int height, double framesPerSecond, int64_t bitsPerSecond)
{
    TMpeg4Settings settings;
    settings.Level = LowestSimpleLevel(width, height, framesPerSecond, bitsPerSecond);
    settings.KeyInterval = std::max(1, static_cast<int>(std::lround(cstKeySeconds * framesPerSecond)));
    // four vectors a macroblock and the previous frame's vectors as search starts find fast motion
    // that the default search misses, at little cost; half-pixel steps judged by the transformed
    // difference (SATD) rather than the plain one find vectors that cost fewer bits: 3-4 % fewer
    // at equal PSNR and 9-10 % at equal SSIM on fast motion; intra blocks predict their first
    // row or column of coefficients from a neighbour (AC prediction), free and 0.2 % fewer bits
    settings.EncoderOptions = {{"flags", "+mv4+aic"}, {"dia_size", "2"}, {"last_pred", "3"}, {"subcmp", "satd"}};
    const double macroblocksPerSecond = MacroblocksPerFrame(width, height) * framesPerSecond;
    if (macroblocksPerSecond <= cstRateDistortionUpTo) {
        settings.EncoderOptions.emplace_back("mbd", "rd");
        // a coarse search over the whole frame first: 5-6 % fewer bits at equal PSNR, 13-16 % at
        // equal SSIM on fast motion; at 640x480 it would double the encoder's time
        settings.EncoderOptions.emplace_back("mepre", "2");
        settings.EncoderOptions.emplace_back("precmp", "satd");
    }
    if (macroblocksPerSecond <= cstTrellisUpTo) {
        settings.EncoderOptions.emplace_back("trellis", "1");
        // with trellis, a block left empty when its few coefficients cost more than they bring
        settings.EncoderOptions.emplace_back("mpv_flags", "+cbp_rd");
    }
    return settings;
}
