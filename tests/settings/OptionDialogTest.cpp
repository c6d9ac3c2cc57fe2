/*
 * Tests the options dialog built over the shared list models. The cases cover its fixed layout,
 * how its drop-downs and the models follow each other, and what Add, Save, Delete, OK and Cancel
 * do to the profile file. The first fixture changes widgets directly and emits activated to stand
 * for a user pick. The by-hand fixture works only through key presses and mouse clicks with real
 * focus. Open rebuilds the start-up state from a profile file before making a new dialog, so
 * looping tests reopen it for each case. Many expected values rest on the start-up selections and
 * on cstTwo's two profiles.
 */
#include "ChoiceListBinding.h"
#include "RealInput.h"
#include "SettingsFixture.h"
#include "UnitCustomProc.h"
#include "Unit_Option.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// What the user does: pick an entry of a drop-down, or type over the text of the editable one.
void UserPicks(QComboBox* box, int index)
{
    // setCurrentIndex alone counts as a change by code. Emitting activated as well is what makes
    // it a user pick, which is the signal the dialog's handlers respond to.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void UserTypes(QComboBox* box, const QString& text)
{
    // Selecting everything first makes typed keys replace the whole text. For an empty name,
    // Delete clears the selection, since keyClicks with no text sends no key.
    box->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    else
        QTest::keyClicks(box->lineEdit(), text);
}

QStringList Entries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// The lower-case "car" lets the tests check case-insensitive matching. Phone's indices show as
// 320x240, 15, 256, 128, stereo and 44100.
const QByteArray cstTwo = "\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\n[car]\r\ncar=0|0|0|0|0|0\r\n";

} // namespace

class OptionDialog : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        SetApplicationTitle("Quorvid");
    }
    // The dialog is dropped here, before the models it was built over go.
    void TearDown() override { Dialog.reset(); }

    // The start-up state with the given profile file, and the dialog over its models.
    void Open(const QByteArray& profiles = {})
    {
        // The old dialog must go before StartUp rebuilds the models it refers to.
        Dialog.reset();
        // An empty argument keeps whatever profile file is already there.
        if (!profiles.isEmpty())
            WriteProfiles(profiles);
        StartUp();
        Dialog = std::make_unique<TfrmOption>(*Models);
        Dialog->show();
    }

    std::unique_ptr<TfrmOption> Dialog;
};

