#pragma once

// The bar book's arithmetic and postings, without widgets: the difference of a closing, the BA2 deposit,
// the BA3 closing with the consumption of the open deposits and its BA4 difference, each in one
// transaction through the cash books' posting service.

#include "toolkit/librocassa/registrazione.h"

#include <QDate>
#include <QString>

namespace tiv::bartabacchi {

// The account roles of the bar's lines, spelled as the association's columns.
namespace ruolo {
inline const QString CassaBar = QStringLiteral("Cassabar");
inline const QString CorrispettiviBar = QStringLiteral("CorrispettiviBar");
inline const QString Banca = QStringLiteral("banca");
inline const QString Eccedenza = QStringLiteral("eccedenza");
inline const QString Ammanchi = QStringLiteral("ammanchi");
} // namespace ruolo

// The closing's figures as the entry works them out from Cassa (C), Corrispettivi (P) and the bar cash
// balance (S): a missing C is P + S, a missing P is C - S (each rounded to the cent), and the difference is
// C - (P + S) rounded half to even to the cent; 0 when a figure was derived.
struct ConteggioBar {
    Money cassa, corrispettivi, differenza;
    bool cassaDerivata = false, corrispettiviDerivati = false;
};
ConteggioBar calcolaDifferenzaBar(Money cassa, Money corrispettivi, Money saldo);

// The BA2 header of a deposit with its two lines.
librocassa::Registrazione versamentoBar(Money importo, QDate data, const QString& nota);

// A closing as typed, with the figures the window worked its difference from.
struct ChiusuraBar {
    QDate data;
    Money cassa, corrispettivi;
    QString nota;
    Money saldoAtteso, versamentiAttesi;
};
// The BA3 header and its lines for the figures, with the deposits' total.
librocassa::Registrazione testaChiusuraBar(const ChiusuraBar& c, const ConteggioBar& conto, Money versamenti);
// The BA4 header of a difference, born closed and linked to the closing.
librocassa::Registrazione differenzaBar(const ChiusuraBar& c, Money differenza, qint64 idChiusura);

// The first role the closing's postings would use without an account; empty when all are set.
QString ruoloMancanteChiusura(const librocassa::ServizioLibro& s, const ChiusuraBar& c);

// Posts one registration on its own. Fatto once committed.
librocassa::ServizioLibro::Esito salvaRegistrazione(librocassa::ServizioLibro& s,
                                                    const librocassa::Registrazione& r,
                                                    const std::function<void(const Error&)>& errore);

// Posts a deposit. Fatto once committed.
librocassa::ServizioLibro::Esito salvaVersamentoBar(librocassa::ServizioLibro& s, Money importo, QDate data,
                                                    const QString& nota,
                                                    const std::function<void(const Error&)>& errore);
// Posts a closing: under the registration lock the balance and the open deposits up to the date are read
// again; when they differ from the expected figures nothing is written (Cambiato). Otherwise the BA3 with
// its lines, those deposits consumed, and the BA4 when the difference is not 0.
librocassa::ServizioLibro::Esito salvaChiusuraBar(librocassa::ServizioLibro& s, const ChiusuraBar& c,
                                                  const std::function<void(const Error&)>& errore);

} // namespace tiv::bartabacchi
