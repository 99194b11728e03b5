#pragma once

// The tobacco book's arithmetic and postings, without widgets: the TB1 purchase and the TB2 deposit, the
// figures of a closing in both modes, and the TB3 closing with the consumption of the open purchases and
// deposits and its TB4 difference, each in one transaction through the cash books' posting service.

#include "extensions/bartobacco/postebar.h"
#include "toolkit/librocassa/registrazione.h"

#include <QDate>
#include <QString>

namespace tiv::bartabacchi {

// The account roles of the tobacco lines, spelled as the association's columns.
namespace ruoloTabacchi {
inline const QString CassaTabacchi = QStringLiteral("CassaTabacchi");
inline const QString Monopolio = QStringLiteral("CassaGeneriMonopolio");
inline const QString Banca = QStringLiteral("banca");
inline const QString Eccedenza = QStringLiteral("eccedenza");
inline const QString Ammanchi = QStringLiteral("ammanchi");
} // namespace ruoloTabacchi

// The TB1 header of a purchase of monopoly goods with its two lines.
librocassa::Registrazione acquistoTabacchi(Money importo, QDate data, const QString& nota);
// The TB2 header of a deposit of the tobacco cash with its two lines.
librocassa::Registrazione versamentoTabacchi(Money importo, QDate data, const QString& nota);

// The balances and open totals a closing is worked out from.
struct SaldiTabacchi {
    Money saldoCassa, saldoTabacchi, versamenti, acquisti;
    friend bool operator==(const SaldiTabacchi&, const SaldiTabacchi&) = default;
};

// The figures of a closing. By tobacco (perTabacchi) the cash and the goods present are counted: the
// goods sold are Cassa - SaldoCassa, the goods expected SaldoTabacchi - Venduti, and the difference
// Presenti - Atteso (none while Presenti is 0: the goods were not counted). By cash the goods sold are
// typed: the goods present are SaldoTabacchi - Venduti and the difference Cassa - (Venduti + SaldoCassa).
// Every figure is rounded half to even to the cent. `cassaAttesa` is the cash that the sales give.
struct ConteggioTabacchi {
    bool perTabacchi = true;
    Money cassa, venduti, presenti, atteso, differenza, cassaAttesa;
};
ConteggioTabacchi calcolaTabacchi(bool perTabacchi, Money cassa, Money venduti, Money presenti,
                                  const SaldiTabacchi& saldi);

// A closing as typed, with the balances and open totals the window showed.
struct ChiusuraTabacchi {
    QDate data;
    bool perTabacchi = true;
    Money cassa, venduti, presenti;
    QString nota;
    SaldiTabacchi mostrati;
};
// The TB3 header and its lines for the figures.
librocassa::Registrazione testaChiusuraTabacchi(const ChiusuraTabacchi& c, const ConteggioTabacchi& conto,
                                                const SaldiTabacchi& saldi);
// The TB4 header of a difference, born closed and linked to the closing.
librocassa::Registrazione differenzaTabacchi(const ChiusuraTabacchi& c, const ConteggioTabacchi& conto,
                                             qint64 idChiusura);

// The first role the closing's postings would use without an account; empty when all are set.
QString ruoloMancanteChiusura(const librocassa::ServizioLibro& s, const ChiusuraTabacchi& c);

// Posts a closing: under the registration lock the two balances and the open totals up to the date are
// read again; when they differ from those shown nothing is written (Cambiato) and `letti` holds them.
// Otherwise the TB3 with its lines, the open deposits and purchases counted consumed, and the TB4 when the
// difference is not 0; `conto` holds the figures posted.
librocassa::ServizioLibro::Esito salvaChiusuraTabacchi(librocassa::ServizioLibro& s,
                                                       const ChiusuraTabacchi& c, ConteggioTabacchi& conto,
                                                       SaldiTabacchi& letti,
                                                       const std::function<void(const Error&)>& errore);

} // namespace tiv::bartabacchi
