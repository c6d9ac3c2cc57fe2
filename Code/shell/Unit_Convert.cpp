/*
 * Builds and runs the program's main window: a frameless, fixed-size window whose controls sit at
 * fixed places on a skinned background and are bound two ways to the shared control models. The
 * constructor makes the preview graph, player and range bar, then the controls, then the bindings,
 * and installs a key hook on the application. On the first show, the splash runs StartUpSequence,
 * which creates the application objects and wires CustomProc to the progress window, the preview
 * and the desktop progress. After that the start files are added, or a requested end is carried
 * out. Buttons and Ctrl shortcuts lead to CustomProc, the player or the platform.
 */
#include "Unit_Convert.h"

#include "AppObjects.h"
#include "Artwork.h"
#include "BitmapButton.h"
#include "ChoiceListBinding.h"
#include "ControlModels.h"
#include "ConvertingProgress.h"
#include "DSTrackBar.h"
#include "DSVideoWindowEx2.h"
#include "DesktopProgress.h"
#include "Dialogs.h"
#include "DropHandler.h"
#include "ErrorHandler.h"
#include "FlashForm.h"
#include "FocusMark.h"
#include "InitFileForm.h"
#include "JpegImage.h"
#include "OpenCommand.h"
#include "Platform.h"
#include "PreviewControls.h"
#include "PreviewHooks.h"
#include "PreviewPlayer.h"
#include "ProcessEvents.h"
#include "ProductInfo.h"
#include "ProgramFont.h"
#include "QuorvidApplication.h"
#include "RangeBar.h"
#include "RangeBarPanel.h"
#include "RangeMarker.h"
#include "SkinnedPanel.h"
#include "SourceListBinding.h"
#include "SourceListView.h"
#include "StretchedPicture.h"
#include "UnitCustomProc.h"
#include "Unit_CommonLib.h"
#include "Unit_Option.h"
#include "WindowMover.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <utility>

namespace {

const QColor cstMagenta(255, 0, 255);
const QColor cstOlive(128, 128, 0);
const QColor cstPanelColour(61, 65, 77);
// Borders of the background that keep their pixels when the window grows: the rounded corners,
// the title strip and every control drawn on the design frame.
const QMargins cstFixedBorders(668, 440, 16, 40);

// Sizes the font in pixels rather than points, so text keeps the same size in the fixed pixel
// places of the design frame at any screen resolution.
QFont ArialPixels(int pixels, bool bold = false)
{
    // Arial and MS Sans Serif both come out as their metric twin Liberation Sans.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Only WindowText changes, so the widget's other palette roles stay as they were inherited.
void MakeWhite(QWidget* widget)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    widget->setPalette(colours);
}

// CreateControls fills %1 with the focus-mark colour's name, so focused combo boxes, edits and
// check-box indicators share that border colour.
const char* const cstPanelStyle = R"(
QComboBox, QLineEdit {
    background: rgb(44, 47, 57); color: white; border: 1px solid rgb(96, 103, 122);
    border-radius: 3px; padding: 1px 4px; selection-background-color: rgb(38, 132, 214);
}
QComboBox:hover { border-color: rgb(120, 170, 230); }
QComboBox:focus, QLineEdit:focus { border-color: %1; }
QComboBox QAbstractItemView { background: rgb(44, 47, 57); color: white; selection-background-color: rgb(38, 132, 214); }
QLineEdit[readOnly="true"] { color: rgb(215, 220, 230); }
QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid rgb(150, 158, 178); border-radius: 2px;
    background: rgb(61, 65, 77); }
QCheckBox::indicator:checked { background: rgb(38, 132, 214); image: none; border-color: rgb(140, 190, 240); }
QCheckBox::indicator:focus { border-color: %1; }
QToolTip { color: black; background: rgb(255, 255, 225); border: 1px solid gray; }
)";

} // namespace

