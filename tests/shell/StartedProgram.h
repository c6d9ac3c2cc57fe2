#pragma once

#include "QuorvidProgram.h"
#include "TempProgramFolder.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TFrmMainForm;

// The real start-up of the program (splash, companions, lists) in a private copy of the
// program folder; the encoder tools and companions named are copied from the built folder.
struct TStartedProgram
{
    // Prepare, when given, runs on the program folder before the program starts.
    explicit TStartedProgram(const QStringList& files, const std::function<void(TTempProgramFolder&)>& prepare = {});
    ~TStartedProgram();

    TFrmMainForm& Form() const;

    std::unique_ptr<TTempProgramFolder> Folder;
    std::unique_ptr<TQuorvidProgram> Program;
    bool Terminated = false;
    qint64 StartUpMs = 0;
};

// Everything a complete program folder holds beside the program.
extern const QStringList cstProgramFiles;

// One started program for a whole suite; each test finds the window as the one before left it.
class TStartedProgramSuite : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    static TStartedProgram* Started;
};
