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

// A meter's dial with its needle.
void contatori(QPainter& p) {
    p.drawEllipse(QPointF(50, 55), 36, 36);
    p.drawLine(QPointF(50, 55), QPointF(72, 33));
    p.drawLine(QPointF(22, 55), QPointF(30, 55));
    p.drawLine(QPointF(70, 55), QPointF(78, 55));
    p.drawLine(QPointF(50, 27), QPointF(50, 35));
}

// A cup on its saucer.
void bar(QPainter& p) {
    p.drawRoundedRect(QRectF(20, 30, 50, 45), 8, 8);
    p.drawArc(QRectF(62, 38, 24, 24), -90 * 16, 180 * 16);
    p.drawLine(QPointF(10, 88), QPointF(80, 88));
}

// The tobacconist's "T" sign.
void tabacchi(QPainter& p) {
    p.drawRect(QRectF(15, 10, 70, 80));
    p.drawLine(QPointF(30, 30), QPointF(70, 30));
    p.drawLine(QPointF(50, 30), QPointF(50, 75));
}

// A change machine: its body, the coin slot and two coins in the tray.
void cambiamonete(QPainter& p) {
    p.drawRoundedRect(QRectF(22, 8, 56, 82), 6, 6);
    p.drawLine(QPointF(42, 26), QPointF(58, 26));
    p.drawEllipse(QPointF(40, 72), 8, 8);
    p.drawEllipse(QPointF(60, 72), 8, 8);
}

// An advance: a coin leaving a machine, the arrow pointing down to the tray.
void acconti(QPainter& p) {
    p.drawRoundedRect(QRectF(20, 8, 44, 60), 6, 6);
    p.drawLine(QPointF(74, 20), QPointF(74, 70));
    p.drawLine(QPointF(64, 58), QPointF(74, 70));
    p.drawLine(QPointF(84, 58), QPointF(74, 70));
    p.drawEllipse(QPointF(74, 84), 9, 9);
}

// A coin count: a pile of coins beside a note.
void conteggio(QPainter& p) {
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QRectF(14, 70 - i * 12, 34, 14));
    p.drawRect(QRectF(54, 30, 34, 56));
}

// A card payment: a card with its stripe going into a terminal.
void pos(QPainter& p) {
    p.drawRoundedRect(QRectF(24, 40, 52, 52), 6, 6);
    p.drawRect(QRectF(34, 50, 32, 14));
    p.drawRoundedRect(QRectF(14, 12, 60, 36), 4, 4);
    p.drawLine(QPointF(14, 22), QPointF(74, 22));
}

// A refill: coins going up from the cash into a machine's hopper.
void refill(QPainter& p) {
    p.drawRoundedRect(QRectF(20, 8, 44, 60), 6, 6);
    p.drawLine(QPointF(74, 84), QPointF(74, 34));
    p.drawLine(QPointF(64, 46), QPointF(74, 34));
    p.drawLine(QPointF(84, 46), QPointF(74, 34));
    p.drawEllipse(QPointF(42, 84), 9, 9);
}

// A hopper level: the hopper's bowl with the level of its coins.
void hopper(QPainter& p) {
    p.drawLine(QPointF(18, 20), QPointF(36, 80));
    p.drawLine(QPointF(82, 20), QPointF(64, 80));
    p.drawLine(QPointF(36, 80), QPointF(64, 80));
    p.drawLine(QPointF(26, 48), QPointF(74, 48));
}

// A print: a sheet with lines of figures.
void stampe(QPainter& p) {
    p.drawRect(QRectF(22, 8, 56, 80));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(32, 24 + i * 13), QPointF(68, 24 + i * 13));
}

// A bank deposit: a note going up into the bank's front.
void versamenti(QPainter& p) {
    p.drawLine(QPointF(15, 40), QPointF(50, 15));
    p.drawLine(QPointF(50, 15), QPointF(85, 40));
    p.drawLine(QPointF(15, 40), QPointF(85, 40));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(28 + i * 22, 46), QPointF(28 + i * 22, 70));
    p.drawRect(QRectF(30, 78, 40, 14));
}

// A deposit from the vault: the vault's door with its wheel and a note going up out of it.
void versamentiCaveau(QPainter& p) {
    p.drawRoundedRect(QRectF(14, 36, 72, 56), 6, 6);
    p.drawEllipse(QPointF(50, 64), 14, 14);
    p.drawLine(QPointF(50, 50), QPointF(50, 78));
    p.drawLine(QPointF(36, 64), QPointF(64, 64));
    p.drawLine(QPointF(50, 28), QPointF(50, 4));
    p.drawLine(QPointF(38, 16), QPointF(50, 4));
    p.drawLine(QPointF(62, 16), QPointF(50, 4));
}

void archivi(QPainter& p) {
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(15, 12 + i * 27, 70, 22));
}