// Order matters: the graph comes before the player and range bar that take it, and all three come
// before CreateControls, which hands them to the preview controls and the range panel. BindModels
// needs the controls to exist.
TFrmMainForm::TFrmMainForm(TControlModels& models, TMpvOutput previewOutput)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), FModels(models)
{
    setObjectName(QStringLiteral("FrmMainForm"));
    setWindowTitle(QStringLiteral("Quorvid"));
    setFont(ProgramFont());
    FFilterGraph = new TMpvGraph(previewOutput, this);
    FPlayer = new TPreviewPlayer(*FFilterGraph, FModels.dxTreeSourceFileInfo, this);
    FRangeBar = new TRangeBar(*FPlayer, FModels.dxTreeSourceFileInfo, this);
    FDropHandler = new TSourceFileDropHandler(this);
    FMover = new TWindowMover(this);
    CreateControls();
    BindModels();

    // Once a second, tmrClearMemoryTimer asks the platform to trim the process's memory.
    tmrClearMemory.setInterval(1000);
    connect(&tmrClearMemory, &QTimer::timeout, this, [this] { Guarded([this] { tmrClearMemoryTimer(); }); });
    tmrClearMemory.start();

    // The controls have fixed places: the window manager is told the one size, so it offers no
    // resizing and a tiling compositor floats the window.
    setFixedSize(cstMinWidth, cstMinHeight);
    // The window sees every key before the focused control does, once per key press: a
    // command that moves the focus must not meet its own key again further up the widgets.
    if (auto* app = qobject_cast<TQuorvidApplication*>(QCoreApplication::instance()))
        app->SetKeyPressHook([this](QWidget* receiver, const QKeyEvent& key) {
            // The hook sees key presses for every widget in the application. The options and
            // progress windows are windows of their own, so their keys do not fire this window's
            // shortcuts.
            if (receiver->window() == this)
                FormKeyDown(key.key(), key.modifiers());
        });
}

// The key hook captures this window, so it is cleared first. CustomProc's links to the preview,
// the progress window and the desktop progress (a child of this window) are cut before the
// application objects go.
TFrmMainForm::~TFrmMainForm()
{
    if (auto* app = qobject_cast<TQuorvidApplication*>(QCoreApplication::instance()))
        app->SetKeyPressHook({});
    // FObjects is set only in StartUpSequence, so a window that never got through its splash skips
    // the unwiring.
    if (CustomProc && FObjects) {
        DisconnectPreviewHooks(*CustomProc);
        CustomProc->frmConverting = nullptr;
        CustomProc->OnRunEnded = nullptr;
    }
    FObjects.reset();
}

// Without a busy window there is no open command, and btnOpenFileClick does nothing.
void TFrmMainForm::SetWindows(TConvertingProgress* progress, TfrmOption* option, TFrmInitFileForm* busyWindow)
{
    FProgress = progress;
    FOption = option;
    FBusyWindow = busyWindow;
    FOpenCommand = busyWindow ? std::make_unique<TOpenSourceFilesCommand>(*busyWindow) : nullptr;
}

// handler may be null: the play, pause and stop buttons are connected by
// TPreviewControls::BindButtons instead.
TBitmapButton* TFrmMainForm::MakeButton(const QString& name, const QString& picture, QRect place, const QString& hint,
                                        void (TFrmMainForm::*handler)())
{
    auto* button = new TBitmapButton(pnlBackground);
    button->setObjectName(name);
    button->SetPictures(TArtwork::ButtonUp(picture), TArtwork::ButtonHot(picture), TArtwork::ButtonDown(picture),
                        cstOlive);
    button->setGeometry(place);
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    if (handler)
        connect(button, &QAbstractButton::clicked, this, GuardedSlot([this, handler](bool) { (this->*handler)(); }));
    return button;
}

// Labels lie on the skinned background, so they get no background of their own and draw their text
// in white.
QLabel* TFrmMainForm::MakeLabel(const QString& name, const QString& text, QRect place)
{
    auto* label = new QLabel(text, pnlBackground);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(ArialPixels(11));
    label->setAttribute(Qt::WA_TranslucentBackground);
    MakeWhite(label);
    return label;
}

