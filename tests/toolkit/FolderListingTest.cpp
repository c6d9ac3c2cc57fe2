/*
 * Checks the folder-browsing helpers of a file dialog. It covers ReadFolder listings of a
 * temporary folder whose names are made from raw bytes, glob matching of names, parsing of the
 * "Files of type" string, splitting of typed text into names, and turning typed names and wanted
 * folders into paths. Names are compared through PathFromBytes, so a name that is not valid UTF-8
 * must survive the trip from listing to JoinPath and back to the same file. The path tests pass
 * "/home/me" as the home folder, so tilde expansion and fallbacks have a fixed answer.
 */
#include "FolderListing.h"
#include "PathBytes.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeFile(const QByteArray& path, qint64 size)
{
    WriteFileAtBytes(path, QByteArray(size, 'x'));
}

// Returns a pointer into contents.Entries, valid only while contents lives; nullptr when no entry
// has that exact name.
const TFolderItem* Find(const TFolderContents& contents, const QString& name)
{
    for (const TFolderItem& item : contents.Entries)
        if (item.Name == name)
            return &item;
    return nullptr;
}

} // namespace

// Every entry is listed, whatever bytes name it, and the path built from the listed name opens
// that very file: the sizes tell each one apart.
TEST(FolderListing, ListsEveryNameAndItsPathOpensThatFile)
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    TTreeRemover remover(root);
    const struct
    {
        QByteArray Name;
        qint64 Size;
    } files[] = {{"plain.mp4", 1},    {"caf\xe9.mp4", 2},     {"caf\xe8.mp4", 3},
                 {"\xff\xfe.avi", 4}, {"caf\xc3\xa9.mp4", 5}, {".hidden.mp4", 6}};
    // Each size differs, so a path that opened the wrong file would report the wrong size.
    for (const auto& f : files)
        MakeFile(root + f.Name, f.Size);
    // The folder name is not UTF-8 either; the two links give one entry leading to a folder and
    // one whose target was never created.
    ASSERT_EQ(::mkdir(root + "dossier\xe9", 0755), 0);
    ASSERT_EQ(::symlink(root + "dossier\xe9", root + "link to folder"), 0);
    ASSERT_EQ(::symlink(root + "gone.mp4", root + "dangling.mp4"), 0);

    const TFolderContents contents = ReadFolder(PathFromBytes(root));
    EXPECT_EQ(contents.Error, "");
    // Six files, the folder, the link to it and the dangling link make nine entries: nothing
    // dropped, nothing listed twice, the hidden file included.
    EXPECT_EQ(contents.Entries.size(), std::size(files) + 3);
    for (const auto& f : files) {
        const TFolderItem* item = Find(contents, PathFromBytes(f.Name));
        ASSERT_NE(item, nullptr) << f.Name.toHex().constData();
        EXPECT_FALSE(item->IsFolder);
        EXPECT_FALSE(item->IsLink);
        EXPECT_FALSE(item->LeadsNowhere);
        EXPECT_EQ(item->Size, f.Size);
        // The listed name joined back to the folder must reach the file on disk: a size of 2
        // proves the second name did not resolve to its look-alike of size 3.
        EXPECT_EQ(PathFileSize(JoinPath(PathFromBytes(root), item->Name)), f.Size);
    }
    for (const char* folder : {"dossier\xe9", "link to folder"}) {
        const TFolderItem* item = Find(contents, PathFromBytes(folder));
        ASSERT_NE(item, nullptr) << folder;
        EXPECT_TRUE(item->IsFolder) << folder;
        // Through the link the entry still reads as a folder; only the link sets IsLink.
        EXPECT_EQ(item->IsLink, QByteArray(folder) == "link to folder");
    }
    // A dangling link is listed for what its name blocks, and marked as naming nothing to open.
    const TFolderItem* dangling = Find(contents, "dangling.mp4");
    ASSERT_NE(dangling, nullptr);
    EXPECT_TRUE(dangling->IsLink);
    EXPECT_TRUE(dangling->LeadsNowhere);
    // Two Latin-1 names that look alike on screen stay two entries.
    EXPECT_EQ(ShownName(PathFromBytes("caf\xe9.mp4")), ShownName(PathFromBytes("caf\xe8.mp4")));
    EXPECT_EQ(ShownName(PathFromBytes("caf\xe9.mp4")), QString::fromUtf8("caf\xef\xbf\xbd.mp4"));

    // A folder that does not exist yields no entries and a non-empty Error.
    const TFolderContents missing = ReadFolder(PathFromBytes(root + "nowhere"));
    EXPECT_TRUE(missing.Entries.empty());
    EXPECT_NE(missing.Error, "");
}

