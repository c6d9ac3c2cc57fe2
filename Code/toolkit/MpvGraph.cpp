/*
 * Drives an embedded mpv player for one file at a time: Create configures and starts the core,
 * optionally with a software render context, and Destroy tears it down in reverse order.
 * RenderFile loads a file synchronously, handling mpv events itself until the file loads, fails or
 * runs out of time, then asks a TProbeGraph for a more exact duration. Afterwards mpv's wake-up
 * and render-update callbacks, which come from mpv's own threads, each queue at most one
 * DrainEvents or RenderFrame, so events and frames are handled on this object's thread.
 * HandleEvent keeps the load state in FLoadingEntry, FLoaded and FLoadFailed, and CheckDecoders,
 * run from a load hook, switches off streams that no decoder can take.
 */
#include "MpvGraph.h"

#include "PathBytes.h"
#include "ProbeGraph.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSet>
#include <clocale>
#include <cmath>
#include <mpv/client.h>
#include <mpv/render.h>

namespace {

// A file that neither loads nor fails within this time is given up.
constexpr int cstRenderTimeoutMs = 15000;

// Frees the contents mpv filled into a node when the scope ends, so each node read in
// CheckDecoders is released on every path.
struct TNodeFreer
{
    mpv_node* Node;
    ~TNodeFreer() { mpv_free_node_contents(Node); }
};

// A linear search of a node map's keys; a node that is not a map, or lacks the key, gives null.
const mpv_node* MapValue(const mpv_node& map, const char* key)
{
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    return nullptr;
}

QString MapText(const mpv_node& map, const char* key)
{
    const mpv_node* value = MapValue(map, key);
    // A missing key or a value that is not a string reads as an empty string.
    return value && value->format == MPV_FORMAT_STRING ? QString::fromUtf8(value->u.string) : QString();
}

bool MapFlag(const mpv_node& map, const char* key)
{
    const mpv_node* value = MapValue(map, key);
    return value && value->format == MPV_FORMAT_FLAG && value->u.flag;
}

void SetOption(mpv_handle* handle, const char* name, const char* value)
{
    // Any refused option aborts Create, naming the option and value; the half-made handle is then
    // terminated by its owner.
    if (mpv_set_option_string(handle, name, value) < 0)
        throw EMediaError(QStringLiteral("The player refused the option %1=%2.")
                              .arg(QString::fromUtf8(name), QString::fromUtf8(value)));
}

} // namespace

// The deleter of FHandle and of the handle Create builds, so a player whose setup throws is still
// shut down.
void TMpvGraph::THandleCloser::operator()(mpv_handle* handle) const
{
    mpv_terminate_destroy(handle);
}

TMpvGraph::TMpvGraph(TMpvOutput output, QObject* parent) : QObject(parent), FOutput(output) {}

TMpvGraph::~TMpvGraph()
{
    Destroy();
}

bool TMpvGraph::Active() const
{
    return FHandle != nullptr;
}

void TMpvGraph::SetActive(bool active)
{
    // Repeated calls with the state already in place do nothing.
    if (active && !FHandle)
        Create();
    else if (!active && FHandle)
        Destroy();
}

void TMpvGraph::Create()
{
    // mpv refuses to start under a numeric locale other than "C".
    std::setlocale(LC_NUMERIC, "C");
    // Held in a unique_ptr until the end, so any throw below terminates the core; FHandle is set
    // only once everything has succeeded, which is what Active reports.
    std::unique_ptr<mpv_handle, THandleCloser> handle(mpv_create());
    if (!handle)
        throw EMediaError(QStringLiteral("The media player could not be created."));
    mpv_handle* h = handle.get();
    SetOption(h, "config", "no");
    SetOption(h, "terminal", "no");
    SetOption(h, "load-scripts", "no");
    SetOption(h, "ytdl", "no");
    SetOption(h, "input-default-bindings", "no");
    SetOption(h, "idle", "yes");
    // The last frame stays visible at the end instead of the file being closed under us.
    SetOption(h, "keep-open", "always");
    SetOption(h, "audio-display", "no");
    SetOption(h, "hwdec", "no");
    SetOption(h, "pause", "yes");
    // With null video no render context is made below, so FRender stays null and RenderFrame
    // returns at once.
    SetOption(h, "vo", FOutput.NullVideo ? "null" : "libmpv");
    if (FOutput.NullAudio)
        SetOption(h, "ao", "null");
    if (mpv_initialize(h) < 0)
        throw EMediaError(QStringLiteral("The media player could not be started."));
    // Makes mpv stop once each file's tracks are known and wait in an MPV_EVENT_HOOK until
    // CheckDecoders continues it.
    mpv_hook_add(h, 0, "on_preloaded", 0);

    if (!FOutput.NullVideo) {
        char swApi[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, swApi}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&FRender, h, params) < 0) {
            FRender = nullptr;
            throw EMediaError(QStringLiteral("The video output could not be created."));
        }
        mpv_render_context_set_update_callback(FRender, &TMpvGraph::RenderUpdate, this);
    }
    mpv_set_wakeup_callback(h, &TMpvGraph::WakeUp, this);
    FHandle = std::move(handle);
}

