/*
 * Writes the output types, quality levels and stored custom profiles to a stream, one
 * tab-separated line each, on request. Each profile is selected in the shared profile list and
 * applied through CustomProc, and its values are then read back from the selections of the video
 * and audio lists. Listing profiles therefore leaves those models' selections changed.
 */
#include "BatchLists.h"

#include "AppObjects.h"
#include "BatchOptions.h"
#include "BatchReport.h"
#include "ControlModels.h"
#include "CustomProfiles.h"
#include "Errors.h"
#include "UnitCustomProc.h"

void ListBatchChoices(const TBatchOptions& options, TControlModels& models, std::FILE* out)
{
    // The lists must be filled before any Items() or selection below is read.
    CustomProc->FillAllLists();
    if (options.ListTypes) {
        const QStringList names = BatchTypeNames();
        // Pairs each short name with the model item at the same index; value(i) yields an empty
        // text if the list is shorter.
        for (qsizetype i = 0; i < names.size(); ++i)
            WriteOutputLine(out, names.at(i) + QLatin1Char('\t') + models.cbbOutputFiletype.Items().value(i));
    }
    if (options.ListQualities) {
        const QStringList names = BatchQualityNames();
        for (qsizetype i = 0; i < names.size(); ++i)
            WriteOutputLine(out, names.at(i) + QLatin1Char('\t') + models.cbbProfile.Items().value(i));
    }
    if (options.ListProfiles) {
        // Each profile is applied as the main window would, and its six choices read back.
        const QStringList items = models.cbbProfile.Items();
        // Begins at cstQualityLevelCount because the quality levels come first in the profile list
        // and only stored profiles follow them.
        for (qsizetype at = cstQualityLevelCount; at < items.size(); ++at) {
            models.cbbProfile.Select(static_cast<int>(at));
            try {
                CustomProc->ApplyProfile();
            } catch (const Exception& e) {
                // One damaged profile must not hide the others.
                WriteOutputLine(out, QStringLiteral("%1\tcannot be read: %2").arg(items.at(at), e.Message()));
                continue;
            }
            // An index past its list selects nothing, as in the Options dialog.
            auto shown = [](const QString& text) { return text.isEmpty() ? QStringLiteral("none") : text; };
            // Keeps only the first character of the channels text; an empty selection stays empty
            // and prints as none.
            const QString channels = models.cbbAudioChannels.SelectedText().left(1);
            WriteOutputLine(out, QStringLiteral("%1\tsize %2, frame rate %3, video bitrate %4, audio bitrate %5, "
                                                "channels %6, sample rate %7")
                                     .arg(items.at(at), shown(models.cbbVideoSize.SelectedText()),
                                          shown(models.cbbFramerate.SelectedText()),
                                          shown(models.cbbVideoBitrate.SelectedText()),
                                          shown(models.cbbAudioBitrate.SelectedText()), shown(channels),
                                          shown(models.cbbAudioSample.SelectedText())));
        }
    }
    std::fflush(out);
}