// Every QRect is a place on the design frame; the controls are children of pnlBackground, which
// FormResize stretches over the whole window.
void TFrmMainForm::CreateControls()
{
    pnlBackground = new TSkinnedPanel(this);
    pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
    pnlBackground->SetPicture(TArtwork::Picture(QStringLiteral("background.png")), cstMagenta, cstFixedBorders);
    pnlBackground->setStyleSheet(QString::fromLatin1(cstPanelStyle).arg(FocusMarkColour().name()));
    FMover->Watch(pnlBackground);

    // Title strip.
    lblTitle = MakeLabel(QStringLiteral("lblTitle"), QStringLiteral("Application name "), QRect(103, 42, 514, 27));
    lblTitle->setFont(ArialPixels(16, true));
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FMover->Watch(lblTitle);
    btnWindowMinimize = MakeButton(QStringLiteral("btnWindowMinimize"), QStringLiteral("minimize"),
                                   QRect(616, 40, 25, 25), {}, &TFrmMainForm::actMinimizeExecute);
    btnWindowClose = MakeButton(QStringLiteral("btnWindowClose"), QStringLiteral("close"), QRect(642, 40, 25, 25), {},
                                &TFrmMainForm::actCloseWindowExecute);

    // Link row, right of the preview and above the settings.
    btnHomePage = MakeButton(QStringLiteral("btnHomePage"), QStringLiteral("homepage"), QRect(515, 73, 48, 48), {},
                             &TFrmMainForm::ActSysHomePageExecute);
    btnEMail = MakeButton(QStringLiteral("btnEMail"), QStringLiteral("email"), QRect(567, 73, 48, 48), {},
                          &TFrmMainForm::ActSysEmailExecute);
    btnAbout = MakeButton(QStringLiteral("btnAbout"), QStringLiteral("about"), QRect(619, 73, 48, 48), {},
                          &TFrmMainForm::ActSysAboutExecute);

    // Preview, range bar and player row.
    DSVideoWindowEx1 = new TDSVideoWindowEx2(pnlBackground);
    DSVideoWindowEx1->setObjectName(QStringLiteral("DSVideoWindowEx1"));
    DSVideoWindowEx1->setGeometry(21, 75, 257, 155);
    DSVideoWindowEx1->SetFilterGraph(FFilterGraph);
    // A missing logo picture leaves the logo unset.
    if (const QImage logo = TArtwork::Picture(QStringLiteral("logo.jpg")); !logo.isNull())
        DSVideoWindowEx1->SetLogo(logo);
    Panel1 = new TRangeBarPanel(*FRangeBar, pnlBackground);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(19, 237, TRangeBar::cstBarWidth, 19);
    const QImage outer = TArtwork::Picture(QStringLiteral("range-outer.png"));
    const QImage middle = TArtwork::Picture(QStringLiteral("range-middle.png"));
    // The pictures are taken only as a set: if either is missing, none of the three range panels
    // gets one, so the bar never mixes pictured and plain parts.
    if (!outer.isNull() && !middle.isNull()) {
        Panel1->Panel2()->SetPicture(outer);
        Panel1->Panel3()->SetPicture(outer);
        Panel1->Panel4()->SetPicture(middle);
    }
    const QImage imgL = TArtwork::Picture(QStringLiteral("marker-left.png"));
    const QImage imgR = TArtwork::Picture(QStringLiteral("marker-right.png"));
    // The same rule holds for the two markers.
    if (!imgL.isNull() && !imgR.isNull()) {
        Panel1->Splitter1()->SetPicture(imgL);
        Panel1->Splitter2()->SetPicture(imgR);
    }
    btnPlay = MakeButton(QStringLiteral("btnPlay"), QStringLiteral("play"), QRect(20, 261, 20, 20),
                         QStringLiteral("Ctrl + P"), nullptr);
    btnPause = MakeButton(QStringLiteral("btnPause"), QStringLiteral("pause"), QRect(44, 261, 20, 20),
                          QStringLiteral("Ctrl + U"), nullptr);
    btnStop = MakeButton(QStringLiteral("btnStop"), QStringLiteral("stop"), QRect(68, 261, 20, 20),
                         QStringLiteral("Ctrl + T"), nullptr);
    imgPlay = new QLabel(pnlBackground);
    imgPlay->setObjectName(QStringLiteral("imgPlay"));
    imgPlay->setGeometry(202, 261, 80, 20);
    imgPlay->setPixmap(QPixmap::fromImage(TArtwork::Picture(QStringLiteral("time-frame.png"))));
    // The time panel is a child of the time-frame picture, so (4, 2) is measured from that
    // picture's corner.
    pnlCurTime = TPreviewControls::CreateCurTimePanel(imgPlay);
    pnlCurTime->move(4, 2);
    // Never shown; it exists only to be handed to TPreviewControls.
    pbPlayState = new QProgressBar(pnlBackground);
    pbPlayState->setObjectName(QStringLiteral("pbPlayState"));
    pbPlayState->hide();
    // Parented to the window rather than the background, and given no place here.
    dstrckbrMainform = new TDSTrackBar(this);
    dstrckbrMainform->setObjectName(QStringLiteral("dstrckbrMainform"));
    dstrckbrMainform->SetFilterGraph(FFilterGraph);
    FPreviewControls =
        new TPreviewControls(*FPlayer, DSVideoWindowEx1, pnlCurTime, pbPlayState, dstrckbrMainform, this);
    FPreviewControls->BindButtons(btnPlay, btnPause, btnStop);

    // Settings.
    Image1 = new QFrame(pnlBackground);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(295, 125, 372, 1);
    Image1->setStyleSheet(QStringLiteral("background: rgb(110, 117, 136);"));
    // A line drawn on the background: pressing on it is pressing on the background.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblOutputFileTypeName =
        MakeLabel(QStringLiteral("lblOutputFileTypeName"), QStringLiteral("Output FileType:"), QRect(290, 133, 96, 21));
    cbbOutputFiletype = new QComboBox(pnlBackground);
    cbbOutputFiletype->setObjectName(QStringLiteral("cbbOutputFiletype"));
    cbbOutputFiletype->setGeometry(386, 133, 280, 21);
    lblProfileSettings =
        MakeLabel(QStringLiteral("lblProfileSettings"), QStringLiteral("Conversion Quality:"), QRect(290, 160, 96, 21));
    cbbProfile = new QComboBox(pnlBackground);
    cbbProfile->setObjectName(QStringLiteral("cbbProfile"));
    cbbProfile->setGeometry(386, 160, 200, 21);
    btnOptions = MakeButton(QStringLiteral("btnOptions"), QStringLiteral("options"), QRect(595, 160, 70, 20),
                            QStringLiteral("Ctrl + I"), &TFrmMainForm::btnOptionsClick);
    lblOutputFolderInfo =
        MakeLabel(QStringLiteral("lblOutputFolderInfo"), QStringLiteral("Output Folder:"), QRect(290, 188, 96, 21));
    edtOutputFolder = new QLineEdit(pnlBackground);
    edtOutputFolder->setObjectName(QStringLiteral("edtOutputFolder"));
    edtOutputFolder->setGeometry(386, 188, 200, 21);
    // The folder changes only through RzBmpButton1, the hidden select button or Ctrl+B, and all
    // three go through ChooseOutputFolder.
    edtOutputFolder->setReadOnly(true);
    RzBmpButton1 = MakeButton(QStringLiteral("RzBmpButton1"), QStringLiteral("folder"), QRect(595, 188, 70, 20),
                              QStringLiteral("Ctrl + B"), &TFrmMainForm::btnSelectOutputFolderClick);
    chkShutdown = new QCheckBox(pnlBackground);
    chkShutdown->setObjectName(QStringLiteral("chkShutdown"));
    chkShutdown->setGeometry(294, 226, 16, 16);
    Label1 = MakeLabel(QStringLiteral("Label1"), QStringLiteral("Shutdown computer when job is finished."),
                       QRect(314, 226, 340, 16));
    chkShowOutputDirectory = new QCheckBox(pnlBackground);
    chkShowOutputDirectory->setObjectName(QStringLiteral("chkShowOutputDirectory"));
    chkShowOutputDirectory->setGeometry(294, 246, 16, 16);
    Label2 = MakeLabel(QStringLiteral("Label2"), QStringLiteral("Show output directory when done"),
                       QRect(314, 246, 340, 16));
    // Window and Base take the panel colour, so the parts of each box that the style sheet does
    // not paint match the background.
    for (QCheckBox* box : {chkShutdown, chkShowOutputDirectory}) {
        QPalette colours = box->palette();
        colours.setColor(QPalette::Window, cstPanelColour);
        colours.setColor(QPalette::Base, cstPanelColour);
        box->setPalette(colours);
    }

    // Source list and its buttons.
    dxTreeSourceFileInfo = new TSourceListView(pnlBackground);
    dxTreeSourceFileInfo->setObjectName(QStringLiteral("dxTreeSourceFileInfo"));
    dxTreeSourceFileInfo->SetSourceList(&FModels.dxTreeSourceFileInfo);
    BindSourceListView(*dxTreeSourceFileInfo);
    btnOpenFile = MakeButton(QStringLiteral("btnOpenFile"), QStringLiteral("openfile"), QRect(567, 287, 100, 25),
                             QStringLiteral("Ctrl + O"), &TFrmMainForm::btnOpenFileClick);
    btnRemoveFile = MakeButton(QStringLiteral("btnRemoveFile"), QStringLiteral("removefile"), QRect(567, 318, 100, 25),
                               QStringLiteral("Ctrl + R"), &TFrmMainForm::btnRemoveFileClick);
    btnClearFile = MakeButton(QStringLiteral("btnClearFile"), QStringLiteral("clearfile"), QRect(567, 349, 100, 25),
                              QStringLiteral("Ctrl + L"), &TFrmMainForm::btnClearFileClick);
    btnConvert = MakeButton(QStringLiteral("btnConvert"), QStringLiteral("convert"), QRect(567, 380, 100, 35),
                            QStringLiteral("Ctrl + S"), &TFrmMainForm::btnConvertClick);

    // Hidden controls that still take part through their keys.
    btnSelectOutputFolder =
        MakeButton(QStringLiteral("btnSelectOutputFolder"), QStringLiteral("selectfolder"), QRect(570, 188, 20, 20),
                   QStringLiteral("Ctrl + B"), &TFrmMainForm::btnSelectOutputFolderClick);
    btnSelectOutputFolder->hide();
    btnHelp = MakeButton(QStringLiteral("btnHelp"), QStringLiteral("help"), QRect(619, 125, 48, 20),
                         QStringLiteral("Help (F1)"), &TFrmMainForm::ActSysHelpExecute);
    // F1 in FormKeyDown runs the same command as this hidden button.
    btnHelp->hide();

    SetTabOrder();
}

