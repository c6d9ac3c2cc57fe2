// favc's video stream: its rate, the level its header signals, the decoder's buffer, the box
// order of the file and the shape of the picture.
#include "Mpeg4Levels.h"
#include "TestEnvironment.h"
#include "ToolHarness.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Joins the media folder and the file name as they are, so the folder text must already end with a
// separator.
std::string Media(const char* file)
{
    return TestMediaFolder().toStdString() + file;
}

// What ReadVideo measures from one output file; if the file cannot be opened or has no video
// stream, the zeros, the -1 and the empty list stay as they are.
struct TVideoStream
{
    int Width = 0;
    int Height = 0;
    double Fps = 0;
    int Indication = -1; // the VOS header's profile_and_level_indication
    // One entry per packet of the chosen video stream, giving its size in bits, in the order the
    // packets were read.
    std::vector<int64_t> FrameBits;

    // Sums the bits and divides them by the clip's length, taken as packet count over Fps. For
    // example, 30 packets of 4000 bits at 15 fps are 120000 bits over 2 s, which is 60 kbit/s. An
    // empty list gives 0.
    double Kbps() const
    {
        int64_t bits = 0;
        for (int64_t b : FrameBits) {
            bits += b;
        }
        return FrameBits.empty() ? 0 : static_cast<double>(bits) / (static_cast<double>(FrameBits.size()) / Fps) / 1000;
    }
};

// Looks for the bytes 00 00 01 B0 in the codec's extra data and returns the byte that follows
// them. The bound k + 4 < size keeps that fifth byte inside the buffer. Null data, fewer than five
// bytes or no match all give -1.
int VosIndication(const uint8_t* data, int size)
{
    for (int k = 0; data && k + 4 < size; ++k) {
        if (data[k] == 0 && data[k + 1] == 0 && data[k + 2] == 1 && data[k + 3] == 0xB0) {
            return data[k + 4];
        }
    }
    return -1;
}

// Opens the file with libavformat, probes the streams and picks the best video stream. It copies
// that stream's size, average frame rate and level indication, then reads every packet of the file
// and keeps the sizes of that stream's packets. A failed step skips everything after it and
// returns what was filled in so far.
TVideoStream ReadVideo(const std::string& path)
{
    TVideoStream video;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        return video;
    }
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0) {
            const AVStream* stream = input->streams[index];
            video.Width = stream->codecpar->width;
            video.Height = stream->codecpar->height;
            video.Fps = av_q2d(stream->avg_frame_rate);
            video.Indication = VosIndication(stream->codecpar->extradata, stream->codecpar->extradata_size);
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(input, packet) >= 0) {
                if (packet->stream_index == index) {
                    video.FrameBits.push_back(int64_t{packet->size} * 8);
                }
                // Each packet is released once it has been looked at, including packets of other
                // streams, so the one allocated packet is reused for the whole read.
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
    }
    avformat_close_input(&input);
    return video;
}

// The file's top-level boxes in order.
std::vector<std::string> TopLevelBoxes(const std::string& path)
{
    // Walks the box headers from offset 0. Each header is a 4-byte big-endian size and a 4-byte
    // type, and the next box starts size bytes further on; an ftyp of size 32 at offset 0 puts the
    // next header at 32. A size of 1 means a 64-bit size follows in the next 8 bytes.
    std::vector<std::string> boxes;
    std::ifstream in(path, std::ios::binary);
    uint64_t at = 0;
    unsigned char head[16];
    while (boxes.size() < 32) {
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(head), 8)) {
            break;
        }
        uint64_t size = (uint64_t{head[0]} << 24) | (uint64_t{head[1]} << 16) | (uint64_t{head[2]} << 8) | head[3];
        boxes.emplace_back(reinterpret_cast<char*>(head) + 4, 4);
        if (size == 1 && in.read(reinterpret_cast<char*>(head) + 8, 8)) {
            size = 0;
            for (int b = 8; b < 16; ++b) {
                size = (size << 8) | head[b];
            }
        }
        // A size under 8, including 0, cannot cover its own header, and adding it would leave the
        // next read at or inside the same header, so the walk stops. A 64-bit size that could not
        // be read stays 1 and also ends here.
        if (size < 8) {
            break;
        }
        at += size;
    }
    return boxes;
}

