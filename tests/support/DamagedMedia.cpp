/*
 * Makes one damaged copy of a clip, choosing the kind of damage by index modulo four and every
 * position and length from the caller's generator. Equal seeds and indices give equal copies, and
 * each label records the numbers that were used.
 */
#include "DamagedMedia.h"

#include <algorithm>

TDamagedCopy DamagedCopy(const QByteArray& clip, int index, std::mt19937& random)
{
    // Returns 0 to n-1, and 0 when n is 0 or 1, so an empty range never takes the modulo.
    auto below = [&](qsizetype n) {
        return n <= 1 ? qsizetype(0) : static_cast<qsizetype>(random() % static_cast<std::uint32_t>(n));
    };
    QByteArray bytes = clip;
    const qsizetype size = clip.size();
    if (size == 0)
        return {"empty", bytes};
    switch (index % 4) {
    case 0: {
        // Keeps between 1 and size-1 bytes; a 1000-byte clip is cut to 1 to 999.
        const qsizetype keep = 1 + below(size - 1);
        bytes.truncate(keep);
        return {"cut at " + std::to_string(keep), bytes};
    }
    case 1: {
        const int flips = 1 + static_cast<int>(below(16));
        // An index of 1 modulo 8 limits the flips to the first 2048 bytes; an index of 5 spreads
        // them over the whole file.
        const qsizetype span = index % 8 == 1 ? std::min<qsizetype>(size, 2048) : size;
        for (int i = 0; i < flips; ++i)
            bytes[below(span)] ^= static_cast<char>(1 + below(255));
        return {std::to_string(flips) + " bytes flipped in the first " + std::to_string(span), bytes};
    }
    case 2: {
        // The length is 1 up to a quarter of the file, capped at 65536, and the start is chosen so
        // the block fits.
        const qsizetype length = 1 + below(std::min<qsizetype>(std::max<qsizetype>(size / 4, 1), 65536));
        const qsizetype at = below(size - length + 1);
        std::fill(bytes.begin() + at, bytes.begin() + at + length, '\0');
        return {std::to_string(length) + " zeros at " + std::to_string(at), bytes};
    }
    default: {
        // Keeps 64 shifted left by 0 to 5, so 64 to 2048 bytes, never more than the whole clip.
        const qsizetype keep = std::min<qsizetype>(size, qsizetype(64) << below(6));
        bytes.truncate(keep);
        return {"header only, " + std::to_string(keep) + " bytes", bytes};
    }
    }
}
