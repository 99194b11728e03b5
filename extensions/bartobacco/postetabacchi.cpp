/*
 * Turns purchases, deposits and closings of the tobacco cash into Registrazione values, and writes
 * a closing within one transaction. The builders and calcolaTabacchi work in memory alone.
 * ruoloMancanteChiusura runs them on the balances shown to find an unset account, and
 * salvaChiusuraTabacchi runs them again on balances read inside the transaction. There the closing
 * has to be written first, because the consumption of open registrations and the difference both
 * take its id.
 */
#include "extensions/bartobacco/postetabacchi.h"

namespace tiv::bartabacchi {

using librocassa::Lato;
using librocassa::Registrazione;
using librocassa::ServizioLibro;

namespace {

// Keeps the Money type inside the QVariant, so the amount does not pass through a double here.
QVariant importo(Money m) {
    return QVariant::fromValue(m);
}

Registrazione movimento(const char* causale, const char* descrizione, const char* colonna, Money valore,
                        QDate data, const QString& nota, const Lato& primo, const Lato& secondo) {
    Registrazione r;
    r.causale = QString::fromLatin1(causale);
    r.data = data;
    r.descrizione = QString::fromLatin1(descrizione);
    r.annotazioni = nota;
    // chiuso 0 leaves the registration open for a later closing. The column has to be the one
    // salvaChiusuraTabacchi passes to aperte for the same causale: totintrodotto for TB1, Pos for
    // TB2.
    r.valori = {{QStringLiteral("chiuso"), 0}, {QString::fromLatin1(colonna), importo(valore)}};
    // With true the first account receives a positive amount: the goods for a purchase, the bank
    // for a deposit. testaChiusuraTabacchi passes false, since there the first account gives up
    // the goods sold.
    r.righe = librocassa::coppia(valore, primo, true, secondo);
    return r;
}

} // namespace

Registrazione acquistoTabacchi(Money valore, QDate data, const QString& nota) {
    const QString testo = QStringLiteral("Acquisto Generi Monopolio");
    return movimento("TB1", "Acquisto Generi Monopolio", "totintrodotto", valore, data, nota,
                     Lato{testo, ruoloTabacchi::Monopolio}, Lato{testo, ruoloTabacchi::Banca});
}

Registrazione versamentoTabacchi(Money valore, QDate data, const QString& nota) {
    return movimento("TB2", "Giroconto Versamento", "Pos", valore, data, nota,
                     Lato{QStringLiteral("Versamento cassa tabacchi"), ruoloTabacchi::Banca},
                     Lato{QStringLiteral("Variazione cassa tabacchi"), ruoloTabacchi::CassaTabacchi});
}

// Example with saldoCassa 100 and saldoTabacchi 500. By tobacco, cash 180 and goods 415 give sold
// 80, expected 420 and difference -5. By cash, sold 80 and cash 175 give expected goods 420 and
// difference 175 - 180 = -5.
ConteggioTabacchi calcolaTabacchi(bool perTabacchi, Money cassa, Money venduti, Money presenti,
                                  const SaldiTabacchi& saldi) {
    ConteggioTabacchi c;
    c.perTabacchi = perTabacchi;
    c.cassa = cassa;
    if (perTabacchi) {
        // Cash below the balance gives a negative figure, which is kept: the goods expected then
        // exceed their balance.
        c.venduti = (cassa - saldi.saldoCassa).rounded(2);
        c.atteso = (saldi.saldoTabacchi - c.venduti).rounded(2);
        c.presenti = presenti;
        // Goods left at 0 were not counted: no difference.
        if (!presenti.isZero())
            c.differenza = (presenti - c.atteso).rounded(2);
    } else {
        c.venduti = venduti;
        c.atteso = (saldi.saldoTabacchi - venduti).rounded(2);
        // The `presenti` argument is ignored in this mode: the goods are taken to be as expected,
        // so the whole difference falls on the cash.
        c.presenti = c.atteso;
        c.differenza = (cassa - (venduti + saldi.saldoCassa)).rounded(2);
    }
    c.cassaAttesa = (c.venduti + saldi.saldoCassa).rounded(2);
    return c;
}

Registrazione testaChiusuraTabacchi(const ChiusuraTabacchi& c, const ConteggioTabacchi& conto,
                                    const SaldiTabacchi& saldi) {
    Registrazione r;
    r.causale = QStringLiteral("TB3");
    r.data = c.data;
    r.descrizione = QStringLiteral("Chiusura cassa tabacchi");
    r.annotazioni = c.nota;
    // Both modes come back to the sum of the two balances. With the figures 100 and 500, by
    // tobacco 420 + 180 = 600; by cash 420 + 175 + 5 = 600, the difference being taken out because
    // the counted cash contains it.
    const Money verifica =
        conto.perTabacchi ? conto.atteso + conto.cassa : conto.atteso + conto.cassa - conto.differenza;
    // The last two entries undo the open registrations, which the balances already include: a cash
    // balance of 100 after deposits of 30 gives a teorico of 130.
    r.valori = {{QStringLiteral("Variazioni"), importo(saldi.acquisti)},
                {QStringLiteral("totintrodotto"), importo(conto.cassa)},
                {QStringLiteral("hopper"), importo(conto.presenti)},
                {QStringLiteral("TotUscite"), importo(conto.venduti)},
                {QStringLiteral("Pos"), importo(saldi.versamenti)},
                {QStringLiteral("riscosso"), importo(conto.presenti + conto.cassa)},
                {QStringLiteral("variazioneHopper"), importo(conto.venduti)},
                {QStringLiteral("daRiscuotereTeorica"), importo(verifica)},
                {QStringLiteral("AmmancoNoleggiatore"), importo(conto.differenza)},
                {QStringLiteral("teorico"), importo(saldi.saldoCassa + saldi.versamenti)},
                {QStringLiteral("totDaDividere"), importo(saldi.saldoTabacchi - saldi.acquisti)}};
    // The goods sold leave the goods account and enter the cash account: one figure on both lines.
    if (!conto.venduti.isZero())
        r.righe = librocassa::coppia(
            conto.venduti, Lato{QStringLiteral("Vendita Tabacchi"), ruoloTabacchi::Monopolio}, false,
            Lato{QStringLiteral("Cassa Tabacchi"), ruoloTabacchi::CassaTabacchi});
    return r;
}

// The difference falls on whatever was counted against an expectation: the goods by tobacco, the
// cash otherwise. Both callers skip a zero difference, which the sign test would file under
// Ammanchi.
Registrazione differenzaTabacchi(const ChiusuraTabacchi& c, const ConteggioTabacchi& conto,
                                 qint64 idChiusura) {
    Registrazione r;
    r.causale = QStringLiteral("TB4");
    r.data = c.data;
    r.descrizione = QStringLiteral("Ammanchi o sopravanienze Cassa Tabacchi");
    r.annotazioni = c.nota;
    r.valori = {{QStringLiteral("AmmancoNoleggiatore"), importo(conto.differenza)},
                {QStringLiteral("chiuso"), -1},
                {QStringLiteral("idonda"), idChiusura}};
    // The sign chooses just the counter account; the amount goes to coppia signed, with the same
    // flag for +5 and -5.
    const bool eccedenza = conto.differenza > Money();
    r.righe =
        librocassa::coppia(conto.differenza,
                           Lato{QStringLiteral("Differenze Tabacchi"),
                                conto.perTabacchi ? ruoloTabacchi::Monopolio : ruoloTabacchi::CassaTabacchi},
                           true,
                           eccedenza ? Lato{QStringLiteral("Eccedenza Tabacchi"), ruoloTabacchi::Eccedenza}
                                     : Lato{QStringLiteral("Ammanchi Tabacchi"), ruoloTabacchi::Ammanchi});
    return r;
}

// Builds what salvaChiusuraTabacchi would write, without writing it. The TB4 is added under the
// same condition, so Eccedenza or Ammanchi is asked for when there is a difference to post.
QString ruoloMancanteChiusura(const ServizioLibro& s, const ChiusuraTabacchi& c) {
    const ConteggioTabacchi conto =
        calcolaTabacchi(c.perTabacchi, c.cassa, c.venduti, c.presenti, c.mostrati);
    QList<Registrazione> r{testaChiusuraTabacchi(c, conto, c.mostrati)};
    if (!conto.differenza.isZero())
        r << differenzaTabacchi(c, conto, 0);
    return s.ruoloMancante(r);
}

ServizioLibro::Esito salvaChiusuraTabacchi(ServizioLibro& s, const ChiusuraTabacchi& c,
                                           ConteggioTabacchi& conto, SaldiTabacchi& letti,
                                           const std::function<void(const Error&)>& errore) {
    return s.transazione(
        [&] {
            // What the closing counts, read again under the lock.
            letti.saldoCassa = s.saldo(ruoloTabacchi::CassaTabacchi);
            letti.saldoTabacchi = s.saldo(ruoloTabacchi::Monopolio);
            const ServizioLibro::Aperte versamenti =
                s.aperte(QStringLiteral("TB2"), QStringLiteral("Pos"), c.data);
            const ServizioLibro::Aperte acquisti =
                s.aperte(QStringLiteral("TB1"), QStringLiteral("totintrodotto"), c.data);
            letti.versamenti = versamenti.totale;
            letti.acquisti = acquisti.totale;
            // One changed figure of the four is enough to stop. `letti` is already filled for the
            // caller, while `conto` is still untouched.
            if (!(letti == c.mostrati))
                return false;
            conto = calcolaTabacchi(c.perTabacchi, c.cassa, c.venduti, c.presenti, letti);
            const qint64 id = s.scrivi(testaChiusuraTabacchi(c, conto, letti));
            // Open deposits of 50 and -50 total 0 and therefore stay open; the same holds for
            // purchases below.
            if (!versamenti.totale.isZero())
                s.consuma(versamenti.ids, id);
            if (!acquisti.totale.isZero())
                s.consuma(acquisti.ids, id);
            if (!conto.differenza.isZero())
                s.scrivi(differenzaTabacchi(c, conto, id));
            return true;
        },
        errore);
}

} // namespace tiv::bartabacchi
