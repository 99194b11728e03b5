/*
 * Paints the button pictures in code on a transparent square pixmap. figuraTaglio chooses by index
 * and hands its painter to moneta for coins or banconota for notes; other indexes get the heap.
 * The helpers leave pen, brush and font changed, so each drawing step sets what it needs.
 */
#include "extensions/cashdesk/count/figure.h"

#include <QPainter>
#include <QPixmap>

namespace tiv::dettaglio {

namespace {

// Several rectangles below use fixed coordinates that fit a side of 128, so changing this alone
// would misplace them.
constexpr int Lato = 128;

void moneta(QPainter& p, const QRectF& r, const QColor& esterno, const QColor& interno,
            const QString& testo) {
    p.setPen(QPen(esterno.darker(160), 3));
    p.setBrush(esterno);
    p.drawEllipse(r);
    p.setBrush(interno);
    // An inset of 18% on each side leaves 64%: a coin 100 wide gets a core 64 wide, with digits 28
    // pixels high.
    p.drawEllipse(r.adjusted(r.width() * 0.18, r.height() * 0.18, -r.width() * 0.18, -r.height() * 0.18));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(int(r.height() * 0.28));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, testo);
}

void banconota(QPainter& p, const QColor& colore, const QString& testo) {
    const QRectF r(6, 30, Lato - 12, 68);
    p.setPen(QPen(colore.darker(170), 3));
    p.setBrush(colore);
    p.drawRoundedRect(r, 6, 6);
    p.setBrush(colore.lighter(140));
    p.drawEllipse(QRectF(r.right() - 44, r.top() + 12, 34, 44));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(30);
    p.setFont(f);
    p.setPen(Qt::black);
    // The text area ends 46 pixels before the right edge, just clear of the oval, which starts 44
    // before it.
    p.drawText(r.adjusted(8, 0, -46, 0), Qt::AlignVCenter | Qt::AlignLeft, testo);
}

} // namespace

QIcon figuraTaglio(int indice) {
    QPixmap pixmap(Lato, Lato);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor rame(184, 115, 51), oro(212, 175, 55), argento(200, 200, 205);
    static const char* const monete[] = {"1", "2", "5", "10", "20", "50", "1 €", "2 €"};
    static const char* const banconote[] = {"5", "10", "20", "50", "100", "200", "500"};
    static const QColor colori[] = {QColor(170, 170, 170), QColor(220, 110, 110), QColor(110, 150, 220),
                                    QColor(240, 160, 80),  QColor(110, 190, 110), QColor(230, 210, 90),
                                    QColor(180, 120, 200)};
    if (indice >= 0 && indice <= 2) {
        // Diameters are 70, 80 and 90 for indexes 0 to 2, centred in the square.
        const qreal d = 70 + indice * 10;
        moneta(p, QRectF((Lato - d) / 2, (Lato - d) / 2, d, d), rame, rame.lighter(115),
               QString::fromLatin1(monete[indice]));
    } else if (indice >= 3 && indice <= 5) {
        // Diameters are 84, 94 and 104 for indexes 3 to 5.
        const qreal d = 84 + (indice - 3) * 10;
        moneta(p, QRectF((Lato - d) / 2, (Lato - d) / 2, d, d), oro, oro.lighter(115),
               QString::fromLatin1(monete[indice]));
    } else if (indice == 6) {
        // The euro sign is not in Latin-1, so these two labels are read as UTF-8.
        moneta(p, QRectF(14, 14, 100, 100), oro, argento, QString::fromUtf8(monete[indice]));
    } else if (indice == 7) {
        moneta(p, QRectF(8, 8, 112, 112), argento, oro, QString::fromUtf8(monete[indice]));
    } else if (indice >= 8 && indice <= 14) {
        // Notes start at index 8, so index 10 takes the third colour and the label "20".
        banconota(p, colori[indice - 8], QString::fromLatin1(banconote[indice - 8]));
    } else {
        // Each flattened disc lies 8 pixels right of and 14 above the one before, partly covering
        // it.
        for (int i = 0; i < 4; ++i)
            moneta(p, QRectF(20 + i * 8, 60 - i * 14, 70, 40), oro, oro.lighter(120), QString());
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(40);
        p.setFont(f);
        p.setPen(QColor(0, 100, 0));
        p.drawText(QRectF(70, 60, 56, 60), Qt::AlignCenter, QStringLiteral("?"));
    }
    // Painting ends before the icon takes the pixmap, so it is no longer an active paint target.
    p.end();
    return QIcon(pixmap);
}

} // namespace tiv::dettaglio