TEST_F(OptionDialog, LayoutFollowsItsTable)
{
    Open();
    TfrmOption& d = *Dialog;
    EXPECT_EQ(d.windowTitle(), "Options");
    EXPECT_EQ(d.size(), QSize(468, 239));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    const Qt::WindowFlags flags = d.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(d.font().family(), "Liberation Sans");
    EXPECT_EQ(d.font().pointSize(), 8);
    EXPECT_FALSE(d.isModal());
    // The frame's centre may sit at most 1 pixel from the centre of the available screen area,
    // allowing for halving odd sizes.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint offCentre = d.frameGeometry().center() - screen.center();
    EXPECT_LE(offCentre.manhattanLength(), 1) << offCentre.x() << "," << offCentre.y();

    struct TControl
    {
        QWidget* Widget;
        QString Caption;
        QRect Geometry;
    };
    // Geometry is relative to the parent, so the controls from lblVideoSize on are placed inside
    // grpAdvOptions.
    const TControl controls[] = {
        {d.lblCustomProfile, "Custom Profile:", {8, 12, 70, 13}},
        {d.cbbCustomProfile, "", {112, 12, 185, 21}},
        {d.btnAdd, "Add", {304, 10, 49, 24}},
        {d.btnSave, "Save", {356, 10, 49, 24}},
        {d.btnDel, "Delete", {408, 10, 49, 24}},
        {d.grpAdvOptions, "Advanced Options", {12, 36, 449, 153}},
        {d.btnApply, "OK", {296, 204, 73, 25}},
        {d.btnCancel, "Cancel", {384, 204, 73, 25}},
        {d.lblVideoSize, "Video Size:", {6, 19, 90, 13}},
        {d.cbbVideoSize, "", {100, 19, 117, 21}},
        {d.lblVideoBitrate, "Video Bitrate(kbps):", {6, 51, 90, 13}},
        {d.cbbVideoBitrate, "", {100, 51, 117, 21}},
        {d.lblFramerate, "Frame Rate(fps):", {6, 83, 90, 13}},
        {d.cbbFramerate, "", {100, 83, 117, 21}},
        {d.lblAspectratio, "Aspect Ratio:", {6, 114, 90, 13}},
        {d.cbbAspectratio, "", {100, 114, 117, 21}},
        {d.lblAudioBitrate, "Audio Bitrate(kbps):", {230, 19, 90, 13}},
        {d.cbbAudioBitrate, "", {323, 19, 117, 21}},
        {d.lblAudioSample, "Audio Sample(khz):", {230, 51, 90, 13}},
        {d.cbbAudioSample, "", {323, 51, 117, 21}},
        {d.lblAudioVolumeGain, "Audio Volume(%):", {230, 83, 90, 13}},
        {d.cbbAudioVolumeGain, "", {323, 83, 117, 21}},
        {d.lblAudioChannels, "Audio Channels:", {230, 114, 90, 13}},
        {d.cbbAudioChannels, "", {323, 114, 117, 21}},
    };
    for (const TControl& c : controls) {
        EXPECT_EQ(c.Widget->geometry(), c.Geometry)
            << c.Caption.toStdString() << " " << c.Widget->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(c.Widget)) {
            EXPECT_EQ(label->text(), c.Caption);
            // The whole caption shows in its place.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << c.Caption.toStdString();
        } else if (auto* button = qobject_cast<QPushButton*>(c.Widget)) {
            EXPECT_EQ(button->text(), c.Caption);
        } else if (auto* group = qobject_cast<QGroupBox*>(c.Widget)) {
            EXPECT_EQ(group->title(), c.Caption);
        } else {
            auto* box = qobject_cast<QComboBox*>(c.Widget);
            ASSERT_NE(box, nullptr);
            // Only the custom profile box is editable; every other list is a fixed drop-down.
            EXPECT_EQ(box->isEditable(), box == d.cbbCustomProfile);
        }
    }
    // The lists show their models: the start-up selections.
    EXPECT_EQ(d.cbbVideoSize->count(), 10);
    EXPECT_EQ(d.cbbVideoSize->currentText(), "160x120");
    EXPECT_EQ(d.cbbAudioVolumeGain->currentText(), "200");
    EXPECT_EQ(d.cbbAudioBitrate->currentText(), "128");
}

TEST_F(OptionDialog, ListsAndModelsMoveTogetherAndCodeNeverFiresHandlers)
{
    Open("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n");
    QComboBox outputType, quality;
    // Binds two new boxes to the output-type and quality models. The quality list holds five
    // built-in presets and then the custom profiles.
    BindQualityLists(outputType, quality, *Models);
    EXPECT_EQ(Entries(&quality).mid(4), QStringList({"Superb Quality", "Phone"}));
    // These spies must stay at 0: model changes made by code must never emit activated, so no
    // dialog handler runs from them.
    QSignalSpy picked(Dialog->cbbVideoSize, &QComboBox::activated);
    QSignalSpy profilePicked(Dialog->cbbCustomProfile, &QComboBox::activated);

    // A user pick in the main window applies the preset; the dialog follows.
    UserPicks(&outputType, 2);
    EXPECT_EQ(Models->cbbOutputFiletype.SelectedIndex(), 2);
    EXPECT_EQ(Dialog->cbbAudioChannels->currentText(), "1 channel, Mono");
    EXPECT_EQ(Dialog->cbbAudioSample->currentText(), "22050");
    // Quality index 5 is the first custom profile. Picking it applies Phone and shows its name in
    // the dialog's box.
    UserPicks(&quality, 5);
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "Phone");
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "320x240");
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(profilePicked.count(), 0);

    // Selections by code only redraw.
    Models->cbbProfile.Select(0);
    EXPECT_EQ(quality.currentText(), "Low Quality");
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "320x240");
    // Index 12 is past the ten entries, so the box shows no selection.
    Models->cbbVideoSize.Select(12);
    EXPECT_EQ(Dialog->cbbVideoSize->currentIndex(), -1);

    // A pick in the dialog changes the model.
    UserPicks(Dialog->cbbFramerate, 0);
    EXPECT_EQ(Models->cbbFramerate.SelectedText(), "11");
    // A Down key on a focused fixed list changes the index as a user pick, so the model follows.
    QTest::keyClick(Dialog->cbbAspectratio, Qt::Key_Down);
    EXPECT_EQ(Models->cbbAspectratio.SelectedText(), "16:9");
}

