/*
 * Pure text helpers for the file chooser: they trim, join and climb folder paths, parse filter
 * strings, match names against * and ? without regard to case, and turn typed file-name text into
 * paths. Only FolderToOpen looks at the file system, through PathIsFolder. Characters U+DC80 to
 * U+DCFF are treated as escaped bytes: matching compares them exactly, and ShownName replaces them
 * for display.
 */
#include "FolderListing.h"

#include "PathBytes.h"

namespace {

bool IsEscapedByte(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

// Escaped bytes skip case folding, so they only ever match the very same byte.
QChar Folded(QChar c)
{
    return IsEscapedByte(c) ? c : c.toCaseFolded();
}

} // namespace

QString WithoutTrailingSlashes(QString folder)
{
    // Stops at one character, so "/" and "///" both give "/", while "/a//" gives "/a".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString ShownName(const QString& name)
{
    QString shown = name;
    for (QChar& c : shown)
        if (IsEscapedByte(c))
            c = QChar::ReplacementCharacter;
    return shown;
}

QList<TNameFilter> ParseNameFilters(const QString& filter)
{
    QList<TNameFilter> filters;
    // Example: "Clips (new) (*.mp4 *.MOV);;*.txt" gives "Clips (new)" with two patterns, then
    // "*.txt" as both description and pattern; "(*.a)" gets "*.a" as its description.
    for (const QString& part : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        TNameFilter f;
        const qsizetype open = part.lastIndexOf(QLatin1Char('('));
        const qsizetype close = part.lastIndexOf(QLatin1Char(')'));
        if (open >= 0 && close > open) {
            f.Description = part.left(open).trimmed();
            f.Patterns = part.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else {
            f.Description = part.trimmed();
            f.Patterns = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        if (f.Description.isEmpty())
            f.Description = f.Patterns.join(QLatin1Char(' '));
        filters << f;
    }
    return filters;
}

bool NameMatches(const QString& name, const QString& pattern)
{
    // Iterative match with one backtrack point: enough for * and ?, linear in practice.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern.at(p) == QLatin1Char('?') || Folded(pattern.at(p)) == Folded(name.at(n)))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // On a mismatch after a *, that star swallows one more character of the name and the
            // rest of the pattern is tried again; "clip.mp4" against "*.MP4" moves on one
            // character at a time until ".mp4" lines up with ".MP4".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest; an empty pattern matches only an empty name.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool NameMatchesAny(const QString& name, const QStringList& patterns)
{
    // No patterns means no filtering at all.
    if (patterns.isEmpty())
        return true;
    for (const QString& pattern : patterns)
        if (NameMatches(name, pattern))
            return true;
    return false;
}

QString FolderToOpen(const QString& wanted, const QString& home)
{
    QString folder = WithoutTrailingSlashes(wanted);
    // A relative path falls back to home; "/a/gone/x/" climbs to "/a" when that is the nearest
    // existing folder.
    if (!folder.startsWith(QLatin1Char('/')))
        return home;
    for (;;) {
        if (PathIsFolder(folder))
            return folder;
        if (folder == QLatin1String("/"))
            return home;
        folder = ParentFolder(folder);
    }
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString ParentFolder(const QString& folder)
{
    const QString f = WithoutTrailingSlashes(folder);
    const qsizetype slash = f.lastIndexOf(QLatin1Char('/'));
    // A slash at 0, or none at all, makes the root the parent: "/a" and "a" both give "/".
    if (slash <= 0)
        return QStringLiteral("/");
    return f.left(slash);
}

QStringList SplitTypedNames(const QString& text)
{
    // Unquoted text is one name and empty text none; with quotes, any text between the quoted
    // names is ignored and "" is skipped.
    if (!text.contains(QLatin1Char('"')))
        return text.isEmpty() ? QStringList() : QStringList{text};
    QStringList names;
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('"'), at);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
        // An unclosed quote takes the rest, as the person plainly meant one more name.
        const QString name = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        if (!name.isEmpty())
            names << name;
        if (close < 0)
            break;
        at = close + 1;
    }
    return names;
}

QString ResolveTypedName(const QString& name, const QString& folder, const QString& home)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    if (name == QLatin1String("~"))
        return home;
    // "~user" is not expanded; it lands in the folder like any other relative name.
    if (name.startsWith(QLatin1String("~/")))
        return JoinPath(home, name.mid(2));
    return JoinPath(folder, name);
}
