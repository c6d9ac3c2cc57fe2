#include "BatchRun.h"

#include "AppObjects.h"
#include "BatchProgress.h"
#include "CommandLine.h"
#include "ConsoleDialogs.h"
#include "ControlModels.h"
#include "CustomProfiles.h"
#include "EncoderChild.h"
#include "Errors.h"
#include "FileFunc.h"
#include "PathBytes.h"
#include "Platform.h"
#include "ProgressReading.h"
#include "SourceFiles.h"
#include "StrFunc.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int cstTerminalRedrawMs = 250;
constexpr int cstPlainProgressMs = 1000;
constexpr qsizetype cstMaxHiddenNameBytes = NAME_MAX - 8;

void SelectText(TChoiceList &list, const QString &text) {
  list.Select(static_cast<int>(list.Items().indexOf(text)));
}

QString Seconds(double s) {
  return QString::number(s, 'f', 1) + QStringLiteral(" s");
}

int PercentOf(const TBatchFile &f) {
  return f.Length > 0
             ? std::clamp(static_cast<int>(f.Done * 100 / f.Length), 0, 100)
             : 0;
}

double ElapsedSeconds(const TBatchFile &f) {
  return f.Clock.isValid() ? static_cast<double>(f.Clock.elapsed()) / 1000 : 0;
}

int TerminalWidth(std::FILE *out) {
  winsize size{};
  if (::ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 80;
}

QString SignalName(int signal) {
  switch (signal) {
  case SIGINT:
    return QStringLiteral("SIGINT");
  case SIGTERM:
    return QStringLiteral("SIGTERM");
  case SIGHUP:
    return QStringLiteral("SIGHUP");
  default:
    return QStringLiteral("signal %1").arg(signal);
  }
}

// The finished file takes its final name without ever replacing a file that
// appeared there meanwhile. Filesystems that cannot refuse a replacement in the
// rename itself (some network and FUSE ones) get a check just before it.
bool TakeFinalName(const QString &partial, const QString &output) {
  const QByteArray from = PathToBytes(partial);
  const QByteArray to = PathToBytes(output);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                  RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  if (PathExists(output)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.constData(), to.constData()) == 0;
}

// The whole of a file named by its bytes, or of standard input for "-"; errno
// tells why not.
std::optional<QByteArray> ReadAll(const QString &name) {
  const bool input = name == QLatin1String("-");
  const int fd =
      input ? STDIN_FILENO
            : ::open(PathToBytes(name).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  QByteArray all;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      const int error = errno;
      if (!input)
        ::close(fd);
      errno = error;
      return std::nullopt;
    }
    all.append(buffer, n);
  }
  if (!input)
    ::close(fd);
  return all;
}

// Lines that may hold paths go out as the paths' own bytes.
void WriteLine(std::FILE *out, const QString &line) {
  std::fprintf(out, "%s\n", PathToBytes(line).constData());
}

} // namespace

TBatchRun::TBatchRun(const TBatchOptions &options, TControlModels &models,
                     TConsoleDialogs &dialogs, std::FILE *out)
    : FOptions(options), FModels(models), FDialogs(dialogs), FOut(out),
      FSummaryOut(options.Progress == TBatchOptions::ProgressJson ? stderr
                                                                  : out),
      FTerminal(options.Progress == TBatchOptions::ProgressText &&
                isatty(fileno(out)) != 0),
      FJson(options.Progress == TBatchOptions::ProgressJson) {
  if (FTerminal)
    FWidth = TerminalWidth(out);
}

TBatchRun::~TBatchRun() = default;

