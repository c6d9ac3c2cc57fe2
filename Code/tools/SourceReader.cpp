#include "SourceReader.h"

#include "ToolFailure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/mathematics.h>
}

namespace {

// Without an index, MPEG program streams land late; a second before the target finds a key frame.
constexpr double cstProgramStreamLeadIn = 1.0;
// Garbage that never yields one frame is given up on instead of being read to its end.
constexpr int cstMaxErrorsBeforeFirstFrame = 200;

// Bytes of an AMR frame in storage format, header byte included, by the frame type in the header.
constexpr std::array<uint8_t, 16> cstAmrNbFrameBytes = {13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
constexpr std::array<uint8_t, 16> cstAmrWbFrameBytes = {18, 24, 33, 37, 41, 47, 51, 59, 61, 6, 1, 1, 1, 1, 1, 1};
// Every AMR frame lasts 20 ms.
constexpr AVRational cstAmrFrameDuration = {1, 50};
// A frame-threaded decoder with one thread more than cores waits often on the frames it refers
// to; with more frames in flight it keeps the cores busy. Up to 640x480 four threads a core; above
// that each thread holds a few large frames, so one more than the decoder's own choice keeps the
// memory below the ffmpeg command's.
constexpr int cstManyThreadsUpToPixels = 640 * 480;
constexpr int cstThreadsPerCore = 4;
constexpr int cstMostDecoderThreads = 16;

// 0 lets the decoder choose.
int DecoderThreads(const AVCodecParameters& parameters)
{
    if (parameters.codec_type != AVMEDIA_TYPE_VIDEO || parameters.width <= 0 || parameters.height <= 0) {
        return 0;
    }
    const int cores = av_cpu_count();
    if (parameters.width * parameters.height > cstManyThreadsUpToPixels) {
        return std::min(cstMostDecoderThreads, cores + 2);
    }
    return std::min(cstMostDecoderThreads, cstThreadsPerCore * cores);
}

bool Usable(EMediaKind kind, const AVFrame* frame)
{
    if (kind == EMediaKind::Video) {
        return frame->width > 0 && frame->height > 0;
    }
    return frame->nb_samples > 0 && frame->sample_rate > 0 && frame->ch_layout.nb_channels > 0;
}

} // namespace

TSourceReader::TSourceReader(const TToolOptions& options, std::string sourcePath)
    : FOptions(options), FSource(std::move(sourcePath))
{
    OpenInput();
    OpenDecoders();
    CheckStart();
    FDecoded = NewFrame();
}

void TSourceReader::OpenInput()
{
    AVDictionary* inputOptions = nullptr;
    // a source is a local file; nothing inside it may reach for other protocols
    av_dict_set(&inputOptions, "protocol_whitelist", "file", 0);
    AVFormatContext* input = avformat_alloc_context();
    if (!input) {
        Fail("out of memory");
    }
    FSurveyBound = std::make_unique<TSurveyBound>();
    FSurveyBound->Attach(input);
    const std::string url = "file:" + FSource;
    int ret = avformat_open_input(&input, url.c_str(), nullptr, &inputOptions);
    av_dict_free(&inputOptions);
    if (ret < 0) {
        Fail("cannot open the input " + FSource + ": " + ErrorText(ret));
    }
    FIn.reset(input);
    FSurveyBound->Arm();
    ret = avformat_find_stream_info(input, nullptr);
    FSurveyBound->Disarm();
    if (ret < 0) {
        Fail("cannot read the streams of " + FSource + ": " + ErrorText(ret));
    }
}

TCodecPtr TSourceReader::OpenDecoder(int index)
{
    AVStream* stream = FIn->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        return nullptr;
    }
    TCodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0) {
        return nullptr;
    }
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = DecoderThreads(*stream->codecpar);
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return decoder;
}

