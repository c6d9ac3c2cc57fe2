#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class TControlModels;
class TCustomProc;

// The current encoder job, as text fragments of its command line. Each build overwrites
// every field but Spare.
struct TConvertParameterStruct
{
    QString EncoderPath;
    QString InputFile;
    QString FiletypeCodec;
    QString VideoBitrate;
    QString VideoSize;
    QString Framerate;
    QString Aspectratio;
    QString Spare;
    QString AudioBitrate;
    QString AudioVolumeGain;
    QString AudioChannels;
    QString AudioSample;
    QString FiletypeFormat;
    QString TrimRange;
    QString OutputFolder;
    QString OutputBaseName;
    QString OutputExt;
};

// What one build made, handed back whole so that nobody reads it from the shared record later.
struct TConvertJob
{
    QString Line;
    TConvertParameterStruct Parameter; // EncoderPath, InputFile (the script for RealMedia), ...
    QString OutputPath;
    QString ScriptPath; // empty when no script was written
    QString StartTime;
    QString CutSeconds;
};

// How a build goes beyond the program's own (every field's default is the program's way).
struct TBuildOptions
{
    // The program re-applies the custom profile chosen in the Options dialog; quorvid-batch
    // has applied the profile it was given once, before its own options.
    bool ApplyCustomProfile = true;
    // Where a RealMedia source's script goes, written only for such a source. Empty: the
    // shared "VideoFile.avs" in the data folder, written for every source.
    QString ScriptPath;
    // False: nothing is made or written (no folder, no script, no log line); the line only.
    bool Write = true;
    // Output paths promised to earlier lines that are not written yet: their names are taken.
    QStringList Promised;
};

// The long-lived helper of the conversion side: the job record, the command-line builder,
// the profile-file reads, process control and the message box. Its operations are defined
// beside the subsystem that owns them (engine, settings).
class TCommonLib
{
public:
    TCommonLib(TControlModels& models, TCustomProc& customProc);

    // The program folder, recorded when created.
    const QString& AppPath() const { return FAppPath; }
    TConvertParameterStruct ConvertParameter;

    // A box of kind 0..3 (error, warning, question, information); false and nothing shown
    // for any other kind.
    bool ShowMsg(const QString& text, int kind);

    // Command-line builder. CreateConvertParameter also leaves what it built in
    // ConvertParameter, StartTime, CutSeconds and OutputPath() for the progress window and Stop.
    QString CreateConvertParameter(const QString& sourcePath);
    TConvertJob BuildConvertJob(const QString& sourcePath, const TBuildOptions& options);
    // Whether a source goes to ravc through a script (".rm" or ".rmvb", exactly as written).
    static bool UsesScript(const QString& sourcePath);
    QString PrepareOutputFolder();
    QString GetStartTime(const QString& sourcePath);
    QString GetCutSeconds(const QString& sourcePath);
    // The output path of the last build.
    const QString& OutputPath() const { return FOutputPath; }

    // Profile files under Config/.
    QStringList ReadProfileNames(const QString& fileName) const;
    QString ReadProfileValue(const QString& fileName, const QString& profileName) const;

    // Encoder process control.
    std::int64_t GetProcessIdByName(const QString& exeName);
    bool KillProcessByName(const QString& exeName);
    bool EnableDebugPrivilege();
    void StopEncoder(const QString& exePathOrName);

private:
    QString StartTimeOf(const QString& sourcePath, bool applyCustomProfile);
    QString OutputFolderOf(bool write);

    TControlModels& FModels;
    TCustomProc& FCustomProc;
    QString FAppPath;
    QString FOutputPath;
};

// An application-modal box with the information icon and the buttons of the type (1 OK, 2 Yes
// and No, 3 Yes, No and Cancel); returns the code of the button pressed, or 0 and shows nothing
// for any other type.
int ShowPrompt(const QString& text, int type);
