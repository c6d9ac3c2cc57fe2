#pragma once

#include <QList>
#include <QString>

// The texts of quorvid-batch's progress display, apart from the terminal that shows them.

// Columns the text takes on a terminal (wide characters count two).
int DisplayWidth(const QString& text);
// The text itself when it fits the width, otherwise its start and end around "...".
QString FitMiddle(const QString& text, int width);
// Seconds as M:SS or H:MM:SS, rounded up; "--:--" when not known (negative).
QString ClockText(double seconds);

// How fast one file goes: seconds of media converted per second of wall time, and the
// estimated wall seconds left; both negative while not known.
struct TPace
{
    double Speed = -1;
    double Left = -1;
};
TPace PaceOf(double length, double done, double elapsed);

// "  42%   3.1x    0:12 left  /path/of/the/source.mp4", the path shortened to fit the width.
QString FileProgressLine(const QString& path, int percent, const TPace& pace, int width);
// "3/10 files done, 2 running; batch 1:23 left", cut to the width.
QString TotalProgressLine(int done, int total, int running, double left, int width);
