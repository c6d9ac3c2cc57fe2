#include "Transcoder.h"

#include "AudioEncoder.h"
#include "AudioEncoderThread.h"
#include "AudioShaper.h"
#include "OutputFile.h"
#include "ProgressLine.h"
#include "SourceReader.h"
#include "ToolFailure.h"
#include "VideoEncoder.h"
#include "VideoEncoderThread.h"
#include "VideoFinishing.h"
#include "VideoRetimer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace {

// The order of the stages: the source reader feeds decoded frames to the video retimer and
// encoder and to the audio shaper and encoder, which write into the output file.
class TTranscoder
{
public:
    TTranscoder(const TToolOptions& options, const std::string& sourcePath, bool constantRateInput,
                const TProgressWriter& progress)
        : FOptions(options), FSource(sourcePath), FConstantRate(constantRateInput), FProgress(progress)
    {
    }

    void Run()
    {
        if (FOptions.LengthSeconds && *FOptions.LengthSeconds <= 0) {
            Fail("nothing to convert: the length is " + SecondsText(*FOptions.LengthSeconds) + " s");
        }
        FReader = std::make_unique<TSourceReader>(FOptions, FSource);
        FReader->SeekToStart();
        OpenOutput();
        ReportProgress(true);
        Pump();
        Finish();
    }

    void DiscardOutput()
    {
        // the encoders' threads must not write into a file that is going
        FVideo.reset();
        FShaper.reset();
        FAudio.reset();
        if (FOutput) {
            FOutput->Discard();
        }
    }

private:
    void OpenOutput()
    {
        FOutput = std::make_unique<TOutputFile>(FOptions);
        if (FReader->HasVideo()) {
            FClock = MakeFrameClock(FOptions.FrameRateNum, FOptions.FrameRateDen, FOptions.LengthSeconds);
            FVideo = std::make_unique<TVideoEncoderThread>(
                std::make_unique<TVideoEncoder>(FOptions, FClock, *FOutput, FSource));
            const TStreamClock source = FReader->Clock(EMediaKind::Video);
            FRetimer = std::make_unique<TVideoRetimer>(
                TRetimerSetup{source.TimeBase, source.StartTs, source.FrameDuration, FClock, FConstantRate});
        }
        if (FReader->HasAudio()) {
            FAudio = std::make_unique<TAudioEncoderThread>(MakeAudioEncoder(FOptions, *FOutput));
            FShaper = std::make_unique<TAudioShaper>(
                FOptions, FReader->Clock(EMediaKind::Audio), *FAudio, [this] { ReportProgress(false); }, FSource);
        }
        FOutput->Open();
    }

    // A stream needs more packets until its output holds the asked length or its packets have
    // passed the end of the part: a tail of zeros after a clip need not be read to its end.
    bool VideoWants() const { return FRetimer && !FRetimer->Done() && !FVideoCut; }
    bool AudioWants() const { return FShaper && !FShaper->Done() && !FAudioCut; }

    // Every packet goes to the decoder of its stream while that stream wants more.
    void Pump()
    {
        TPacketPtr packet = NewPacket();
        const auto onVideo = [this](AVFrame* frame) { OnVideoFrame(frame); };
        const auto onAudio = [this](AVFrame* frame) { FShaper->Add(frame); };
        while (VideoWants() || AudioWants()) {
            if (!FReader->Read(packet.get())) {
                break;
            }
            if (FReader->IsStream(packet.get(), EMediaKind::Video) && VideoWants()) {
                FReader->SkipUnreferencedVideo(NeverOnScreen(packet.get()));
                FReader->Decode(EMediaKind::Video, packet.get(), onVideo);
                const auto rest = TSourceReader::NothingBefore(packet.get());
                if (VideoWants() && rest && FRetimer->PastTheEnd(*rest)) {
                    // the frames the decoder still holds are all there is before the end
                    FReader->Decode(EMediaKind::Video, nullptr, onVideo);
                    EncodeTicks(FRetimer->Cut());
                    FVideoCut = true;
                }
            } else if (FReader->IsStream(packet.get(), EMediaKind::Audio) && AudioWants()) {
                FReader->Decode(EMediaKind::Audio, packet.get(), onAudio);
                const auto rest = TSourceReader::NothingBefore(packet.get());
                if (AudioWants() && rest && FShaper->PastTheEnd(*rest)) {
                    FReader->Decode(EMediaKind::Audio, nullptr, onAudio);
                    FAudioCut = true;
                }
            }
            av_packet_unref(packet.get());
        }
        if (VideoWants()) {
            FReader->Decode(EMediaKind::Video, nullptr, onVideo);
        }
        if (AudioWants()) {
            FReader->Decode(EMediaKind::Audio, nullptr, onAudio);
        }
    }

