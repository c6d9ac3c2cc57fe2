/*
 * Writes 3GP test clips the way phones record them and measures how much sound a decoder gets back
 * out of one. WritePhoneClip copies the video packets of an existing file unchanged into a new 3gp
 * container, then appends AMR audio from AmrFrames, several frames to a packet.
 * DecodedAudioSeconds decodes the audio stream that av_find_best_stream picks and counts its
 * samples. Inside WritePhoneClip, each libav error goes through Check, which throws TFail; the
 * catch turns it into the returned reason.
 */
#include "PhoneClip.h"

#include "AmrNbEncoder.h"
#include "LibavHandles.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double cstPi = 3.14159265358979323846;

// Frames of 20 ms, each with its storage-format header byte.
std::vector<std::vector<uint8_t>> AmrFrames(int count, EPhoneAudio audio)
{
    std::vector<std::vector<uint8_t>> frames;
    if (audio == EPhoneAudio::AmrNb) {
        TAmrNbEncoder encoder(12);
        int64_t n = 0;
        for (int k = 0; k < count; ++k) {
            std::array<int16_t, TAmrNbEncoder::cstFrameSamples> pcm{};
            for (auto& sample : pcm) {
                // A 440 Hz sine at amplitude 10000 sampled at 8000 Hz; n keeps counting across
                // frames, so the tone runs on without a jump at frame boundaries.
                sample = static_cast<int16_t>(10000 * std::sin(2 * cstPi * 440 * static_cast<double>(n++) / 8000));
            }
            frames.push_back(encoder.Encode(pcm));
        }
        return frames;
    }
    // AMR-WB mode 2 (12.65 kbit/s): a header byte and 32 bytes of bits, any of which decode
    uint32_t seed = 12345;
    for (int k = 0; k < count; ++k) {
        std::vector<uint8_t> frame(33);
        // Frame type 2 sits in bits 3 and up, with the 0x04 bit set as well.
        frame[0] = (2 << 3) | 0x04;
        for (size_t b = 1; b < frame.size(); ++b) {
            // A linear congruential step from a fixed seed, so every run makes the same bytes;
            // each byte takes the top 8 bits of the state.
            seed = seed * 1664525u + 1013904223u;
            frame[b] = static_cast<uint8_t>(seed >> 24);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

struct TFail
{
    std::string Reason;
};

// libav reports failure as a negative return, so only negative values throw; zero and positive
// counts pass.
void Check(int ret, const char* what)
{
    if (ret < 0) {
        throw TFail{what};
    }
}

} // namespace

std::string WritePhoneClip(const std::string& videoSource, const std::string& output, double audioSeconds,
                           EPhoneAudio audio)
{
    try {
        AVFormatContext* raw = nullptr;
        Check(avformat_open_input(&raw, videoSource.c_str(), nullptr, nullptr), "cannot open the video source");
        TInputPtr input(raw);
        Check(avformat_find_stream_info(input.get(), nullptr), "cannot read the video source");
        const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // av_find_best_stream returns a negative error code when there is no video stream, so the
        // index itself can go through Check.
        Check(videoIndex, "no video in the video source");
        AVStream* videoIn = input->streams[videoIndex];

        AVFormatContext* rawOut = nullptr;
        Check(avformat_alloc_output_context2(&rawOut, nullptr, "3gp", output.c_str()), "cannot make a 3gp file");
        TOutputPtr out(rawOut);
        AVStream* video = avformat_new_stream(out.get(), nullptr);
        AVStream* sound = avformat_new_stream(out.get(), nullptr);
        if (!video || !sound) {
            throw TFail{"out of memory"};
        }
        Check(avcodec_parameters_copy(video->codecpar, videoIn->codecpar), "cannot copy the video");
        // The source container's tag is cleared so the 3gp muxer chooses its own.
        video->codecpar->codec_tag = 0;
        video->time_base = videoIn->time_base;
        const bool wide = audio == EPhoneAudio::AmrWb;
        const int rate = wide ? 16000 : 8000;
        // Frames last 20 ms: 8000 / 50 = 160 samples for AMR-NB, 16000 / 50 = 320 for AMR-WB.
        const int frameSamples = rate / 50;
        sound->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        sound->codecpar->codec_id = wide ? AV_CODEC_ID_AMR_WB : AV_CODEC_ID_AMR_NB;
        sound->codecpar->sample_rate = rate;
        av_channel_layout_default(&sound->codecpar->ch_layout, 1);
        sound->codecpar->frame_size = frameSamples;
        sound->time_base = {1, rate};
        Check(avio_open(&out->pb, output.c_str(), AVIO_FLAG_WRITE), "cannot write the output");
        // The header must be written before any packet, and the muxer may change stream time bases
        // while writing it.
        Check(avformat_write_header(out.get(), nullptr), "cannot write the header");

        TPacketPtr packet(av_packet_alloc());
        while (av_read_frame(input.get(), packet.get()) >= 0) {
            if (packet->stream_index == videoIndex) {
                av_packet_rescale_ts(packet.get(), videoIn->time_base, video->time_base);
                packet->stream_index = video->index;
                // The byte position refers to the source file and means nothing in the output.
                packet->pos = -1;
                Check(av_interleaved_write_frame(out.get(), packet.get()), "cannot write a video packet");
            }
            // Packets of other streams are unreferenced too, so each read starts from an empty
            // packet.
            av_packet_unref(packet.get());
        }

        // 5, 6, ... 10 frames a sample, then 5 again, as phones fill a sample per chunk of time.
        // libavformat's 3GP writer refuses several AMR-NB frames in one packet, so the stream is
        // named AMR-NB only while its header and index are written.
        const AVCodecID codec = sound->codecpar->codec_id;
        sound->codecpar->codec_id = AV_CODEC_ID_AMR_WB;
        // Seconds become whole 20 ms frames: 2.0 s gives 100 frames, and 1.01 s gives lround(50.5)
        // = 51.
        const auto frames = AmrFrames(static_cast<int>(std::lround(audioSeconds * 50)), audio);
        size_t next = 0;
        for (int group = 0; next < frames.size(); ++group) {
            // Group sizes cycle 5 to 10, and the last one is cut to what is left: 100 frames go
            // 5..10, 5..10, 5, then 5 instead of 6.
            const size_t count = std::min<size_t>(5 + group % 6, frames.size() - next);
            std::vector<uint8_t> joined;
            for (size_t k = next; k < next + count; ++k) {
                joined.insert(joined.end(), frames[k].begin(), frames[k].end());
            }
            Check(av_new_packet(packet.get(), static_cast<int>(joined.size())), "out of memory");
            std::copy(joined.begin(), joined.end(), packet->data);
            // Timestamps count samples from the start: after 5 AMR-NB frames the next packet
            // starts at 5 × 160 = 800.
            packet->pts = packet->dts = static_cast<int64_t>(next) * frameSamples;
            packet->duration = static_cast<int64_t>(count) * frameSamples;
            packet->flags |= AV_PKT_FLAG_KEY;
            packet->stream_index = sound->index;
            // The samples time base set earlier may have been replaced by avformat_write_header,
            // so the timestamps are rescaled to whatever the stream now has.
            av_packet_rescale_ts(packet.get(), {1, rate}, sound->time_base);
            Check(av_interleaved_write_frame(out.get(), packet.get()), "cannot write an audio packet");
            next += count;
        }
        sound->codecpar->codec_id = codec;
        Check(av_write_trailer(out.get()), "cannot finish the output");
        // An empty string means the clip was written.
        return {};
    } catch (const TFail& failure) {
        return failure.Reason;
    }
}

double DecodedAudioSeconds(const std::string& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        // Every failure to open or decode returns -1, which callers read as "could not measure".
        return -1;
    }
    TInputPtr input(raw);
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (avformat_find_stream_info(input.get(), nullptr) < 0 || index < 0) {
        return -1;
    }
    const AVCodecParameters* par = input->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    TCodecPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), par) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return -1;
    }
    TPacketPtr packet(av_packet_alloc());
    TFramePtr frame(av_frame_alloc());
    int64_t samples = 0;
    // Pulls every frame the decoder has ready; the loop ends when it wants more input or is
    // finished.
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            samples += frame->nb_samples;
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            drain();
        }
        av_packet_unref(packet.get());
    }
    // A null packet puts the decoder in draining mode, so frames it still buffers come out in the
    // last drain.
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    // Seconds from counted samples: 100 AMR-NB frames give 16000 samples, and 16000 / 8000 = 2.0
    // s.
    return static_cast<double>(samples) / decoder->sample_rate;
}