TEST_F(OptionDialog, ShowingRefreshesTheEntriesAndKeepsTheText)
{
    Open(cstTwo);
    EXPECT_EQ(Entries(Dialog->cbbCustomProfile), QStringList({"Phone", "car"}));
    EXPECT_EQ(Models->cbbCustomProfile.SelectedIndex(), -1);
    // A pick sets the model's text to the entry's name.
    UserPicks(Dialog->cbbCustomProfile, 1);
    EXPECT_EQ(Models->cbbCustomProfile.Text(), "car");
    Dialog->hide();

    // The file is changed while the dialog is hidden. Showing the dialog re-reads the entries and
    // drops the selected index, but keeps the text.
    WriteProfiles("\r\n[Bike]\r\nBike=0|0|0|0|0|0\r\n" + cstTwo);
    Dialog->show();
    EXPECT_EQ(Entries(Dialog->cbbCustomProfile), QStringList({"Bike", "Phone", "car"}));
    EXPECT_EQ(Models->cbbCustomProfile.SelectedIndex(), -1);
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "car");

    // An empty box takes the custom profile the quality list shows.
    Dialog->hide();
    // With an empty box on showing, the dialog takes the custom profile the quality list selects.
    // Index 6 is the second custom entry: five built-ins, then Phone, then car.
    Models->cbbCustomProfile.SetText("");
    Models->cbbProfile.Select(6); // "car" among the quality list's entries
    Dialog->show();
    EXPECT_EQ(Models->cbbCustomProfile.SelectedText(), "car");
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "car");
}

TEST_F(OptionDialog, PickingAnEntryAppliesItTypingDoesNot)
{
    Open(cstTwo);
    // Picking an entry applies all six of its fields.
    UserPicks(Dialog->cbbCustomProfile, 0);
    EXPECT_EQ(SixSelected(), QStringList({"320x240", "15", "256", "128", "2 channels, Stereo", "44100"}));
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "320x240");

    // Typing sets only the text: no index is selected and the lists keep Phone's values.
    UserTypes(Dialog->cbbCustomProfile, "car");
    EXPECT_EQ(Models->cbbCustomProfile.Text(), "car");
    EXPECT_EQ(Models->cbbCustomProfile.SelectedIndex(), -1);
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "car");
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "320x240");
}

TEST_F(OptionDialog, AHandEditedBrokenProfileIsReportedAndTheDialogCarriesOn)
{
    // mid(2) drops cstTwo's leading CRLF, so one blank line separates the sections. Hand's third
    // field, the video bitrate, is not a number.
    Open("\r\n[Hand]\r\nHand=4|1|x|5|1|2\r\n" + cstTwo.mid(2));
    UserPicks(Dialog->cbbCustomProfile, 0);
    // The parse error goes to the fake error dialog. The video size from before the bad field is
    // applied, and the video bitrate is not taken from the file.
    ASSERT_EQ(FakeDialogs().CountOf("error"), 1);
    EXPECT_EQ(FakeDialogs().Calls.back().Text, "'x' is not a valid integer value");
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "320x240");
    EXPECT_EQ(Dialog->cbbVideoBitrate->currentText(), "128");
    // Index 2 is car. It applies with no second error, so the dialog carries on after a bad
    // profile.
    UserPicks(Dialog->cbbCustomProfile, 2);
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "128x96");
    EXPECT_EQ(FakeDialogs().CountOf("error"), 1);
}

