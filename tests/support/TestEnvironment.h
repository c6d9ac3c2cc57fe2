#pragma once

#include "FakeDialogs.h"
#include "FakePlatform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

// The doubles every test runs with; installed by the test mains before any test starts.
TFakePlatform& FakePlatform();
TFakeDialogs& FakeDialogs();
// Installs fresh doubles (a new clock, no recorded calls, no queued answers).
void ResetDoubles();

// Folder of the generated clips, with a trailing "/".
QString TestMediaFolder();
// The whole content of a file, or an empty array when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);
// The same for a name given as bytes: Qt's file classes can't make a name that is not UTF-8.
void WriteFileAtBytes(const QByteArray& path, const QByteArray& bytes);

// Removes a folder tree on leaving the scope, whatever bytes name its entries; QTemporaryDir
// leaves behind what Qt can't list.
class TTreeRemover
{
public:
    explicit TTreeRemover(QByteArray root) : FRoot(std::move(root)) {}
    ~TTreeRemover();
    TTreeRemover(const TTreeRemover&) = delete;
    TTreeRemover& operator=(const TTreeRemover&) = delete;

private:
    QByteArray FRoot;
};

// Lets test failures show Qt texts as text.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QStringList& texts, std::ostream* os);

// Lets queued events run until the condition holds; false when the time is up first.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