int TBatchRun::Run(int signalFd) {
  if (FOptions.ListTypes || FOptions.ListQualities || FOptions.ListProfiles) {
    ListChoices();
    return 0;
  }
  ChooseOptions();
  AddFiles();
  ApplyTimes();
  BuildLines();
  if (FOptions.DryRun) {
    for (const TBatchFile &f : FFiles) {
      if (f.State == TBatchFile::Refused)
        std::fprintf(stderr, "quorvid-batch: %s: %s\n",
                     PathToBytes(f.Source).constData(),
                     f.Reason.toUtf8().constData());
      else
        std::fprintf(FOut, "%s\n", PathToBytes(f.Line).constData());
    }
  } else {
    const TSleepInhibition awake(
        QStringLiteral("Converting a batch of videos"));
    Convert(signalFd);
    PrintSummary();
  }
  if (FStopSignal)
    return 128 + FStopSignal;
  for (const TBatchFile &f : FFiles)
    if (f.State != TBatchFile::Converted &&
        !(FOptions.DryRun && f.State == TBatchFile::Pending))
      return 1;
  return 0;
}

void TBatchRun::ListChoices() {
  CustomProc->FillAllLists();
  if (FOptions.ListTypes) {
    const QStringList names = BatchTypeNames();
    for (qsizetype i = 0; i < names.size(); ++i)
      WriteLine(FOut, names.at(i) + QLatin1Char('\t') +
                          FModels.cbbOutputFiletype.Items().value(i));
  }
  if (FOptions.ListQualities) {
    const QStringList names = BatchQualityNames();
    for (qsizetype i = 0; i < names.size(); ++i)
      WriteLine(FOut, names.at(i) + QLatin1Char('\t') +
                          FModels.cbbProfile.Items().value(i));
  }
  if (FOptions.ListProfiles) {
    // Each profile is applied as the main window would, and its six choices
    // read back.
    const QStringList items = FModels.cbbProfile.Items();
    for (qsizetype at = cstQualityLevelCount; at < items.size(); ++at) {
      FModels.cbbProfile.Select(static_cast<int>(at));
      try {
        CustomProc->ApplyProfile();
      } catch (const Exception &e) {
        // One damaged profile must not hide the others.
        WriteLine(FOut, QStringLiteral("%1\tcannot be read: %2")
                            .arg(items.at(at), e.Message()));
        continue;
      }
      // An index past its list selects nothing, as in the Options dialog.
      auto shown = [](const QString &text) {
        return text.isEmpty() ? QStringLiteral("none") : text;
      };
      const QString channels = FModels.cbbAudioChannels.SelectedText().left(1);
      WriteLine(
          FOut,
          QStringLiteral(
              "%1\tsize %2, frame rate %3, video bitrate %4, audio bitrate %5, "
              "channels %6, sample rate %7")
              .arg(items.at(at), shown(FModels.cbbVideoSize.SelectedText()),
                   shown(FModels.cbbFramerate.SelectedText()),
                   shown(FModels.cbbVideoBitrate.SelectedText()),
                   shown(FModels.cbbAudioBitrate.SelectedText()),
                   shown(channels),
                   shown(FModels.cbbAudioSample.SelectedText())));
    }
  }
  std::fflush(FOut);
}