TEST_F(OptionDialog, AddSaveAndDeleteWriteTheFileAndRefillTheBox)
{
    Open();
    const auto file = [this] { return ReadFileBytes(ProfileFile()); };
    UserPicks(Dialog->cbbVideoSize, 4);
    UserPicks(Dialog->cbbVideoBitrate, 3);

    // One answer is queued for each of three Adds: a name, a cancel and an empty name.
    FakeDialogs().InputAnswers = {QString("Phone"), std::nullopt, QString("")};
    Dialog->btnAdd->click();
    EXPECT_EQ(FakeDialogs().Calls.back().Text, "Quorvid|Plese input a name");
    EXPECT_EQ(FakeDialogs().LastInputInitial, "UserProfileInfo1");
    EXPECT_EQ(file(), QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n"));
    EXPECT_EQ(ReadFileBytes(CounterFile()), QByteArray("\r\n[count]\r\ncount=1\r\n"));
    EXPECT_EQ(Entries(Dialog->cbbCustomProfile), QStringList({"Phone"}));
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "Phone");

    // A cancelled Add still raises the counter to 2 and writes no profile.
    Dialog->btnAdd->click(); // cancelled
    EXPECT_EQ(FakeDialogs().LastInputInitial, "UserProfileInfo2");
    EXPECT_EQ(ReadFileBytes(CounterFile()), QByteArray("\r\n[count]\r\ncount=2\r\n"));
    EXPECT_EQ(file(), QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n"));

    // An empty name writes a bare [] header. The box lists it as an empty entry and selects it.
    Dialog->btnAdd->click(); // empty name
    EXPECT_EQ(file(), QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\n[]\r\n"));
    EXPECT_EQ(Entries(Dialog->cbbCustomProfile), QStringList({"Phone", ""}));
    EXPECT_EQ(Models->cbbCustomProfile.SelectedIndex(), 1);

    // A name differing only in case: a second key line in Phone's section.
    UserPicks(Dialog->cbbFramerate, 0);
    UserTypes(Dialog->cbbCustomProfile, "PHONE");
    Dialog->btnSave->click();
    EXPECT_EQ(file(), QByteArray("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\nPHONE=4|0|3|5|1|2\r\n[]\r\n"));
    EXPECT_EQ(Entries(Dialog->cbbCustomProfile), QStringList({"Phone", ""}));
    EXPECT_EQ(ReadFileBytes(CounterFile()), QByteArray("\r\n[count]\r\ncount=3\r\n"));

    // Delete by a name that matches nothing leaves the file alone.
    UserTypes(Dialog->cbbCustomProfile, "Truck");
    const QByteArray before = file();
    Dialog->btnDel->click();
    EXPECT_EQ(file(), before);

    // Deleting "phone" removes the whole [Phone] section with both of its key lines.
    UserTypes(Dialog->cbbCustomProfile, "phone");
    Dialog->btnDel->click();
    EXPECT_EQ(file(), QByteArray("\r\n\r\n[]\r\n"));
    EXPECT_EQ(Entries(Dialog->cbbCustomProfile), QStringList({""}));

    // An empty text deletes the [] section, which leaves the box with no entries and empty text.
    UserTypes(Dialog->cbbCustomProfile, "");
    Dialog->btnDel->click();
    EXPECT_EQ(file(), QByteArray("\r\n\r\n\r\n"));
    EXPECT_EQ(Entries(Dialog->cbbCustomProfile), QStringList());
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "");
    EXPECT_EQ(Models->cbbCustomProfile.Text(), "");
}

TEST_F(OptionDialog, OkRefillsTheQualityListWithoutApplyingAPreset)
{
    Open(cstTwo);
    // Apply the Low Quality preset first, so OK selecting Normal Quality can be told apart from a
    // preset being applied.
    Models->cbbProfile.Select(0);
    CustomProc->ApplyProfile();
    FakeDialogs().InputAnswers = {QString("Bike")};
    Dialog->btnAdd->click();
    UserPicks(Dialog->cbbAudioBitrate, 0);
    UserPicks(Dialog->cbbAudioVolumeGain, 2);
    const QList<int> options = EightIndices();

    // OK hides the dialog and refills the quality list with the three profiles in file order. The
    // selection goes to Normal Quality, while the eight option indices stay as the user left them.
    Dialog->btnApply->click();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Models->cbbProfile.Items().mid(5), QStringList({"Phone", "car", "Bike"}));
    EXPECT_EQ(Models->cbbProfile.SelectedText(), "Normal Quality");
    EXPECT_EQ(EightIndices(), options);
}