void TMpvGraph::Destroy()
{
    if (!FHandle)
        return;
    // Callbacks first, then the render context, then the core: the core must outlive the context.
    mpv_set_wakeup_callback(FHandle.get(), nullptr, nullptr);
    if (FRender) {
        mpv_render_context_set_update_callback(FRender, nullptr, nullptr);
        mpv_render_context_free(FRender);
        FRender = nullptr;
    }
    FHandle.reset();
    FLoaded = false;
    FLoadingEntry = -1;
    FDurationMs = 0;
    FVideoSize = {};
    DropFrame();
    SetRunning(false);
}

void TMpvGraph::Clear()
{
    // Reports not running even when there is no player.
    SetRunning(false);
    if (!FHandle)
        return;
    // Unloads the file but keeps the core, so a later RenderFile can reuse it.
    const char* stop[] = {"stop", nullptr};
    mpv_command(FHandle.get(), stop);
    SetPause(true);
    FLoaded = false;
    FLoadingEntry = -1;
    FDurationMs = 0;
    FVideoSize = {};
    DropFrame();
}

// Returns how many audio or video streams had no decoder; throws when the file is missing, fails
// to load, has nothing decodable or takes longer than cstRenderTimeoutMs.
int TMpvGraph::RenderFile(const QString& path)
{
    if (!FHandle)
        throw EMediaError(QStringLiteral("No media graph to render \"%1\" into.").arg(path));
    Clear();
    // Checked here so that a missing file reads as such rather than as a format error.
    if (PathFileSize(path) < 0)
        throw EMediaError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    // Stale events, such as the end of the file just stopped, are consumed while FLoadingEntry is
    // -1, so they cannot mark this load as failed or loaded.
    DrainEvents();
    FLoadFailed = false;
    FUndecodable = 0;
    FNothingDecodable = false;
    // 0 means waiting for MPV_EVENT_START_FILE to supply the new entry's id.
    FLoadingEntry = 0;
    // The name's own bytes: QFile::encodeName would turn a Latin-1 name into another name.
    const QByteArray file = PathToBytes(path);
    const char* load[] = {"loadfile", file.constData(), "replace", nullptr};
    if (mpv_command(FHandle.get(), load) < 0)
        throw EMediaError(QStringLiteral("The file \"%1\" cannot be rendered.").arg(path));
    QElapsedTimer clock;
    clock.start();
    while (!FLoaded && !FLoadFailed) {
        // Waits only for the time left: 12.5 s after the start, 2.5 s remain; events are handled
        // here directly, not through the queued DrainEvents.
        const double left = (cstRenderTimeoutMs - clock.elapsed()) / 1000.0;
        if (left <= 0) {
            Clear();
            throw EMediaError(QStringLiteral("The file \"%1\" took too long to render.").arg(path));
        }
        const mpv_event* event = mpv_wait_event(FHandle.get(), left);
        if (event->event_id != MPV_EVENT_NONE)
            HandleEvent(*event);
    }
    if (FLoadFailed || FNothingDecodable) {
        Clear();
        throw EMediaError(QStringLiteral("The file \"%1\" cannot be rendered.").arg(path));
    }
    // mpv only estimates the length of a container that keeps none (SWF) from what it has read so
    // far; the prober measures it exactly, as the list's Duration was measured.
    try {
        TProbeGraph probe;
        probe.SetActive(true);
        // A second, independent opening of the file; its errors are swallowed below.
        probe.RenderFile(path);
        if (probe.Duration() > 0)
            FDurationMs = probe.Duration();
    } catch (const EMediaError&) {
        // mpv's own figure stands.
    }
    return FUndecodable;
}