void TBatchRun::ChooseOptions() {
  CustomProc->FillAllLists();
  FModels.cbbOutputFiletype.Select(FOptions.OutputType);
  if (FOptions.Profile) {
    // Custom profiles follow the five levels in the quality list, as in the
    // main window.
    const QStringList items = FModels.cbbProfile.Items();
    const qsizetype at = items.indexOf(*FOptions.Profile, cstQualityLevelCount);
    if (at < cstQualityLevelCount) {
      const QStringList stored = items.mid(cstQualityLevelCount);
      throw EUsageError(
          QStringLiteral("--profile: no stored profile named '%1' (%2)")
              .arg(*FOptions.Profile,
                   stored.isEmpty() ? QStringLiteral("none is stored")
                                    : QStringLiteral("stored: ") +
                                          stored.join(QStringLiteral(", ")))
              .toStdString());
    }
    FModels.cbbProfile.Select(static_cast<int>(at));
  } else {
    FModels.cbbProfile.Select(FOptions.Quality.value_or(2));
  }
  CustomProc->ApplyProfile();
  // The profile has been applied once; the builder must not apply it again over
  // single options.
  FModels.cbbCustomProfile.Select(-1);
  const std::pair<const std::optional<QString> &, TChoiceList &> overrides[] = {
      {FOptions.Size, FModels.cbbVideoSize},
      {FOptions.VideoBitrate, FModels.cbbVideoBitrate},
      {FOptions.FrameRate, FModels.cbbFramerate},
      {FOptions.Aspect, FModels.cbbAspectratio},
      {FOptions.AudioBitrate, FModels.cbbAudioBitrate},
      {FOptions.SampleRate, FModels.cbbAudioSample},
      {FOptions.Volume, FModels.cbbAudioVolumeGain},
  };
  for (const auto &[value, list] : overrides)
    if (value)
      SelectText(list, *value);
  if (FOptions.Channels)
    FModels.cbbAudioChannels.Select(*FOptions.Channels - 1);
  if (FOptions.Output)
    FModels.edtOutputFolder.SetText(
        QFileInfo(*FOptions.Output).absoluteFilePath());
}

void TBatchRun::AddFiles() {
  QStringList given = FOptions.Files;
  if (FOptions.FilesFrom) {
    const std::optional<QByteArray> list = ReadAll(*FOptions.FilesFrom);
    if (!list)
      throw EUsageError(QStringLiteral("--files-from: cannot read '%1': %2")
                            .arg(*FOptions.FilesFrom,
                                 QString::fromLocal8Bit(std::strerror(errno)))
                            .toStdString());
    given += SplitFileList(*list, FOptions.Null);
  }
  TSourceList &rows = FModels.dxTreeSourceFileInfo;
  for (const QString &path : given) {
    TBatchFile file;
    file.Source = QFileInfo(path).absoluteFilePath();
    const bool listed =
        std::any_of(FFiles.begin(), FFiles.end(), [&](const TBatchFile &f) {
          return f.Source == file.Source && f.State != TBatchFile::Refused;
        });
    if (listed) {
      file.State = TBatchFile::Refused;
      file.Reason = QStringLiteral("given more than once");
    } else if (!IsAcceptedSourceFile(file.Source)) {
      file.State = TBatchFile::Refused;
      file.Reason = QStringLiteral("not a supported file type");
    } else if (!PathIsFile(file.Source)) {
      file.State = TBatchFile::Refused;
      // A pipe or a device would block the probe; say what it is rather than
      // that it is missing.
      file.Reason = PathExists(file.Source)
                        ? QStringLiteral("not a regular file")
                        : QStringLiteral("no such file");
    } else {
      const int before = rows.RowCount();
      CustomProc->AddSourceFiles({file.Source});
      const QStringList messages = FDialogs.TakeMessages();
      if (rows.RowCount() == before) {
        file.State = TBatchFile::Refused;
        file.Reason = messages.isEmpty() ? QStringLiteral("cannot be read")
                                         : messages.join(QLatin1Char(' '));
      }
    }
    FFiles.push_back(file);
  }
}

void TBatchRun::ApplyTimes() {
  TSourceList &rows = FModels.dxTreeSourceFileInfo;
  if ((!FOptions.Start && !FOptions.End) || rows.RowCount() == 0)
    return;
  for (int r = 0; r < rows.RowCount(); ++r) {
    if (FOptions.Start)
      rows.SetCell(r, TSourceList::colStartTime, *FOptions.Start);
    if (FOptions.End)
      rows.SetCell(r, TSourceList::colEndTime, *FOptions.End);
    rows.SelectRow(r);
  }
  // The same corrections as an edit in the list: the end within the file, the
  // start before it.
  CustomProc->dxTreeSourceFileInfoEdited();
}