TEST_F(OptionDialog, CancelRestoresTheSnapshotTheCloseBoxDoesNot)
{
    Open(cstTwo);
    const QList<int> shown = EightIndices();
    UserPicks(Dialog->cbbFramerate, 0);
    UserPicks(Dialog->cbbVideoSize, 8);
    UserPicks(Dialog->cbbAudioVolumeGain, 4);
    UserPicks(Dialog->cbbCustomProfile, 1);
    // Cancel restores the snapshot taken when the dialog was shown, including no custom-profile
    // selection, and the dialog's lists redraw to match.
    Dialog->btnCancel->click();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(EightIndices(), shown);
    EXPECT_EQ(Models->cbbCustomProfile.SelectedIndex(), -1);
    EXPECT_EQ(Dialog->cbbFramerate->currentText(), "15");
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "160x120");
    EXPECT_EQ(Dialog->cbbAudioVolumeGain->currentText(), "200");

    Dialog->show();
    UserPicks(Dialog->cbbVideoSize, 8);
    FakeDialogs().InputAnswers = {QString("Bike")};
    Dialog->btnAdd->click();
    // Closing from the close box keeps the pick. A count of 7 is five built-ins plus cstTwo's two
    // profiles: closing does not refill the quality list with Bike.
    Dialog->close();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Models->cbbVideoSize.SelectedText(), "640x480");
    EXPECT_EQ(Models->cbbProfile.Count(), 7);
}

// The same dialog used only through the keyboard and the mouse, as a person uses it.
class OptionDialogByHand : public OptionDialog
{
protected:
    // The stored value the six current choices make.
    QString SixIndices() const
    {
        // Builds the value in the stored field order, so it can be compared with a line of the
        // file.
        QStringList fields;
        for (const TChoiceList* list : {&Models->cbbVideoSize, &Models->cbbFramerate, &Models->cbbVideoBitrate,
                                        &Models->cbbAudioBitrate, &Models->cbbAudioChannels, &Models->cbbAudioSample})
            fields << QString::number(list->SelectedIndex());
        return fields.join('|');
    }
    QString StoredValue(const QString& name) const
    {
        // Returns the first line whose key matches exactly, including case. trimmed() drops the \r
        // left by splitting on \n. The result is empty when no line matches.
        for (const QByteArray& line : ReadFileBytes(ProfileFile()).split('\n'))
            if (line.startsWith(name.toUtf8() + '='))
                return QString::fromUtf8(line.mid(name.size() + 1)).trimmed();
        return {};
    }
};

