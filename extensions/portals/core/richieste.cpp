/*
 * Reads the portal's table of reading requests and prepares the machine list those requests are
 * made from. The table is parsed by rewriting its markup step by step into lines of fields
 * separated by semicolons, then turning each line into an answer according to the outcome text it
 * contains. The machine list joins the unblocked registry rows with names from the machine source,
 * and each node text begins with the AAMS code so that it can be taken back out later. Amounts and
 * dates come out in the text form that the save of the readings parses again.
 */
#include "extensions/portals/core/richieste.h"

#include "extensions/portals/core/comune_p.h"

#include "platform/data/recordset.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace tiv::gestori {
namespace {

const QString Testa = QStringLiteral("Esito Aams</TH></TR>");
const QString FineTabella = QStringLiteral("</TBODY></TABLE><BR>");

// A meter field of the portal, in cents, as euros: exact or none.
std::optional<QString> euroDaCentesimi(const QString& campo) {
    // The division is done on the integer units, so no rounding can creep in: a field of 12345
    // stands for 123,45 euros, and an amount that would leave a remainder is refused.
    const std::optional<Money> centesimi = Money::parse(campo);
    if (!centesimi || centesimi->units() % 100 != 0)
        return std::nullopt;
    return Money::fromUnits(centesimi->units() / 100).toText();
}

} // namespace

// Each format must match the whole text, and a date without a time gets midnight. "05/03/2024
// 09:07:30" becomes "5/3/2024 - 9:7": no leading zeros, and the seconds are dropped.
std::optional<QString> dataRisposta(const QString& campo) {
    const QString testo = campo.trimmed();
    QDateTime momento;
    for (const char* formato : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"}) {
        momento = QDateTime::fromString(testo, QString::fromLatin1(formato));
        if (momento.isValid())
            break;
    }
    if (!momento.isValid())
        return std::nullopt;
    const QDate g = momento.date();
    const QTime o = momento.time();
    return QStringLiteral("%1/%2/%3 - %4:%5")
        .arg(g.day())
        .arg(g.month())
        .arg(g.year())
        .arg(o.hour())
        .arg(o.minute());
}

// The fixed widths keep the columns aligned: three parts of 20 and two separators of 3 give 66
// characters.
QString testoNodo(const QString& codiceAams, const QString& codiceInterno, const QString& nomeGioco) {
    QStringList parti;
    for (const QString* p : {&codiceAams, &codiceInterno, &nomeGioco})
        parti << p->leftJustified(20, u' ', true);
    return parti.join(QStringLiteral(" - "));
}

// Undoes the first part of testoNodo, which holds for codes of at most 20 characters without a
// dash of their own.
QString codiceDelNodo(const QString& testo) {
    const qsizetype trattino = testo.indexOf(u'-');
    return (trattino < 0 ? testo : testo.left(trattino)).trimmed();
}

// Each code is put in front of the text so far: A then B gives B, CR LF, A, CR LF.
QString elencoRichieste(const QStringList& codici) {
    QString elenco;
    for (const QString& codice : codici)
        elenco = codice + QStringLiteral("\r\n") + elenco;
    return elenco;
}

// Works in two passes: the machine source is first read into a hash by code, then the registry is
// walked and each row looked up there, which avoids a search of the source per machine.
std::optional<QList<NodoMacchina>> nodiMacchine(app::ApplicazioneInterface& app, bool sala) {
    const app::RecordsetPtr sorgente = app.OpenRecordSet(sala ? QStringLiteral("Select * from apparecchi")
                                                              : QStringLiteral("Select * from magschede"));
    if (!interno::aperto(sorgente))
        return std::nullopt;
    const auto testo = [&](const char* colonna) {
        const QVariant v = sorgente->value(QString::fromLatin1(colonna));
        return sys::isNull(v) ? QString() : v.toString();
    };
    // The first row of each code, as a filter on the code would find it (letter case ignored).
    QHash<QString, std::pair<QString, QString>> prime;
    for (; !sorgente->isEOF(); sorgente->MoveNext()) {
        // Lowercase keys here and in the lookup below make the match ignore letter case. Later
        // rows of a code already held are ignored.
        const QString codice = testo("CodiceAAMS").toLower();
        if (!prime.contains(codice))
            prime.insert(codice, {testo("codiceinterno"), testo(sala ? "nomescheda" : "nomegioco")});
    }
    sorgente->Close();
    const app::RecordsetPtr registro =
        app.OpenRecordSet(QStringLiteral("SELECT * From AnagraficaAAMS  ") +
                          QStringLiteral(" where Bloccato = 'N'") + QStringLiteral(" Order By CodiceAAMS "));
    if (!interno::aperto(registro))
        return std::nullopt;
    QList<NodoMacchina> nodi;
    for (; !registro->isEOF(); registro->MoveNext()) {
        const QString codice = registro->value(QStringLiteral("CodiceAAMS")).toString();
        // A code absent from the source yields a pair of empty texts, which testoNodo pads to
        // blanks, so the machine is still listed.
        const auto riga = prime.value(codice.toLower());
        nodi << NodoMacchina{registro->value(QStringLiteral("id")).toLongLong(),
                             testoNodo(codice, riga.first, riga.second)};
    }
    registro->Close();
    return nodi;
}