void TBatchRun::BuildLines() {
  const TSourceList &rows = FModels.dxTreeSourceFileInfo;
  int row = 0;
  for (TBatchFile &file : FFiles) {
    if (file.State == TBatchFile::Refused)
      continue;
    // Rows were appended in the order of the accepted files.
    const QString source = rows.Cell(row++, TSourceList::colFileName);
    try {
      file.Line = CommonLib->CreateConvertParameter(source);
    } catch (const ESourceRefused &e) {
      file.State = TBatchFile::Refused;
      file.Reason = e.Message();
      continue;
    }
    file.Output = CommonLib->OutputPath();
    file.Codec = CommonLib->ConvertParameter.FiletypeCodec;
    file.Extension = CommonLib->ConvertParameter.OutputExt;
    file.Length = CustomProc->CutSeconds.toDouble();
    file.Argv = SplitCommandLine(file.Line);
    // Each output name is taken now so that the next line cannot choose it too,
    // as it could not in the program, which builds a line only after the
    // previous file was written.
    file.Reserved = PathCreateNew(file.Output);
    if (FOptions.DryRun)
      continue;
    ReservePartial(file);
    // Several encoders run at once: each RealMedia job reads its own copy of
    // the script.
    if (file.Argv.size() > 3 &&
        file.Argv.at(3) ==
            Platform().DataFolder() + QStringLiteral("VideoFile.avs")) {
      if (FScriptFolder.isEmpty()) {
        QTemporaryDir dir(QDir::tempPath() +
                          QStringLiteral("/quorvid-batch-XXXXXX"));
        dir.setAutoRemove(false);
        FScriptFolder = dir.path() + QLatin1Char('/');
      }
      const QString script =
          FScriptFolder + QStringLiteral("job%1.avs").arg(row);
      QFile::copy(file.Argv.at(3), script);
      file.Argv[3] = script;
    }
  }
  // The empty reservations only kept the lines apart. Gone now, they cannot
  // outlive a run killed outright and push the next run's output to another
  // name.
  for (TBatchFile &f : FFiles)
    if (f.Reserved && PathFileSize(f.Output) == 0) {
      PathRemove(f.Output);
      f.Reserved = false;
    }
}

// The encoder writes a hidden file beside the output, named by the same
// unique-name rule and with the same extension (the container may follow it),
// so that an unfinished conversion is never found under the final name.
void TBatchRun::ReservePartial(TBatchFile &file) {
  if (file.Argv.isEmpty() || file.Argv.last() != file.Output)
    return;
  const QFileInfo output(file.Output);
  const QString suffix = output.suffix().isEmpty()
                             ? QString()
                             : QLatin1Char('.') + output.suffix();
  // The hidden name must fit where the final one did: the base is shortened to
  // leave room for the dot, ".part" and a number the unique-name rule may add.
  QString base = output.completeBaseName();
  auto hidden = [&] {
    return QStringLiteral(".") + base + QStringLiteral(".part") + suffix;
  };
  while (!base.isEmpty() &&
         PathToBytes(hidden()).size() > cstMaxHiddenNameBytes) {
    base.chop(1);
    if (!base.isEmpty() && base.back().isHighSurrogate())
      base.chop(1);
  }
  TFileFunc names;
  QString error;
  for (int attempt = 0; attempt < 3 && file.Partial.isEmpty(); ++attempt) {
    const QString wanted = names.UniqueFileName(output.absolutePath() +
                                                QLatin1Char('/') + hidden());
    if (PathCreateNew(wanted))
      file.Partial = wanted;
    else
      error = QString::fromLocal8Bit(std::strerror(errno));
  }
  if (file.Partial.isEmpty()) {
    // The encoder could not write there either, and must not write under the
    // final name.
    file.State = TBatchFile::Failed;
    file.Reason = QStringLiteral("cannot write in %1: %2")
                      .arg(output.absolutePath(), error);
    Discard(file);
    return;
  }
  file.Argv.last() = file.Partial;
}

