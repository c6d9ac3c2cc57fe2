// Draws Quorvid's artwork into a folder: the main window's background and button pictures, the
// logo, the time-display frame, the range-bar strips and markers, the splash and the icons.
// The window's pictures come twice, as name.png and name@2x.png: the same drawing at twice the
// pixels for screens at scale 2 (and between 1 and 2, where the larger one scaled down is the
// sharper).
//   MakeArtwork <folder>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>

namespace {

// Fills the main window picture outside the rounded panel, including the band above it.
const QColor cstMagenta(255, 0, 255);
// Stays in the corners of every button outside its rounded face.
const QColor cstOlive(128, 128, 0);
// The panel's slate. The range strips repeat the same value as a literal, so the two must change
// together.
const QColor cstPanel(61, 65, 77);
const QColor cstPanelDark(44, 47, 57);
// The two ends of the accent, blended from left to right by Accent.
const QColor cstAccentA(38, 132, 214);
const QColor cstAccentB(22, 170, 160);
const QColor cstText(245, 247, 250);

// Set by main to an absolute path ending in a slash, so names are appended straight to it.
QString Folder;
// The scale of the set being drawn: 1 or 2.
int Scale = 1;

// A picture of the logical size at the current scale; painters on it draw in logical pixels.
QImage Canvas(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    // At scale 2, a 686 by 486 picture gets 1372 by 972 pixels, while the device pixel ratio keeps
    // painters working in 686 by 486 coordinates. Pixels are not cleared here, so each caller
    // fills or paints over all of them.
    QImage image(size * Scale, format);
    image.setDevicePixelRatio(Scale);
    return image;
}

// Names the picture of the current scale: "background.png", "background@2x.png".
QString Scaled(const QString& name)
{
    if (Scale == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QStringLiteral("@%1x").arg(Scale) + name.mid(dot);
}

void Save(const QImage& image, const QString& name, const char* format = "PNG", int quality = -1)
{
    const QString path = Folder + name;
    // A failed write is reported on stderr; the run goes on and the exit status is unchanged.
    if (!image.save(path, format, quality))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QFont Font(int pixels, bool bold = true)
{
    // A pixel size, not a point size, so text keeps its share of the picture; through the device
    // pixel ratio it is drawn at twice the pixels at scale 2.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLinearGradient Accent(QRectF r)
{
    // The gradient spans only the given rectangle, so each use runs from one accent to the other
    // across its own width.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, cstAccentA);
    g.setColorAt(1, cstAccentB);
    return g;
}

// The main window: a rounded slate panel with an accent title strip, on magenta.
void Background()
{
    QImage image = Canvas({686, 486});
    image.fill(cstMagenta);
    // No antialiasing: the window's shape keys on the exact magenta.
    QPainter p(&image);
    // The panel starts 30 pixels down, leaving the magenta band above it.
    const QRect panel(0, 30, 686, 456);
    QPainterPath shape;
    shape.addRoundedRect(panel, 16, 16);
    p.fillPath(shape, cstPanel);
    // The clip keeps the square title strip, and everything after it, out of the panel's rounded
    // corners.
    p.setClipPath(shape);
    // Title strip along the top edge.
    p.fillRect(QRect(0, 30, 686, 42), Accent(QRectF(0, 30, 686, 42)));
    // A one-pixel translucent white line along the strip's lower edge.
    p.fillRect(QRect(0, 71, 686, 1), QColor(255, 255, 255, 60));
    // Small mark at the left of the strip, beside the title.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 230));
    p.setPen(Qt::NoPen);
    QPolygonF play;
    play << QPointF(78, 42) << QPointF(94, 51) << QPointF(78, 60);
    p.drawEllipse(QPointF(86, 51), 13, 13);
    p.setBrush(cstAccentA);
    // The accent triangle goes over the white circle, moved 3 pixels left.
    p.drawPolygon(play.translated(-3, 0));
    // Recessed frame of the preview and the player row.
    p.setBrush(cstPanelDark);
    p.drawRoundedRect(QRectF(13, 73, 272, 212), 8, 8);
    // The settings card.
    p.setBrush(QColor(52, 56, 67));
    p.drawRoundedRect(QRectF(287, 129, 380, 146), 8, 8);
    p.end();
    Save(image, Scaled(QStringLiteral("background.png")));
}

// A button in three states with olive corners.
void Button(const QString& name, QSize size, const std::function<void(QPainter&, QRectF, int)>& face, int radius = 5)
{
    // Index 0, 1, 2 picks both the colours below and the file suffix: btn-close-up.png,
    // btn-close-hot.png, btn-close-down.png.
    const char* states[] = {"up", "hot", "down"};
    for (int state = 0; state < 3; ++state) {
        QImage image = Canvas(size);
        image.fill(cstOlive);
        QPainter p(&image);
        // The face is filled before antialiasing is turned on, so its edge against the olive
        // corners stays hard.
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), radius, radius);
        const QRectF r(0, 0, size.width(), size.height());
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        // Hot (1) is lighter. Down (2) is darker and runs the other way, light at the bottom, so
        // it looks pressed.
        const QColor top = state == 1 ? QColor(96, 104, 124) : state == 2 ? QColor(40, 44, 54) : QColor(80, 87, 104);
        const QColor bottom = state == 1 ? QColor(74, 81, 98) : state == 2 ? QColor(56, 61, 74) : QColor(62, 68, 83);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillPath(path, g);
        p.setRenderHint(QPainter::Antialiasing);
        // Hot gets a blue outline, the others a dark one. The half-pixel inset centres the 1-pixel
        // pen on the outermost pixels instead of half outside.
        p.setPen(QPen(state == 1 ? QColor(140, 190, 240) : QColor(30, 33, 41), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        // The pressed state moves the face one pixel right and down; faces get the state too but
        // may ignore it.
        face(p, state == 2 ? r.translated(1, 1) : r, state);
        p.end();
        Save(image, Scaled(QStringLiteral("btn-%1-%2.png").arg(name, QLatin1String(states[state]))));
    }
}

// Accent buttons (Convert): the same three states in the accent colours.
void AccentButton(const QString& name, QSize size, const QString& word)
{
    // Like Button but with the accent gradient running diagonally, a fixed radius of 6, no outline
    // and the word drawn in directly.
    const char* states[] = {"up", "hot", "down"};
    for (int state = 0; state < 3; ++state) {
        QImage image = Canvas(size);
        image.fill(cstOlive);
        QPainter p(&image);
        QPainterPath path;
        const QRectF r(0, 0, size.width(), size.height());
        path.addRoundedRect(r, 6, 6);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        // Hot raises each end's brightness by a factor of 1.2 and down divides it by 1.25; up uses
        // the plain accents.
        g.setColorAt(0, state == 1 ? cstAccentA.lighter(120) : state == 2 ? cstAccentA.darker(125) : cstAccentA);
        g.setColorAt(1, state == 1 ? cstAccentB.lighter(120) : state == 2 ? cstAccentB.darker(125) : cstAccentB);
        p.fillPath(path, g);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(cstText);
        p.setFont(Font(15));
        p.drawText(state == 2 ? r.translated(1, 1) : r, Qt::AlignCenter, word);
        p.end();
        Save(image, Scaled(QStringLiteral("btn-%1-%2.png").arg(name, QLatin1String(states[state]))));
    }
}

// Returns a face that centres the word in the rectangle it is given, which Button has already
// moved for the down state.
auto Word(const QString& word, int pixels = 12)
{
    return [word, pixels](QPainter& p, QRectF r, int) {
        p.setPen(cstText);
        p.setFont(Font(pixels));
        p.drawText(r, Qt::AlignCenter, word);
    };
}

// Draws the named shape centred in r, sized by s, half of r's shorter side. An unknown kind draws
// nothing. save and restore give the caller back its pen and brush.
void Glyph(QPainter& p, QRectF r, const QString& kind, QColor colour)
{
    p.save();
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    // For a 20 by 20 rectangle s is 10, so the minus is 9 pixels long (0.45 s to each side).
    const double s = std::min(r.width(), r.height()) / 2.0;
    if (kind == QLatin1String("minus")) {
        p.drawLine(QPointF(c.x() - s * 0.45, c.y()), QPointF(c.x() + s * 0.45, c.y()));
    } else if (kind == QLatin1String("cross")) {
        p.drawLine(QPointF(c.x() - s * 0.4, c.y() - s * 0.4), QPointF(c.x() + s * 0.4, c.y() + s * 0.4));
        p.drawLine(QPointF(c.x() + s * 0.4, c.y() - s * 0.4), QPointF(c.x() - s * 0.4, c.y() + s * 0.4));
    } else if (kind == QLatin1String("play")) {
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        QPolygonF t;
        t << QPointF(c.x() - s * 0.35, c.y() - s * 0.5) << QPointF(c.x() + s * 0.5, c.y())
          << QPointF(c.x() - s * 0.35, c.y() + s * 0.5);
        p.drawPolygon(t);
    } else if (kind == QLatin1String("pause")) {
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(c.x() - s * 0.4, c.y() - s * 0.45, s * 0.28, s * 0.9));
        p.drawRect(QRectF(c.x() + s * 0.12, c.y() - s * 0.45, s * 0.28, s * 0.9));
    } else if (kind == QLatin1String("stop")) {
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(c.x() - s * 0.4, c.y() - s * 0.4, s * 0.8, s * 0.8));
    } else if (kind == QLatin1String("house")) {
        QPolygonF roof;
        roof << QPointF(c.x() - s, c.y()) << QPointF(c.x(), c.y() - s) << QPointF(c.x() + s, c.y());
        p.drawPolyline(roof);
        p.drawRect(QRectF(c.x() - s * 0.7, c.y() - s * 0.05, s * 1.4, s * 0.95));
        p.drawRect(QRectF(c.x() - s * 0.2, c.y() + s * 0.35, s * 0.4, s * 0.55));
    } else if (kind == QLatin1String("envelope")) {
        const QRectF e(c.x() - s, c.y() - s * 0.65, 2 * s, s * 1.3);
        p.drawRect(e);
        QPolygonF flap;
        flap << e.topLeft() << QPointF(c.x(), c.y() + s * 0.1) << e.topRight();
        p.drawPolyline(flap);
    } else if (kind == QLatin1String("about")) {
        // A ring with a short stroke above a small filled dot inside it.
        p.drawEllipse(c, s, s);
        p.setBrush(colour);
        p.drawEllipse(QPointF(c.x(), c.y() + s * 0.5), 1.2, 1.2);
        p.drawLine(QPointF(c.x(), c.y() - s * 0.55), QPointF(c.x(), c.y() + s * 0.15));
    } else if (kind == QLatin1String("folder")) {
        QPainterPath f;
        f.moveTo(c.x() - s * 0.8, c.y() + s * 0.6);
        f.lineTo(c.x() - s * 0.8, c.y() - s * 0.6);
        f.lineTo(c.x() - s * 0.25, c.y() - s * 0.6);
        f.lineTo(c.x() - s * 0.1, c.y() - s * 0.4);
        f.lineTo(c.x() + s * 0.8, c.y() - s * 0.4);
        f.lineTo(c.x() + s * 0.8, c.y() + s * 0.6);
        f.closeSubpath();
        p.drawPath(f);
    }
    p.restore();
}

// Shrinks r about its centre before drawing: at 0.6, a 25-pixel button gives a 15-pixel square, so
// s is 7.5.
auto Icon(const QString& kind, double scale = 0.7)
{
    return [kind, scale](QPainter& p, QRectF r, int) {
        const double w = r.width() * scale, h = r.height() * scale;
        Glyph(p, QRectF(r.center().x() - w / 2, r.center().y() - h / 2, w, h), kind, cstText);
    };
}

// A link-row button: an icon with its word under it.
auto IconWord(const QString& kind, const QString& word)
{
    return [kind, word](QPainter& p, QRectF r, int) {
        // Fixed layout for the 48 by 48 link buttons: a 20-pixel glyph at 14, 7, centred since 14
        // + 20 + 14 is 48, and the word in a 14-pixel row from 30 down.
        Glyph(p, QRectF(r.left() + 14, r.top() + 7, 20, 20), kind, cstText);
        p.setPen(cstText);
        p.setFont(Font(11));
        p.drawText(QRectF(r.left(), r.top() + 30, r.width(), 14), Qt::AlignCenter, word);
    };
}

void Logo()
{
    QImage image = Canvas({514, 310});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient paints every pixel before the rest is drawn; the picture is saved as JPEG,
    // which has no transparency.
    QRadialGradient g(QPointF(257, 140), 330);
    g.setColorAt(0, QColor(40, 52, 74));
    g.setColorAt(1, QColor(12, 14, 20));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent(QRectF(197, 70, 120, 120)));
    p.drawEllipse(QPointF(257, 130), 60, 60);
    QPolygonF t;
    t << QPointF(240, 100) << QPointF(287, 130) << QPointF(240, 160);
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(t);
    p.setPen(cstText);
    p.setFont(Font(44));
    p.drawText(QRectF(0, 200, 514, 60), Qt::AlignCenter, QStringLiteral("Quorvid"));
    p.setPen(QColor(170, 180, 200));
    p.setFont(Font(18, false));
    p.drawText(QRectF(0, 252, 514, 30), Qt::AlignCenter, QStringLiteral("Add a file and press Play to preview"));
    p.end();
    Save(image, Scaled(QStringLiteral("logo.jpg")), "JPEG", 92);
}

void Splash()
{
    // Made without Canvas, so it has no device pixel ratio and main draws it once, outside the
    // scale loop.
    QImage image(480, 280, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 480, 280);
    g.setColorAt(0, QColor(26, 30, 40));
    g.setColorAt(1, QColor(48, 54, 70));
    p.fillRect(image.rect(), g);
    p.fillRect(QRect(0, 0, 480, 6), Accent(QRectF(0, 0, 480, 6)));
    p.setPen(Qt::NoPen);
    p.setBrush(Accent(QRectF(40, 70, 110, 110)));
    p.drawEllipse(QPointF(95, 125), 55, 55);
    QPolygonF t;
    t << QPointF(80, 98) << QPointF(122, 125) << QPointF(80, 152);
    p.setBrush(Qt::white);
    p.drawPolygon(t);
    p.setPen(cstText);
    p.setFont(Font(48));
    p.drawText(QRectF(175, 80, 300, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvid"));
    p.setPen(QColor(175, 185, 205));
    p.setFont(Font(16, false));
    p.drawText(QRectF(178, 138, 300, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Video for every phone"));
    p.setFont(Font(12, false));
    p.drawText(QRectF(24, 240, 432, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Starting\u2026"));
    p.drawText(QRectF(24, 240, 432, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Brenwick"));
    p.end();
    // Saved as JPEG at quality 90 under a name that is never scaled.
    Save(image, QStringLiteral("splash.jpg"), "JPEG", 90);
}

void TimeFrame()
{
    QImage image = Canvas({80, 20});
    // The dark panel colour shows in the corners outside the rounded border.
    image.fill(cstPanelDark);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cstAccentA, 1));
    p.setBrush(Qt::black);
    // With the half-pixel offset and a 79 by 19 size, the 1-pixel border lies inside the 80 by 20
    // picture.
    p.drawRoundedRect(QRectF(0.5, 0.5, 79, 19), 4, 4);
    p.end();
    Save(image, Scaled(QStringLiteral("time-frame.png")));
}

void RangeStrips()
{
    // Outer strips: the parts before the start and after the end; the middle: the part kept.
    for (const auto& [name, top, bottom] :
         {std::tuple{QStringLiteral("range-outer.png"), QColor(72, 78, 94), QColor(56, 61, 74)},
          std::tuple{QStringLiteral("range-middle.png"), cstAccentA, cstAccentA.darker(130)}}) {
        QImage image = Canvas({8, 19});
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, 19);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(image.rect(), g);
        // Bands of 4 pixels at the top and bottom in the panel colour leave an 11-pixel coloured
        // band in the middle of the 19.
        p.fillRect(QRect(0, 0, 8, 4), QColor(61, 65, 77));
        p.fillRect(QRect(0, 15, 8, 4), QColor(61, 65, 77));
        p.end();
        Save(image, Scaled(name));
    }
    // Markers on black, which the range bar shows in its own colour.
    for (const auto& [name, left] :
         {std::pair{QStringLiteral("marker-left.png"), true}, std::pair{QStringLiteral("marker-right.png"), false}}) {
        QImage image = Canvas({17, 19});
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 240, 248));
        // A 5-pixel bar from x 6 to 11. The left marker's triangle points right from 11 to 16, the
        // right marker's points left from 6 to 1.
        p.drawRoundedRect(QRectF(6, 1, 5, 17), 2, 2);
        QPolygonF t;
        if (left)
            t << QPointF(11, 5) << QPointF(16, 9.5) << QPointF(11, 14);
        else
            t << QPointF(6, 5) << QPointF(1, 9.5) << QPointF(6, 14);
        p.setBrush(cstAccentB);
        p.drawPolygon(t);
        p.end();
        Save(image, Scaled(name));
    }
}

// The program's icon, one drawing for every size: an accent square with a play triangle, in
// units of a 256-pixel canvas. The pictures and the scalable file are both made from these.
const QRectF cstIconSquare(16, 16, 224, 224);
constexpr double cstIconCorner = 48;
// The triangle in the same 256-unit space as the square, used by both the picture and the scalable
// file.
const QPointF cstIconTriangle[] = {{100, 72}, {188, 128}, {100, 184}};
const QString cstIconName = QStringLiteral("io.github.quorvid.Quorvid");

QImage IconPicture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by size/256 draws the same coordinates at any size: at 48 pixels the square starts
    // at 3 (16 × 48/256).
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent(cstIconSquare));
    p.drawRoundedRect(cstIconSquare, cstIconCorner, cstIconCorner);
    p.setBrush(Qt::white);
    p.drawPolygon(cstIconTriangle, 3);
    p.end();
    return image;
}

QString IconSvg()
{
    const QRectF& r = cstIconSquare;
    QString points;
    // Gives "100,72 188,128 100,184 ", trimmed when put into the template.
    for (const QPointF& point : cstIconTriangle)
        points += QStringLiteral("%1,%2 ").arg(point.x()).arg(point.y());
    // Each arg fills the lowest marker left, in every place it appears. So %1 serves both as a
    // gradient end and as the rect's x, %8 is both radii, and the two-string arg fills %3 and %4
    // together. The gradient runs across the square from its left to its right edge, as Accent
    // does for the picture.
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
               "  <defs>\n"
               "    <linearGradient id=\"accent\" gradientUnits=\"userSpaceOnUse\" x1=\"%1\" y1=\"0\" x2=\"%2\" "
               "y2=\"0\">\n"
               "      <stop offset=\"0\" stop-color=\"%3\"/>\n"
               "      <stop offset=\"1\" stop-color=\"%4\"/>\n"
               "    </linearGradient>\n"
               "  </defs>\n"
               "  <rect x=\"%1\" y=\"%5\" width=\"%6\" height=\"%7\" rx=\"%8\" ry=\"%8\" fill=\"url(#accent)\"/>\n"
               "  <polygon points=\"%9\" fill=\"#ffffff\"/>\n"
               "</svg>\n")
        .arg(r.left())
        .arg(r.right())
        .arg(cstAccentA.name(), cstAccentB.name())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height())
        .arg(cstIconCorner)
        .arg(points.trimmed());
}