void TSourceReader::OpenDecoders()
{
    if (FOptions.VideoWanted) {
        for (unsigned k = 0; k < FIn->nb_streams; ++k) {
            AVStream* stream = FIn->streams[k];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                FVideoIndex = av_find_best_stream(FIn.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
                break;
            }
        }
        if (FVideoIndex < 0 || (FIn->streams[FVideoIndex]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            Fail(FSource + " has no video stream to convert");
        }
        FVideoDec = OpenDecoder(FVideoIndex);
        if (!FVideoDec) {
            Fail("cannot decode the video of " + FSource + " (" +
                 avcodec_get_name(FIn->streams[FVideoIndex]->codecpar->codec_id) + ")");
        }
    }
    FAudioIndex = av_find_best_stream(FIn.get(), AVMEDIA_TYPE_AUDIO, -1, FVideoIndex, nullptr, 0);
    if (FAudioIndex >= 0) {
        FAudioDec = OpenDecoder(FAudioIndex);
        if (!FAudioDec) {
            if (FOptions.AudioAmrNb && !FOptions.VideoWanted) {
                Fail("cannot decode the audio of " + FSource + " (" +
                     avcodec_get_name(FIn->streams[FAudioIndex]->codecpar->codec_id) + ")");
            }
            FAudioIndex = -1; // the video still converts, without sound
        }
    }
    if (!FOptions.VideoWanted && FAudioIndex < 0) {
        Fail(FSource + " has no audio stream to convert to " + (FOptions.AudioAmrNb ? "AMR-NB" : "AAC"));
    }
}

void TSourceReader::CheckStart()
{
    const int64_t origin = FIn->start_time != AV_NOPTS_VALUE ? FIn->start_time : 0;
    FStartUs = origin + static_cast<int64_t>(std::llround(FOptions.StartSeconds * AV_TIME_BASE));
    if (FIn->duration != AV_NOPTS_VALUE && FIn->duration > 0 &&
        FOptions.StartSeconds * AV_TIME_BASE >= static_cast<double>(FIn->duration)) {
        Fail("nothing to convert: the start " + SecondsText(FOptions.StartSeconds) +
             " s is at or past the end of the source (" +
             SecondsText(static_cast<double>(FIn->duration) / AV_TIME_BASE) + " s)");
    }
}

TStreamClock TSourceReader::Clock(EMediaKind kind) const
{
    const AVStream* stream = FIn->streams[kind == EMediaKind::Video ? FVideoIndex : FAudioIndex];
    TStreamClock clock;
    clock.TimeBase = stream->time_base;
    clock.StartTs = av_rescale_q(FStartUs, AV_TIME_BASE_Q, stream->time_base);
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0) {
        clock.FrameDuration = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream->time_base));
    }
    return clock;
}

void TSourceReader::SeekToStart()
{
    if (FOptions.StartSeconds <= 0) {
        return;
    }
    // A container that keeps no duration (SWF) has nothing to seek by: a generic seek there
    // scans to the end and leaves nothing to decode, so read from the start instead.
    if (FIn->duration == AV_NOPTS_VALUE) {
        return;
    }
    const int index = FVideoIndex >= 0 ? FVideoIndex : FAudioIndex;
    const char* formatName = FIn->iformat->name;
    const bool programStream = std::strstr(formatName, "mpeg") != nullptr || std::strcmp(formatName, "vob") == 0;
    const int64_t target = FStartUs - (programStream ? static_cast<int64_t>(cstProgramStreamLeadIn * AV_TIME_BASE) : 0);
    // seeking on one stream rounds down; stream -1 would round to the nearest tick
    const int64_t ts = av_rescale_q_rnd(target, AV_TIME_BASE_Q, FIn->streams[index]->time_base, AV_ROUND_DOWN);
    if (av_seek_frame(FIn.get(), index, ts, AVSEEK_FLAG_BACKWARD) < 0) {
        // no index to seek with: read from the beginning and drop what comes before the start
        avformat_seek_file(FIn.get(), -1, INT64_MIN, FIn->start_time != AV_NOPTS_VALUE ? FIn->start_time : 0, INT64_MAX,
                           0);
    }
}

std::optional<int64_t> TSourceReader::NothingBefore(const AVPacket* packet)
{
    // packets come in decoding order, and a frame is never shown before it is decoded
    if (packet->dts == AV_NOPTS_VALUE) {
        return std::nullopt;
    }
    return packet->dts + std::max<int64_t>(0, packet->duration);
}

bool TSourceReader::Read(AVPacket* packet)
{
    const int ret = av_read_frame(FIn.get(), packet);
    if (ret == AVERROR_EOF) {
        return false;
    }
    if (ret < 0) {
        Fail("cannot read " + FSource + ": " + ErrorText(ret));
    }
    return true;
}

