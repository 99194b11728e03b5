#include "toolkit/librocassa/esporta.h"

#include "platform/excel/workbook.h"
#include "platform/sys/dates.h"
#include "platform/sys/process.h"

#include <algorithm>
#include <cmath>

namespace tiv::librocassa {

namespace {

// The heading row's light fill and the red of a negative difference.
constexpr quint32 FondoIntestazione = 0xDDEBF7;
constexpr quint32 Rosso = 0xFF0000;

// The sheet's places (0-based): the title in D1, the headings in row 3, the items from row 4.
constexpr int RigaTitolo = 0;
constexpr int ColonnaTitolo = 3;
constexpr int RigaIntestazioni = 2;
constexpr int PrimaRiga = 3;

// The length of a number as the amount format shows it: whole units with thousands separators, a blank
// after.
qsizetype lunghezzaImporto(double v) {
    const double intero = std::abs(std::round(v));
    qsizetype cifre = 1;
    for (double d = intero; d >= 10; d /= 10)
        ++cifre;
    return cifre + (cifre - 1) / 3 + (std::round(v) < 0 ? 1 : 0) + 1;
}

// The date of a list item: its text "dd/MM/yyyy", with or without a time, read first as the lists write
// it and otherwise by the one date-text reader.
std::optional<QDate> dataDi(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.size() >= 10 && t[2] == u'/' && t[5] == u'/' && (t.size() == 10 || t[10] == u' ')) {
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            return d;
    }
    const std::optional<QDateTime> quando = sys::parseDateText(t);
    return quando ? std::optional<QDate>(quando->date()) : std::nullopt;
}

} // namespace

std::optional<double> numeroDi(const QString& testo) {
    // A sign, digits, and at most one comma with digits after it.
    qsizetype i = testo.startsWith(u'-') ? 1 : 0;
    const qsizetype inizio = i;
    while (i < testo.size() && testo[i].isDigit() && testo[i].unicode() < 128)
        ++i;
    if (i == inizio)
        return std::nullopt;
    if (i < testo.size() && testo[i] == u',') {
        const qsizetype virgola = ++i;
        while (i < testo.size() && testo[i].isDigit() && testo[i].unicode() < 128)
            ++i;
        if (i == virgola)
            return std::nullopt;
    }
    if (i != testo.size())
        return std::nullopt;
    QString punto = testo;
    punto.replace(u',', u'.');
    bool ok = false;
    const double v = punto.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

double larghezzaColonna(qsizetype piuLungo) {
    // A character and a half of margin, and Excel's narrowest readable column.
    return std::max(4.0, double(piuLungo) + 1.5);
}

void scriviEsportazione(const QString& file, const Esportazione& e, const ContenutoLista& lista,
                        const Avanzamento& avanzamento, const std::function<void(int riga)>& dopoRiga) {
    const auto inizia = [&](int massimo) {
        if (avanzamento.inizia)
            avanzamento.inizia(massimo);
    };
    const auto passo = [&](int valore) {
        if (avanzamento.passo)
            avanzamento.passo(valore);
    };
    excel::Workbook libro(file);
    excel::Sheet& foglio = libro.addSheet(QStringLiteral("Foglio1"));
    foglio.writeText(RigaTitolo, ColonnaTitolo, e.titolo);

    const int n = e.colonne;
    // The longest text each column shows.
    std::vector<qsizetype> mostrati(static_cast<size_t>(n), 0);
    const excel::CellStyle intestazione{{}, true, FondoIntestazione, true, true};
    inizia(n);
    for (int c = 0; c < n; ++c) {
        const QString testo = c < lista.intestazioni.size() ? lista.intestazioni.at(c) : QString();
        foglio.writeText(RigaIntestazioni, c, testo, intestazione);
        mostrati[size_t(c)] = testo.size();
        passo(c + 1);
    }

    // The format of each column: the date, then the amount or the text format.
    std::vector<excel::CellStyle> stili(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        excel::CellStyle& s = stili[size_t(c)];
        s.numberFormat = c == 0 ? FormatoData : (e.chiusure || c == 2) ? FormatoImporto : FormatoTesto;
        s.bold = e.grassetto.contains(c);
        s.border = true;
    }

    const int righe = int(lista.righe.size());
    inizia(righe + 2);
    for (int k = 0; k < righe; ++k) {
        passo(k + 3);
        const QStringList& voce = lista.righe.at(k);
        const int r = PrimaRiga + k;
        const std::optional<QDate> giorno = voce.isEmpty() ? std::nullopt : dataDi(voce.first());
        if (giorno && excel::holdsDate(*giorno)) {
            foglio.writeDate(r, 0, *giorno, stili[0]);
            // "m/d/yyyy" shows at most ten characters.
            mostrati[0] = std::max<qsizetype>(mostrati[0], 10);
        } else {
            // No date: the cell keeps only its border.
            foglio.writeText(r, 0, QString(), {{}, stili[0].bold, 0, true, false});
        }
        for (int c = 1; c < n; ++c) {
            const QString testo = c < voce.size() ? voce.at(c) : QString();
            const excel::CellStyle& s = stili[size_t(c)];
            const std::optional<double> numero =
                s.numberFormat == FormatoImporto ? numeroDi(testo) : std::nullopt;
            if (numero) {
                foglio.writeNumber(r, c, *numero, s);
                mostrati[size_t(c)] = std::max(mostrati[size_t(c)], lunghezzaImporto(*numero));
            } else {
                foglio.writeText(r, c, testo, s);
                mostrati[size_t(c)] = std::max(mostrati[size_t(c)], testo.size());
            }
        }
        if (dopoRiga)
            dopoRiga(k + 1);
    }
    if (e.differenza >= 0 && righe > 0)
        foglio.fillWhenBelow(PrimaRiga, PrimaRiga + righe - 1, e.differenza, 0, Rosso);
    for (int c = 0; c < n; ++c)
        foglio.setColumnWidth(c, c, larghezzaColonna(mostrati[size_t(c)]));
    libro.save();
}

bool ProcessoAttivo(const QString& nome) {
    return !nome.trimmed().isEmpty() && sys::Processes::isRunningByName(nome);
}

} // namespace tiv::librocassa