// However the typing of a stored name ends, it only names the profile: the six choices the
// user made stay, Save stores them under the name, and OK keeps them.
TEST_F(OptionDialogByHand, ATypedStoredNameIsOnlyANameHoweverTheTypingEnds)
{
    const struct
    {
        const char* Name;
        std::function<void(TfrmOption&)> EndTyping;
    } endings[] = {
        {"Return", [](TfrmOption&) { PressKey(Qt::Key_Return); }},
        {"Enter", [](TfrmOption&) { PressKey(Qt::Key_Enter); }},
        {"Tab to the next control", [](TfrmOption&) { PressKey(Qt::Key_Tab); }},
        {"click into a list", [](TfrmOption& d) { ClickWithMouse(d.cbbAudioBitrate); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.Name);
        // Each ending starts from a freshly opened dialog with cstTwo loaded.
        Open(cstTwo);
        ASSERT_TRUE(ShowActive(Dialog.get()));
        ASSERT_TRUE(TabTo(Dialog->cbbVideoSize));
        // Choosing by keys changes only the video size. The six texts and their stored form are
        // kept to compare against later.
        ASSERT_TRUE(ChooseWithKeys(Dialog->cbbVideoSize, "640x480"));
        const QStringList chosen = SixSelected();
        ASSERT_EQ(chosen.first(), "640x480");
        const QString value = SixIndices();

        // Clicking the line edit, then Ctrl+A and typing, replaces the box text the way a user
        // would.
        ClickWithMouse(Dialog->cbbCustomProfile->lineEdit());
        ASSERT_EQ(FocusedControl(), Dialog->cbbCustomProfile);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeText("car");
        ending.EndTyping(*Dialog);
        QApplication::processEvents();
        // If an ending leaves a popup open, Escape closes it so it cannot catch the next clicks.
        if (QApplication::activePopupWidget())
            PressKey(Qt::Key_Escape);
        EXPECT_EQ(SixSelected(), chosen);
        EXPECT_EQ(Models->cbbCustomProfile.Text(), "car");
        EXPECT_EQ(Models->cbbCustomProfile.SelectedIndex(), -1);
        EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "car");

        ClickWithMouse(Dialog->btnSave);
        // Save writes the user's six choices under the typed name and leaves Phone's line
        // untouched.
        EXPECT_EQ(StoredValue("car"), value);
        EXPECT_EQ(StoredValue("Phone"), "4|1|3|5|1|2");
        EXPECT_EQ(SixSelected(), chosen);

        ClickWithMouse(Dialog->btnApply);
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(SixSelected(), chosen);
        // OK keeps the choices. Its refill of the quality list selects Normal Quality.
        EXPECT_EQ(Models->cbbProfile.SelectedText(), "Normal Quality");
    }
}

// The dialog opens with the name left in the box; leaving the box, choosing, Save and OK all
// keep the user's choices.
TEST_F(OptionDialogByHand, TheNameLeftInTheBoxIsNeverAppliedOnItsOwn)
{
    Open(cstTwo);
    // The text is set while the dialog is hidden, so the dialog opens showing "car" without car
    // being applied.
    Dialog->hide();
    Models->cbbCustomProfile.SetText("car");
    ASSERT_TRUE(ShowActive(Dialog.get()));
    Dialog->cbbCustomProfile->setFocus();
    ASSERT_EQ(FocusedControl(), Dialog->cbbCustomProfile);
    const QStringList opened = SixSelected();

    ASSERT_TRUE(PickFromDropDown(Dialog->cbbVideoSize, "640x480"));
    ASSERT_TRUE(PickFromDropDown(Dialog->cbbFramerate, "11"));
    QStringList expected = opened;
    expected[0] = "640x480";
    expected[1] = "11";
    EXPECT_EQ(SixSelected(), expected);
    const QString value = SixIndices();

    ClickWithMouse(Dialog->btnSave);
    EXPECT_EQ(StoredValue("car"), value);
    // If car's stored zeros had been applied, Save would have written them back unchanged.
    EXPECT_NE(StoredValue("car"), "0|0|0|0|0|0");
    ClickWithMouse(Dialog->btnApply);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(SixSelected(), expected);
}

// A pick from the drop-down is a pick: by mouse, or by the arrow keys in the box.
TEST_F(OptionDialogByHand, APickFromTheDropDownAppliesTheProfile)
{
    Open(cstTwo);
    ASSERT_TRUE(ShowActive(Dialog.get()));
    // A mouse pick from the drop-down applies Phone's six fields.
    ASSERT_TRUE(PickFromDropDown(Dialog->cbbCustomProfile, "Phone"));
    EXPECT_EQ(SixSelected(), QStringList({"320x240", "15", "256", "128", "2 channels, Stereo", "44100"}));
    EXPECT_EQ(Models->cbbCustomProfile.SelectedText(), "Phone");

    ASSERT_EQ(FocusedControl(), Dialog->cbbCustomProfile);
    // With focus in the editable box, Down moves to the next entry and applies it: car's index 0
    // shows as 128x96.
    PressKey(Qt::Key_Down);
    EXPECT_EQ(Models->cbbCustomProfile.SelectedText(), "car");
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "128x96");

    // Picking the entry whose name the box already shows applies it too.
    Dialog->hide();
    Models->cbbVideoSize.Select(8);
    ASSERT_TRUE(ShowActive(Dialog.get()));
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "car");
    ASSERT_TRUE(PickFromDropDown(Dialog->cbbCustomProfile, "car"));
    EXPECT_EQ(Dialog->cbbVideoSize->currentText(), "128x96");
}

