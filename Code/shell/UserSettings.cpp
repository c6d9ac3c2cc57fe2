// The user settings file: Config/UserSettings.ini, section "USRInfo".
#include "ControlModels.h"
#include "IniFiles32.h"
#include "Platform.h"
#include "UnitCustomProc.h"

namespace {

// Every key below is read and written in this one section of the settings file.
const QLatin1String cstSection("USRInfo");

// The path is built again on each call, so every read and write goes to the platform's data folder
// as it stands at that moment.
QString SettingsFile()
{
    return Platform().DataFolder() + QStringLiteral("Config/UserSettings.ini");
}

} // namespace

QString TCustomProc::ReadInitialFolder()
{
    TIniFile32 ini(SettingsFile());
    // Falls back to the user's home folder when the key, or the whole file, is absent.
    return ini.ReadString(cstSection, QStringLiteral("InitDir"), Platform().HomeFolder());
}

void TCustomProc::SaveInitialFolder(const QString& dialogFileName)
{
    // Keeps the name up to and including its last slash: "/home/u/clip.mp4" gives "/home/u/". A
    // name with no slash gives -1 + 1 = 0 characters, so nothing is written.
    const QString folder = dialogFileName.left(dialogFileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (folder.isEmpty())
        return;
    TIniFile32 ini(SettingsFile());
    ini.WriteString(cstSection, QStringLiteral("InitDir"), folder);
}

void TCustomProc::LoadUserSettings()
{
    TIniFile32 ini(SettingsFile());
    // Flags are stored as "1" or "0"; any other stored text reads back as unchecked.
    FModels.chkShowOutputDirectory.SetChecked(
        ini.ReadString(cstSection, QStringLiteral("SHWDDir"), QStringLiteral("0")) == QLatin1String("1"));
    FModels.chkShutdown.SetChecked(ini.ReadString(cstSection, QStringLiteral("SHUTDOWN"), QStringLiteral("0")) ==
                                   QLatin1String("1"));
    // When OutDir is absent, the field keeps the text it already has.
    FModels.edtOutputFolder.SetText(
        ini.ReadString(cstSection, QStringLiteral("OutDir"), FModels.edtOutputFolder.Text()));
}

void TCustomProc::SaveUserSettings()
{
    TIniFile32 ini(SettingsFile());
    // Written in the same "1"/"0" form that LoadUserSettings compares against.
    ini.WriteString(cstSection, QStringLiteral("SHWDDir"),
                    FModels.chkShowOutputDirectory.Checked() ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteString(cstSection, QStringLiteral("SHUTDOWN"),
                    FModels.chkShutdown.Checked() ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteString(cstSection, QStringLiteral("OutDir"), FModels.edtOutputFolder.Text());
}
