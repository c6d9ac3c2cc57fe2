#pragma once

#include <QByteArray>
#include <QString>

// Linux file names are bytes, and not every name is valid UTF-8 (Latin-1 names from old archives
// and USB sticks). These two carry any name through a QString without loss: valid UTF-8 reads as
// text, and every byte that is not part of a valid sequence becomes the lone surrogate
// U+DC80..U+DCFF, which PathToBytes turns back into that byte. Use them wherever a path meets
// the system (open, stat, argv, the log and script bytes); QFile::encodeName would replace such
// bytes with U+FFFD and name another file.
QString PathFromBytes(const QByteArray& bytes);
QByteArray PathToBytes(const QString& path);

// The few file operations that callers holding such a text need, done on its bytes.
bool PathIsFile(const QString& path);     // an existing regular file (links followed)
bool PathIsFolder(const QString& path);   // an existing folder (links followed)
bool PathExists(const QString& path);     // anything at all under that name (links followed)
qint64 PathFileSize(const QString& path); // -1 when there is no such file
bool PathRemove(const QString& path);
bool PathCreateNew(const QString& path); // an empty file where none was; false when one was