    // A frame that starts and ends between two output ticks is never on screen. With fewer output
    // frames a second than the source has, such frames are many, and those that no other frame
    // refers to need not be decoded at all. Only where the packet says how long its frame lasts;
    // ravc's constant-rate grid keeps every frame.
    bool NeverOnScreen(const AVPacket* packet) const
    {
        if (FConstantRate || packet->pts == AV_NOPTS_VALUE || packet->duration <= 0) {
            return false;
        }
        const int64_t first = std::max<int64_t>(0, FRetimer->FrameTick(packet->pts));
        const int64_t after = std::max<int64_t>(0, FRetimer->FrameTick(packet->pts + packet->duration));
        return first == after;
    }

    void OnVideoFrame(AVFrame* frame)
    {
        if (FRetimer->Done()) {
            return;
        }
        const int64_t ts = frame->best_effort_timestamp;
        EncodeTicks(FRetimer->Arrive(ts == AV_NOPTS_VALUE ? std::nullopt : std::optional(ts), frame->pkt_duration));
        if (!FRetimer->Done()) {
            FVideo->Hold(frame);
        }
    }

    void EncodeTicks(TTickSpan span)
    {
        for (int64_t tick = span.From; tick < span.Until; ++tick) {
            FVideo->EncodeHeld(tick);
            ReportProgress(false);
        }
    }

    void Finish()
    {
        if (FReader->HasVideo()) {
            EncodeTicks(FRetimer->End());
            if (FReader->FramesDecoded(EMediaKind::Video) == 0) {
                Fail("cannot decode the video of " + FSource);
            }
            FVideo->Finish();
            if (FVideo->FramesOut() == 0) {
                Fail("nothing to convert: no video frame at or after the start");
            }
            NoteUnreachableRate(FVideo->Finished(), FOptions);
        }
        if (FReader->HasAudio()) {
            FShaper->Finish();
            FAudio->Finish();
            if (!FReader->HasVideo() && FAudio->SamplesOut() == 0) {
                Fail(FReader->FramesDecoded(EMediaKind::Audio) == 0
                         ? "cannot decode the audio of " + FSource
                         : "nothing to convert: no audio at or after the start");
            }
        }
        FOutput->Finish();
        if (FVideo) {
            SignalTheNeededLevel(FVideo->Finished(), FOptions.OutputPath);
        }
        ReportProgress(true);
    }

    std::optional<double> OutputSeconds() const
    {
        double seconds = -1;
        if (FVideo && FVideo->FramesOut() > 0) {
            seconds = static_cast<double>(FVideo->FramesOut()) * FClock.Rate.den / FClock.Rate.num;
        }
        if (FAudio && FAudio->SamplesOut() > 0) {
            seconds = std::max(seconds, static_cast<double>(FAudio->SamplesOut()) / FAudio->SampleRate());
        }
        if (seconds < 0) {
            return std::nullopt;
        }
        return seconds;
    }

    // At most one line every half second, besides the first and the last.
    void ReportProgress(bool force)
    {
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - FLastReport < std::chrono::milliseconds(500)) {
            return;
        }
        FLastReport = now;
        FProgress(FormatProgressLine(FVideo ? FVideo->FramesOut() : 0, OutputSeconds(), FOutput->BytesWritten()));
    }

    const TToolOptions& FOptions;
    const std::string FSource;
    const bool FConstantRate;
    const TProgressWriter& FProgress;

    std::unique_ptr<TSourceReader> FReader;
    std::unique_ptr<TOutputFile> FOutput;
    TFrameClock FClock;
    std::unique_ptr<TVideoRetimer> FRetimer;
    std::unique_ptr<TVideoEncoderThread> FVideo;
    std::unique_ptr<TAudioEncoder> FAudio;
    std::unique_ptr<TAudioShaper> FShaper;
    bool FVideoCut = false;
    bool FAudioCut = false;
    std::chrono::steady_clock::time_point FLastReport{};
};

} // namespace

TTranscodeResult Transcode(const TToolOptions& options, const std::string& sourcePath, bool constantRateInput,
                           const TProgressWriter& progress)
{
    TTranscoder transcoder(options, sourcePath, constantRateInput, progress);
    try {
        transcoder.Run();
        return {};
    } catch (const TFailure& failure) {
        transcoder.DiscardOutput();
        return {1, failure.Reason};
    } catch (const std::exception& error) {
        transcoder.DiscardOutput();
        return {1, error.what()};
    }
}