void TBatchRun::Convert(int signalFd) {
  struct TRunning {
    TBatchFile *File;
    std::unique_ptr<TEncoderChild> Child;
  };
  FBatchClock.start();
  for (const TBatchFile &f : FFiles)
    if (f.State != TBatchFile::Pending)
      Emit(QStringLiteral("failed"), f, {{QStringLiteral("reason"), f.Reason}});
  std::vector<TRunning> running;
  auto next = FFiles.begin();
  QElapsedTimer sinceShown;
  sinceShown.start();
  // The pipe is non-blocking: this takes whatever signals came, also those
  // caught before.
  auto takeSignals = [&] {
    unsigned char caught[32];
    ssize_t n;
    while ((n = ::read(signalFd, caught, sizeof caught)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (caught[i] == SIGCHLD) {
          // only wakes the loop up: an encoder has ended
        } else if (caught[i] == SIGWINCH) {
          if (FTerminal) {
            FWidth = TerminalWidth(FOut);
            ShowProgress(true);
          }
        } else if (!FStopSignal) {
          FStopSignal = caught[i];
          for (TRunning &job : running)
            job.Child->Kill();
        }
      }
    }
  };
  for (;;) {
    takeSignals();
    while (!FStopSignal && static_cast<int>(running.size()) < FOptions.Jobs) {
      next = std::find_if(next, FFiles.end(), [](const TBatchFile &f) {
        return f.State == TBatchFile::Pending;
      });
      if (next == FFiles.end())
        break;
      TRunning job{&*next, nullptr};
      Start(*next, job.Child);
      if (job.Child)
        running.push_back(std::move(job));
      ++next;
    }
    if (running.empty())
      break;

    std::vector<pollfd> fds;
    fds.push_back({signalFd, POLLIN, 0});
    for (const TRunning &job : running) {
      fds.push_back({job.Child->OutputFd(), POLLIN, 0});
      fds.push_back({job.Child->ErrorFd(), POLLIN, 0});
    }
    // A child whose pipes have both ended is about to be reaped: look again
    // soon instead of letting the next file wait for the timeout.
    const bool ending =
        std::any_of(running.begin(), running.end(), [](const TRunning &job) {
          return job.Child->OutputFd() < 0 && job.Child->ErrorFd() < 0;
        });
    ::poll(fds.data(), fds.size(), ending ? 5 : 200);
    if (fds[0].revents & POLLIN)
      takeSignals();
    for (auto it = running.begin(); it != running.end();) {
      it->Child->ReadAvailable();
      // Seconds of output written so far, with their decimals.
      const std::optional<double> done = ReadProgressTime(
          it->Child->LastProgressLine().toStdString(),
          it->File->Codec.toStdString(), it->File->Extension.toStdString());
      if (done && *done >= 0)
        it->File->Done = *done;
      if (it->Child->Poll()) {
        it->Child->ReadAvailable();
        it->File->Seconds = ElapsedSeconds(*it->File);
        Finish(*it->File, *it->Child);
        it = running.erase(it);
        ShowProgress(true);
      } else {
        ++it;
      }
    }
    if (sinceShown.elapsed() >=
        (FTerminal ? cstTerminalRedrawMs : cstPlainProgressMs)) {
      ShowProgress(false);
      sinceShown.restart();
    }
  }
  if (FStopSignal)
    for (TBatchFile &f : FFiles)
      if (f.State == TBatchFile::Pending) {
        f.State = TBatchFile::Stopped;
        f.Reason = QStringLiteral("not started: ") + StopReason();
        Discard(f);
        Emit(QStringLiteral("failed"), f,
             {{QStringLiteral("reason"), f.Reason}});
      }
  if (!FScriptFolder.isEmpty())
    QDir(FScriptFolder).removeRecursively();
}

