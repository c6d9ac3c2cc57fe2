/*
 * Provides helpers for tests of the built command-line tools: it launches a tool from the build's
 * program folder and collects its exit code, output, run time and, optionally, the bytes it read.
 * RunTool uses QProcess. RunToolCountingReads uses posix_spawn with output sent to temporary
 * files, so the ended process can be inspected before it is reaped. ToolChildrenLeft scans /proc
 * for tool processes this test still parents. InspectMedia and GreyFrames open a media file with
 * libavformat, decode it, and report stream facts, frame and sample counts, decode errors, or grey
 * thumbnails that MeanDifference compares.
 */
#include "ToolHarness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

std::string ToolPath(const std::string& tool)
{
    // Only joins the build-time folder and the name; it does not check that the tool exists.
    return std::string(QUORVID_PROGRAM_DIR) + "/" + tool;
}

TToolRun RunTool(const std::string& tool, const std::vector<std::string>& args, int timeoutMs,
                 const std::function<void()>& childSetup)
{
    TToolRun run;
    QProcess process;
    QStringList list;
    for (const auto& arg : args) {
        list << QString::fromStdString(arg);
    }
    // The child runs in the program folder, so relative paths in args resolve there.
    process.setWorkingDirectory(QStringLiteral(QUORVID_PROGRAM_DIR));
    if (childSetup) {
        process.setChildProcessModifier(childSetup);
    }
    QElapsedTimer timer;
    timer.start();
    process.start(QString::fromStdString(ToolPath(tool)), list);
    // If the tool cannot be started within 5 s, the run comes back with ExitCode -1, Seconds 0 and
    // empty output.
    run.Started = process.waitForStarted(5000);
    if (!run.Started) {
        return run;
    }
    // Closing stdin gives the tool end-of-file at once, so a tool that reads input cannot hang
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        run.TimedOut = true;
        // After the kill, waiting up to 2 s more lets the exit status and the remaining output be
        // collected; Seconds then includes this wait.
        process.kill();
        process.waitForFinished(2000);
    }
    run.Seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    // A crash or the timeout kill yields -1 rather than the meaningless exitCode of an abnormal
    // exit.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Stdout = process.readAllStandardOutput().toStdString();
    run.Stderr = process.readAllStandardError().toStdString();
    return run;
}

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Gives an empty string when the file cannot be opened.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

