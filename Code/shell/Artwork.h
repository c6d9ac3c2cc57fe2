#pragma once

#include <QImage>
#include <QString>

// The pictures the program carries (built into it); JPEGs go through libjpeg. The window's
// pictures come at scale 1 and 2 ("name@2x.png"); a picture at scale 2 says so in its device pixel
// ratio, so it paints at its logical size with every pixel of the screen.
class TArtwork
{
public:
    // The scale whose pictures fit the screens: 2 where a screen is scaled above 1.
    static int Scale();
    // The picture at the screens' scale, or at the one asked for; the scale-1 picture where there
    // is no other.
    static QImage Picture(const QString& name);
    static QImage Picture(const QString& name, int scale);
    // The three pictures of a bitmap button: btn-<name>-up, -hot, -down.
    static QImage ButtonUp(const QString& name);
    static QImage ButtonHot(const QString& name);
    static QImage ButtonDown(const QString& name);
};