void TBatchRun::Start(TBatchFile &file, std::unique_ptr<TEncoderChild> &child) {
  file.Clock.start();
  try {
    child = std::make_unique<TEncoderChild>(file.Argv, CommonLib->AppPath());
    file.State = TBatchFile::Running;
    file.Written = true;
    Emit(QStringLiteral("start"), file,
         {{QStringLiteral("output"), file.Output}});
  } catch (const std::exception &e) {
    file.State = TBatchFile::Failed;
    file.Reason = QString::fromUtf8(e.what());
    Discard(file);
    Emit(QStringLiteral("failed"), file,
         {{QStringLiteral("reason"), file.Reason}});
  }
}

void TBatchRun::Finish(TBatchFile &file, TEncoderChild &child) {
  const int status = child.Status();
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const QString written = file.Partial.isEmpty() ? file.Output : file.Partial;
  if (FStopSignal && !succeeded) {
    file.State = TBatchFile::Stopped;
    file.Reason = StopReason();
  } else if (succeeded && PathFileSize(written) > 0) {
    bool named =
        file.Partial.isEmpty() || TakeFinalName(file.Partial, file.Output);
    // A file that took the name while this one was converting keeps it; this
    // one moves on.
    for (int attempt = 0; !named && errno == EEXIST && attempt < 3; ++attempt) {
      file.Output = TFileFunc().UniqueFileName(file.Output);
      named = TakeFinalName(file.Partial, file.Output);
    }
    if (named) {
      file.State = TBatchFile::Converted;
      file.Done = file.Length;
      Emit(QStringLiteral("done"), file,
           {{QStringLiteral("output"), file.Output}});
      return;
    }
    file.State = TBatchFile::Failed;
    file.Reason =
        QStringLiteral("cannot name the output %1: %2")
            .arg(file.Output, QString::fromLocal8Bit(std::strerror(errno)));
  } else {
    file.State = TBatchFile::Failed;
    QString reason = child.LastMessageLine();
    if (reason.isEmpty())
      reason = WIFSIGNALED(status)
                   ? QStringLiteral("the encoder was killed (signal %1)")
                         .arg(WTERMSIG(status))
                   : QStringLiteral("the encoder failed (status %1)")
                         .arg(WEXITSTATUS(status));
    file.Reason = reason;
  }
  Discard(file);
  Emit(QStringLiteral("failed"), file,
       {{QStringLiteral("reason"), file.Reason}});
}

// Nothing of an unfinished file stays: not the hidden file, not the reservation
// of its name.
void TBatchRun::Discard(TBatchFile &file) {
  if (!file.Partial.isEmpty())
    PathRemove(file.Partial);
  if (file.Reserved && PathFileSize(file.Output) == 0)
    PathRemove(file.Output);
}

QString TBatchRun::StopReason() const {
  return FStopSignal == SIGINT
             ? QStringLiteral("stopped by the user (SIGINT)")
             : QStringLiteral("stopped by ") + SignalName(FStopSignal);
}

void TBatchRun::Emit(const QString &event, const TBatchFile &file,
                     QJsonObject fields) {
  if (!FJson)
    return;
  fields.insert(QStringLiteral("event"), event);
  fields.insert(QStringLiteral("file"), file.Source);
  fields.insert(QStringLiteral("seconds"),
                std::round(ElapsedSeconds(file) * 10) / 10);
  std::fprintf(
      FOut, "%s\n",
      QJsonDocument(fields).toJson(QJsonDocument::Compact).constData());
  std::fflush(FOut);
}

void TBatchRun::ClearBlock() {
  // After the terminal was narrowed it has wrapped our lines anew: each takes
  // as many rows as it needs at the present width.
  int rows = 0;
  for (const int w : FShownWidths)
    rows += std::max(1, (w + FWidth - 1) / std::max(FWidth, 1));
  if (FTerminal && rows > 0)
    std::fprintf(FOut, "\x1b[%dA\r\x1b[J", rows);
  FShownWidths.clear();
}

