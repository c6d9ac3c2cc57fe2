/*
 * Builds the texts of the progress display without writing anything. Widths are counted in
 * terminal columns through wcwidth, a text too long for its width is cut in the middle, seconds
 * become clock text, and a file's pace is media seconds done over wall seconds. FileProgressLine
 * and TotalProgressLine combine these pieces into one line each.
 */
#include "BatchProgress.h"

#include <algorithm>
#include <cmath>
#include <wchar.h>

namespace {

// A character the locale cannot tell counts one column, as terminals show a replacement.
int CharWidth(uint c)
{
    const int w = ::wcwidth(static_cast<wchar_t>(c));
    return w < 0 ? 1 : w;
}

// The longest start (or end) of the code points that fits the width.
QString TakeWidth(const QList<uint>& points, int width, bool fromEnd)
{
    QList<uint> taken;
    int used = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // With fromEnd the walk starts at the last code point, so the characters are gathered
        // backwards and are put back in order after the loop.
        const uint c = points.at(fromEnd ? points.size() - 1 - i : i);
        const int w = CharWidth(c);
        // The walk stops at the first character that does not fit, even if a narrower one follows,
        // so the result stays one unbroken start or end; for example, width 3 over widths 2,2
        // takes only the first.
        if (used + w > width)
            break;
        used += w;
        taken.append(c);
    }
    if (fromEnd)
        std::reverse(taken.begin(), taken.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(taken.constData()), taken.size());
}

} // namespace

int DisplayWidth(const QString& text)
{
    int width = 0;
    for (const uint c : text.toUcs4())
        width += CharWidth(c);
    return width;
}

QString FitMiddle(const QString& text, int width)
{
    if (DisplayWidth(text) <= width)
        return text;
    // With 3 columns or fewer only dots remain, and a negative width gives an empty string.
    if (width <= 3)
        return QString(std::max(width, 0), QLatin1Char('.'));
    const QList<uint> points = text.toUcs4();
    const int room = width - 3;
    // The head gets half the room, rounded down, and the tail gets whatever the head did not use.
    // With width 10 the room is 7, the head takes up to 3 columns and the tail 4, or 5 if a wide
    // character left the head at 2.
    const QString head = TakeWidth(points, room / 2, false);
    const QString tail = TakeWidth(points, room - DisplayWidth(head), true);
    return head + QStringLiteral("...") + tail;
}

QString ClockText(double seconds)
{
    // From 100 hours on the time would widen the field, so it is shown as unknown.
    if (seconds < 0 || !std::isfinite(seconds) || seconds >= 100.0 * 3600)
        return QStringLiteral("--:--");
    // Rounding up means 59.2 s shows 1:00, and 3725 s shows 1:02:05.
    const long long s = static_cast<long long>(std::ceil(seconds));
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

TPace PaceOf(double length, double done, double elapsed)
{
    TPace pace;
    // Without elapsed time or converted media the pace stays unknown, at -1.
    if (elapsed <= 0 || done <= 0)
        return pace;
    // With length 120, done 30 and elapsed 10, the speed is 3 and the time left is 90 / 3 = 30 s.
    pace.Speed = done / elapsed;
    pace.Left = std::max(0.0, length - done) / pace.Speed;
    return pace;
}

QString FileProgressLine(const QString& path, int percent, const TPace& pace, int width)
{
    // The speed takes 4 characters with one decimal, for example " 3.1x", so the columns stay
    // aligned from line to line.
    const QString speed = pace.Speed < 0 ? QStringLiteral("  --x") : QStringLiteral("%1x").arg(pace.Speed, 4, 'f', 1);
    const QString prefix = QStringLiteral("%1%  %2  %3 left  ").arg(percent, 3).arg(speed).arg(ClockText(pace.Left), 7);
    const int room = width - DisplayWidth(prefix);
    // With fewer than 8 columns left for the path, the path is dropped and the prefix itself is
    // shortened.
    if (room < 8)
        return FitMiddle(prefix.trimmed(), width);
    return prefix + FitMiddle(path, room);
}

QString TotalProgressLine(int done, int total, int running, double left, int width)
{
    const QString line = QStringLiteral("%1/%2 files done, %3 running; batch %4 left")
                             .arg(done)
                             .arg(total)
                             .arg(running)
                             .arg(ClockText(left));
    return FitMiddle(line, width);
}
