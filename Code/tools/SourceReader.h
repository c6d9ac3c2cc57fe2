#pragma once

#include "LibavHandles.h"
#include "SurveyBound.h"
#include "ToolOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

enum class EMediaKind
{
    Video,
    Audio
};

// Where the asked part starts in a source stream and how long one of its frames lasts.
struct TStreamClock
{
    AVRational TimeBase{1, 1};
    int64_t StartTs = 0;       // the start of the part, in TimeBase
    int64_t FrameDuration = 1; // from the stream's frame rate; 1 when it has none
};

// The source side: opens the file, picks the streams to convert, opens their decoders, seeks
// to the start and hands decoded frames on. Decode errors are tolerated once a stream has
// given a frame; before that a bounded number of them ends the conversion.
class TSourceReader
{
public:
    using TFrameSink = std::function<void(AVFrame* frame)>;

    // Opens everything up to the first packet; fails with the reason the tool reports.
    TSourceReader(const TToolOptions& options, std::string sourcePath);

    bool HasVideo() const { return FVideoIndex >= 0; }
    bool HasAudio() const { return FAudioIndex >= 0; }
    TStreamClock Clock(EMediaKind kind) const;
    const std::string& Path() const { return FSource; }

    void SeekToStart();
    // The next packet of the file; false at its end.
    bool Read(AVPacket* packet);
    // Which stream a packet belongs to, when it is one of the chosen two.
    bool IsStream(const AVPacket* packet, EMediaKind kind) const;
    // No later packet of the packet's stream starts before this timestamp (none: unknown).
    static std::optional<int64_t> NothingBefore(const AVPacket* packet);
    // Decodes a packet (nullptr drains the decoder) and passes every usable frame to sink.
    void Decode(EMediaKind kind, const AVPacket* packet, const TFrameSink& sink);
    // The next video packet need not be decoded when no other frame refers to it.
    void SkipUnreferencedVideo(bool skip);
    int64_t FramesDecoded(EMediaKind kind) const;

private:
    void OpenInput();
    void OpenDecoders();
    TCodecPtr OpenDecoder(int index);
    void CheckStart();
    void CountDecodeError(EMediaKind kind);
    void DecodeOne(EMediaKind kind, const AVPacket* packet, const TFrameSink& sink);
    bool DecodeAmrFrames(const AVPacket* packet, const TFrameSink& sink);

    const TToolOptions& FOptions;
    const std::string FSource;
    std::unique_ptr<TSurveyBound> FSurveyBound; // outlives FIn, whose reader calls it
    TInputPtr FIn;
    int FVideoIndex = -1;
    int FAudioIndex = -1;
    TCodecPtr FVideoDec;
    TCodecPtr FAudioDec;
    TFramePtr FDecoded;
    TPacketPtr FAmrFrame;
    int64_t FStartUs = 0;
    int FDecodeErrors = 0;
    int64_t FVideoFramesDecoded = 0;
    int64_t FAudioFramesDecoded = 0;
};