void TMpvGraph::Play()
{
    if (!FHandle)
        throw EMediaError(QStringLiteral("No media graph to play."));
    SetPause(false);
    SetRunning(true);
}

void TMpvGraph::Pause()
{
    if (!FHandle)
        throw EMediaError(QStringLiteral("No media graph to pause."));
    SetPause(true);
    SetRunning(false);
}

void TMpvGraph::Stop()
{
    if (!FHandle)
        throw EMediaError(QStringLiteral("No media graph to stop."));
    SetPause(true);
    SetRunning(false);
}

std::int64_t TMpvGraph::Duration()
{
    return FHandle && FLoaded ? FDurationMs : 0;
}

std::int64_t TMpvGraph::CurrentPosition()
{
    if (!FHandle || !FLoaded)
        return 0;
    // With keep-open the position stops at the last frame's time, short of the duration;
    // the end-of-file state says the end was reached.
    if (EndOfFile())
        return FDurationMs * 10000;
    double seconds = 0;
    if (mpv_get_property(FHandle.get(), "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0 || !std::isfinite(seconds))
        return 0;
    // A negative time-pos is clamped to 0.
    return std::max<std::int64_t>(0, std::llround(seconds * 1e7));
}

bool TMpvGraph::EndOfFile()
{
    if (!FHandle || !FLoaded)
        return false;
    int eof = 0;
    return mpv_get_property(FHandle.get(), "eof-reached", MPV_FORMAT_FLAG, &eof) >= 0 && eof;
}

void TMpvGraph::Seek(std::int64_t ms)
{
    if (!FHandle || !FLoaded)
        return;
    // mpv counts a negative absolute position from the end.
    const QByteArray seconds = QByteArray::number(std::max<std::int64_t>(0, ms) / 1000.0, 'f', 3);
    const char* seek[] = {"seek", seconds.constData(), "absolute+exact", nullptr};
    mpv_command(FHandle.get(), seek);
}

void TMpvGraph::SetPause(bool pause)
{
    int flag = pause ? 1 : 0;
    mpv_set_property(FHandle.get(), "pause", MPV_FORMAT_FLAG, &flag);
}

void TMpvGraph::SetRunning(bool running)
{
    // Emits RunningChanged only on a real change.
    if (FRunning == running)
        return;
    FRunning = running;
    emit RunningChanged(running);
}

void TMpvGraph::DropFrame()
{
    if (FFrame.isNull())
        return;
    FFrame = QImage();
    emit FrameChanged();
}

void TMpvGraph::WakeUp(void* self)
{
    // Runs on an mpv thread; FEventsPosted is atomic, so only the first wake-up since the last
    // drain queues a call.
    auto* graph = static_cast<TMpvGraph*>(self);
    // One queued drain at a time, however often mpv wakes us.
    if (!graph->FEventsPosted.exchange(true))
        QMetaObject::invokeMethod(graph, &TMpvGraph::DrainEvents, Qt::QueuedConnection);
}

void TMpvGraph::RenderUpdate(void* self)
{
    auto* graph = static_cast<TMpvGraph*>(self);
    if (!graph->FRenderPosted.exchange(true))
        QMetaObject::invokeMethod(graph, &TMpvGraph::RenderFrame, Qt::QueuedConnection);
}

void TMpvGraph::DrainEvents()
{
    // Cleared before draining, so a wake-up during the drain queues another one and no event is
    // left waiting.
    FEventsPosted = false;
    // A drain queued before Destroy finds no handle and ends at once.
    while (FHandle) {
        const mpv_event* event = mpv_wait_event(FHandle.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        HandleEvent(*event);
    }
}

void TMpvGraph::HandleEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        // Only the first START_FILE after loadfile sets the entry; later entries are not taken.
        if (FLoadingEntry == 0)
            FLoadingEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        // An END_FILE for that entry before FILE_LOADED is a failure; one after the load, or for
        // another entry, is not.
        if (FLoadingEntry > 0 && end->playlist_entry_id == FLoadingEntry && !FLoaded)
            FLoadFailed = true;
        break;
    }
    case MPV_EVENT_HOOK:
        CheckDecoders(static_cast<const mpv_event_hook*>(event.data)->id);
        break;
    case MPV_EVENT_FILE_LOADED: {
        // A FILE_LOADED while no load is pending is ignored.
        if (FLoadingEntry <= 0)
            break;
        // Read now: the observed duration would arrive later than the caller asks for it.
        double seconds = 0;
        int seekable = 0;
        mpv_get_property(FHandle.get(), "seekable", MPV_FORMAT_FLAG, &seekable);
        // The duration is taken only when finite and the file is seekable: 12.3456 s gives 12345
        // ms; otherwise FDurationMs stays 0 unless the probe supplies one.
        if (mpv_get_property(FHandle.get(), "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0 && std::isfinite(seconds) &&
            seekable)
            FDurationMs = std::max<std::int64_t>(0, static_cast<std::int64_t>(seconds * 1000));
        FLoaded = true;
        break;
    }
    case MPV_EVENT_VIDEO_RECONFIG: {
        std::int64_t width = 0, height = 0;
        // Display size with each side capped at 4096: 5000 by 3000 becomes 4096 by 3000; a zero or
        // unreadable size clears it, which stops RenderFrame from drawing.
        if (mpv_get_property(FHandle.get(), "dwidth", MPV_FORMAT_INT64, &width) >= 0 &&
            mpv_get_property(FHandle.get(), "dheight", MPV_FORMAT_INT64, &height) >= 0 && width > 0 && height > 0)
            FVideoSize = QSize(static_cast<int>(std::min<std::int64_t>(width, 4096)),
                               static_cast<int>(std::min<std::int64_t>(height, 4096)));
        else
            FVideoSize = {};
        break;
    }
    default:
        break;
    }
}

// Left alone, mpv stops the whole file when the video decoder is missing; a stream without
// a decoder is switched off instead, so the file counts as partly rendered.
void TMpvGraph::CheckDecoders(std::uint64_t hookId)
{
    mpv_handle* h = FHandle.get();
    mpv_node decoders{}, tracks{};
    QSet<QString> known;
    // The codec names of every decoder mpv offers.
    if (mpv_get_property(h, "decoder-list", MPV_FORMAT_NODE, &decoders) >= 0) {
        TNodeFreer freer{&decoders};
        if (decoders.format == MPV_FORMAT_NODE_ARRAY)
            for (int i = 0; i < decoders.u.list->num; ++i)
                known.insert(MapText(decoders.u.list->values[i], "codec"));
    }
    int playable = 0;
    bool videoMissing = false, audioMissing = false;
    if (mpv_get_property(h, "track-list", MPV_FORMAT_NODE, &tracks) >= 0) {
        TNodeFreer freer{&tracks};
        if (tracks.format == MPV_FORMAT_NODE_ARRAY)
            for (int i = 0; i < tracks.u.list->num; ++i) {
                const mpv_node& track = tracks.u.list->values[i];
                const QString type = MapText(track, "type");
                // Only audio and video count; subtitles and album-art pictures are neither
                // playable nor missing.
                if ((type != QLatin1String("video") && type != QLatin1String("audio")) || MapFlag(track, "albumart"))
                    continue;
                if (known.contains(MapText(track, "codec"))) {
                    ++playable;
                    continue;
                }
                // Adds to FUndecodable, which RenderFile resets before loading.
                ++FUndecodable;
                (type == QLatin1String("video") ? videoMissing : audioMissing) = true;
            }
    }
    // True as well for a file with no audio or video at all, which makes RenderFile throw.
    FNothingDecodable = playable == 0;
    if (videoMissing)
        mpv_set_property_string(h, "file-local-options/vid", "no");
    if (audioMissing)
        mpv_set_property_string(h, "file-local-options/aid", "no");
    // mpv holds the load until the hook is continued, so this runs on every path.
    mpv_hook_continue(h, hookId);
}

void TMpvGraph::RenderFrame()
{
    FRenderPosted = false;
    if (!FRender)
        return;
    // Draws only when mpv reports a new frame, the size is known and a file is loaded;
    // FRenderPosted is cleared first, so later updates queue again.
    if (!(mpv_render_context_update(FRender) & MPV_RENDER_UPDATE_FRAME) || FVideoSize.isEmpty() || !FLoaded)
        return;
    QImage image(FVideoSize, QImage::Format_RGB32);
    int size[2] = {image.width(), image.height()};
    char format[] = "bgr0";
    // Rows may be padded, so mpv is given the image's own line length.
    std::size_t stride = static_cast<std::size_t>(image.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(FRender, params) < 0)
        return;
    // "bgr0" leaves the fourth byte 0; RGB32 wants it 0xFF.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    FFrame = std::move(image);
    emit FrameChanged();
}
