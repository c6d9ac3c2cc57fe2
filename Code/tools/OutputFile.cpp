/*
 * Wraps a libavformat output context, which must be used in order: construct, AddStream, Open,
 * then Write or WriteFrom, then Finish; Discard is used after a failure. FWriting serialises
 * packet writes, the trailer and byte counts, because the picture and sound threads write at the
 * same time. FCreated is set only once Open has created the file, so Discard never removes a file
 * this run did not make.
 */
#include "OutputFile.h"

#include "ToolFailure.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

TOutputFile::TOutputFile(const TToolOptions& options) : FPath(options.OutputPath)
{
    struct stat existing
    {
    };
    // Any existing entry at the path counts, whatever its type.
    if (!options.Overwrite && ::stat(FPath.c_str(), &existing) == 0) {
        Fail("the output " + FPath + " exists already (-y replaces it)");
    }
    AVFormatContext* output = nullptr;
    // The container is chosen only by its format name, not guessed from the file name.
    const int ret = avformat_alloc_output_context2(&output, nullptr, options.Container.c_str(), nullptr);
    if (ret < 0 || !output) {
        Fail("cannot make a " + options.Container + " file: " + ErrorText(ret));
    }
    FOut.reset(output);
}

bool TOutputFile::WantsGlobalHeader() const
{
    return (FOut->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

AVStream* TOutputFile::AddStream()
{
    AVStream* stream = avformat_new_stream(FOut.get(), nullptr);
    if (!stream) {
        Fail("out of memory");
    }
    return stream;
}

void TOutputFile::Open()
{
    // The "file:" prefix makes libavformat treat the path as a plain file even if it contains a
    // colon.
    int ret = avio_open(&FOut->pb, ("file:" + FPath).c_str(), AVIO_FLAG_WRITE);
    if (ret < 0) {
        Fail("cannot write the output " + FPath + ": " + ErrorText(ret));
    }
    // This is set before the header is written, so a header that fails still leaves a file for
    // Discard to remove.
    FCreated = true;
    // the index goes before the media so that a phone can play the file while it arrives; the
    // muxer moves it there at the end by reading the file back through its name
    av_freep(&FOut->url);
    // The old url is freed before it is replaced, so it is not leaked.
    FOut->url = av_strdup(("file:" + FPath).c_str());
    AVDictionary* muxing = nullptr;
    av_dict_set(&muxing, "movflags", "+faststart", 0);
    ret = avformat_write_header(FOut.get(), &muxing);
    // The dictionary is freed whether or not the header succeeds; it holds any option the muxer
    // did not take.
    const TDictPtr unused(muxing);
    if (ret < 0) {
        Fail("cannot write the output " + FPath + ": " + ErrorText(ret));
    }
}

void TOutputFile::Write(AVPacket* packet)
{
    const std::lock_guard lock(FWriting);
    const int ret = av_interleaved_write_frame(FOut.get(), packet);
    if (ret < 0) {
        Fail("cannot write the output " + FPath + ": " + ErrorText(ret));
    }
}

void TOutputFile::WriteFrom(AVCodecContext* encoder, AVStream* stream, AVPacket* packet)
{
    while (true) {
        const int ret = avcodec_receive_packet(encoder, packet);
        // EAGAIN means the encoder wants more input, and EOF means it has been fully flushed;
        // either way nothing more is ready now.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
            return;
        }
        if (ret < 0) {
            Fail("encoding failed: " + ErrorText(ret));
        }
        // The stream's time base is the one the muxer settled on in avformat_write_header, which
        // can differ from the encoder's.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        Write(packet);
    }
}

void TOutputFile::Finish()
{
    const std::lock_guard lock(FWriting);
    // The trailer is written under the lock, so no packet can be interleaved into it.
    int ret = av_write_trailer(FOut.get());
    if (ret < 0) {
        Fail("cannot finish the output " + FPath + ": " + ErrorText(ret));
    }
    // After this pb is null, so BytesWritten reads the size from the file on disk.
    ret = avio_closep(&FOut->pb);
    if (ret < 0) {
        Fail("cannot finish the output " + FPath + ": " + ErrorText(ret));
    }
}

int64_t TOutputFile::BytesWritten() const
{
    const std::lock_guard lock(FWriting);
    if (FOut && FOut->pb) {
        // avio_tell's error codes are negative, so they are clamped to 0.
        return std::max<int64_t>(0, avio_tell(FOut->pb));
    }
    struct stat written
    {
    };
    // Before Open or after Finish, the size comes from the file; a missing file counts as 0.
    return ::stat(FPath.c_str(), &written) == 0 ? written.st_size : 0;
}

void TOutputFile::Discard()
{
    // Resetting closes the output through its deleter, so the file is closed before it is
    // unlinked.
    FOut.reset();
    // only a plain file is ours to remove: never a device or a link someone named as output
    struct stat written
    {
    };
    if (FCreated && ::lstat(FPath.c_str(), &written) == 0 && S_ISREG(written.st_mode)) {
        ::unlink(FPath.c_str());
    }
}