void TFrmMainForm::SetTabOrder()
{
    // The order of the work: what to make and where, the files, convert; then the player, the
    // links and the window's own buttons. The list is one stop: the arrows move inside it.
    const QList<QWidget*> order = {cbbOutputFiletype,
                                   cbbProfile,
                                   btnOptions,
                                   edtOutputFolder,
                                   RzBmpButton1,
                                   chkShutdown,
                                   chkShowOutputDirectory,
                                   dxTreeSourceFileInfo,
                                   btnOpenFile,
                                   btnRemoveFile,
                                   btnClearFile,
                                   btnConvert,
                                   btnPlay,
                                   btnPause,
                                   btnStop,
                                   btnHomePage,
                                   btnEMail,
                                   btnAbout,
                                   btnWindowMinimize,
                                   btnWindowClose};
    // Each step chains one widget to the next: the twenty widgets give nineteen setTabOrder calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // Focus starts on the first stop of the order.
    cbbOutputFiletype->setFocus();
}

void TFrmMainForm::BindModels()
{
    BindQualityLists(*cbbOutputFiletype, *cbbProfile, FModels);

    // A long path shows from its beginning, where the user reads it.
    const auto showFolder = [this] {
        edtOutputFolder->setText(FModels.edtOutputFolder.Text());
        edtOutputFolder->setCursorPosition(0);
    };
    // Shown once now, then again on every change of the model.
    showFolder();
    connect(&FModels.edtOutputFolder, &TTextFieldModel::Changed, edtOutputFolder, showFolder);

    // QCheckBox emits toggled only when its state actually changes, so setting a box to the value
    // it already shows sends nothing back to the model.
    const auto bindCheck = [this](QCheckBox* box, TCheckBoxModel& model) {
        box->setChecked(model.Checked());
        connect(&model, &TCheckBoxModel::Changed, box, [box, &model] { box->setChecked(model.Checked()); });
        connect(box, &QCheckBox::toggled, this, GuardedSlot([&model](bool checked) { model.SetChecked(checked); }));
    };
    bindCheck(chkShutdown, FModels.chkShutdown);
    bindCheck(chkShowOutputDirectory, FModels.chkShowOutputDirectory);

    // The batch run keeps the window disabled while it converts.
    setEnabled(FModels.MainFormEnabled.Checked());
    connect(&FModels.MainFormEnabled, &TCheckBoxModel::Changed, this, [this] {
        // FTerminateRequested keeps the window disabled even when the model turns it back on after
        // a run; CheckCompanionFiles set that rule.
        setEnabled(FModels.MainFormEnabled.Checked() && !FTerminateRequested);
        // Qt disables the windows this one owns along with it; the progress window's Stop must
        // stay usable during the run, so only this window itself is held.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow())
                child->setEnabled(true);
    });
}