// A second Save never lands on another profile: after Save and Add the box shows the profile
// just written (whose values the lists hold), after Delete it is empty. The other profile stays
// byte for byte as it was.
TEST_F(OptionDialogByHand, SavingTwiceNeverOverwritesAnotherProfile)
{
    const QByteArray other = "[Other]\r\nOther=0|0|0|0|0|0\r\n";
    Open("\r\n[Phone]\r\nPhone=4|1|3|5|1|2\r\n\r\n" + other);
    // Other is the last section, so its bytes must stay as the end of the file.
    const auto otherIntact = [&] { return ReadFileBytes(ProfileFile()).endsWith("\r\n" + other); };
    ASSERT_TRUE(ShowActive(Dialog.get()));
    ASSERT_TRUE(PickFromDropDown(Dialog->cbbVideoSize, "640x480"));
    const QStringList chosen = SixSelected();
    const QString value = SixIndices();

    ClickWithMouse(Dialog->cbbCustomProfile->lineEdit());
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeText("Phone");
    ClickWithMouse(Dialog->btnSave);
    // After Save the box selects the profile just written, so a second Save goes to the same
    // section.
    EXPECT_EQ(StoredValue("Phone"), value);
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "Phone");
    EXPECT_EQ(Models->cbbCustomProfile.SelectedText(), "Phone");
    EXPECT_EQ(SixSelected(), chosen);
    ClickWithMouse(Dialog->btnSave);
    EXPECT_EQ(StoredValue("Phone"), value);
    EXPECT_TRUE(otherIntact()) << ReadFileBytes(ProfileFile()).toStdString();

    // Add under a stored name, then Save: the same profile again.
    ASSERT_TRUE(PickFromDropDown(Dialog->cbbFramerate, "11"));
    const QString added = SixIndices();
    FakeDialogs().InputAnswers = {QString("Phone")};
    ClickWithMouse(Dialog->btnAdd);
    EXPECT_EQ(Models->cbbCustomProfile.SelectedText(), "Phone");
    ClickWithMouse(Dialog->btnSave);
    EXPECT_EQ(StoredValue("Phone"), added);
    EXPECT_TRUE(otherIntact()) << ReadFileBytes(ProfileFile()).toStdString();

    // A cancelled Add leaves the box as it was.
    FakeDialogs().InputAnswers = {std::nullopt};
    ClickWithMouse(Dialog->btnAdd);
    EXPECT_EQ(Models->cbbCustomProfile.SelectedText(), "Phone");

    // After Delete the box is empty: Save then stores nothing at all.
    ClickWithMouse(Dialog->btnDel);
    EXPECT_EQ(Dialog->cbbCustomProfile->currentText(), "");
    EXPECT_EQ(Models->cbbCustomProfile.SelectedIndex(), -1);
    EXPECT_EQ(Entries(Dialog->cbbCustomProfile), QStringList({"Other"}));
    const QByteArray afterDelete = ReadFileBytes(ProfileFile());
    ClickWithMouse(Dialog->btnSave);
    EXPECT_EQ(ReadFileBytes(ProfileFile()), afterDelete);
    EXPECT_TRUE(otherIntact()) << ReadFileBytes(ProfileFile()).toStdString();
}

