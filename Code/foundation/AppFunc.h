#pragma once

#include <QString>
#include <functional>

// The diagnostic log.
class TAppFunc
{
public:
    // Appends "Brenwick <short date> <long time>|<message>" and CR LF to log.txt in the data
    // folder (the program folder when writable), opening and closing the file each time.
    // A line that cannot be written is lost, and the first such loss is told through
    // OnLogUnwritable, or in a warning box when that is not set; later ones are not.
    void WriteLog(const QString& message);
    std::function<void(const QString& text)> OnLogUnwritable;

private:
    bool FToldUnwritable = false;
};
