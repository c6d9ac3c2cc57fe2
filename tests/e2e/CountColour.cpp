// Counts the pixels of one colour in a picture (fully transparent pixels are not counted); the
// end-to-end tests look for the artwork's key colour in screenshots with it.
//   count-colour <picture.png> <rrggbb>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: count-colour <picture.png> <rrggbb>\n");
        return 2;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    const QColor colour(QStringLiteral("#") + QString::fromLatin1(argv[2]));
    if (picture.isNull() || !colour.isValid()) {
        std::fprintf(stderr, "cannot read %s or the colour %s\n", argv[1], argv[2]);
        return 2;
    }
    const QRgb wanted = colour.rgb() & 0xFFFFFF;
    long count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            count += (line[x] & 0xFFFFFF) == wanted && qAlpha(line[x]) > 0;
    }
    std::printf("%ld\n", count);
    return 0;
}
