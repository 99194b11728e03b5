/*
 * Draws the shell's icons with QPainter instead of loading picture files. Each picture is a
 * rounded tile with a shaded fill, over which a glyph function draws in white on a 32 x 32 grid;
 * the painter's scale turns that grid into tiles of 32, 48 or 64 pixels, so a glyph never deals
 * with the real size. The tile code sets the pen and brush before calling the glyph, which may
 * change them freely because the painter serves one picture only. The ribbon list is filled in
 * number order, and that order ties an icon to its button.
 */
#include "shell/window/disegni.h"

#include "shell/ribbon/ribbonimagelist.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace tiv::shell {

namespace {

constexpr int Lato = 32;

using Glifo = std::function<void(QPainter&)>;

// A rounded tile of the colour with a white glyph drawn on a 32 x 32 grid.
QImage piastrella(const QColor& colour, const Glifo& glifo, int lato = Lato) {
    QImage image(lato, lato, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it keeps the area outside the rounded corners
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by a double keeps the fraction: 48 gives 1.5, where whole numbers would give 1.
    // From here on all coordinates, the gradient's too, are grid units.
    p.scale(lato / double(Lato), lato / double(Lato));
    QLinearGradient fill(0, 0, 0, Lato);
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(fill);
    // The rectangle runs from 1.5 to 30.5, so its outline, 1 wide, covers 1 to 31 and stays inside
    // the image.
    p.drawRoundedRect(QRectF(1.5, 1.5, Lato - 3, Lato - 3), 6, 6);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glifo(p);
    return image;
}

// The shaft is reversed to start at the tip, then two strokes 6 long are turned 35 degrees to
// either side of it. For an arrow from (16, 6) to (16, 20) the reversed angle is 90, the strokes
// lie at 125 and 55 degrees, and they end near (12.6, 15.1) and (19.4, 15.1).
void freccia(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(6);
    a.setAngle(line.angle() + 35);
    QLineF b = line;
    b.setLength(6);
    b.setAngle(line.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

void tavolozza(QPainter& p) {
    p.drawEllipse(QRectF(7, 8, 18, 16));
    // Set after the outline is drawn; a white brush before it would fill the palette and hide the
    // dots.
    p.setBrush(Qt::white);
    for (const QPointF c : {QPointF(12, 13), QPointF(17, 11.5), QPointF(21, 15)})
        p.drawEllipse(c, 1.5, 1.5);
}

void spina(QPainter& p) {
    p.drawRoundedRect(QRectF(10, 12, 12, 9), 2, 2);
    p.drawLine(QPointF(13, 12), QPointF(13, 7));
    p.drawLine(QPointF(19, 12), QPointF(19, 7));
    p.drawLine(QPointF(16, 21), QPointF(16, 26));
}

void calcolatrice(QPainter& p) {
    p.drawRoundedRect(QRectF(9, 6, 14, 20), 2, 2);
    p.drawLine(QPointF(12, 11), QPointF(20, 11));
    p.setBrush(Qt::white);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawEllipse(QPointF(12.5 + c * 3.5, 15.5 + r * 3.5), 0.8, 0.8);
}

void libro(QPainter& p) {
    p.drawRect(QRectF(8, 7, 16, 19));
    p.drawLine(QPointF(12, 7), QPointF(12, 26));
    p.drawLine(QPointF(15, 12), QPointF(21, 12));
    p.drawLine(QPointF(15, 16), QPointF(21, 16));
}

// The squares span 8 to 15 and 17 to 24 in both directions, which centres the group on 16.
void griglia(QPainter& p) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            p.drawRect(QRectF(8 + c * 9, 8 + r * 9, 7, 7));
}

void scarica(QPainter& p) {
    freccia(p, QPointF(16, 6), QPointF(16, 20));
    p.drawLine(QPointF(8, 25), QPointF(24, 25));
}

void aggiorna(QPainter& p) {
    // QPainter counts arcs in sixteenths of a degree, anticlockwise from the right: this one goes
    // from 30 to 310 degrees and leaves a gap, with the arrow head near its start.
    p.drawArc(QRectF(8, 8, 16, 16), 30 * 16, 280 * 16);
    freccia(p, QPointF(21, 8), QPointF(23.5, 12.5));
}

void assistenza(QPainter& p) {
    p.drawArc(QRectF(8, 8, 16, 14), 0, 180 * 16);
    p.drawRoundedRect(QRectF(6, 15, 4, 7), 1, 1);
    p.drawRoundedRect(QRectF(22, 15, 4, 7), 1, 1);
    p.drawLine(QPointF(24, 22), QPointF(18, 26));
}

void disco(QPainter& p) {
    p.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
    p.drawRect(QRectF(11, 7, 10, 6));
    p.drawRect(QRectF(10, 17, 12, 8));
}

void croce(QPainter& p) {
    // Replaces the tile's 2.5 pen with a heavier one.
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(10, 22));
}

// A plain dot for the positions no button uses.
void punto(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 4, 4);
}

QImage pulsanteGrande(const QColor& colour, const Glifo& glifo) {
    return piastrella(colour, glifo, 48);
}

} // namespace