// One favc run and what it must give. Size, Fps and Seconds are the texts passed to -s, -r and -t,
// and Width and Height are the numbers expected back. Kbps is both the -b value and the target of
// the rate check.
struct TPreset
{
    const char* Name;
    const char* Size;
    int Width;
    int Height;
    const char* Fps;
    int Kbps;
    const char* Seconds;
    bool CheckRate; // the rate is measured on the whole 20 s clip
    // The level name the header must signal, compared with the level table's Name; tests that
    // check no level pass nullptr.
    const char* Level;
    const char* Source = "busy-20s.mp4";
};

// Only the rate, size, frame rate, length and input vary between presets. The audio settings, the
// 4:3 shape, -vol 256 and the start at 00:00:00 stay fixed, and the output path comes last.
std::vector<std::string> PresetArgs(const TPreset& preset, const std::string& input, const std::string& output)
{
    return {"-y",  "-i",        input, "-vcodec",  "mpeg4",   "-acodec", "aac",      "-b", std::to_string(preset.Kbps),
            "-s",  preset.Size, "-r",  preset.Fps, "-aspect", "4:3",     "-ab",      "48", "-vol",
            "256", "-ac",       "1",   "-ar",      "22050",   "-ss",     "00:00:00", "-t", preset.Seconds,
            output};
}

// Fast motion over detail with film grain: the pictures that overshot the rate and drained the
// decoder's buffer.
TEST(ToolPicture, LandsOnTheAskedRateAndSignalsTheLevelItNeeds)
{
    // CheckRate is set only for the two 20-second runs; the 6- and 1-second runs are checked for
    // size, level and buffer only.
    const TPreset presets[] = {
        {"Low", "160x120", 160, 120, "11", 40, "20", true, "0"},
        {"Normal", "160x120", 160, 120, "15", 128, "20", true, "0b"},
        {"320x240 at 256k", "320x240", 320, 240, "15", 256, "6", false, "3"},
        // Superb asks for level 4a's rate, but a still picture takes a few bits: level 0 is enough
        {"Superb on a still picture", "160x120", 160, 120, "15", 512, "1", false, "0", "circle-4x3.mp4"},
    };
    QTemporaryDir folder;
    for (const TPreset& preset : presets) {
        SCOPED_TRACE(preset.Name);
        const std::string output = folder.path().toStdString() + "/busy.mp4";
        TToolRun run = RunTool("favc", PresetArgs(preset, Media(preset.Source), output), 60000);
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
        const TVideoStream video = ReadVideo(output);
        ASSERT_EQ(video.Width, preset.Width);
        ASSERT_EQ(video.Height, preset.Height);
        ASSERT_GE(video.FrameBits.size(), 15u);
        if (preset.CheckRate) {
            // Within 10 % of the asked rate: at 128 kbit/s the measured rate must lie between
            // 115.2 and 140.8.
            EXPECT_NEAR(video.Kbps(), preset.Kbps, preset.Kbps * 0.10);
        }
        // The level is found in two ways: from the header's indication, and from NeededSimpleLevel
        // applied to the measured size, frame rate and frame sizes. Both must name the same level,
        // and it must match the table.
        const TSimpleProfileLevel* signalled = SimpleLevelByIndication(video.Indication);
        ASSERT_NE(signalled, nullptr) << "indication " << video.Indication;
        const TSimpleProfileLevel* needed = NeededSimpleLevel(video.Width, video.Height, video.Fps, video.FrameBits);
        ASSERT_NE(needed, nullptr);
        EXPECT_EQ(signalled->Name, needed->Name);
        EXPECT_EQ(signalled->Name, preset.Level);
        // Over the whole stream, the signalled level's decoder buffer must never run dry, as
        // counted by VbvUnderflows.
        EXPECT_EQ(VbvUnderflows(*signalled, video.Fps, video.FrameBits), 0);
    }
}

