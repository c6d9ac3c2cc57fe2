/*
 * Patches one byte of a finished file in place. It walks the top-level boxes to find moov and
 * reads that box whole. It then looks inside it for esds boxes and, within one, for a VOS start
 * code followed by the expected indication byte. Only that single byte is written back to disk,
 * and nothing is written unless every earlier step succeeded.
 */
#include "VosLevelPatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct TFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads count bytes as an unsigned big-endian number; callers pass 4 for a box size and 8 for a
// 64-bit size.
uint64_t BigEndian(const unsigned char* bytes, int count)
{
    uint64_t value = 0;
    for (int k = 0; k < count; ++k) {
        value = (value << 8) | bytes[k];
    }
    return value;
}

// The offset and size of the top-level moov box, or size 0.
std::pair<uint64_t, uint64_t> FindMoov(std::FILE* file)
{
    uint64_t at = 0;
    unsigned char head[16];
    // At most 64 top-level boxes are looked at. A size of 1 means the real size follows in 64
    // bits. A size smaller than its own header, 0 included, stops the walk.
    for (int boxes = 0; boxes < 64; ++boxes) {
        if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 || std::fread(head, 1, 8, file) != 8) {
            break;
        }
        uint64_t size = BigEndian(head, 4);
        uint64_t header = 8;
        if (size == 1) {
            if (std::fread(head + 8, 1, 8, file) != 8) {
                break;
            }
            size = BigEndian(head + 8, 8);
            header = 16;
        }
        if (size < header) {
            break;
        }
        if (head[4] == 'm' && head[5] == 'o' && head[6] == 'o' && head[7] == 'v') {
            return {at, size};
        }
        at += size;
    }
    return {0, 0};
}

} // namespace

bool RewriteVosIndication(const std::string& path, int from, int to)
{
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "r+b"));
    if (!file) {
        return false;
    }
    const auto [moovAt, moovSize] = FindMoov(file.get());
    // an index is small; one that is not is no file of ours
    if (moovSize == 0 || moovSize > (64u << 20)) {
        return false;
    }
    std::vector<unsigned char> moov(moovSize);
    if (std::fseek(file.get(), static_cast<long>(moovAt), SEEK_SET) != 0 ||
        std::fread(moov.data(), 1, moov.size(), file.get()) != moov.size()) {
        return false;
    }
    // The type letters are matched anywhere in moov, and the box size is read from the four bytes
    // before them. The end is clamped to the buffer, so a stray match can't scan past what was
    // read.
    for (size_t tag = 4; tag + 4 <= moov.size(); ++tag) {
        if (moov[tag] != 'e' || moov[tag + 1] != 's' || moov[tag + 2] != 'd' || moov[tag + 3] != 's') {
            continue;
        }
        const size_t boxEnd = std::min(moov.size(), tag - 4 + static_cast<size_t>(BigEndian(&moov[tag - 4], 4)));
        for (size_t k = tag + 4; k + 5 <= boxEnd; ++k) {
            // Bytes 00 00 01 B0 start the VOS header and the next byte is the indication. Only the
            // first match that holds from is changed.
            if (moov[k] == 0 && moov[k + 1] == 0 && moov[k + 2] == 1 && moov[k + 3] == 0xB0 && moov[k + 4] == from) {
                // That byte's offset in the file is moov's start plus its place in the buffer.
                return std::fseek(file.get(), static_cast<long>(moovAt + k + 4), SEEK_SET) == 0 &&
                       std::fputc(to, file.get()) == to && std::fflush(file.get()) == 0;
            }
        }
    }
    return false;
}
