#include "tools/demo/disegnamenu.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace tiv::demo {

namespace {

constexpr int Lato = 128;

// A big rounded tile of the colour with a lighter band on top, the glyph in its upper part (on a 100 x 100
// grid) and the caption.
QImage tessera(const QColor& colour, const QString& caption, const std::function<void(QPainter&)>& glifo) {
    QImage image(Lato, Lato, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(160), 3));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(3, 3, Lato - 6, Lato - 6), 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(125));
    p.drawRoundedRect(QRectF(8, 8, Lato - 16, 40), 12, 12);

    p.save();
    p.translate(24, 12);
    p.scale(0.8, 0.8);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glifo(p);
    p.restore();

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 94, Lato - 12, 26), Qt::AlignCenter, caption);
    return image;
}

void cassa(QPainter& p) {
    p.drawRoundedRect(QRectF(10, 40, 80, 50), 6, 6);
    p.drawRect(QRectF(25, 15, 50, 25));
    p.drawLine(QPointF(30, 65), QPointF(70, 65));
}

void manutenzione(QPainter& p) {
    p.drawLine(QPointF(20, 85), QPointF(60, 45));
    p.drawEllipse(QPointF(70, 32), 18, 18);
    p.drawLine(QPointF(80, 12), QPointF(66, 30));
}

void conteggi(QPainter& p) {
    p.drawRoundedRect(QRectF(22, 8, 56, 84), 6, 6);
    p.drawRect(QRectF(32, 18, 36, 16));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawPoint(QPointF(36 + c * 14, 50 + r * 14));
}

void uscita(QPainter& p) {
    p.drawRect(QRectF(18, 10, 44, 80));
    p.drawLine(QPointF(50, 50), QPointF(92, 50));
    p.drawLine(QPointF(78, 36), QPointF(92, 50));
    p.drawLine(QPointF(78, 64), QPointF(92, 50));
}

} // namespace

QList<FiguraMenu> figureMenu() {
    return {
        {QStringLiteral("cassa.gif"), tessera(QColor(51, 153, 51), QStringLiteral("Cassa"), cassa)},
        {QStringLiteral("manutenzione.gif"),
         tessera(QColor(204, 102, 0), QStringLiteral("Manutenzione"), manutenzione)},
        {QStringLiteral("conteggi.gif"), tessera(QColor(51, 102, 204), QStringLiteral("Conteggi"), conteggi)},
        {QStringLiteral("uscita.gif"), tessera(QColor(153, 0, 0), QStringLiteral("Uscita"), uscita)},
    };
}

} // namespace tiv::demo