void riempiImmaginiRibbon(RibbonImageList& list) {
    for (int i = 1; i <= 26; ++i) {
        // Steps of 47 degrees round the colour wheel give the 26 positions different hues: 47 for
        // the first, 376 - 360 = 16 for the eighth.
        const QColor generic = QColor::fromHsv((i * 47) % 360, 150, 190);
        switch (i) {
        case 6:
            list.Add(piastrella(QColor(214, 120, 40), tavolozza));
            break;
        case 10:
            list.Add(piastrella(QColor(60, 120, 200), griglia));
            break;
        case 11:
            list.Add(piastrella(QColor(120, 90, 60), libro));
            break;
        case 15:
            list.Add(piastrella(QColor(190, 40, 40), croce));
            break;
        case 16:
            list.Add(piastrella(QColor(40, 140, 70), disco));
            break;
        case 17:
            list.Add(piastrella(QColor(110, 70, 170), assistenza));
            break;
        case 22:
            list.Add(piastrella(QColor(80, 80, 90), spina));
            break;
        case 23:
            list.Add(piastrella(QColor(30, 150, 160), aggiorna));
            break;
        case 24:
            list.Add(piastrella(QColor(40, 100, 180), scarica));
            break;
        case 26:
            list.Add(piastrella(QColor(200, 160, 30), calcolatrice));
            break;
        // Unused positions need a picture as well: skipping one would move every later icon down a
        // number.
        default:
            list.Add(piastrella(generic, punto));
            break;
        }
    }
}

QIcon iconaMenuPrincipale() {
    // QPixmap needs the GUI application object to exist already.
    return QIcon(QPixmap::fromImage(piastrella(QColor(180, 30, 60), griglia, 64)));
}

QIcon iconaTipoMenu() {
    return QIcon(QPixmap::fromImage(piastrella(QColor(60, 120, 200), griglia, 64)));
}

QImage disegnoMenuDinamico() {
    return pulsanteGrande(QColor(200, 90, 30), [](QPainter& p) {
        QPainterPath play;
        play.moveTo(12, 9);
        play.lineTo(24, 16);
        play.lineTo(12, 23);
        // Adds the left edge, so that the outline goes round the whole triangle.
        play.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(play);
    });
}

QImage disegnoMenuStatico() {
    return pulsanteGrande(QColor(60, 120, 200), griglia);
}

QImage disegnoSalva() {
    return pulsanteGrande(QColor(0, 150, 0), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(9, 17), QPointF(14, 22), QPointF(23, 10)}));
    });
}

QImage disegnoAnnulla() {
    return pulsanteGrande(QColor(160, 0, 0), croce);
}

QFont fontSansSerif(double points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    // Guides the choice of a substitute where the named family is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace tiv::shell
