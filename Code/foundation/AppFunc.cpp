#include "AppFunc.h"

#include "Dialogs.h"
#include "PathBytes.h"
#include "Platform.h"

#include <QFile>
#include <QLocale>

void TAppFunc::WriteLog(const QString& message)
{
    const QString path = Platform().DataFolder() + QStringLiteral("log.txt");
    const QLocale locale;
    const QString date = locale.toString(Platform().Now().date(), QLocale::ShortFormat);
    const QString time = locale.toString(Platform().Now().time(), QLocale::LongFormat);
    // Paths in the message keep the bytes of their names.
    const QByteArray line = PathToBytes(QStringLiteral("Brenwick ") + date + QLatin1Char(' ') + time +
                                        QLatin1Char('|') + message + QStringLiteral("\r\n"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(line) == line.size() && file.flush())
        return;
    // A lost log line must not stop what it was about (a conversion into a folder with room,
    // say); the user hears of it once.
    if (FToldUnwritable)
        return;
    FToldUnwritable = true;
    const QString text =
        QStringLiteral("Cannot write the log \"%1\": %2. Quorvid goes on without it.").arg(path, file.errorString());
    if (OnLogUnwritable)
        OnLogUnwritable(text);
    else
        Dialogs().ShowMessage(text, mkWarning);
}
