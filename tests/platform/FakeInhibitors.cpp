// Stand-ins for the desktop's sleep and idle inhibitors, for tests under dbus-run-session:
// org.freedesktop.login1's Manager.Inhibit on the system bus and org.freedesktop.ScreenSaver on
// the session bus (point DBUS_SYSTEM_BUS_ADDRESS at the session bus to have both on one). Every
// call, and the closing of every lock handed out, is written to standard output as one line:
//   login1 inhibit <what>|<who>|<why>|<mode>      login1 released
//   screensaver inhibit <application>|<reason> <cookie>      screensaver uninhibit <cookie>
// "ready" is printed once both names are taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QSocketNotifier>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

class TFakeLogin1 : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    Q_SCRIPTABLE QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                                 const QString& mode)
    {
        Say(QStringLiteral("login1 inhibit %1|%2|%3|%4").arg(what, who, why, mode));
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        // The caller holds the lock as long as any copy of the write end stays open.
        auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [notifier, fd = ends[0]] {
            char byte;
            if (::read(fd, &byte, 1) > 0)
                return;
            Say(QStringLiteral("login1 released"));
            notifier->setEnabled(false);
            ::close(fd);
            notifier->deleteLater();
        });
        QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        return handed;
    }
};

class TFakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    Q_SCRIPTABLE uint Inhibit(const QString& application, const QString& reason)
    {
        Say(QStringLiteral("screensaver inhibit %1|%2 %3").arg(application, reason).arg(++FLastCookie));
        return FLastCookie;
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie) { Say(QStringLiteral("screensaver uninhibit %1").arg(cookie)); }

private:
    uint FLastCookie = 40;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TFakeLogin1 login1;
    TFakeScreenSaver screenSaver;
    QDBusConnection system = QDBusConnection::systemBus();
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!system.registerObject(QStringLiteral("/org/freedesktop/login1"), &login1,
                               QDBusConnection::ExportScriptableSlots) ||
        !system.registerService(QStringLiteral("org.freedesktop.login1")) ||
        !session.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                QDBusConnection::ExportScriptableSlots) ||
        !session.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "cannot take the inhibitors' names on the bus\n");
        return 1;
    }
    Say(QStringLiteral("ready"));
    return app.exec();
}

#include "FakeInhibitors.moc"