void TBatchRun::ShowProgress(bool force) {
  if (FJson) {
    if (force)
      return;
    for (const TBatchFile &f : FFiles) {
      if (f.State != TBatchFile::Running)
        continue;
      const TPace pace = PaceOf(f.Length, f.Done, ElapsedSeconds(f));
      Emit(
          QStringLiteral("progress"), f,
          {{QStringLiteral("percent"), PercentOf(f)},
           {QStringLiteral("done"), f.Done},
           {QStringLiteral("length"), f.Length},
           {QStringLiteral("speed"),
            pace.Speed < 0 ? QJsonValue()
                           : QJsonValue(std::round(pace.Speed * 100) / 100)},
           {QStringLiteral("left"),
            pace.Left < 0 ? QJsonValue() : QJsonValue(std::round(pace.Left))}});
    }
    return;
  }
  // The last column stays free: a line that fills it wraps on some terminals.
  const int width = FTerminal ? std::max(FWidth - 1, 10) : 100000;
  QStringList lines;
  int finished = 0, active = 0;
  double remaining = 0, converted = 0;
  for (const TBatchFile &f : FFiles) {
    if (f.State == TBatchFile::Running) {
      ++active;
      lines << FileProgressLine(f.Source, PercentOf(f),
                                PaceOf(f.Length, f.Done, ElapsedSeconds(f)),
                                width);
    } else if (f.State != TBatchFile::Pending) {
      ++finished;
    }
    if (f.State == TBatchFile::Running || f.State == TBatchFile::Pending)
      remaining += std::max(0.0, f.Length - f.Done);
    if (f.State == TBatchFile::Running || f.State == TBatchFile::Converted)
      converted += f.Done;
  }
  // The batch goes as fast as all its encoders together have gone so far.
  const double elapsed = static_cast<double>(FBatchClock.elapsed()) / 1000;
  const double left =
      converted > 0 && elapsed > 0 ? remaining / (converted / elapsed) : -1;
  lines << TotalProgressLine(finished, static_cast<int>(FFiles.size()), active,
                             left, width);
  if (FTerminal) {
    ClearBlock();
    for (const QString &line : lines) {
      WriteLine(FOut, line);
      FShownWidths.push_back(DisplayWidth(line));
    }
  } else if (!force) {
    for (const QString &line : lines)
      WriteLine(FOut, line);
  }
  std::fflush(FOut);
}

void TBatchRun::PrintSummary() {
  ClearBlock();
  std::fflush(FOut);
  int converted = 0, failed = 0, stopped = 0;
  std::fprintf(FSummaryOut, "Summary:\n");
  for (const TBatchFile &f : FFiles) {
    const QByteArray source = PathToBytes(f.Source);
    // Only a file an encoder was started on had anything to keep.
    const QString kept =
        f.Written ? QStringLiteral("; nothing kept") : QString();
    if (f.State == TBatchFile::Converted) {
      ++converted;
      std::fprintf(FSummaryOut, "  converted  %s -> %s  (%s)\n",
                   source.constData(), PathToBytes(f.Output).constData(),
                   Seconds(f.Seconds).toUtf8().constData());
    } else {
      ++(f.State == TBatchFile::Stopped ? stopped : failed);
      std::fprintf(
          FSummaryOut, "  %s%s: %s%s  (%s)\n",
          f.State == TBatchFile::Stopped ? "stopped    " : "failed     ",
          source.constData(), PathToBytes(f.Reason).constData(),
          kept.toUtf8().constData(), Seconds(f.Seconds).toUtf8().constData());
    }
  }
  if (stopped)
    std::fprintf(FSummaryOut, "%d converted, %d failed, %d stopped\n",
                 converted, failed, stopped);
  else
    std::fprintf(FSummaryOut, "%d converted, %d failed\n", converted, failed);
  std::fflush(FSummaryOut);
}
