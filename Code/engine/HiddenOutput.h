#pragma once

#include <QString>

// An encoder writes a hidden file beside its output, and the output takes its final name only
// once the encoder succeeded: an unfinished conversion is never found under the final name.

// Makes the empty hidden file for an output: ".name.part.ext" in the output's folder, free by
// the unique-name rule, with the output's extension (the container may follow it). Returns its
// path; empty, with the reason in error, when none can be made there.
QString CreateHiddenOutput(const QString& output, QString& error);

// Renames the finished hidden file to the output without ever replacing a file that appeared
// there meanwhile; false with errno set (EEXIST when the name was taken).
bool TakeFinalName(const QString& partial, const QString& output);
