#include "extensions/changemachines/movimenti.h"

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

QString saldo(qint64 macchina, QDate data) {
    // Before the day after: a row stored with a time of day counts on its own day.
    return QStringLiteral(
               "SELECT Sum(CaricoMonete) AS SommaDiCaricoMonete, Sum(ScaricoMonete) AS "
               "SommaDiScaricoMonete, Sum(CaricoCarta) AS SommaDiCaricoCarta, Sum(ScaricoCarta) AS "
               "SommaDiScaricoCarta FROM NoteCambiamonete WHERE LinkCambiamonete = ") +
           QString::number(macchina) + QStringLiteral(" AND ") +
           finoAl(QStringLiteral("DataOperazione"), data);
}

QString finoAl(const QString& colonna, QDate data) {
    const QDate dopo = data.addDays(1);
    if (dopo.isValid() && dopo.year() <= 9999)
        return giornale::sql::finoAl(colonna, data);
    return colonna + QStringLiteral(" <= #") + sys::accessLiteral(data, u"mm-dd-yyyy") +
           QStringLiteral(" 23:59:59#");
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
    const app::RecordsetPtr rs = app_.OpenRecordSet(sql::saldo(macchina, data));
    if (!aperto(rs))
        return std::nullopt;
    try {
        if (rs->isEOF())
            return Money();
        const auto somma = [&](const char* nome) { return giornale::denaro(rs->value(QLatin1String(nome))); };
        // Loads and unloads that the money type holds as a balance are never refused on the way.
        const SommaEsatta saldo = sommaEsatta({{1, somma("SommaDiCaricoMonete")},
                                               {1, somma("SommaDiCaricoCarta")},
                                               {-1, somma("SommaDiScaricoMonete")},
                                               {-1, somma("SommaDiScaricoCarta")}});
        if (!saldo.importo)
            throw Error::standard(err::Overflow, QStringLiteral("Money"));
        return *saldo.importo;
    } catch (const std::exception& e) {
        mostraErrore(e);
        return std::nullopt;
    }
}

} // namespace tiv::cambiamonete
