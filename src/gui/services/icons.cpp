#include "services/icons.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <functional>

namespace qf {

namespace {

// Every icon is drawn on a 24 by 24 grid.
constexpr double kGrid = 24.0;

const QColor kInk(0x33, 0x3d, 0x4d);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kSun(0xff, 0xc1, 0x07);

QPen Ink(double width = 1.3, const QColor& colour = kInk) {
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QFont GlyphFont(double pixels, bool bold = true) {
    QFont font("DejaVu Sans");
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    return font;
}

// A transparent picture `size` pixels square, drawn by `paint` on the grid.
QPixmap Draw(int size, const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / kGrid, size / kGrid);
    paint(p);
    return pixmap;
}

// The picture of a disabled button: the same shapes in a light grey, faded,
// so it never passes for an enabled one (and an enabled icon with grey parts
// never for a disabled one, since every disabled icon is this pale).
QPixmap Greyed(const QPixmap& pixmap) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int light = 150 + qGray(line[x]) * 80 / 255;
            line[x] = qRgba(light, light, light, qAlpha(line[x]) * 3 / 5);
        }
    }
    QPixmap greyed = QPixmap::fromImage(image);
    greyed.setDevicePixelRatio(pixmap.devicePixelRatio());
    return greyed;
}

// An icon of the pictures `draw` gives at each size, normal and disabled.
QIcon IconOf(std::initializer_list<int> sizes, const std::function<QPixmap(int)>& draw) {
    QIcon icon;
    for (int size : sizes) {
        const QPixmap pixmap = draw(size);
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(Greyed(pixmap), QIcon::Disabled);
    }
    return icon;
}

// A product picture: a page of the web (a globe behind a sheet) with a bold Q.
void Product(QPainter& p) {
    QLinearGradient sky(0, 0, 24, 24);
    sky.setColorAt(0, QColor(0x4f, 0xa3, 0xf0));
    sky.setColorAt(1, QColor(0x15, 0x57, 0xb0));
    p.setPen(Ink(0.8, QColor(0x10, 0x40, 0x80)));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0.8, 0.8, 22.4, 22.4), 4.5, 4.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(0.8, QColor(255, 255, 255, 90)));
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawEllipse(QPointF(12, 12), 4, 9);
    p.drawLine(QPointF(3, 12), QPointF(21, 12));
    // The letter as outlines, centred as text is in its box, so that the
    // picture needs no font wherever it is shown (the SVG file too).
    const QFont font = GlyphFont(15);
    const QFontMetricsF metrics(font);
    QPainterPath letter;
    letter.addText((kGrid - metrics.horizontalAdvance("Q")) / 2,
                   -0.5 + (kGrid - metrics.height()) / 2 + metrics.ascent(), font, "Q");
    p.fillPath(letter, kPaper);
    p.setPen(Qt::NoPen);
    p.setBrush(kSun);
    p.drawEllipse(QPointF(18.3, 18.3), 2.2, 2.2);
}

// The desktop theme's names of the standard actions among the tool icons:
// where the theme has one, its picture is shown instead of the editor's.
const QHash<QString, QString>& ThemeNames() {
    static const QHash<QString, QString> names = {
        {"new-page", "document-new"}, {"open-page", "document-open"}, {"print", "document-print"},
        {"undo", "edit-undo"},        {"redo", "edit-redo"},          {"delete", "edit-delete"},
        {"help", "help-contents"},
    };
    return names;
}

// The tool icons' pictures, one SVG file each (resources/icons, compiled in).
const QString kIconFolder = ":/icons/";

// The icon of the tool icon file `name`, at the tool bar's sizes, or the
// desktop theme's picture for a standard action.
QIcon MakeToolIcon(const QString& name) {
    const QString theme_name = ThemeNames().value(name);
    const QIcon themed = theme_name.isEmpty() || !QIcon::hasThemeIcon(theme_name)
                             ? QIcon()
                             : QIcon::fromTheme(theme_name);
    QSvgRenderer svg(kIconFolder + name + ".svg");
    if (themed.isNull() && !svg.isValid()) {
        svg.load(kIconFolder + "page.svg"); // an unknown name: a plain page
    }
    return IconOf({16, 24, 32, 48, 64}, [&](int size) {
        if (!themed.isNull()) {
            return themed.pixmap(size);
        }
        return Draw(size, [&svg](QPainter& p) { svg.render(&p, QRectF(0, 0, kGrid, kGrid)); });
    });
}

} // namespace

QIcon ToolIcon(const QString& name) {
    // Each made once, then shared: the page list shows one per page.
    static QHash<QString, QIcon> made;
    auto found = made.find(name);
    if (found == made.end()) {
        found = made.insert(name, MakeToolIcon(name));
    }
    return found.value();
}

QStringList ToolIconNames() {
    QStringList names;
    for (const QString& file : QDir(kIconFolder).entryList({"*.svg"}, QDir::Files, QDir::Name)) {
        const QString name = file.chopped(4);
        if (name != "page") {
            names << name;
        }
    }
    return names;
}
QPixmap ProductPicture(int size) {
    return Draw(size, Product);
}

void PaintProductPicture(QPainter& painter, int size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    Product(painter);
    painter.restore();
}

QIcon ProductIcon() {
    return IconOf({16, 24, 32, 48, 57, 64, 128, 256}, ProductPicture);
}

} // namespace qf