bool TSourceReader::IsStream(const AVPacket* packet, EMediaKind kind) const
{
    const int index = kind == EMediaKind::Video ? FVideoIndex : FAudioIndex;
    return index >= 0 && packet->stream_index == index;
}

void TSourceReader::Decode(EMediaKind kind, const AVPacket* packet, const TFrameSink& sink)
{
    if (kind == EMediaKind::Audio && packet && DecodeAmrFrames(packet, sink)) {
        return;
    }
    DecodeOne(kind, packet, sink);
}

// Phones store several AMR frames in one sample, and the decoders take only the first frame
// of a packet: such a packet goes to the decoder one frame at a time.
bool TSourceReader::DecodeAmrFrames(const AVPacket* packet, const TFrameSink& sink)
{
    const AVCodecID codec = FAudioDec->codec_id;
    if ((codec != AV_CODEC_ID_AMR_NB && codec != AV_CODEC_ID_AMR_WB) || packet->size <= 0) {
        return false;
    }
    const auto& frameBytes = codec == AV_CODEC_ID_AMR_NB ? cstAmrNbFrameBytes : cstAmrWbFrameBytes;
    const auto bytesAt = [&](int offset) { return static_cast<int>(frameBytes[(packet->data[offset] >> 3) & 0x0F]); };
    if (bytesAt(0) >= packet->size) {
        return false;
    }
    if (!FAmrFrame) {
        FAmrFrame = NewPacket();
    }
    const int64_t duration = av_rescale_q(1, cstAmrFrameDuration, FIn->streams[FAudioIndex]->time_base);
    int64_t frames = 0;
    for (int offset = 0; offset < packet->size; ++frames) {
        const int bytes = std::min(bytesAt(offset), packet->size - offset);
        if (av_packet_ref(FAmrFrame.get(), packet) < 0) {
            Fail("out of memory");
        }
        FAmrFrame->data += offset;
        FAmrFrame->size = bytes;
        FAmrFrame->duration = duration;
        if (packet->pts != AV_NOPTS_VALUE) {
            FAmrFrame->pts = packet->pts + frames * duration;
        }
        if (packet->dts != AV_NOPTS_VALUE) {
            FAmrFrame->dts = packet->dts + frames * duration;
        }
        DecodeOne(EMediaKind::Audio, FAmrFrame.get(), sink);
        av_packet_unref(FAmrFrame.get());
        offset += bytes;
    }
    return true;
}

void TSourceReader::DecodeOne(EMediaKind kind, const AVPacket* packet, const TFrameSink& sink)
{
    AVCodecContext* decoder = kind == EMediaKind::Video ? FVideoDec.get() : FAudioDec.get();
    int ret = avcodec_send_packet(decoder, packet);
    if (ret < 0 && ret != AVERROR_EOF) {
        CountDecodeError(kind);
        return;
    }
    while (true) {
        ret = avcodec_receive_frame(decoder, FDecoded.get());
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
            return;
        }
        if (ret < 0) {
            CountDecodeError(kind);
            return;
        }
        if (Usable(kind, FDecoded.get())) {
            if (kind == EMediaKind::Video) {
                // a container may say what shape the pixels are when the stream itself does not
                FDecoded->sample_aspect_ratio =
                    av_guess_sample_aspect_ratio(FIn.get(), FIn->streams[FVideoIndex], FDecoded.get());
            }
            ++(kind == EMediaKind::Video ? FVideoFramesDecoded : FAudioFramesDecoded);
            sink(FDecoded.get());
        }
        av_frame_unref(FDecoded.get());
    }
}

void TSourceReader::SkipUnreferencedVideo(bool skip)
{
    // a frame-threaded decoder takes this setting with each packet it is given
    FVideoDec->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

int64_t TSourceReader::FramesDecoded(EMediaKind kind) const
{
    return kind == EMediaKind::Video ? FVideoFramesDecoded : FAudioFramesDecoded;
}

void TSourceReader::CountDecodeError(EMediaKind kind)
{
    if (FramesDecoded(kind) == 0 && ++FDecodeErrors > cstMaxErrorsBeforeFirstFrame) {
        Fail("cannot decode the " + std::string(kind == EMediaKind::Video ? "video" : "audio") + " of " + FSource);
    }
}
