/*
 * Deletes a job's leftover files from disk: the hidden partial output and its script.
 */
#include "BatchFile.h"

#include "PathBytes.h"

void RemoveScript(TBatchFile& file)
{
    if (!file.Script.isEmpty())
        PathRemove(file.Script);
    file.Script.clear();
}

void Discard(TBatchFile& file)
{
    if (!file.Partial.isEmpty())
        PathRemove(file.Partial);
    RemoveScript(file);
}
