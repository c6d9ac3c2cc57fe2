// quorvid-batch: Quorvid's conversions from a terminal or a script.
#include "AppFunc.h"
#include "AppObjects.h"
#include "BatchOptions.h"
#include "BatchRun.h"
#include "ConsoleDialogs.h"
#include "ControlModels.h"
#include "Errors.h"
#include "LinuxPlatform.h"

#include <QCoreApplication>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

int GSignalPipe[2] = {-1, -1};

// The main loop learns of every signal through the pipe, by its number.
void OnSignal(int signal)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(GSignalPipe[1], &byte, 1);
    errno = saved;
}

void ReportError(const QString& text)
{
    std::fprintf(stderr, "quorvid-batch: %s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << DecodeArgument(QByteArray(argv[i]));

    TBatchOptions options;
    try {
        const unsigned cores = std::thread::hardware_concurrency();
        options = ParseBatchOptions(args, cores > 0 ? static_cast<int>(cores) : 1);
    } catch (const EUsageError& e) {
        ReportError(QString::fromUtf8(e.what()));
        return 2;
    }
    if (options.Help || options.Version) {
        std::fputs((options.Help ? BatchUsage() : BatchVersion()).toUtf8().constData(), stdout);
        return 0;
    }

    if (pipe2(GSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ReportError(QStringLiteral("cannot set up the stop signal"));
        return 1;
    }
    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCHLD}) {
        // A signal ignored by whoever started us (nohup, a background job) stays ignored.
        struct sigaction before
        {
        };
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN && s != SIGWINCH && s != SIGCHLD)
            continue;
        sigaction(s, &action, nullptr);
    }
    // A reader that went away (a closed pipe, a dropped terminal) must not end us before the
    // encoders are stopped and cleaned up.
    std::signal(SIGPIPE, SIG_IGN);

    TLinuxPlatform platform;
    SetPlatform(&platform);
    TConsoleDialogs dialogs;
    SetDialogs(&dialogs);
    SetApplicationTitle(QStringLiteral("Quorvid"));

    try {
        TControlModels models;
        TAppObjects objects(models);
        // Said once on standard error; the conversions go on.
        AppFunc->OnLogUnwritable = [](const QString& text) { ReportError(text); };
        TBatchRun run(options, models, stdout);
        return run.Run(GSignalPipe[0]);
    } catch (const EUsageError& e) {
        ReportError(QString::fromUtf8(e.what()));
        return 2;
    } catch (const Exception& e) {
        ReportError(e.Message());
        return 1;
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
        return 1;
    }
}
