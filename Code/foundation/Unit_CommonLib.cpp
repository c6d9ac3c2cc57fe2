/*
 * Builds TCommonLib with the program folder, and forwards prompts and messages to Dialogs().
 */
#include "Unit_CommonLib.h"

#include "Dialogs.h"
#include "Platform.h"

TCommonLib::TCommonLib(TControlModels& models, TCustomProc& customProc)
    : FModels(models), FCustomProc(customProc), FAppPath(Platform().ProgramFolder())
{
}

int ShowPrompt(const QString& text, int type)
{
    // A type outside the known range returns idNone and shows nothing.
    if (type < ptOK || type > ptYesNoCancel)
        return idNone;
    return Dialogs().ShowPrompt(text, type);
}

bool TCommonLib::ShowMsg(const QString& text, int kind)
{
    if (kind < mkError || kind > mkInformation)
        return false;
    return Dialogs().ShowMessage(text, kind);
}