TToolRun RunToolCountingReads(const std::string& tool, const std::vector<std::string>& args, int timeoutMs)
{
    TToolRun run;
    const std::string self = std::to_string(::getpid());
    // The names carry this test process's pid, so test processes running side by side write to
    // different files.
    const std::string outPath = "/tmp/quorvid-tool-" + self + ".out";
    const std::string errPath = "/tmp/quorvid-tool-" + self + ".err";
    const std::string path = ToolPath(tool);
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        // argv points into the strings held by words, so words must stay alive until posix_spawn
        // has copied them.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdin is /dev/null, matching RunTool's closed write channel. Unlike RunTool, the child keeps
    // the test's working directory.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    run.Started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!run.Started) {
        return run;
    }
    QElapsedTimer timer;
    timer.start();
    // wait without reaping, so the ended process's counters can still be read
    siginfo_t info{};
    while (true) {
        info.si_pid = 0;
        // WNOWAIT leaves the ended child unreaped, which keeps /proc/PID/io readable. Polling
        // every 20 ms also lets the timeout be checked between tries.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            break;
        }
        // SIGKILL is sent once; the loop then keeps polling until the killed child is seen as
        // ended.
        if (!run.TimedOut && timer.elapsed() > timeoutMs) {
            run.TimedOut = true;
            ::kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.Seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    // Lines read as "key: value". rchar counts all bytes the process got from read-type calls,
    // across every file and pipe. If the file cannot be read, BytesRead stays -1.
    while (io >> key >> value) {
        if (key == "rchar:") {
            run.BytesRead = value;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal, including the timeout kill, gives -1.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Stdout = ReadWhole(outPath);
    run.Stderr = ReadWhole(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

bool ToolChildrenLeft()
{
    const std::string self = std::to_string(::getpid());
    // Each /proc/PID/stat starts "pid (comm) state ppid". Non-process directories fail to parse or
    // do not match, so they are skipped.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
        std::string pid, comm, state, parent;
        if (stat >> pid >> comm >> state >> parent) {
            // Zombies ("Z") have already ended, so they do not count as left running.
            if (parent == self && state != "Z" && (comm == "(favc)" || comm == "(ravc)")) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// These wrappers free their libav object when they go out of scope, so every early return below
// releases what was opened.
struct TInput
{
    AVFormatContext* Context = nullptr;
    ~TInput() { avformat_close_input(&Context); }
};
struct TDecoder
{
    AVCodecContext* Context = nullptr;
    ~TDecoder() { avcodec_free_context(&Context); }
};
struct TFrame
{
    AVFrame* Frame = av_frame_alloc();
    ~TFrame() { av_frame_free(&Frame); }
};
struct TPacket
{
    AVPacket* Packet = av_packet_alloc();
    ~TPacket() { av_packet_free(&Packet); }
};

bool OpenDecoder(AVFormatContext* input, int index, TDecoder& decoder)
{
    // A negative index is how av_find_best_stream reports no stream, and the -1 InspectMedia uses
    // for none.
    if (index < 0) {
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(input->streams[index]->codecpar->codec_id);
    if (!codec) {
        return false;
    }
    decoder.Context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder.Context, input->streams[index]->codecpar);
    // Packet timestamps are in the stream's time base, so the decoder is told that base.
    decoder.Context->pkt_timebase = input->streams[index]->time_base;
    // decoding errors must surface, not be concealed
    decoder.Context->err_recognition = AV_EF_EXPLODE | AV_EF_CRCCHECK | AV_EF_BITSTREAM;
    return avcodec_open2(decoder.Context, codec, nullptr) == 0;
}

} // namespace

// When the file cannot be opened or probed, every field keeps its default and Opened is false.
TMediaInfo InspectMedia(const std::string& path)
{
    TMediaInfo info;
    TInput input;
    if (avformat_open_input(&input.Context, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input.Context, nullptr) < 0) {
        return info;
    }
    info.Opened = true;
    if (auto* brand = av_dict_get(input.Context->metadata, "major_brand", nullptr, 0)) {
        info.MajorBrand = brand->value;
    }
    if (input.Context->duration != AV_NOPTS_VALUE) {
        info.ContainerSeconds = static_cast<double>(input.Context->duration) / AV_TIME_BASE;
    }
    // With several streams of one kind, the counts cover all of them, but the last stream's index
    // and properties win.
    int videoIndex = -1;
    int audioIndex = -1;
    for (unsigned k = 0; k < input.Context->nb_streams; ++k) {
        AVStream* stream = input.Context->streams[k];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++info.VideoStreams;
            videoIndex = static_cast<int>(k);
            info.VideoCodec = avcodec_get_name(stream->codecpar->codec_id);
            info.Width = stream->codecpar->width;
            info.Height = stream->codecpar->height;
            info.FrameRate = av_q2d(stream->avg_frame_rate);
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++info.AudioStreams;
            audioIndex = static_cast<int>(k);
            info.AudioCodec = avcodec_get_name(stream->codecpar->codec_id);
            info.SampleRate = stream->codecpar->sample_rate;
            info.Channels = stream->codecpar->ch_layout.nb_channels;
        }
    }
    TDecoder video;
    TDecoder audio;
    // A stream without a usable decoder counts one error. Its Context is then null, so feed skips
    // its packets.
    if (videoIndex >= 0 && !OpenDecoder(input.Context, videoIndex, video)) {
        ++info.DecodeErrors;
    }
    if (audioIndex >= 0 && !OpenDecoder(input.Context, audioIndex, audio)) {
        ++info.DecodeErrors;
    }
    TPacket packet;
    TFrame frame;
    auto drain = [&](AVCodecContext* decoder, bool isVideo) {
        while (true) {
            int ret = avcodec_receive_frame(decoder, frame.Frame);
            // EAGAIN means the decoder wants more input; EOF comes only after the flush below.
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
                return;
            }
            if (ret < 0) {
                ++info.DecodeErrors;
                return;
            }
            // Frames that decode with flagged damage still count, but also add an error.
            if (frame.Frame->decode_error_flags) {
                ++info.DecodeErrors;
            }
            if (isVideo) {
                ++info.VideoFrames;
            } else {
                // nb_samples is per channel, so AudioSeconds is AudioSamples / SampleRate; for
                // example, 48000 samples at 48000 Hz give 1 s.
                info.AudioSamples += frame.Frame->nb_samples;
            }
            av_frame_unref(frame.Frame);
        }
    };
    auto feed = [&](AVCodecContext* decoder, AVPacket* pkt, bool isVideo) {
        if (!decoder) {
            return;
        }
        // Even after a rejected packet, frames already queued are still drained.
        if (avcodec_send_packet(decoder, pkt) < 0) {
            ++info.DecodeErrors;
        }
        drain(decoder, isVideo);
    };
    while (true) {
        int ret = av_read_frame(input.Context, packet.Packet);
        if (ret == AVERROR_EOF) {
            break;
        }
        if (ret < 0) {
            // A read error other than EOF counts once and stops reading; the decoders are still
            // flushed.
            ++info.DecodeErrors;
            break;
        }
        if (packet.Packet->stream_index == videoIndex) {
            feed(video.Context, packet.Packet, true);
        } else if (packet.Packet->stream_index == audioIndex) {
            feed(audio.Context, packet.Packet, false);
        }
        av_packet_unref(packet.Packet);
    }
    // A null packet puts the decoder into draining mode, releasing frames it held back, such as
    // those reordered for B-frames.
    feed(video.Context, nullptr, true);
    feed(audio.Context, nullptr, false);
    return info;
}

std::vector<std::vector<uint8_t>> GreyFrames(const std::string& path, int width, int height, int count)
{
    std::vector<std::vector<uint8_t>> frames;
    TInput input;
    if (avformat_open_input(&input.Context, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input.Context, nullptr) < 0) {
        return frames;
    }
    // The returned list is empty when no video stream or decoder exists.
    int index = av_find_best_stream(input.Context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    TDecoder decoder;
    if (!OpenDecoder(input.Context, index, decoder)) {
        return frames;
    }
    TPacket packet;
    TFrame frame;
    SwsContext* scaler = nullptr;
    auto take = [&]() {
        // Decoding stops once count frames are kept. sws_getCachedContext builds a new scaler only
        // when the source size or format changes.
        while (static_cast<int>(frames.size()) < count && avcodec_receive_frame(decoder.Context, frame.Frame) == 0) {
            scaler = sws_getCachedContext(scaler, frame.Frame->width, frame.Frame->height,
                                          static_cast<AVPixelFormat>(frame.Frame->format), width, height,
                                          AV_PIX_FMT_GRAY8, SWS_BILINEAR, nullptr, nullptr, nullptr);
            std::vector<uint8_t> grey(static_cast<size_t>(width) * static_cast<size_t>(height));
            uint8_t* planes[4] = {grey.data(), nullptr, nullptr, nullptr};
            // The single plane has a stride of exactly width, so each vector is width*height
            // bytes, row by row.
            int strides[4] = {width, 0, 0, 0};
            sws_scale(scaler, frame.Frame->data, frame.Frame->linesize, 0, frame.Frame->height, planes, strides);
            frames.push_back(std::move(grey));
            av_frame_unref(frame.Frame);
        }
    };
    while (static_cast<int>(frames.size()) < count && av_read_frame(input.Context, packet.Packet) >= 0) {
        if (packet.Packet->stream_index == index) {
            // Send errors are ignored here; InspectMedia is the function that counts them.
            avcodec_send_packet(decoder.Context, packet.Packet);
            take();
        }
        av_packet_unref(packet.Packet);
    }
    avcodec_send_packet(decoder.Context, nullptr);
    take();
    sws_freeContext(scaler);
    return frames;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty()) {
        // 1e9 marks frames of different sizes, or none at all, so any closeness threshold fails.
        return 1e9;
    }
    double sum = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        sum += std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k]));
    }
    // For example, a = {0, 10} and b = {4, 4} give (4 + 6) / 2 = 5.
    return sum / static_cast<double>(a.size());
}
