// Stand-ins for the desktop's notification service (org.freedesktop.Notifications) and for a
// task manager that reads com.canonical.Unity.LauncherEntry, for tests under dbus-run-session.
// Every notification and every launcher update is written to standard output as one line:
//   notify <application>|<summary>|<body, line breaks as \n>|<desktop-entry hint>
//   launcher <application uri> progress=<0.000> shown=<0|1> count=<n> counted=<0|1>
// "ready" is printed once the service's name is taken and the updates are listened for.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>
#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

class TFakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    Q_SCRIPTABLE uint Notify(const QString& application, uint replaces, const QString& icon, const QString& summary,
                             const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(timeout);
        QString oneLine = body;
        oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        Say(QStringLiteral("notify %1|%2|%3|%4")
                .arg(application, summary, oneLine, hints.value(QStringLiteral("desktop-entry")).toString()));
        return ++FLastId;
    }
    Q_SCRIPTABLE QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    Q_SCRIPTABLE void CloseNotification(uint) {}
    Q_SCRIPTABLE QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion)
    {
        vendor = QStringLiteral("stand-in");
        version = QStringLiteral("1");
        protocolVersion = QStringLiteral("1.2");
        return QStringLiteral("fake-desktop");
    }

private:
    uint FLastId = 0;
};

class TFakeTaskManager : public QObject
{
    Q_OBJECT
public slots:
    void Update(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() != 2)
            return Say(QStringLiteral("launcher malformed"));
        const QVariantMap properties = qdbus_cast<QVariantMap>(arguments.at(1));
        Say(QStringLiteral("launcher %1 progress=%2 shown=%3 count=%4 counted=%5")
                .arg(arguments.at(0).toString())
                .arg(properties.value(QStringLiteral("progress")).toDouble(), 0, 'f', 3)
                .arg(int(properties.value(QStringLiteral("progress-visible")).toBool()))
                .arg(properties.value(QStringLiteral("count")).toLongLong())
                .arg(int(properties.value(QStringLiteral("count-visible")).toBool())));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TFakeNotifications notifications;
    TFakeTaskManager taskManager;
    QDBusConnection session = QDBusConnection::sessionBus();
    // QtDBus reaches signals of the bus only through a slot named by its signature.
    if (!session.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                QDBusConnection::ExportScriptableSlots) ||
        !session.registerService(QStringLiteral("org.freedesktop.Notifications")) ||
        !session.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                         QStringLiteral("Update"), &taskManager, SLOT(Update(QDBusMessage)))) {
        std::fprintf(stderr, "cannot take the desktop's names on the bus\n");
        return 1;
    }
    Say(QStringLiteral("ready"));
    return app.exec();
}

#include "FakeDesktop.moc"
