// quality_probe FILE: one line about the file's MPEG-4 video stream, fields separated by blanks:
//   kbps frames signalled needed vbv moov
// kbps: video bits over the frames' own duration; signalled: the VOS header's level ("SP@L1", or
// "-" when it has none, "0xNN" when it is no Simple Profile level); needed: the lowest Simple
// Profile level the picture size, frame rate and sizes of the frames fit, buffer included;
// vbv: "ok" or the number of frames that underflow the signalled level's buffer; moov: "first"
// when the index comes before the media data.
#include "Mpeg4Levels.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

int VosIndication(const uint8_t* data, int size)
{
    for (int k = 0; k + 4 < size; ++k) {
        if (data[k] == 0 && data[k + 1] == 0 && data[k + 2] == 1 && data[k + 3] == 0xB0) {
            return data[k + 4];
        }
    }
    return -1;
}

std::string LevelText(const TSimpleProfileLevel* level)
{
    return level ? "SP@L" + std::string(level->Name) : "none";
}

// Top-level boxes in order: is "moov" before "mdat"?
std::string MoovPlace(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    uint64_t at = 0;
    for (int k = 0; k < 64 && in; ++k) {
        unsigned char head[16];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(head), 8)) {
            break;
        }
        uint64_t size = (uint64_t{head[0]} << 24) | (uint64_t{head[1]} << 16) | (uint64_t{head[2]} << 8) | head[3];
        const std::string type(reinterpret_cast<char*>(head) + 4, 4);
        if (size == 1 && in.read(reinterpret_cast<char*>(head) + 8, 8)) {
            size = 0;
            for (int b = 8; b < 16; ++b) {
                size = (size << 8) | head[b];
            }
        }
        if (type == "moov") {
            return "first";
        }
        if (type == "mdat") {
            return "last";
        }
        if (size < 8) {
            break;
        }
        at += size;
    }
    return "-";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quality_probe FILE\n");
        return 2;
    }
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, argv[1], nullptr, nullptr) < 0 || avformat_find_stream_info(input, nullptr) < 0) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        std::fprintf(stderr, "no video in %s\n", argv[1]);
        avformat_close_input(&input);
        return 1;
    }
    AVStream* stream = input->streams[index];
    const AVCodecParameters* par = stream->codecpar;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    const double fps = rate.num > 0 ? av_q2d(rate) : 25;
    std::vector<int64_t> frames;
    int indication = VosIndication(par->extradata, par->extradata_size);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index) {
            frames.push_back(int64_t{packet->size} * 8);
            if (indication < 0) {
                indication = VosIndication(packet->data, packet->size);
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);

    int64_t bits = 0;
    for (int64_t f : frames) {
        bits += f;
    }
    const double seconds = frames.empty() ? 1 : static_cast<double>(frames.size()) / fps;
    const TSimpleProfileLevel* needed = NeededSimpleLevel(par->width, par->height, fps, frames);
    const TSimpleProfileLevel* signalled = indication >= 0 ? SimpleLevelByIndication(indication) : nullptr;
    std::string signalledText = "-";
    if (signalled) {
        signalledText = LevelText(signalled);
    } else if (indication >= 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%02X", indication);
        signalledText = hex;
    }
    std::string vbv = "-";
    if (signalled) {
        const int under = VbvUnderflows(*signalled, fps, frames);
        vbv = under == 0 ? "ok" : std::to_string(under);
    }
    std::printf("%.1f %zu %s %s %s %s\n", static_cast<double>(bits) / seconds / 1000, frames.size(),
                signalledText.c_str(), LevelText(needed).c_str(), vbv.c_str(), MoovPlace(argv[1]).c_str());
    avformat_close_input(&input);
    return 0;
}
