#pragma once

#include <QByteArray>
#include <random>
#include <string>

// A damaged copy of a media file, as old disks, cut downloads and broken cards leave them.
struct TDamagedCopy
{
    std::string Label; // what was done, enough to make it again by hand
    QByteArray Bytes;
};

// The index-th damaged copy of clip, drawn from random; the kinds take turns: cut short, bytes
// flipped (every other time within the first 2 KiB, where the headers are), a block of zeros,
// the header alone. The same seed gives the same copies.
TDamagedCopy DamagedCopy(const QByteArray& clip, int index, std::mt19937& random);
