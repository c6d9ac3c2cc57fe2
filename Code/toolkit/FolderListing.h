#pragma once

#include "FolderReader.h"

#include <QList>
#include <QString>
#include <QStringList>

// The names, patterns and paths of the file chooser.

// A name as it can be shown: each byte that is not UTF-8 appears as U+FFFD.
QString ShownName(const QString& name);

// One choice of a "Files of type" list, from Qt's filter form "Description (*.a *.b);;...":
// the patterns are those in the last brackets, the description the text before them.
struct TNameFilter
{
    QString Description;
    QStringList Patterns;
};
QList<TNameFilter> ParseNameFilters(const QString& filter);

// Wildcards * and ?, whole name, without regard to case (cameras write CLIP.MP4).
bool NameMatches(const QString& name, const QString& pattern);
bool NameMatchesAny(const QString& name, const QStringList& patterns);

// The folder a dialog opens at: the given one, else its nearest existing parent, else home.
QString FolderToOpen(const QString& wanted, const QString& home);

// The folder ends with "/" unless it is the root; the name is appended.
QString JoinPath(const QString& folder, const QString& name);
// The folder without the "/" at its end; "/" stays as it is.
QString WithoutTrailingSlashes(QString folder);
// The parent folder, or the folder itself for "/".
QString ParentFolder(const QString& folder);

// The names typed into a file name field: each one in double quotes when any is quoted
// ("a.mp4" "b.mp4"), else the whole text as one name.
QStringList SplitTypedNames(const QString& text);
// A typed name as a path: absolute as given, "~" for home, else inside the folder.
QString ResolveTypedName(const QString& name, const QString& folder, const QString& home);