// Matching covers the whole name and ignores case: text after the extension fails, * also matches
// an empty name, and an empty pattern matches nothing.
TEST(FolderListing, PatternsMatchWholeNamesWithoutRegardToCase)
{
    const struct
    {
        QString Name;
        QString Pattern;
        bool Matches;
    } cases[] = {
        {"clip.mp4", "*.mp4", true},
        {"CLIP.MP4", "*.mp4", true},
        {"clip.mp4.part", "*.mp4", false},
        {"clip.mp", "*.mp4", false},
        {".mp4", "*.mp4", true},
        {"clip.rmvb", "*.rm", false},
        {"clip.rm", "*.rm", true},
        {"a.b.c", "*.*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"anything", "*", true},
        {"", "*", true},
        {"x", "", false},
        {"caf" + QString(QChar(0xDCE9)) + ".MP4", "*.mp4", true},
        {"caf" + QString(QChar(0xDCE9)) + ".mp4", "caf?.mp4", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    };
    // The QChar(0xDCE9) cases check that this unit counts as one character for ? and leaves case
    // folding of the rest intact. The last name ends in b, so no placement of the seven stars
    // satisfies the final c.
    for (const auto& c : cases)
        EXPECT_EQ(NameMatches(c.Name, c.Pattern), c.Matches)
            << c.Name.toStdString() << " ~ " << c.Pattern.toStdString();
    // An empty pattern list accepts every name; a non-empty one needs at least one match.
    EXPECT_TRUE(NameMatchesAny("clip.avi", {}));
    EXPECT_TRUE(NameMatchesAny("clip.AVI", {"*.mp4", "*.avi"}));
    EXPECT_FALSE(NameMatchesAny("clip.txt", {"*.mp4", "*.avi"}));
}

// The choices of the "Files of type" list read as their descriptions; the patterns come from the
// last brackets, so a description may hold brackets of its own.
TEST(FolderListing, FilterChoicesTakeThePatternsFromTheLastBrackets)
{
    // Choices split at ";;"; only the last bracket pair gives patterns, so the second keeps its
    // own brackets in the description, and a bare "*.txt" is both description and pattern.
    const QList<TNameFilter> filters =
        ParseNameFilters("Supported Files (*.3gp *.mp4);;Flash Files (*.flv,swf) (*.flv *.swf);;All (*);;*.txt");
    ASSERT_EQ(filters.size(), 4);
    EXPECT_EQ(filters[0].Description, "Supported Files");
    // Patterns inside the brackets are split at blanks.
    EXPECT_EQ(filters[0].Patterns, QStringList({"*.3gp", "*.mp4"}));
    EXPECT_EQ(filters[1].Description, "Flash Files (*.flv,swf)");
    EXPECT_EQ(filters[1].Patterns, QStringList({"*.flv", "*.swf"}));
    EXPECT_EQ(filters[2].Patterns, QStringList({"*"}));
    EXPECT_EQ(filters[3].Description, "*.txt");
    EXPECT_EQ(filters[3].Patterns, QStringList({"*.txt"}));
}

// Unquoted text is one name kept verbatim, blanks included. Quoted names need no blank between
// them, a lone trailing quote adds nothing, an unclosed quote runs to the end, and empty text
// gives no names.
TEST(FolderListing, TypedNamesSplitAtTheirQuotes)
{
    const struct
    {
        QString Text;
        QStringList Names;
    } cases[] = {
        {"clip.mp4", {"clip.mp4"}},
        {" clip with blanks.mp4 ", {" clip with blanks.mp4 "}},
        {"\"a.mp4\" \"b c.avi\"", {"a.mp4", "b c.avi"}},
        {"\"a.mp4\"\"b.avi\"", {"a.mp4", "b.avi"}},
        {"\"a.mp4\" \"", {"a.mp4"}},
        {"\"a.mp4\" \"unclosed.avi", {"a.mp4", "unclosed.avi"}},
        {"\"/abs/a.mp4\"", {"/abs/a.mp4"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitTypedNames(c.Text), c.Names) << c.Text.toStdString();
}

TEST(FolderListing, PathsFromTypedNamesAndFolders)
{
    const struct
    {
        QString Name;
        QString Folder;
        QString Path;
    } typed[] = {
        {"clip.mp4", "/videos", "/videos/clip.mp4"},
        {"clip.mp4", "/", "/clip.mp4"},
        {"/elsewhere/clip.mp4", "/videos", "/elsewhere/clip.mp4"},
        {"~", "/videos", "/home/me"},
        {"~/clip.mp4", "/videos", "/home/me/clip.mp4"},
        {"~other", "/videos", "/videos/~other"},
    };
    // The third argument is the home folder: "~" and "~/" expand to it, "~other" is joined to the
    // folder like any relative name, and an absolute name ignores the folder.
    for (const auto& t : typed)
        EXPECT_EQ(ResolveTypedName(t.Name, t.Folder, "/home/me"), t.Path) << t.Name.toStdString();

    // A trailing slash is dropped before taking the parent, and the root is its own parent.
    EXPECT_EQ(ParentFolder("/a/b"), "/a");
    EXPECT_EQ(ParentFolder("/a/b/"), "/a");
    EXPECT_EQ(ParentFolder("/a"), "/");
    EXPECT_EQ(ParentFolder("/"), "/");

    QTemporaryDir dir;
    const QString root = dir.path();
    TTreeRemover remover(QFile::encodeName(root));
    const QByteArray latin1Folder = QFile::encodeName(root) + "/dossier\xe9";
    ASSERT_EQ(::mkdir(latin1Folder.constData(), 0755), 0);
    const struct
    {
        QString Wanted;
        QString Opened;
    } folders[] = {
        {root, root},
        {root + "/", root},
        {root + "/gone/deeper/", root},
        {PathFromBytes(latin1Folder) + "/", PathFromBytes(latin1Folder)},
        {PathFromBytes(latin1Folder + "/gone"), PathFromBytes(latin1Folder)},
        {"relative/folder", "/home/me"},
        {"", "/home/me"},
    };
    // FolderToOpen climbs to the nearest existing folder, dropping a trailing slash, even through
    // a non-UTF-8 name; a relative or empty path falls back to the home folder given as the second
    // argument.
    for (const auto& f : folders)
        EXPECT_EQ(FolderToOpen(f.Wanted, "/home/me"), f.Opened) << f.Wanted.toStdString();
}
