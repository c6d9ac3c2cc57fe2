/*
 * Loads the pictures built into the program's resources, taking a scale-2 copy where the screens
 * call for one and falling back to the plain picture. JPEG decoding errors are logged and give an
 * empty image.
 */
#include "Artwork.h"

#include "AppFunc.h"
#include "AppObjects.h"
#include "JpegImage.h"

#include <QFile>
#include <QGuiApplication>

namespace {

QImage Load(const QString& name)
{
    QFile file(QStringLiteral(":/artwork/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (name.endsWith(QLatin1String(".jpg"))) {
        try {
            return TJpegImage::Decode(bytes);
        } catch (const Exception& e) {
            // The log is written only once AppFunc exists; an empty image is returned either way.
            if (AppFunc)
                AppFunc->WriteLog(e.Message());
            return {};
        }
    }
    return QImage::fromData(bytes);
}

} // namespace

int TArtwork::Scale()
{
    // The highest ratio of all screens, so a window moved to the sharper screen stays sharp.
    return qGuiApp && qGuiApp->devicePixelRatio() > 1.0 ? 2 : 1;
}

QImage TArtwork::Picture(const QString& name)
{
    return Picture(name, Scale());
}

QImage TArtwork::Picture(const QString& name, int scale)
{
    if (scale > 1) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        QImage picture = Load(name.left(dot) + QStringLiteral("@%1x").arg(scale) + name.mid(dot));
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(scale);
            return picture;
        }
    }
    // A missing or unreadable file gives an empty image.
    return Load(name);
}

QImage TArtwork::ButtonUp(const QString& name)
{
    return Picture(QStringLiteral("btn-%1-up.png").arg(name));
}

QImage TArtwork::ButtonHot(const QString& name)
{
    return Picture(QStringLiteral("btn-%1-hot.png").arg(name));
}

QImage TArtwork::ButtonDown(const QString& name)
{
    return Picture(QStringLiteral("btn-%1-down.png").arg(name));
}