void conteggi(QPainter& p) {
    p.drawRoundedRect(QRectF(22, 8, 56, 84), 6, 6);
    p.drawRect(QRectF(32, 18, 36, 16));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawPoint(QPointF(36 + c * 14, 50 + r * 14));
}

// A database drum with a turning arrow beside it.
void aggiornamento(QPainter& p) {
    p.drawEllipse(QRectF(14, 10, 46, 16));
    p.drawLine(QPointF(14, 18), QPointF(14, 78));
    p.drawLine(QPointF(60, 18), QPointF(60, 78));
    p.drawArc(QRectF(14, 70, 46, 16), 180 * 16, 180 * 16);
    p.drawArc(QRectF(58, 30, 34, 34), 90 * 16, 270 * 16);
    p.drawLine(QPointF(75, 30), QPointF(86, 22));
    p.drawLine(QPointF(75, 30), QPointF(86, 38));
}

// The head office's settings: the hall and the head office, two buildings joined by their link.
void parametriSede(QPainter& p) {
    p.drawRect(QRectF(8, 46, 30, 40));
    p.drawLine(QPointF(8, 46), QPointF(23, 32));
    p.drawLine(QPointF(23, 32), QPointF(38, 46));
    p.drawRect(QRectF(62, 14, 30, 72));
    p.drawLine(QPointF(70, 30), QPointF(84, 30));
    p.drawLine(QPointF(70, 48), QPointF(84, 48));
    p.drawLine(QPointF(38, 66), QPointF(62, 50));
}

// A box with an arrow coming down into it.
void aggiornaProgramma(QPainter& p) {
    p.drawRect(QRectF(14, 56, 72, 32));
    p.drawLine(QPointF(50, 8), QPointF(50, 70));
    p.drawLine(QPointF(34, 54), QPointF(50, 70));
    p.drawLine(QPointF(66, 54), QPointF(50, 70));
}

// The synchronisation: two arrows turning between the hall and the head office.
void sincronizzazione(QPainter& p) {
    p.drawArc(QRectF(14, 14, 72, 72), 30 * 16, 150 * 16);
    p.drawLine(QPointF(81, 32), QPointF(82, 16));
    p.drawLine(QPointF(81, 32), QPointF(66, 28));
    p.drawArc(QRectF(14, 14, 72, 72), 210 * 16, 150 * 16);
    p.drawLine(QPointF(19, 68), QPointF(18, 84));
    p.drawLine(QPointF(19, 68), QPointF(34, 72));
}

void uscita(QPainter& p) {
    p.drawRect(QRectF(18, 10, 44, 80));
    p.drawLine(QPointF(50, 50), QPointF(92, 50));
    p.drawLine(QPointF(78, 36), QPointF(92, 50));
    p.drawLine(QPointF(78, 64), QPointF(92, 50));
}

// An opaque picture of that size shaded from top to bottom, the shading starting at `da`.
QImage sfumata(QSize size, int da, const QColor& alto, const QColor& basso) {
    QImage image(size, QImage::Format_RGB32);
    QLinearGradient sfumatura(0, da, 0, size.height());
    sfumatura.setColorAt(0, alto);
    sfumatura.setColorAt(1, basso);
    QPainter(&image).fillRect(image.rect(), sfumatura);
    return image;
}

// The splash: a night-blue hall with the program's name in gold over three reels, leaving a dark band at
// the top for the workstation line; the form's own grey shows below it, behind the version line.
QImage splash() {
    QImage image = sfumata(QSize(480, 240), 0, QColor(8, 16, 40), QColor(58, 20, 88));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Lights of the hall.
    const QColor luci[] = {QColor(255, 80, 80), QColor(255, 200, 40), QColor(80, 200, 255),
                           QColor(140, 255, 120)};
    for (int i = 0; i < 24; ++i) {
        QColor c = luci[i % 4];
        c.setAlpha(90);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(20 + i * 19.5, 34 + (i % 3) * 6), 4, 4);
    }
    // Three reels.
    for (int i = 0; i < 3; ++i) {
        const QRectF rullo(150 + i * 62, 150, 54, 62);
        p.setPen(QPen(QColor(200, 160, 40), 3));
        p.setBrush(QColor(250, 246, 232));
        p.drawRoundedRect(rullo, 8, 8);
        QFont sette(QStringLiteral("DejaVu Sans"));
        sette.setPixelSize(40);
        sette.setBold(true);
        p.setFont(sette);
        p.setPen(QColor(200, 20, 30));
        p.drawText(rullo, Qt::AlignCenter, QStringLiteral("7"));
    }
    // The name, solid gold at the named title point.
    QFont nome(QStringLiteral("DejaVu Serif"));
    nome.setPixelSize(64);
    nome.setBold(true);
    p.setFont(nome);
    p.setPen(QColor(120, 80, 10));
    p.drawText(QRectF(3, 63, 480, 80), Qt::AlignCenter, QStringLiteral("Ludora"));
    p.setPen(QColor(240, 190, 40));
    p.drawText(QRectF(0, 60, 480, 80), Qt::AlignCenter, QStringLiteral("Ludora"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 190, 40));
    p.drawRect(QRectF(PuntoTitoloSplash[0] - 150, PuntoTitoloSplash[1] - 2, 300, 4));
    return image;
}

