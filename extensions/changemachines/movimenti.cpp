#include "extensions/changemachines/movimenti.h"

#include "platform/data/connection.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

#include <limits>

namespace tiv::cambiamonete {

namespace sql {

QString nuovoMovimento() {
    return giornale::sql::nuovaRiga(QStringLiteral("NoteCambiamonete"));
}

QString collega(qint64 idTesta) {
    return QStringLiteral("update notecambiamonete set idtesta = ") + QString::number(idTesta) +
           QStringLiteral(" where idtesta = 0 and IdChiusura = 0");
}

QString saldo(qint64 macchina, QDate data, bool dalTotale) {
    // The sums of all the machine's movements, then (Dopo = 1) those of its movements dated after the day
    // and (Dopo = 2) those of its undated ones, each a range of the machine's index by date; the balance is
    // the first less the others; then (Dopo = 3) the count of the totals' mark, without which the total is
    // not kept and the movements are summed after all. The first is the machine's running total where the
    // company keeps one (its triggers add and take every movement as it is written, changed or deleted); else
    // it is the sum of the movements up to the day, and the others are left out. Before the day after: a row
    // stored with a time of day counts on its own day.
    const QString somme = QStringLiteral(
        "Sum(CaricoMonete) AS SommaDiCaricoMonete, Sum(ScaricoMonete) AS SommaDiScaricoMonete, "
        "Sum(CaricoCarta) AS SommaDiCaricoCarta, Sum(ScaricoCarta) AS SommaDiScaricoCarta FROM "
        "NoteCambiamonete WHERE LinkCambiamonete = ");
    const QString numero = QString::number(macchina);
    if (!dalTotale)
        return QStringLiteral("SELECT 0 AS Dopo, ") + somme + numero + QStringLiteral(" AND ") +
               finoAl(QStringLiteral("DataOperazione"), data);
    return QStringLiteral("SELECT 0 AS Dopo, CaricoMonete AS SommaDiCaricoMonete, ScaricoMonete AS "
                          "SommaDiScaricoMonete, CaricoCarta AS SommaDiCaricoCarta, ScaricoCarta AS "
                          "SommaDiScaricoCarta FROM SaldiCambiamonete WHERE LinkCambiamonete = ") +
           numero + QStringLiteral(" UNION ALL SELECT 1 AS Dopo, ") + somme + numero +
           QStringLiteral(" AND ") + dopoIl(QStringLiteral("DataOperazione"), data) +
           QStringLiteral(" UNION ALL SELECT 2 AS Dopo, ") + somme + numero +
           QStringLiteral(" AND DataOperazione IS NULL UNION ALL SELECT 3 AS Dopo, count(*), 0, 0, 0 FROM "
                          "SaldiCambiamonete WHERE LinkCambiamonete IS NULL");
}

namespace {
// The last moment of the day a date literal can write, when the day after is beyond it.
QString ultimoIstante(QDate data) {
    return u'#' + sys::accessLiteral(data, u"mm-dd-yyyy") + QStringLiteral(" 23:59:59#");
}
bool haGiornoDopo(QDate data) {
    const QDate dopo = data.addDays(1);
    return dopo.isValid() && dopo.year() <= 9999;
}
} // namespace

QString finoAl(const QString& colonna, QDate data) {
    if (haGiornoDopo(data))
        return giornale::sql::finoAl(colonna, data);
    return colonna + QStringLiteral(" <= ") + ultimoIstante(data);
}

QString dopoIl(const QString& colonna, QDate data) {
    if (haGiornoDopo(data))
        return colonna + QStringLiteral(" >= ") + giornale::sql::data(data.addDays(1));
    return colonna + QStringLiteral(" > ") + ultimoIstante(data);
}

QString sommeMovimenti(qint64 idTesta) {
    return QStringLiteral("SELECT IdTesta, Sum(CaricoCarta) AS SommaDiCaricoCarta, Sum(ScaricoCarta) AS "
                          "SommaDiScaricoCarta, Sum(CaricoMonete) AS SommaDiCaricoMonete, Sum(ScaricoMonete) "
                          "AS SommaDiScaricoMonete FROM NoteCambiamonete WHERE IdTesta = ") +
           QString::number(idTesta) + QStringLiteral(" AND IdChiusura = 0 GROUP BY IdTesta");
}

} // namespace sql

void mostraErrore(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(Libreria, errore ? errore->description() : QString::fromUtf8(e.what()), ui::OkOnly);
}

bool aperto(const app::RecordsetPtr& rs) {
    try {
        return rs && rs->State() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

Movimenti::Movimenti(app::ApplicazioneInterface& app, Orologio adesso)
    : app_(app)
    , adesso_(adesso ? std::move(adesso) : Orologio(&sys::Clock::now)) {}

bool Movimenti::RegistraMovimento(const Movimento& m, qint64 idTesta, bool scarico, const QString& utente) {
    const app::RecordsetPtr rs = app_.OpenRecordSet(sql::nuovoMovimento());
    if (!aperto(rs))
        return false;
    try {
        rs->AddNew();
        rs->setValue(QStringLiteral("dataoperazione"), QDateTime(m.data, QTime(0, 0)));
        rs->setValue(QStringLiteral("iddata"), adesso_());
        rs->setValue(QStringLiteral("idoperatore"), utente.isEmpty() ? app_.User() : utente);
        rs->setValue(QStringLiteral("linkcambiamonete"), m.macchina);
        rs->setValue(QStringLiteral("caricomonete"),
                     QVariant::fromValue(scarico ? Money() : m.monetaInserita));
        rs->setValue(QStringLiteral("Scaricomonete"), QVariant::fromValue(m.monetaPrelevata));
        rs->setValue(QStringLiteral("caricocarta"),
                     QVariant::fromValue(scarico ? Money() : m.banconoteInserite));
        rs->setValue(QStringLiteral("scaricocarta"), QVariant::fromValue(m.banconotePrelevate));
        rs->setValue(QStringLiteral("idtesta"), idTesta);
        rs->Update();
        return true;
    } catch (const std::exception& e) {
        mostraErrore(e);
        return false;
    }
}

bool Movimenti::CollegaMovimenti(qint64 idTesta) {
    return app_.Execute(sql::collega(idTesta));
}

SommaEsatta sommaEsatta(std::initializer_list<std::pair<int, Money>> termini) {
    __int128 totale = 0;
    for (const auto& [segno, importo] : termini)
        totale +=
            segno < 0 ? -static_cast<__int128>(importo.units()) : static_cast<__int128>(importo.units());
    SommaEsatta s;
    if (totale >= std::numeric_limits<qint64>::min() && totale <= std::numeric_limits<qint64>::max()) {
        s.importo = Money::fromUnits(static_cast<qint64>(totale));
        s.testo = s.importo->toText();
        return s;
    }
    const bool negativo = totale < 0;
    unsigned __int128 valore = negativo ? -static_cast<unsigned __int128>(totale) : totale;
    unsigned __int128 interi = valore / Money::Scale;
    int decimali = int(valore % Money::Scale);
    QString cifre;
    do {
        cifre.prepend(QChar(u'0' + int(interi % 10)));
        interi /= 10;
    } while (interi != 0);
    if (decimali != 0) {
        QString frazione = QStringLiteral("%1").arg(decimali, 4, 10, QLatin1Char('0'));
        while (frazione.endsWith(u'0'))
            frazione.chop(1);
        cifre += u',' + frazione;
    }
    s.testo = negativo ? u'-' + cifre : cifre;
    return s;
}

std::optional<Money> Movimenti::SaldoCambiamonete(qint64 macchina, QDate data) {
    bool dalTotale = false;
    try {
        const app::ConnectionPtr conn = app_.prConn();
        dalTotale = conn && conn->dialect() != tiv::data::Dialect::SqlServer;
    } catch (const std::exception& e) {
        mostraErrore(e);
        return std::nullopt;
    }
    for (;;) {
        const app::RecordsetPtr rs = app_.OpenRecordSet(sql::saldo(macchina, data, dalTotale));
        if (!aperto(rs))
            return std::nullopt;
        try {
            // The sums of all the movements (or of those up to the day), then of those after the day, then
            // of the undated ones.
            Money somme[3][4];
            bool segnato = false;
            for (; !rs->isEOF(); rs->MoveNext()) {
                const int dopo = rs->value(QStringLiteral("Dopo")).toInt();
                if (dopo == 3) {
                    segnato = !giornale::denaro(rs->value(QStringLiteral("SommaDiCaricoMonete"))).isZero();
                    continue;
                }
                Money* riga = somme[qBound(0, dopo, 2)];
                int i = 0;
                for (const char* nome : {"SommaDiCaricoMonete", "SommaDiCaricoCarta", "SommaDiScaricoMonete",
                                         "SommaDiScaricoCarta"})
                    riga[i++] = giornale::denaro(rs->value(QLatin1String(nome)));
            }
            if (dalTotale && !segnato) {
                dalTotale = false; // totals nothing keeps: the movements are summed
                continue;
            }
            // Loads and unloads that the money type holds as a balance are never refused on the way.
            const auto segno = [](int riga, int colonna) { return (riga == 0) == (colonna < 2) ? 1 : -1; };
            const auto t = [&](int r, int c) { return std::pair<int, Money>{segno(r, c), somme[r][c]}; };
            const SommaEsatta saldo = sommaEsatta({t(0, 0), t(0, 1), t(0, 2), t(0, 3), t(1, 0), t(1, 1),
                                                   t(1, 2), t(1, 3), t(2, 0), t(2, 1), t(2, 2), t(2, 3)});
            if (!saldo.importo)
                throw Error::standard(err::Overflow, QStringLiteral("Money"));
            return *saldo.importo;
        } catch (const std::exception& e) {
            mostraErrore(e);
            return std::nullopt;
        }
    }
}

} // namespace tiv::cambiamonete
