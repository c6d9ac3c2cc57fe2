#pragma once

#include "LibavHandles.h"
#include "ToolOptions.h"

#include <cstdint>
#include <mutex>
#include <string>

// The output container: its streams, header, interleaved writes and trailer. An output this
// run created and could not finish is removed again. The picture and the sound may write from
// threads of their own.
class TOutputFile
{
public:
    // Refuses an existing file unless -y was given, and makes the container.
    explicit TOutputFile(const TToolOptions& options);

    // Encoders that write to this container keep their headers global.
    bool WantsGlobalHeader() const;
    AVStream* AddStream();
    // Creates the file and writes the header, once every stream is added.
    void Open();
    void Write(AVPacket* packet);
    // Writes every packet the encoder has ready, in the stream's time base.
    void WriteFrom(AVCodecContext* encoder, AVStream* stream, AVPacket* packet);
    // Writes the trailer and closes the file.
    void Finish();
    int64_t BytesWritten() const;
    // After a failure: an output this run created is incomplete, so it goes.
    void Discard();

private:
    const std::string FPath;
    TOutputPtr FOut;
    bool FCreated = false;
    mutable std::mutex FWriting;
};