// The login: a light field with a dark-blue title band and, on the left, a padlock beside the fields.
QImage login() {
    QImage image = sfumata(QSize(460, 320), 56, QColor(250, 252, 255), QColor(214, 226, 242));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 460, 56), QColor(31, 58, 104));
    p.fillRect(QRect(0, 56, 460, 3), QColor(240, 190, 40));
    // The padlock.
    p.setPen(QPen(QColor(120, 130, 150), 10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(36, 96, 60, 70), 0, 180 * 16);
    p.drawLine(QPointF(36, 131), QPointF(36, 140));
    p.drawLine(QPointF(96, 131), QPointF(96, 140));
    p.setPen(QPen(QColor(150, 110, 20), 2));
    p.setBrush(QColor(240, 190, 40));
    p.drawRoundedRect(QRectF(24, 138, 84, 70), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 30));
    p.drawEllipse(QPointF(66, 164), 8, 8);
    p.drawRect(QRectF(63, 166, 6, 22));
    return image;
}

} // namespace

QList<FiguraMenu> figureMenu() {
    return {
        {QStringLiteral("xml/img/cassa.gif"), tessera(QColor(51, 153, 51), QStringLiteral("Cassa"), cassa)},
        {QStringLiteral("xml/img/manutenzione.gif"),
         tessera(QColor(204, 102, 0), QStringLiteral("Manutenzione"), manutenzione)},
        {QStringLiteral("xml/img/archivi.gif"),
         tessera(QColor(0, 128, 128), QStringLiteral("Archivi"), archivi)},
        {QStringLiteral("xml/img/cambiamonete.gif"),
         tessera(QColor(160, 120, 20), QStringLiteral("Cambiamonete"), cambiamonete)},
        {QStringLiteral("xml/img/contatori.gif"),
         tessera(QColor(110, 60, 160), QStringLiteral("Contatori"), contatori)},
        {QStringLiteral("xml/img/bar.gif"), tessera(QColor(150, 90, 40), QStringLiteral("Bar"), bar)},
        {QStringLiteral("xml/img/tabacchi.gif"),
         tessera(QColor(40, 60, 120), QStringLiteral("Tabacchi"), tabacchi)},
        {QStringLiteral("xml/img/conteggi.gif"),
         tessera(QColor(51, 102, 204), QStringLiteral("Conteggi"), conteggi)},
        {QStringLiteral("xml/img/acconti.gif"),
         tessera(QColor(200, 100, 30), QStringLiteral("Acconti"), acconti)},
        {QStringLiteral("xml/img/conteggio.gif"),
         tessera(QColor(160, 120, 40), QStringLiteral("Conteggio Moneta"), conteggio)},
        {QStringLiteral("xml/img/pos.gif"), tessera(QColor(40, 110, 150), QStringLiteral("POS"), pos)},
        {QStringLiteral("xml/img/refill.gif"),
         tessera(QColor(30, 140, 60), QStringLiteral("Refill"), refill)},
        {QStringLiteral("xml/img/hopper.gif"),
         tessera(QColor(20, 130, 150), QStringLiteral("Hopper"), hopper)},
        {QStringLiteral("xml/img/stampe.gif"),
         tessera(QColor(40, 110, 110), QStringLiteral("Stampe Cassa"), stampe)},
        {QStringLiteral("xml/img/versamenti.gif"),
         tessera(QColor(160, 40, 140), QStringLiteral("Versamenti"), versamenti)},
        {QStringLiteral("xml/img/versamenticaveau.gif"),
         tessera(QColor(80, 60, 170), QStringLiteral("Caveau"), versamentiCaveau)},
        {QStringLiteral("xml/img/aggiornamento.gif"),
         tessera(QColor(70, 90, 110), QStringLiteral("Database"), aggiornamento)},
        {QStringLiteral("xml/img/parametri.gif"),
         tessera(QColor(90, 100, 40), QStringLiteral("Sede"), parametriSede)},
        {QStringLiteral("xml/img/aggiornaprogramma.gif"),
         tessera(QColor(30, 100, 160), QStringLiteral("Programma"), aggiornaProgramma)},
        {QStringLiteral("xml/img/sincronizzazione.gif"),
         tessera(QColor(30, 100, 90), QStringLiteral("Sincro"), sincronizzazione)},
        {QStringLiteral("xml/img/uscita.gif"), tessera(QColor(153, 0, 0), QStringLiteral("Uscita"), uscita)},
    };
}

QList<FiguraMenu> figureAvvio() {
    return {{QStringLiteral("immagini/splash.png"), splash()},
            {QStringLiteral("immagini/login.png"), login()}};
}

} // namespace tiv::demo