// Escape does what Cancel does and Return what OK does, wherever the focus is; a focused button
// takes Return as its own press, and the profile box takes it as the end of a typed name.
TEST_F(OptionDialogByHand, EscapeIsCancelAndReturnIsOk)
{
    const struct
    {
        const char* Name;
        std::function<QWidget*(TfrmOption&)> Focus;
        Qt::Key Key;
        // When OK is pressed, the dialog keeps the chosen video size; when Cancel is pressed, it
        // restores the size it showed.
        bool Kept; // OK keeps the choice; Cancel puts the shown one back
    } cases[] = {
        {"Escape in a list", [](TfrmOption& d) { return d.cbbVideoSize; }, Qt::Key_Escape, false},
        {"Return in a list", [](TfrmOption& d) { return d.cbbVideoSize; }, Qt::Key_Return, true},
        {"Enter in another list", [](TfrmOption& d) { return d.cbbAudioChannels; }, Qt::Key_Enter, true},
        {"Escape in the profile box", [](TfrmOption& d) { return d.cbbCustomProfile; }, Qt::Key_Escape, false},
        {"Escape on OK", [](TfrmOption& d) { return d.btnApply; }, Qt::Key_Escape, false},
        {"Return on Cancel", [](TfrmOption& d) { return d.btnCancel; }, Qt::Key_Return, false},
        {"Return on OK", [](TfrmOption& d) { return d.btnApply; }, Qt::Key_Return, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(cstTwo);
        // Low Quality is selected by code so the test can tell OK from Cancel: only OK's refill
        // moves the selection to Normal Quality.
        Models->cbbProfile.Select(0);
        ASSERT_TRUE(ShowActive(Dialog.get()));
        const QStringList shown = SixSelected();
        ASSERT_TRUE(TabTo(Dialog->cbbVideoSize));
        ASSERT_TRUE(ChooseWithKeys(Dialog->cbbVideoSize, "640x480"));
        const QStringList chosen = SixSelected();
        ASSERT_NE(chosen, shown);

        // Focus is moved with Tab, so the key reaches the control the way it does by hand.
        ASSERT_TRUE(TabTo(c.Focus(*Dialog)));
        PressKey(c.Key);
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(SixSelected(), c.Kept ? chosen : shown);
        // Only OK refills the main window's quality list, which selects "Normal Quality".
        EXPECT_EQ(Models->cbbProfile.SelectedText(), c.Kept ? "Normal Quality" : "Low Quality");
        // None of these keys may open a message or input dialog.
        EXPECT_EQ(FakeDialogs().Calls.size(), 0u);
    }
}

// An open drop-down list takes Escape and Return for itself: the dialog stays, and only the
// next key, with the list closed, is Cancel or OK.
TEST_F(OptionDialogByHand, AnOpenListTakesEscapeAndReturnForItself)
{
    Open(cstTwo);
    ASSERT_TRUE(ShowActive(Dialog.get()));
    ASSERT_TRUE(TabTo(Dialog->cbbVideoSize));
    // There must be a next entry for the Down key to move to.
    const int before = Dialog->cbbVideoSize->currentIndex();
    ASSERT_GE(before, 0);
    ASSERT_LT(before, Dialog->cbbVideoSize->count() - 1);
    // F4 opens the list. The wait allows up to 2 seconds for the popup view to show.
    const auto openList = [&] {
        PressKey(Qt::Key_F4);
        return QTest::qWaitFor([&] { return Dialog->cbbVideoSize->view()->isVisible(); }, 2000);
    };

    ASSERT_TRUE(openList());
    // With the list open, Escape only closes the list. The dialog stays and the index is
    // unchanged.
    PressKey(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Dialog->cbbVideoSize->view()->isVisible(); }, 2000));
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->cbbVideoSize->currentIndex(), before);

    ASSERT_TRUE(openList());
    // Down then Return picks the next entry and closes the list, and the dialog stays open.
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Dialog->cbbVideoSize->view()->isVisible(); }, 2000));
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->cbbVideoSize->currentIndex(), before + 1);

    ASSERT_EQ(FocusedControl(), Dialog->cbbVideoSize);
    // With the list closed, Return acts as OK: the dialog hides and the model holds the new index.
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Models->cbbVideoSize.SelectedIndex(), before + 1);
}