TEST(ToolPicture, SaysOnceWhenTheAskedRateIsBelowWhatTheCodecReaches)
{
    QTemporaryDir folder;
    const std::string output = folder.path().toStdString() + "/starved.mp4";
    // 640x480 at 40 kbit/s is the line whose rate the note must call too low; no level is checked,
    // so Level is nullptr.
    const TPreset starved{"640x480 at 40k", "640x480", 640, 480, "15", 40, "6", false, nullptr};
    TToolRun run = RunTool("favc", PresetArgs(starved, Media("busy-20s.mp4"), output), 60000);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const std::string note = "note: 40 kbit/s is below what MPEG-4 reaches at 640x480";
    // The second search starts one past the first hit, so any second copy of the note fails the
    // test.
    const size_t at = run.Stderr.find(note);
    ASSERT_NE(at, std::string::npos) << run.Stderr;
    EXPECT_EQ(run.Stderr.find(note, at + 1), std::string::npos) << "said more than once";
    // The note belongs on stderr: no "note:" may appear in stdout, where the progress lines go.
    EXPECT_EQ(run.Stdout.find("note:"), std::string::npos) << "not among the progress lines";
    // still as close as it gets: every frame at the coarsest quantiser, the level's buffer kept
    const TVideoStream video = ReadVideo(output);
    const TSimpleProfileLevel* signalled = SimpleLevelByIndication(video.Indication);
    ASSERT_NE(signalled, nullptr);
    EXPECT_EQ(VbvUnderflows(*signalled, video.Fps, video.FrameBits), 0);

    // a reachable rate says nothing
    const std::string fine = folder.path().toStdString() + "/fine.mp4";
    const TPreset normal{"Normal", "160x120", 160, 120, "15", 128, "3", false, nullptr};
    TToolRun quiet = RunTool("favc", PresetArgs(normal, Media("busy-20s.mp4"), fine), 60000);
    ASSERT_EQ(quiet.ExitCode, 0) << quiet.Stderr;
    EXPECT_EQ(quiet.Stderr, "");
}

