#pragma once

// The scratch-card book's arithmetic and postings, without widgets: the figures of a closing, the GV1
// purchase, the GV2 deposit and the GV5 win, the GV3 closing with the consumption of the open purchases and
// deposits and its GV4 difference, each in one transaction through the cash books' posting service.

#include "toolkit/librocassa/registrazione.h"

#include <QDate>
#include <QString>

namespace tiv::grattaevinci {

// The account roles of the book's lines, spelled as the association's columns.
namespace ruolo {
inline const QString CassaGV = QStringLiteral("CassaGV");
inline const QString TagliandiGV = QStringLiteral("TagliandiGV");
inline const QString LottomaticaGV = QStringLiteral("LottomaticaGV");
inline const QString Banca = QStringLiteral("Banca");
inline const QString Eccedenza = QStringLiteral("eccedenza");
inline const QString Ammanchi = QStringLiteral("ammanchi");
} // namespace ruolo

enum class Movimento { Acquisto, Versamento, Vincita };

// The header of a purchase (GV1), a deposit (GV2) or a win (GV5) with its two lines.
librocassa::Registrazione movimento(Movimento tipo, Money importo, QDate data, const QString& nota);

// What a closing is worked out from: the three figures typed, the two balances and the open totals.
struct FigureGV {
    Money cassa, pagati, presenti;
    Money saldoCassa, saldoTagliandi;
    Money versamenti, acquisti;
};
// Venduti = Cassa - SaldoCassa + Pagati; Attesi = SaldoTagliandi - Venduti; the difference is
// Presenti - Attesi when Presenti is not 0, else 0.
struct ConteggioGV {
    Money venduti, attesi, differenza;
};
ConteggioGV calcola(const FigureGV& f);

// The GV3 header with its lines (sales, payable, cash change), each left out when it is 0.
librocassa::Registrazione testaChiusura(QDate data, const QString& nota, const FigureGV& f);
// The GV4 header of a difference, born closed and linked to the closing.
librocassa::Registrazione differenza(QDate data, const QString& nota, Money importo, qint64 idChiusura);

// A closing as typed, with the figures the window showed.
struct ChiusuraGV {
    QDate data;
    QString nota;
    FigureGV figure;
};

// The first role the closing's postings would use without an account; empty when all are set.
QString ruoloMancanteChiusura(const librocassa::ServizioLibro& s, const ChiusuraGV& c);

// Posts one registration. Fatto once committed.
librocassa::ServizioLibro::Esito salva(librocassa::ServizioLibro& s, const librocassa::Registrazione& r,
                                       const std::function<void(const Error&)>& errore);
// Posts a closing: under the registration lock the balances and the open purchases and deposits up to the
// date are read again; when they differ from the figures shown nothing is written (Cambiato). Otherwise the
// GV3 with its lines, exactly those purchases and deposits consumed, and the GV4 when there is a difference.
librocassa::ServizioLibro::Esito salvaChiusura(librocassa::ServizioLibro& s, const ChiusuraGV& c,
                                               const std::function<void(const Error&)>& errore);

} // namespace tiv::grattaevinci
