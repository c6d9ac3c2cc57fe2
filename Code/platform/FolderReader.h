#pragma once

#include <QString>
#include <vector>

// One entry of a folder as the system names it: the name comes through PathFromBytes, so a name
// that is not valid UTF-8 is kept and the path built from it opens that very entry (Qt's own
// directory listing leaves such names out).
struct TFolderItem
{
    QString Name;              // may carry undecodable bytes as lone surrogates
    bool IsLink = false;       // a symbolic link; the fields below describe what it leads to
    bool LeadsNowhere = false; // a link to nothing that exists: the name opens nothing
    bool IsFolder = false;
    bool OwnerCanWrite = false;
    qint64 Size = 0;         // 0 for folders
    qint64 ModifiedSecs = 0; // since the epoch; made into a date only where one is shown
};

struct TFolderContents
{
    std::vector<TFolderItem> Entries; // unsorted; "." and ".." left out
    QString Error;                    // why the folder could not be read; empty when it was
};

// The one routine that reads a folder, for the file chooser and for the unique-name search.
TFolderContents ReadFolder(const QString& folder);
