#include "QuorvidProgram.h"

#include "Dialogs.h"
#include "IniFiles32.h"
#include "InitFileForm.h"
#include "Unit_Convert.h"
#include "Unit_Converting.h"
#include "Unit_Option.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

TQuorvidProgram::TQuorvidProgram(TMpvOutput previewOutput)
{
    // A settings file refused as no settings file is told where the person looks: in a box,
    // once the handler that read it has ended; and on standard error, as quorvid-batch does.
    TIniFile32::SetRefusalReport([](const QString& line) {
        std::fprintf(stderr, "quorvid: %s\n", line.toUtf8().constData());
        const QString text = line.left(1).toUpper() + line.mid(1) + QLatin1Char('.');
        QTimer::singleShot(0, QCoreApplication::instance(), [text] { Dialogs().ShowMessage(text, mkWarning); });
    });
    // Owned by the main window, so they sit over it and go with it.
    FMainForm = std::make_unique<TFrmMainForm>(Models, previewOutput);
    FConverting = new TfrmConverting(Progress, FMainForm.get());
    FOption = new TfrmOption(Models, FMainForm.get());
    FInitFileForm = new TFrmInitFileForm(FMainForm.get());
    FMainForm->SetWindows(&Progress, FOption, FInitFileForm);
}

TQuorvidProgram::~TQuorvidProgram()
{
    TIniFile32::SetRefusalReport({});
}

void TQuorvidProgram::Show()
{
    FMainForm->show();
}