// Start-up and shutdown -------------------------------------------------------------------------

void TFrmMainForm::setVisible(bool visible)
{
    // Centred before the first show, while the native window does not exist yet, so it is made in
    // its place. Moved later (made, not yet mapped), it leaves a ConfigureNotify whose position
    // xcb asks the server for only when it handles it; while the window manager is still framing
    // the window that answer is the frame's first place, the screen's corner, and Qt keeps it:
    // every popup, dialog and drag is then off by the window's offset.
    if (visible && !FPlaced) {
        // Set before the move, so only the first show centres the window; later shows keep the
        // place the user gave it.
        FPlaced = true;
        if (const QScreen* desktop = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(desktop->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::setVisible(visible);
}

void TFrmMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // showEvent also comes after a restore from minimized; FShown makes the start-up run only
    // once.
    if (FShown)
        return;
    FShown = true;
    // Out of the show event, so the splash's own loop does not run inside it.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TFrmMainForm::FormShow()
{
    Guarded([this] {
        ShowSplash();
        // If start-up ended without a CustomProc, the lists, the drop handlers and the profile are
        // skipped, but the end check below still runs.
        if (!CustomProc)
            return;
        CustomProc->FillAllLists();
        FDropHandler->Install(this);
        FDropHandler->Install(dxTreeSourceFileInfo);
        CustomProc->ApplyProfile();
    });
    // std::exchange empties FStartFiles, so the start files are added once, and only after a
    // start-up that succeeded without a requested end.
    if (CustomProc && !FTerminateRequested && !FStartFiles.isEmpty())
        TSourceFileDropHandler::AddDroppedFiles(std::exchange(FStartFiles, {}));
    // After a failed companion check, the window hides and the end goes to OnTerminate when it is
    // set; otherwise the event loop exits with 0.
    if (FTerminateRequested) {
        hide();
        if (OnTerminate)
            OnTerminate();
        else
            QCoreApplication::exit(0);
    }
}

void TFrmMainForm::ShowSplash()
{
    // A modal splash owned by this window; exec blocks in its own loop until the start-up and the
    // splash's minimum time are both done.
    TFrmFlashForm splash(this);
    try {
        const QByteArray jpeg = TProductInfo::ReadSplashJpeg();
        // An empty JPEG leaves the plain splash; decoder warnings are gathered and dropped.
        if (!jpeg.isEmpty()) {
            QStringList warnings;
            splash.LoadPicture(TJpegImage::Decode(jpeg, &warnings));
        }
    } catch (const Exception&) {
        // A picture that cannot be read leaves the plain splash; the companion check reports it.
    }
    splash.OnStartUp = [this] { StartUpSequence(); };
    splash.exec();
}

void TFrmMainForm::StartUpSequence()
{
    // The application objects come first; every later step here uses CustomProc.
    FObjects = std::make_unique<TAppObjects>(FModels);
    CustomProc->frmConverting = FProgress;
    ConnectPreviewHooks(*CustomProc, *FPlayer, *FRangeBar);
    // Desktop progress is made only when there is a progress model. As a child of this window it
    // goes with the window, and OnRunEnded passes it each run's summary.
    if (FProgress) {
        auto* desktop = new TDesktopProgress(
            *FProgress, *CustomProc, [this] { return IsWatched(); }, this);
        CustomProc->OnRunEnded = [desktop](const TRunSummary& summary) { desktop->RunEnded(summary); };
    }
    CheckCompanionFiles();
    ProcessPendingEvents();
    TProductInfo::Read(RecSoftInfo);
    // ActSysHelpExecute appends "Help.html" straight to AppPath.
    RecSoftInfo.AppPath = Platform().ProgramFolder();
    // The title is ProductName, a space and Version; the title label shows the same text.
    setWindowTitle(RecSoftInfo.ProductName + QLatin1Char(' ') + RecSoftInfo.Version);
    lblTitle->setText(windowTitle());
}

// Walks up the parents from the active window. The options window, owned by this one, counts as
// watched. When another program is in front, activeWindow is null and the result is false.
bool TFrmMainForm::IsWatched() const
{
    // The program's own dialogs over this window count as this window.
    for (const QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

void TFrmMainForm::CheckCompanionFiles()
{
    // Each missing file gets its own prompt, and any one of them asks for the end.
    for (const QString& name : TProductInfo::MissingCompanionFiles()) {
        ShowPrompt(TProductInfo::MissingFileMessage(name), ptOK);
        FTerminateRequested = true;
    }
    // The window never becomes usable once the end has been asked for.
    if (FTerminateRequested)
        setEnabled(false);
}

void TFrmMainForm::closeEvent(QCloseEvent* event)
{
    // The close is always accepted; FormClose ends with Platform().ExitProcess(0) either way.
    Guarded([this] { FormClose(); });
    event->accept();
}

void TFrmMainForm::FormClose()
{
    // The two steps are guarded separately, so a preview that fails to close does not skip saving
    // the settings, and neither failure skips the exit.
    Guarded([this] { FPlayer->ClosePreview(); });
    // A settings file that cannot be written is reported, and the program still ends.
    Guarded([] {
        if (CustomProc)
            CustomProc->SaveUserSettings();
    });
    Platform().ExitProcess(0);
}

void TFrmMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Guarded([this] { FormResize(); });
}

void TFrmMainForm::FormResize()
{
    setMinimumSize(cstMinWidth, cstMinHeight);
    pnlBackground->setGeometry(rect());
    pnlBackground->FitTo(size());
    // The list keeps its distances to all four edges of the design frame.
    const int right = cstDesignWidth - (19 + 539);
    const int bottom = cstDesignHeight - (287 + 127);
    dxTreeSourceFileInfo->setGeometry(19, 287, std::max(0, width() - 19 - right), std::max(0, height() - 287 - bottom));
}

void TFrmMainForm::tmrClearMemoryTimer()
{
    Platform().TrimMemory();
}

// Commands ----------------------------------------------------------------------------------------

bool TFrmMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // F1 opens help whatever modifiers are held.
    if (key == Qt::Key_F1) {
        ActSysHelpExecute();
        return true;
    }
    // Keypad is masked, so Ctrl with a keypad key still counts. Any other added modifier, as in
    // Ctrl+Shift+S, means no shortcut.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    // Ctrl+S and Ctrl+N both convert. The key hook ignores the result, and the key still reaches
    // its control afterwards.
    static const struct
    {
        int Key;
        void (TFrmMainForm::*Handler)();
    } cstShortcuts[] = {
        {Qt::Key_I, &TFrmMainForm::btnOptionsClick},
        {Qt::Key_O, &TFrmMainForm::btnOpenFileClick},
        {Qt::Key_R, &TFrmMainForm::btnRemoveFileClick},
        {Qt::Key_L, &TFrmMainForm::btnClearFileClick},
        {Qt::Key_S, &TFrmMainForm::btnConvertClick},
        {Qt::Key_N, &TFrmMainForm::btnConvertClick},
        {Qt::Key_B, &TFrmMainForm::btnSelectOutputFolderClick},
        {Qt::Key_P, &TFrmMainForm::btnPlayClick},
        {Qt::Key_U, &TFrmMainForm::btnPauseClick},
        {Qt::Key_T, &TFrmMainForm::btnStopClick},
    };
    for (const auto& shortcut : cstShortcuts) {
        if (shortcut.Key == key) {
            (this->*shortcut.Handler)();
            return true;
        }
    }
    return false;
}

void TFrmMainForm::btnOptionsClick()
{
    // Null until SetWindows gives it.
    if (!FOption)
        return;
    // Calling show, raise and activateWindow together also brings an options window that is
    // already open to the front.
    FOption->show();
    FOption->raise();
    FOption->activateWindow();
}

void TFrmMainForm::btnOpenFileClick()
{
    if (FOpenCommand)
        FOpenCommand->Run();
}

void TFrmMainForm::btnRemoveFileClick()
{
    CustomProc->RemoveSourceFiles();
}

void TFrmMainForm::btnClearFileClick()
{
    CustomProc->ClearSourceFiles();
}

void TFrmMainForm::btnConvertClick()
{
    // A second Convert while a run is going would reset the running count.
    if (CustomProc->IsConverting())
        return;
    // The done count starts from zero for each new run.
    CustomProc->DoneCount = 0;
    CustomProc->ConvertCheckedFiles();
}

// Take "/media/x", writable: the probe "/media/x/test" is made and removed, and "/media/x" is
// taken. If the probe cannot be made, a warning is shown and current is kept. An empty chosen, as
// when the browse dialog is cancelled, also keeps current.
QString TFrmMainForm::ChooseOutputFolder(const QString& current, const QString& chosen)
{
    QString taken;
    if (!chosen.isEmpty()) {
        // A line break would split the settings file's OutDir line.
        if (chosen.contains(QLatin1Char('\n')) || chosen.contains(QLatin1Char('\r')) ||
            !Platform().FolderExists(chosen)) {
            CommonLib->ShowMsg(QStringLiteral("The path is invalid."), mkWarning);
        } else {
            // A trailing slash is not doubled: both "/a" and "/a/" probe "/a/test".
            const QString probe =
                (chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/')) + QStringLiteral("test");
            const bool existed = Platform().FolderExists(probe);
            if (existed || Platform().ForceDirectories(probe))
                taken = chosen;
            else
                CommonLib->ShowMsg(QStringLiteral("This is a read-only path."), mkWarning);
            // Only what the probe itself made goes again; a "test" of the user's stays.
            if (!existed)
                Platform().RemoveFolder(probe);
        }
    }
    // The kept folder is made again if it has vanished, so the model never names a missing folder
    // the program could create.
    if (taken.isEmpty()) {
        taken = current;
        if (!Platform().FolderExists(current))
            Platform().ForceDirectories(current);
    }
    return taken;
}

void TFrmMainForm::btnSelectOutputFolderClick()
{
    const QString chosen = Dialogs().BrowseFolder(QStringLiteral("Please select output folder:"));
    FModels.edtOutputFolder.SetText(ChooseOutputFolder(FModels.edtOutputFolder.Text(), chosen));
}

void TFrmMainForm::btnPlayClick()
{
    FPlayer->btnPlayClick();
}

void TFrmMainForm::btnPauseClick()
{
    FPlayer->btnPauseClick();
}

void TFrmMainForm::btnStopClick()
{
    FPlayer->btnStopClick();
}

void TFrmMainForm::ActSysHelpExecute()
{
    Platform().OpenUrl(RecSoftInfo.AppPath + QStringLiteral("Help.html"));
}

void TFrmMainForm::ActSysHomePageExecute()
{
    Platform().OpenUrl(RecSoftInfo.HomePage);
}

void TFrmMainForm::ActSysEmailExecute()
{
    Platform().OpenUrl(QStringLiteral("mailto:") + RecSoftInfo.Email);
}

void TFrmMainForm::ActSysAboutExecute()
{
    TProductInfo::ShowAbout(qApp, RecSoftInfo);
}

void TFrmMainForm::actMinimizeExecute()
{
    // Minimizes the active window, or this one when no window is active.
    QWidget* foreground = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    foreground->setWindowState(foreground->windowState() & ~Qt::WindowMinimized);
    foreground->showMinimized();
}

void TFrmMainForm::actCloseWindowExecute()
{
    close();
}
