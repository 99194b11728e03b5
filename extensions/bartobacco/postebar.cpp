/*
 * Works out a bar closing and turns deposits, closings and differences into registrations, then
 * writes them in transactions. The calculation is shared by the window, the role check and the
 * posting, so all three reach the same figures from the same input. The builders only fill in a
 * Registrazione; the salva functions write it. A closing is written only if the balance and open
 * deposits still equal those the window used.
 */
#include "extensions/bartobacco/postebar.h"

namespace tiv::bartabacchi {

using librocassa::Lato;
using librocassa::Registrazione;
using librocassa::ServizioLibro;

namespace {

// Keeps the amount as Money inside the variant. Parameters elsewhere are called importo_ so that
// they do not hide this function.
QVariant importo(Money m) {
    return QVariant::fromValue(m);
}

} // namespace

ConteggioBar calcolaDifferenzaBar(Money cassa, Money corrispettivi, Money saldo) {
    ConteggioBar c{cassa, corrispettivi, {}, false, false};
    // With a balance of 100, takings of 50 and no cash give cash 150; cash 150 and no takings give
    // takings 50. Cash below the balance gives negative takings: 80 gives -20.
    if (c.cassa.isZero() && !c.corrispettivi.isZero()) {
        c.cassa = (c.corrispettivi + saldo).rounded(2);
        c.cassaDerivata = true;
    } else if (c.corrispettivi.isZero() && !c.cassa.isZero()) {
        c.corrispettivi = (c.cassa - saldo).rounded(2);
        c.corrispettiviDerivati = true;
    }
    // With balance 100, cash 145 and takings 50 the difference is 145 - 150 = -5. When both
    // figures are 0 neither is derived, so the difference is minus the balance, here -100.
    if (!c.cassaDerivata && !c.corrispettiviDerivati)
        c.differenza = (c.cassa - (c.corrispettivi + saldo)).rounded(2);
    return c;
}

Registrazione versamentoBar(Money importo_, QDate data, const QString& nota) {
    Registrazione r;
    r.causale = QStringLiteral("BA2");
    r.data = data;
    r.descrizione = QStringLiteral("Giroconto Versamento BAR");
    r.annotazioni = nota;
    // chiuso 0 marks the deposit as open, and Pos holds the amount that the window and the closing
    // add up.
    r.valori = {{QStringLiteral("chiuso"), 0}, {QStringLiteral("Pos"), importo(importo_)}};
    r.righe = librocassa::coppia(importo_, Lato{QStringLiteral("Versamento cassa BAR"), ruolo::Banca}, true,
                                 Lato{QStringLiteral("Variazione cassa BAR"), ruolo::CassaBar});
    return r;
}

Registrazione testaChiusuraBar(const ChiusuraBar& c, const ConteggioBar& conto, Money versamenti) {
    Registrazione r;
    r.causale = QStringLiteral("BA3");
    r.data = c.data;
    r.descrizione = QStringLiteral("Chiusura cassa Bar");
    r.annotazioni = c.nota;
    // Cash and takings each go into two columns. daRiscuotereTeorica is the expected cash: counted
    // 145 with difference -5 gives 150.
    r.valori = {{QStringLiteral("totintrodotto"), importo(conto.cassa)},
                {QStringLiteral("TotUscite"), importo(conto.corrispettivi)},
                {QStringLiteral("Pos"), importo(versamenti)},
                {QStringLiteral("riscosso"), importo(conto.cassa)},
                {QStringLiteral("variazioneHopper"), importo(conto.corrispettivi)},
                {QStringLiteral("daRiscuotereTeorica"), importo(conto.cassa - conto.differenza)},
                {QStringLiteral("AmmancoNoleggiatore"), importo(conto.differenza)}};
    // Takings can be 0, for example when the cash equals the balance; the header is then written
    // without lines.
    if (!conto.corrispettivi.isZero())
        r.righe = librocassa::coppia(conto.corrispettivi,
                                     Lato{QStringLiteral("Corrispettivi Bar"), ruolo::CorrispettiviBar},
                                     false, Lato{QStringLiteral("Cassa Bar"), ruolo::CassaBar});
    return r;
}

Registrazione differenzaBar(const ChiusuraBar& c, Money differenza, qint64 idChiusura) {
    Registrazione r;
    r.causale = QStringLiteral("BA4");
    r.data = c.data;
    r.descrizione = QStringLiteral("Ammanchi o sopravanienze BAR");
    r.annotazioni = c.nota;
    r.valori = {{QStringLiteral("AmmancoNoleggiatore"), importo(differenza)},
                {QStringLiteral("chiuso"), -1},
                {QStringLiteral("idonda"), idChiusura}};
    // The sign chooses the counterpart: +5 goes against Eccedenza, -5 against Ammanchi. Callers
    // skip a difference of 0.
    const bool eccedenza = differenza > Money();
    r.righe =
        librocassa::coppia(differenza, Lato{QStringLiteral("Differenze cassa BAR"), ruolo::CassaBar}, true,
                           eccedenza ? Lato{QStringLiteral("Eccedenza BAR"), ruolo::Eccedenza}
                                     : Lato{QStringLiteral("Ammanchi BAR"), ruolo::Ammanchi});
    return r;
}

QString ruoloMancanteChiusura(const ServizioLibro& s, const ChiusuraBar& c) {
    const ConteggioBar conto = calcolaDifferenzaBar(c.cassa, c.corrispettivi, c.saldoAtteso);
    // Builds the registrations the closing would write, without writing them. The expected figures
    // are good enough, since salvaChiusuraBar refuses any others; the id 0 is never stored.
    QList<Registrazione> r{testaChiusuraBar(c, conto, c.versamentiAttesi)};
    if (!conto.differenza.isZero())
        r << differenzaBar(c, conto.differenza, 0);
    return s.ruoloMancante(r);
}

ServizioLibro::Esito salvaRegistrazione(ServizioLibro& s, const Registrazione& r,
                                        const std::function<void(const Error&)>& errore) {
    return s.transazione(
        [&] {
            // A single registration has no expected figures to compare, so the body never asks to
            // be refused.
            s.scrivi(r);
            return true;
        },
        errore);
}

ServizioLibro::Esito salvaVersamentoBar(ServizioLibro& s, Money importo_, QDate data, const QString& nota,
                                        const std::function<void(const Error&)>& errore) {
    // No role check happens here; the window makes its own in posta.
    return salvaRegistrazione(s, versamentoBar(importo_, data, nota), errore);
}

ServizioLibro::Esito salvaChiusuraBar(ServizioLibro& s, const ChiusuraBar& c,
                                      const std::function<void(const Error&)>& errore) {
    return s.transazione(
        [&] {
            // What the closing counts, read again under the lock.
            const Money saldo = s.saldo(ruolo::CassaBar);
            // Total and ids come from the same read, so the deposits consumed are exactly those
            // that were compared.
            const ServizioLibro::Aperte versamenti =
                s.aperte(QStringLiteral("BA2"), QStringLiteral("Pos"), c.data);
            // If the window showed deposits of 200 and another 50 was posted meanwhile, 250
            // differs from 200 and nothing is written.
            if (saldo != c.saldoAtteso || versamenti.totale != c.versamentiAttesi)
                return false;
            const ConteggioBar conto = calcolaDifferenzaBar(c.cassa, c.corrispettivi, saldo);
            // The header goes first because both the consumed deposits and the BA4 need its id.
            const qint64 id = s.scrivi(testaChiusuraBar(c, conto, versamenti.totale));
            if (!versamenti.totale.isZero())
                s.consuma(versamenti.ids, id);
            if (!conto.differenza.isZero())
                s.scrivi(differenzaBar(c, conto.differenza, id));
            return true;
        },
        errore);
}

} // namespace tiv::bartabacchi