// The window's own icon, and the desktop's icon theme sizes beside the scalable drawing.
void AppIcon()
{
    // The 256-pixel picture at the folder's top, then one per size in the hicolor theme's size
    // folders.
    Save(IconPicture(256), QStringLiteral("quorvid.png"));
    for (int size : {48, 64, 128, 256}) {
        const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps/").arg(size);
        QDir().mkpath(Folder + folder);
        Save(IconPicture(size), folder + cstIconName + QStringLiteral(".png"));
    }
    const QString scalable = QStringLiteral("icons/hicolor/scalable/apps/");
    QDir().mkpath(Folder + scalable);
    QFile svg(Folder + scalable + cstIconName + QStringLiteral(".svg"));
    // A failure to open or write the scalable file is reported like Save's and does not stop the
    // run.
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(IconSvg().toUtf8()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is always set, so no display is needed; the QGuiApplication is still
    // required for fonts and text drawing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeArtwork <folder>\n");
        return 2;
    }
    // Made absolute and given a trailing slash, so Save and AppIcon can append relative names.
    Folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(Folder);
    // The global Scale drives Canvas and Scaled: the first pass writes the plain names, the second
    // the @2x names, each drawing the whole window set.
    for (Scale = 1; Scale <= 2; ++Scale) {
        Background();
        Button(QStringLiteral("minimize"), {25, 25}, Icon(QStringLiteral("minus"), 0.6), 6);
        Button(QStringLiteral("close"), {25, 25}, Icon(QStringLiteral("cross"), 0.6), 6);
        Button(QStringLiteral("homepage"), {48, 48}, IconWord(QStringLiteral("house"), QStringLiteral("Home")), 8);
        Button(QStringLiteral("email"), {48, 48}, IconWord(QStringLiteral("envelope"), QStringLiteral("Email")), 8);
        Button(QStringLiteral("about"), {48, 48}, IconWord(QStringLiteral("about"), QStringLiteral("About")), 8);
        Button(QStringLiteral("play"), {20, 20}, Icon(QStringLiteral("play")), 4);
        Button(QStringLiteral("pause"), {20, 20}, Icon(QStringLiteral("pause")), 4);
        Button(QStringLiteral("stop"), {20, 20}, Icon(QStringLiteral("stop")), 4);
        Button(QStringLiteral("options"), {70, 20}, Word(QStringLiteral("Advance")), 4);
        Button(QStringLiteral("folder"), {70, 20}, Word(QStringLiteral("Folder")), 4);
        Button(QStringLiteral("selectfolder"), {20, 20}, Icon(QStringLiteral("folder")), 4);
        Button(QStringLiteral("help"), {48, 20}, Word(QStringLiteral("Help")), 4);
        // The three list buttons keep the default radius of 5 and use 13-pixel words.
        Button(QStringLiteral("openfile"), {100, 25}, Word(QStringLiteral("Open Files"), 13));
        Button(QStringLiteral("removefile"), {100, 25}, Word(QStringLiteral("Remove Files"), 13));
        Button(QStringLiteral("clearfile"), {100, 25}, Word(QStringLiteral("Clear All"), 13));
        // The only accent button, 100 by 35, with its word at 15 pixels.
        AccentButton(QStringLiteral("convert"), {100, 35}, QStringLiteral("Convert"));
        Logo();
        TimeFrame();
        RangeStrips();
    }
    // The splash comes from the companion and the icons have their own sizes: once each.
    Scale = 1;
    Splash();
    AppIcon();
    return 0;
}