std::optional<QList<RispostaRichiesta>> risposteRichieste(const QString& pagina, bool inCorso) {
    // The head is matched in its exact case, while the end marker and the tags below are matched
    // in either case.
    const qsizetype testa = pagina.indexOf(Testa);
    if (testa < 0)
        return std::nullopt;
    QString tabella = pagina.mid(testa + Testa.size());
    const qsizetype fine = tabella.indexOf(FineTabella, 0, Qt::CaseInsensitive);
    if (fine < 0)
        return std::nullopt;
    tabella.truncate(fine);
    tabella.remove(QStringLiteral("<TR>"), Qt::CaseInsensitive);
    // The closing "</TR>" of the last row; a table without rows has nothing to read.
    if (tabella.size() < 5)
        return QList<RispostaRichiesta>{};
    tabella.chop(5);
    // PulisciTesto has already deleted the page's own CR LF pairs, so this one can mark the end of
    // a row. A row "<TR><TD>A</TD><TD>B</TD></TR>" ends up as "A;B;".
    tabella.replace(QStringLiteral("</TR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    tabella.remove(QStringLiteral("<TD>"), Qt::CaseInsensitive);
    tabella.replace(QStringLiteral("</TD>"), QStringLiteral(";"), Qt::CaseInsensitive);
    // Only the markup around an icon's title goes, so the title stays as the text of its field.
    // The patterns use apostrophes because the cleaning turned the double quotes into them.
    for (const char* figura : {"<IMG title='", "' src='img/normok.png'>", "' src='img/normko.png'>"})
        tabella.remove(QString::fromLatin1(figura), Qt::CaseInsensitive);

    QList<RispostaRichiesta> risposte;
    // Taken by value, because the branch for refused requests edits the line.
    for (QString riga : tabella.split(QStringLiteral("\r\n"))) {
        RispostaRichiesta r;
        if (riga.contains(QLatin1String("Risposta OK"))) {
            const QStringList campi = riga.split(u';');
            // Field 6 is the highest index read below, so seven fields are needed.
            if (campi.size() < 7)
                continue;
            const std::optional<QString> in = euroDaCentesimi(campi[5]);
            const std::optional<QString> out = euroDaCentesimi(campi[6]);
            const std::optional<QString> data = dataRisposta(campi[3]);
            if (!in || !out || !data)
                continue;
            r = {campi[0], QString::fromLatin1(StatoLetto), *in, *out, *data};
        } else if (riga.contains(QLatin1String("Risposta KO"))) {
            // This tag carries an attribute, so the removal of plain "<TD>" left it in the line.
            riga.remove(QStringLiteral("<TD colSpan=7>"), Qt::CaseInsensitive);
            const QStringList campi = riga.split(u';');
            if (campi.size() < 4)
                continue;
            const std::optional<QString> data = dataRisposta(campi[3]);
            if (!data)
                continue;
            r = {campi[0], QString::fromLatin1(StatoNonLetto), QStringLiteral("0"), QStringLiteral("0"),
                 *data};
        } else {
            // A line with neither outcome is a request still open; once the wait is over it must
            // not reset its machine to waiting.
            if (!inCorso)
                continue;
            const QStringList campi = riga.split(u';');
            r = {campi[0], QString::fromLatin1(StatoInAttesa), QStringLiteral("0"), QStringLiteral("0"), {}};
        }
        // An empty line names no machine.
        if (r.codice.isEmpty())
            continue;
        risposte << r;
    }
    return risposte;
}

} // namespace tiv::gestori
