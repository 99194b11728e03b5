/*
 * Turns the figures and amounts of the scratch-card book into registrations and has the posting
 * service write them. The builders touch no database: they fill a header and its debit and credit
 * lines from their arguments. A closing is first checked for missing accounts, then salvaChiusura
 * reads the balances and open totals again inside one transaction, compares them with those shown,
 * and writes the GV3 header before anything that needs its id. The figures shown and those read
 * again both pass through calcola, so the window and the postings share one arithmetic.
 */
#include "extensions/scratchcards/postegv.h"

namespace tiv::grattaevinci {

using librocassa::Lato;
using librocassa::Registrazione;
using librocassa::RigaLibro;
using librocassa::ServizioLibro;

namespace {

QVariant importo(Money m) {
    return QVariant::fromValue(m);
}

Money positivo(Money m) {
    return m > Money() ? m : Money();
}

// A closing line of a signed value: on its own side when positive, on the other one when negative.
RigaLibro riga(const char* descrizione, const QString& ruolo, Money valore, bool inDare) {
    // At most one of the two is other than 0, so no line carries a negative amount. Sales of -900
    // with inDare false give proprio 0 and altro 900, which lands in debit.
    const Money proprio = positivo(valore), altro = positivo(-valore);
    return inDare ? RigaLibro{QString::fromUtf8(descrizione), ruolo, proprio, altro}
                  : RigaLibro{QString::fromUtf8(descrizione), ruolo, altro, proprio};
}

} // namespace

// The movement is born open (chiuso 0), and its amount goes in the column salvaChiusura later
// totals: totIntrodotto for GV1, pos for GV2. Changing a column here without changing it there
// would leave the movement out of the closing. A purchase of 200 debits TagliandiGV and credits
// LottomaticaGV.
Registrazione movimento(Movimento tipo, Money importo_, QDate data, const QString& nota) {
    Registrazione r;
    r.data = data;
    r.annotazioni = nota;
    QString colonna;
    Lato primo, secondo;
    switch (tipo) {
    case Movimento::Acquisto:
        r.causale = QStringLiteral("GV1");
        r.descrizione = QStringLiteral("Acquisto Gratta e Vinci");
        colonna = QStringLiteral("totIntrodotto");
        primo = {r.descrizione, ruolo::TagliandiGV};
        secondo = {r.descrizione, ruolo::LottomaticaGV};
        break;
    case Movimento::Versamento:
        r.causale = QStringLiteral("GV2");
        r.descrizione = QStringLiteral("Giroconto Versamento");
        colonna = QStringLiteral("pos");
        primo = {QStringLiteral("Versamento Gratta e Vinci"), ruolo::Banca};
        secondo = {QStringLiteral("Cassa Gratta e Vinci"), ruolo::CassaGV};
        break;
    case Movimento::Vincita:
        r.causale = QStringLiteral("GV5");
        r.descrizione = QStringLiteral("Vincite Gratta e Vinci");
        colonna = QStringLiteral("TotUscite");
        primo = {QStringLiteral("Vincite Gratta e Vinci"), ruolo::LottomaticaGV};
        secondo = {QStringLiteral("Pagamento Gratta e Vinci"), ruolo::CassaGV};
        break;
    }
    r.valori = {{QStringLiteral("chiuso"), 0}, {colonna, importo(importo_)}};
    r.righe = librocassa::coppia(importo_, primo, true, secondo);
    return r;
}

// With 1300 in the till against a balance of 1000 and 200 of wins paid, 500 was sold; a stock of
// 5000 should then be 4500, and 4480 counted gives -20. A count of 0 means not counted, so it
// yields no difference instead of a shortage of the whole stock.
ConteggioGV calcola(const FigureGV& f) {
    ConteggioGV c;
    c.venduti = f.cassa - f.saldoCassa + f.pagati;
    c.attesi = f.saldoTagliandi - c.venduti;
    if (!f.presenti.isZero())
        c.differenza = f.presenti - c.attesi;
    return c;
}

Registrazione testaChiusura(QDate data, const QString& nota, const FigureGV& f) {
    const ConteggioGV c = calcola(f);
    Registrazione r;
    r.causale = QStringLiteral("GV3");
    r.data = data;
    r.descrizione = QStringLiteral("Chiusura cassa");
    r.annotazioni = nota;
    // Two columns undo what was posted since the last consumption: teorico adds the open deposits
    // back to the till, and totDaDividere takes the open purchases off the stock. When tickets
    // were counted, riscosso less daRiscuotereTeorica equals the difference: 5780 - 5800 = -20.
    r.valori = {{QStringLiteral("Variazioni"), importo(f.acquisti)},
                {QStringLiteral("totIntrodotto"), importo(f.cassa)},
                {QStringLiteral("hopper"), importo(f.presenti)},
                {QStringLiteral("TotUscite"), importo(f.pagati)},
                {QStringLiteral("pos"), importo(f.versamenti)},
                {QStringLiteral("riscosso"), importo(f.presenti + f.cassa)},
                {QStringLiteral("variazioneHopper"), importo(c.venduti)},
                {QStringLiteral("daRiscuotereTeorica"), importo(c.attesi + f.cassa)},
                {QStringLiteral("AmmancoNoleggiatore"), importo(c.differenza)},
                {QStringLiteral("teorico"), importo(f.saldoCassa + f.versamenti)},
                {QStringLiteral("totDaDividere"), importo(f.saldoTagliandi - f.acquisti)}};
    // The tickets sold leave the stock; they were paid by the wins owed to the concessionaire and by the
    // change of the till: Venduti = Pagati + (Cassa - SaldoCassa), so the lines balance.
    const Money variazioneCassa = f.cassa - f.saldoCassa;
    if (!c.venduti.isZero())
        r.righe << riga("Vendita Gratta e Vinci", ruolo::TagliandiGV, c.venduti, false);
    if (!f.pagati.isZero())
        r.righe << riga("Debiti Lottomatica Gratta e Vinci", ruolo::LottomaticaGV, f.pagati, true);
    if (!variazioneCassa.isZero())
        r.righe << riga("Variazione Cassa Gratta e Vinci", ruolo::CassaGV, variazioneCassa, true);
    return r;
}

Registrazione differenza(QDate data, const QString& nota, Money importo_, qint64 idChiusura) {
    Registrazione r;
    r.causale = QStringLiteral("GV4");
    r.data = data;
    r.descrizione = QStringLiteral("Ammanchi o sopravanienze Gratta e vinci");
    r.annotazioni = nota;
    r.valori = {{QStringLiteral("AmmancoNoleggiatore"), importo(importo_)},
                {QStringLiteral("chiuso"), -1},
                {QStringLiteral("idonda"), idChiusura}};
    // The sign picks the counterpart account and coppia swaps the sides for a negative amount: -20
    // credits TagliandiGV and debits Ammanchi, while 20 debits TagliandiGV and credits Eccedenza.
    const bool eccedenza = importo_ > Money();
    r.righe = librocassa::coppia(
        importo_, Lato{QStringLiteral("Differenze Gratta e Vinci"), ruolo::TagliandiGV}, true,
        eccedenza ? Lato{QStringLiteral("Eccedenza Gratta e Vinci"), ruolo::Eccedenza}
                  : Lato{QStringLiteral("Ammanchi Gratta e Vinci"), ruolo::Ammanchi});
    return r;
}

QString ruoloMancanteChiusura(const ServizioLibro& s, const ChiusuraGV& c) {
    // Every role a closing can use, whatever its figures: the balances it is worked from included.
    Registrazione tutte;
    for (const QString& r : {ruolo::CassaGV, ruolo::TagliandiGV, ruolo::LottomaticaGV})
        tutte.righe << RigaLibro{QString(), r, {}, {}};
    QList<Registrazione> r{tutte};
    const ConteggioGV conto = calcola(c.figure);
    // The id 0 is only a placeholder, as this registration is checked for its roles and not
    // written.
    if (!conto.differenza.isZero())
        r << differenza(c.data, c.nota, conto.differenza, 0);
    return s.ruoloMancante(r);
}

ServizioLibro::Esito salva(ServizioLibro& s, const Registrazione& r,
                           const std::function<void(const Error&)>& errore) {
    return s.transazione(
        [&] {
            s.scrivi(r);
            return true;
        },
        errore);
}

ServizioLibro::Esito salvaChiusura(ServizioLibro& s, const ChiusuraGV& c,
                                   const std::function<void(const Error&)>& errore) {
    return s.transazione(
        [&] {
            // What the closing counts, read again under the lock.
            FigureGV f = c.figure;
            // The balances take no date, whereas the open totals below stop at the closing's date.
            f.saldoCassa = s.saldo(ruolo::CassaGV);
            f.saldoTagliandi = s.saldo(ruolo::TagliandiGV);
            const ServizioLibro::Aperte versamenti =
                s.aperte(QStringLiteral("GV2"), QStringLiteral("pos"), c.data);
            const ServizioLibro::Aperte acquisti =
                s.aperte(QStringLiteral("GV1"), QStringLiteral("totIntrodotto"), c.data);
            f.versamenti = versamenti.totale;
            f.acquisti = acquisti.totale;
            // This comes before the first write, so returning false leaves nothing to undo. The
            // typed figures need no comparison, being copied from c.
            if (f.saldoCassa != c.figure.saldoCassa || f.saldoTagliandi != c.figure.saldoTagliandi ||
                f.versamenti != c.figure.versamenti || f.acquisti != c.figure.acquisti)
                return false;
            const qint64 id = s.scrivi(testaChiusura(c.data, c.nota, f));
            // The ids come from the same read as the totals, so what is consumed is what was
            // counted. The header has to be written first because its id marks them.
            if (!f.versamenti.isZero())
                s.consuma(versamenti.ids, id);
            if (!f.acquisti.isZero())
                s.consuma(acquisti.ids, id);
            const Money d = calcola(f).differenza;
            if (!d.isZero())
                s.scrivi(differenza(c.data, c.nota, d, id));
            return true;
        },
        errore);
}

} // namespace tiv::grattaevinci