// The source frame (of a frame-numbered clip, every frame unique) that a picture shows.
int MatchingSourceFrame(const std::vector<uint8_t>& picture, const std::vector<std::vector<uint8_t>>& source)
{
    // Compares the picture with every source frame using MeanDifference and keeps the closest. The
    // strict < keeps the earlier frame on a tie, and an empty source gives -1. The first frame's
    // difference beats the start value of 1e18.
    int best = -1;
    double bestDifference = 1e18;
    for (size_t k = 0; k < source.size(); ++k) {
        const double difference = MeanDifference(picture, source[k]);
        if (difference < bestDifference) {
            bestDifference = difference;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// Frames that are never on screen and that no other frame refers to are not decoded: every output
// frame must still show the source frame on screen at its tick.
TEST(ToolPicture, ShowsTheFrameOnScreenAtEveryTickOfASourceWithBFrames)
{
    const std::string input = Media("frame-numbered-h264.mp4");
    const auto source = GreyFrames(input, 160, 120, 150);
    ASSERT_EQ(source.size(), 150u);
    QTemporaryDir folder;
    // Neither 11 nor 15 divides the 25 fps source, so the output frames must be picked by time
    // rather than by a fixed step.
    for (const char* fps : {"11", "15"}) {
        SCOPED_TRACE(fps);
        const int rate = std::stoi(fps);
        const std::string output = folder.path().toStdString() + "/numbered.mp4";
        TToolRun run =
            RunTool("favc", {"-y",      "-i", input, "-vcodec", "mpeg4", "-acodec", "aac",      "-b", "512", "-s",
                             "160x120", "-r", fps,   "-aspect", "4:3",   "-ss",     "00:00:01", "-t", "4",   output});
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
        const auto converted = GreyFrames(output, 160, 120, 4 * rate);
        ASSERT_EQ(converted.size(), static_cast<size_t>(4 * rate));
        for (int k = 0; k < 4 * rate; ++k) {
            // tick k is at 1 + k / rate seconds: the 25 fps source shows frame floor(25 + 25 k / rate)
            EXPECT_EQ(MatchingSourceFrame(converted[static_cast<size_t>(k)], source), 25 + 25 * k / rate) << k;
        }
    }
}

// The same line twice gives the same file: a stream that differs from run to run also differs
// in quality from run to run, and two runs could not be compared.
TEST(ToolPicture, TheSameLineGivesTheSameBytesEveryTime)
{
    // Three runs of the same 640x480 line each write their own file; runs 1 and 2 are compared
    // byte for byte with run 0.
    QTemporaryDir folder;
    const TPreset large{"640x480 at 1024k", "640x480", 640, 480, "15", 1024, "4", false, nullptr};
    QByteArray first;
    for (int run = 0; run < 3; ++run) {
        const std::string output = folder.path().toStdString() + "/run" + std::to_string(run) + ".mp4";
        const TToolRun done = RunTool("favc", PresetArgs(large, Media("busy-20s.mp4"), output), 60000);
        ASSERT_EQ(done.ExitCode, 0) << done.Stderr;
        const QByteArray bytes = ReadFileBytes(QString::fromStdString(output));
        // More than 10000 bytes, so two empty or cut-short files cannot pass as equal.
        ASSERT_GT(bytes.size(), 10000);
        if (run == 0) {
            first = bytes;
        } else {
            EXPECT_TRUE(bytes == first) << "run " << run << " differs from the first";
        }
    }
}

TEST(ToolPicture, PutsTheIndexBeforeTheMediaInEveryOutputType)
{
    // One output type: the extension of the output name, the codec and format part of the line,
    // and the text its major brand must begin with.
    struct TType
    {
        const char* Extension;
        std::vector<std::string> Codec;
        const char* Brand;
    } types[] = {
        {".mp4", {"-vcodec", "mpeg4", "-acodec", "aac"}, "isom"},
        {".3gp", {"-vcodec", "mpeg4", "-acodec", "aac", "-f", "3gp"}, "3gp"},
        {".3gp", {"-acodec", "amr_nb", "-f", "3gp"}, "3gp"},
        {".3g2", {"-vcodec", "mpeg4", "-acodec", "aac", "-f", "3g2"}, "3g2"},
        {".3g2", {"-acodec", "amr_nb", "-f", "3g2"}, "3g2"},
    };
    QTemporaryDir folder;
    int n = 0;
    for (const TType& type : types) {
        const std::string output = folder.path().toStdString() + "/out" + std::to_string(n++) + type.Extension;
        std::vector<std::string> args = {"-y", "-i", Media("clip.mp4")};
        args.insert(args.end(), type.Codec.begin(), type.Codec.end());
        for (const char* word : {"-b", "128", "-s", "160x120", "-r", "15", "-aspect", "4:3", "-ab", "12", "-ac", "1",
                                 "-ar", "8000", "-ss", "00:00:00", "-t", "3"}) {
            args.emplace_back(word);
        }
        args.push_back(output);
        TToolRun run = RunTool("favc", args);
        ASSERT_EQ(run.ExitCode, 0) << output << ": " << run.Stderr;
        const std::vector<std::string> boxes = TopLevelBoxes(output);
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
        ASSERT_NE(moov, boxes.end()) << output;
        ASSERT_NE(mdat, boxes.end()) << output;
        EXPECT_LT(moov - boxes.begin(), mdat - boxes.begin()) << output;
        EXPECT_EQ(boxes.front(), "ftyp") << output;
        const TMediaInfo info = InspectMedia(output);
        // rfind from position 0 is a prefix test, so any major brand that starts with the expected
        // text passes.
        EXPECT_EQ(info.MajorBrand.rfind(type.Brand, 0), 0u) << output << " brand " << info.MajorBrand;
        // one AAC frame of 1024 samples at 8000 Hz at most beyond the length
        EXPECT_NEAR(info.AudioSeconds(), 3.0, 1024.0 / 8000 + 0.001) << output;
    }
}

// The bounding box of the white circle and the dark bars of one decoded picture.
struct TShape
{
    // The circle's bounding box in pixels, then the number of dark rows or columns at each edge.
    int CircleWidth = 0;
    int CircleHeight = 0;
    int TopBar = 0;
    int BottomBar = 0;
    int LeftBar = 0;
    int RightBar = 0;
};

// Pixels above 200 count as the circle, and their extremes give its box; if there are none,
// CircleWidth comes out as -width and CircleHeight as -height. A row or column is dark when its
// mean, rounded down, is under 40. Each bar counts dark lines from its edge inward until the first
// line that is not dark, and the bound keeps an all-dark picture from being read past its edge.
TShape MeasureShape(const std::vector<uint8_t>& grey, int width, int height)
{
    TShape shape;
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (grey[static_cast<size_t>(y * width + x)] > 200) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    shape.CircleWidth = maxX - minX + 1;
    shape.CircleHeight = maxY - minY + 1;
    auto rowDark = [&](int y) {
        int sum = 0;
        for (int x = 0; x < width; ++x) {
            sum += grey[static_cast<size_t>(y * width + x)];
        }
        return sum / width < 40;
    };
    auto columnDark = [&](int x) {
        int sum = 0;
        for (int y = 0; y < height; ++y) {
            sum += grey[static_cast<size_t>(y * width + x)];
        }
        return sum / height < 40;
    };
    while (shape.TopBar < height && rowDark(shape.TopBar)) {
        ++shape.TopBar;
    }
    while (shape.BottomBar < height && rowDark(height - 1 - shape.BottomBar)) {
        ++shape.BottomBar;
    }
    while (shape.LeftBar < width && columnDark(shape.LeftBar)) {
        ++shape.LeftBar;
    }
    while (shape.RightBar < width && columnDark(width - 1 - shape.RightBar)) {
        ++shape.RightBar;
    }
    return shape;
}

TEST(ToolPicture, KeepsTheSourceShapeWithBarsWhereTheShapesDiffer)
{
    QTemporaryDir folder;
    const std::string output = folder.path().toStdString() + "/shape.mp4";
    // Every call overwrites shape.mp4 and measures only the first decoded picture. With no picture
    // the result is an all-zero TShape, which fails at least one check in each case below.
    auto convert = [&](const char* source, const char* aspect) {
        TToolRun run = RunTool("favc", {"-y",   "-i",  Media(source), "-vcodec", "mpeg4", "-acodec", "aac",
                                        "-b",   "512", "-s",          "160x120", "-r",    "15",      "-aspect",
                                        aspect, "-ss", "00:00:00",    "-t",      "1",     output});
        EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
        const auto frames = GreyFrames(output, 160, 120, 1);
        return frames.empty() ? TShape{} : MeasureShape(frames[0], 160, 120);
    };

    // 16:9 into 160x120 shown at 4:3 (square pixels): a 160x90 picture, bars above and below
    const TShape letterbox = convert("circle-16x9.mp4", "4:3");
    // The 90-row picture leaves 30 dark rows, expected as 14 above and 16 below, each within 2.
    EXPECT_NEAR(letterbox.TopBar, 14, 2);
    EXPECT_NEAR(letterbox.BottomBar, 16, 2);
    EXPECT_EQ(letterbox.LeftBar, 0);
    EXPECT_EQ(letterbox.RightBar, 0);
    EXPECT_NEAR(static_cast<double>(letterbox.CircleWidth) / letterbox.CircleHeight, 1.0, 0.08)
        << letterbox.CircleWidth << "x" << letterbox.CircleHeight;

    // 4:3 into 160x120 shown at 16:9 (pixels 4:3 wide): a 120x120 picture, bars left and right
    const TShape pillarbox = convert("circle-4x3.mp4", "16:9");
    // The 120-column picture leaves 40 dark columns, expected as 20 on each side, within 2.
    EXPECT_NEAR(pillarbox.LeftBar, 20, 2);
    EXPECT_NEAR(pillarbox.RightBar, 20, 2);
    EXPECT_EQ(pillarbox.TopBar, 0);
    EXPECT_EQ(pillarbox.BottomBar, 0);
    // The width is scaled by 4/3 to undo the wide pixels: a circle 90 columns wide and 120 rows
    // tall gives 90 × 4/3 / 120 = 1.
    EXPECT_NEAR(pillarbox.CircleWidth * 4.0 / 3.0 / pillarbox.CircleHeight, 1.0, 0.08)
        << pillarbox.CircleWidth << "x" << pillarbox.CircleHeight;

    // the output's own shape fills the frame as before
    const TShape filled = convert("circle-4x3.mp4", "4:3");
    EXPECT_EQ(filled.TopBar + filled.BottomBar + filled.LeftBar + filled.RightBar, 0);
    EXPECT_NEAR(static_cast<double>(filled.CircleWidth) / filled.CircleHeight, 1.0, 0.08);
}

} // namespace
