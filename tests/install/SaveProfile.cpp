// Saves a custom profile through the Options dialog, with keyboard and mouse input, as a user of
// an installed Quorvid would: the real platform services, except that the program folder is the
// installed one named on the command line (this helper does not live there). Prints the video size
// the profile holds.
//   quorvid_save_profile <program-folder> <profile-name>
#include "AppObjects.h"
#include "ControlModels.h"
#include "FakeDialogs.h"
#include "LinuxPlatform.h"
#include "UnitCustomProc.h"
#include "Unit_Option.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace {

class TInstalledPlatform : public TLinuxPlatform
{
public:
    explicit TInstalledPlatform(const QString& folder) : FFolder(folder) {}
    QString ProgramFolder() const override { return FFolder; }

private:
    QString FFolder;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: quorvid_save_profile <program-folder> <profile-name>\n", stderr);
        return 2;
    }
    QString folder = QString::fromLocal8Bit(argv[1]);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    TInstalledPlatform platform(folder);
    SetPlatform(&platform);
    TFakeDialogs dialogs;
    dialogs.InputAnswers = {QString::fromLocal8Bit(argv[2])};
    SetDialogs(&dialogs);
    SetApplicationTitle(QStringLiteral("Quorvid"));

    TControlModels models;
    TAppObjects objects(models);
    CustomProc->FillAllLists();
    CustomProc->ApplyProfile();
    TfrmOption dialog(models);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return 1;

    // Another video size than the preset's, chosen with the keyboard.
    dialog.cbbVideoSize->setFocus();
    const int before = dialog.cbbVideoSize->currentIndex();
    QTest::keyClick(dialog.cbbVideoSize, before == 0 ? Qt::Key_Down : Qt::Key_Up);
    if (dialog.cbbVideoSize->currentIndex() == before)
        return 1;
    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
    QTest::mouseClick(dialog.btnApply, Qt::LeftButton);
    if (dialogs.InputAnswers.size() != 0 || dialogs.CountOf(QStringLiteral("error")) != 0)
        return 1;
    std::printf("%s\n", dialog.cbbVideoSize->currentText().toUtf8().constData());
    return 0;
}
