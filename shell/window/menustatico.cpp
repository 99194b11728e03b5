/*
 * Reads the entries of the picture menu from a file and works out where each icon goes in the
 * window. The text is searched for fixed markers, not parsed as XML, so the entries come in file
 * order and the spacing inside a marker matters. The grid has at most three rows; its cells are
 * computed in twips and returned in pixels. Nothing is remembered between calls, so the layout can
 * be computed again at every resize.
 */
#include "shell/window/menustatico.h"

#include "platform/sys/paths.h"
#include "platform/ui/twips.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>

namespace tiv::shell {

namespace {

// Code points of 0x80 to 0x9F in code page 1252; the five it leaves undefined stay as they are.
using ui::TwipsPerPixel;
constexpr double MargineGriglia = 500; // twips above and below the grid

// The text after the first `marker` from `from` on, up to the next double quote; empty when the marker
// is missing. `inizio` receives where the value begins (or -1).
QString valoreAttributo(const QString& pezzo, const QString& marker, qsizetype from, qsizetype* inizio) {
    const qsizetype at = pezzo.indexOf(marker, from, Qt::CaseInsensitive);
    if (inizio)
        *inizio = at < 0 ? -1 : at + marker.size();
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    qsizetype end = pezzo.indexOf(QLatin1Char('"'), start);
    // A value whose closing quote is missing runs to the end of the piece.
    if (end < 0)
        end = pezzo.size();
    return pezzo.mid(start, end - start);
}

} // namespace

QString testoAnsi(const QByteArray& bytes) {
    QStringDecoder windows1252("windows-1252");
    // Without a decoder for this code page, Latin-1 stands in. The two differ in bytes 0x80 to
    // 0x9F: 0x80 is the euro sign in the first and a control character in the second.
    if (!windows1252.isValid())
        return QString::fromLatin1(bytes);
    return windows1252(bytes);
}

QList<VoceMenu> leggiMenu(const QString& testo) {
    static const QString Marker = QStringLiteral("<icon image=\"");
    QString t = testo;
    // This changes slashes in the whole text, so commands and tooltips get backslashes too.
    t.replace(QLatin1Char('/'), QLatin1Char('\\'));

    QList<qsizetype> inizi;
    for (qsizetype at = t.indexOf(Marker, 0, Qt::CaseInsensitive); at >= 0;
         at = t.indexOf(Marker, at + Marker.size(), Qt::CaseInsensitive))
        inizi << at + Marker.size();

    QList<VoceMenu> voci;
    for (qsizetype i = 0; i < inizi.size(); ++i) {
        // A piece ends where the next marker starts, so an attribute missing from one icon is not
        // taken from the following one.
        const qsizetype fine = i + 1 < inizi.size() ? inizi[i + 1] - Marker.size() : t.size();
        const QString pezzo = t.mid(inizi[i], fine - inizi[i]);

        VoceMenu voce;
        qsizetype virgolette = pezzo.indexOf(QLatin1Char('"'));
        if (virgolette < 0)
            virgolette = pezzo.size();
        const qsizetype punto = pezzo.indexOf(QLatin1Char('.'));
        // The extension becomes gif, cut at the first dot inside the quotes: "img\sala.swf" gives
        // "img\sala.gif" and "sala" gives "sala.gif". A dot after the closing quote belongs to
        // another attribute and is ignored.
        voce.immagine = punto >= 0 && punto < virgolette ? pezzo.left(punto + 1) + QStringLiteral("gif")
                                                         : pezzo.left(virgolette) + QStringLiteral(".gif");
        qsizetype inizioComando = -1;
        voce.comando = valoreAttributo(pezzo, QStringLiteral("Comando=\""), 0, &inizioComando);
        // The tooltip follows the command; an element that writes it first still gets it.
        qsizetype inizioTooltip = -1;
        if (inizioComando >= 0)
            voce.tooltip =
                valoreAttributo(pezzo, QStringLiteral("tooltip=\""), inizioComando, &inizioTooltip);
        if (inizioTooltip < 0)
            voce.tooltip = valoreAttributo(pezzo, QStringLiteral("tooltip=\""), 0, nullptr);
        voci << voce;
    }
    return voci;
}

QList<VoceMenu> caricaFileMenu(const QString& percorsoInstallazione) {
    QFile file(sys::resolvePath(percorsoInstallazione, QStringLiteral("xml\\menu.xml")));
    // A file that cannot be opened gives an empty list, just like one without icons.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return leggiMenu(testoAnsi(file.readAll()));
}

int colonneMenu(int icone) {
    // A third of the icons, rounded up: 6 give 2 columns and 7 give 3.
    return icone / 3 + (icone % 3 != 0 ? 1 : 0);
}

QRect cellaMenu(int n, int k, QSize interno, int larghezzaOrologio, int altezzaRibbon) {
    const int colonne = colonneMenu(n);
    // An empty rectangle means no cell: no icons, an index out of range or, below, no room left.
    if (colonne <= 0 || k < 0 || k >= n)
        return {};
    const double orologio = larghezzaOrologio * TwipsPerPixel;
    const double ribbon = altezzaRibbon * TwipsPerPixel;
    const double larghezza = (interno.width() * TwipsPerPixel - 2 * orologio) / colonne;
    const double altezza = (interno.height() * TwipsPerPixel - 2 * MargineGriglia - ribbon) / 3;
    if (larghezza <= 0 || altezza <= 0)
        return {};
    // Cells fill row by row: with 7 icons in 3 columns, icon 4 is in row 1, column 1, both counted
    // from 0.
    const int riga = k / colonne;
    const int colonna = k % colonne;
    const double left = colonna * larghezza + orologio;
    const double top = riga * altezza + ribbon + MargineGriglia;
    const auto px = [](double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); };
    // QRect includes its second corner, hence the - 1. Edges are rounded, not widths, so rounding
    // errors do not add up across the grid.
    return QRect(QPoint(px(left), px(top)), QPoint(px(left + larghezza) - 1, px(top + altezza) - 1));
}

} // namespace tiv::shell
