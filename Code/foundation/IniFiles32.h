#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// A small sectioned settings file ("[Section]" headers and "key=value" lines), held in memory
// as its lines. Read once when created; every write saves the whole file at once.
// Section names match without regard to case, keys exactly; the first of equal keys wins.
class TIniFile32
{
public:
    // Loads the file when it exists; throws EFileError when it exists but cannot be read. A name
    // that is not a regular file (a pipe, a device, a folder) or is larger than cstMaxBytes is
    // refused without waiting on it: the reason is told once, reads give the defaults and
    // writes leave it untouched.
    explicit TIniFile32(const QString& fileName);

    static constexpr qint64 cstMaxBytes = 1024 * 1024;
    // Where the one-line reason for a refused file goes; standard error until set.
    static void SetRefusalReport(std::function<void(const QString&)> report);

    bool Refused() const { return FRefused; }

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Replaces the target's contents with the section names in file order.
    void ReadSections(QStringList* strings) const;
    void EraseSection(const QString& section);

    // The lines as they stand in memory (what a save writes).
    const QStringList& Lines() const { return FLines; }

private:
    std::optional<qsizetype> FindSection(const QString& section) const;
    void SetLine(qsizetype index, const QString& line);
    void InsertLine(qsizetype index, const QString& line);
    void RemoveLines(qsizetype index, qsizetype count);
    void Save() const;
    void Refuse(const QString& why);

    QString FFileName;
    bool FRefused = false;
    QStringList FLines;
    // The bytes each line was loaded from; none for a line the program wrote.
    std::vector<std::optional<QByteArray>> FRawLines;
};
