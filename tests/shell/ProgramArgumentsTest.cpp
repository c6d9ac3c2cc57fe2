/*
 * Checks how TProgramArguments turns a command line into an action, a list of absolute file paths
 * and a refusal reason, and checks the help and version texts. Each table row goes through the
 * local Parse helper, which supplies a program name and a fixed start folder. Paths come back as
 * QStrings and are turned into bytes again, so names that are not valid UTF-8 can be compared byte
 * for byte.
 */
#include "ProgramArguments.h"
#include "PathBytes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The vector is taken by value, so putting the program name in front as the first argument leaves
// the table row unchanged.
TProgramArguments Parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "quorvid");
    // The third argument is the folder that relative names start from, as the expected paths in
    // the table show.
    return TProgramArguments::Parse(static_cast<int>(arguments.size()), arguments.data(), "/home/someone/f\xeate");
}

} // namespace

TEST(ProgramArguments, FilesOptionsAndRefusals)
{
    const struct
    {
        std::vector<const char*> Arguments;
        TProgramArguments::TAction Action;
        QList<QByteArray> Files;
        // An empty reason means the case expects no refusal.
        const char* Reason;
    } cases[] = {
        {{}, TProgramArguments::Run, {}, ""},
        {{"/videos/caf\xe9.avi", "clip.mp4"},
         TProgramArguments::Run,
         {"/videos/caf\xe9.avi", "/home/someone/f\xeate/clip.mp4"},
         ""},
        // Relative names start from the folder the program started in, tidied.
        {{"./a/../b.mp4", "//videos//x.avi"},
         TProgramArguments::Run,
         {"/home/someone/f\xeate/b.mp4", "/videos/x.avi"},
         ""},
        {{"--help"}, TProgramArguments::Help, {}, ""},
        {{"--version"}, TProgramArguments::Version, {}, ""},
        {{"/clip.mp4", "--help"}, TProgramArguments::Help, {"/clip.mp4"}, ""},
        {{"--version", "--help"}, TProgramArguments::Help, {}, ""},
        // After "--" every argument is a file, however it starts; a lone "-" is a name.
        {{"--", "/--help", "-v.mp4"}, TProgramArguments::Run, {"/--help", "/home/someone/f\xeate/-v.mp4"}, ""},
        {{"-", "/a.avi"}, TProgramArguments::Run, {"/home/someone/f\xeate/-", "/a.avi"}, ""},
        // Qt's options are no more the program's than any other.
        {{"-platform", "/offscreen"},
         TProgramArguments::Refused,
         {"/offscreen"},
         "unknown option '-platform' (quorvid --help lists the options)"},
        {{"--help", "--verbose"},
         TProgramArguments::Refused,
         {},
         "unknown option '--verbose' (quorvid --help lists the options)"},
        {{"--version=1"},
         TProgramArguments::Refused,
         {},
         "unknown option '--version=1' (quorvid --help lists the options)"},
        {{"-x\xff", "-y"},
         TProgramArguments::Refused,
         {},
         "unknown option '-x\xef\xbf\xbd' (quorvid --help lists the options)"},
    };
    for (const auto& c : cases) {
        QByteArray shown;
        for (const char* a : c.Arguments)
            shown += QByteArray(" ") + a;
        // Each case is traced with its arguments joined by spaces, so a failure names the command
        // line that caused it.
        SCOPED_TRACE(shown.toStdString());
        const TProgramArguments parsed = Parse(c.Arguments);
        EXPECT_EQ(parsed.Action, c.Action);
        QList<QByteArray> files;
        for (const QString& f : parsed.Files)
            files << PathToBytes(f);
        EXPECT_EQ(files, c.Files);
        // The reason is compared as UTF-8 bytes, so an invalid byte in an option is checked by
        // what it becomes in the text.
        EXPECT_EQ(parsed.Reason.toUtf8(), QByteArray(c.Reason));
    }
}

TEST(ProgramArguments, HelpAndVersionTexts)
{
    const QString help = TProgramArguments::HelpText();
    // The help text must open with the usage line, and it must name every option; "--" is looked
    // for with two trailing spaces.
    EXPECT_TRUE(help.startsWith("Usage: quorvid [OPTION] [FILE...]\n"));
    for (const char* option : {"--help", "--version", "--  "})
        EXPECT_TRUE(help.contains(option)) << option;
    // The version line is the program name followed by QUORVID_VERSION pasted in at compile time.
    EXPECT_EQ(TProgramArguments::VersionText(), "quorvid (Quorvid) " QUORVID_VERSION "\n");
}
