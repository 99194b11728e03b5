/*
 * Adds counter readings to the table Contatori and works out the payout percentages stored with
 * some of them. A caller gets an empty recordset from ApriContatori and hands it to
 * AggiungiLettura with a Tipo, which decides the columns written, the fixed pair of codes and the
 * writer. For a portal reading the previous row of the same machine code is looked up first, since
 * the partial percentage is taken over the difference between the two. Throughout, a missing
 * counter is kept apart from a counter at zero.
 */
#include "toolkit/contatori/letture.h"

#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"
#include "toolkit/journal/giornale.h"

#include <QDateTime>

namespace tiv::toolkit::contatori {

namespace {

// The rows of the terminals and of the withdrawal carry the terminals' name as their writer.
const QString OperatoreTerminali = QStringLiteral("Vosko");
// The concessionaire whose portal the reader reads.
const QString ConcessionarioPortale = QStringLiteral("LOTTOMATICA");

// A time of day alone, as the platform keeps it: on the date of day zero.
QDateTime soloOra(QTime ora) {
    return QDateTime(QDate(1899, 12, 30), ora);
}

QDateTime aMezzanotte(QDate giorno) {
    return QDateTime(giorno, QTime(0, 0));
}

// A null column gives no amount and not zero, because CalcolaPercentuali treats an unknown counter
// differently from one that stands at 0.
std::optional<Money> importo(const QVariant& valore) {
    if (sys::isNull(valore))
        return std::nullopt;
    return giornale::denaro(valore);
}

// The quotient 100 x a / b in ten-thousandths' terms, exact: numerator and denominator.
struct Quoziente {
    // 128 bits are needed because the units are multiplied by 100 here and by 100 again in
    // aDueDecimali, which could overflow 64 bits for large amounts.
    __int128 numeratore;
    __int128 denominatore;
};

// Both amounts are in the same units, so the scale cancels out. A zero `b` is not caught here:
// callers test it first, or the later division would fail.
Quoziente percento(Money a, Money b) {
    return {static_cast<__int128>(a.units()) * 100, static_cast<__int128>(b.units())};
}

// The quotient to two decimals, an exact half to the even hundredth.
Money aDueDecimali(Quoziente q) {
    // Moves the sign to the numerator, because the remainder steps below take the denominator as
    // positive.
    if (q.denominatore < 0) {
        q.numeratore = -q.numeratore;
        q.denominatore = -q.denominatore;
    }
    const __int128 n = q.numeratore * 100; // hundredths
    __int128 centesimi = n / q.denominatore;
    __int128 resto = n % q.denominatore;
    // C++ division cuts towards zero, so a negative result is moved down to the floor. For -1 over
    // 3, -10000 / 3 gives -3333 with remainder -1, which becomes -3334 with remainder 2; the
    // rounding below then returns to -3333, that is -33.33.
    if (resto < 0) {
        resto += q.denominatore;
        --centesimi;
    }
    // Doubling the remainder compares it with one half without fractions. 1 over 800 is 12.5
    // hundredths and stays at the even 12, giving 0.12; 3 over 800 is 37.5 and goes up to 38,
    // giving 0.38.
    const __int128 doppio = resto * 2;
    if (doppio > q.denominatore || (doppio == q.denominatore && (centesimi % 2) != 0))
        ++centesimi;
    // Money counts ten-thousandths, so one hundredth is 100 units.
    return Money::fromUnits(static_cast<qint64>(centesimi * 100));
}

double aDouble(Quoziente q) {
    return static_cast<double>(static_cast<long double>(q.numeratore) /
                               static_cast<long double>(q.denominatore));
}

} // namespace

// Gives the pair stored in CodCausale and TipoContatore. Both kinds of withdrawal share one pair;
// their rows differ in the columns filled and in the writer.
Causale causaleDi(Tipo tipo) {
    switch (tipo) {
    case Tipo::Terminale:
        return {QStringLiteral("Contatore"), QStringLiteral("Vosko")};
    case Tipo::Inserimento:
        return {QStringLiteral("Contatore"), QStringLiteral("Ludora")};
    case Tipo::Ritiro:
    case Tipo::RitiroFurgone:
        return {QStringLiteral("Ritiro"), QStringLiteral("Manuale")};
    case Tipo::InstallaFurgone:
        return {QStringLiteral("Installa"), QStringLiteral("Manuale")};
    case Tipo::Portale:
        return {QStringLiteral("SITO"), QStringLiteral("Concessionario")};
    }
    return {};
}

// Lists the columns a kind of reading fills; any other is left untouched in the new row. A name
// added here also needs its branch in AggiungiLettura, which otherwise yields a null and skips the
// column silently.
QStringList colonneDi(Tipo tipo) {
    const QStringList codici = {QStringLiteral("CodCausale"), QStringLiteral("TipoContatore")};
    const QStringList contatori = {QStringLiteral("CodiceAAMS"), QStringLiteral("DataContatore"),
                                   QStringLiteral("CnTotIn"), QStringLiteral("CnTotOut")};
    const QStringList apparecchio = {QStringLiteral("CodLocale"), QStringLiteral("LinkApparecchio"),
                                     QStringLiteral("LinkScheda")};
    // What the van and the portal know of the machine besides its links.
    const QStringList scheda = {QStringLiteral("Modello"), QStringLiteral("Denominazione"),
                                QStringLiteral("CodConcessionario")};
    const QStringList scrittore = {QStringLiteral("idOperatore"), QStringLiteral("iddata")};
    switch (tipo) {
    case Tipo::Terminale:
        return codici + contatori + QStringList{QStringLiteral("oraLettura"), QStringLiteral("Lettura")} +
               scrittore;
    case Tipo::Ritiro:
        return codici + contatori +
               QStringList{QStringLiteral("oraLettura"), QStringLiteral("CodOperatore")} + scrittore;
    case Tipo::InstallaFurgone:
    case Tipo::RitiroFurgone:
        return codici + contatori + apparecchio + scheda + scrittore;
    case Tipo::Portale:
        return codici + contatori + apparecchio + scheda +
               QStringList{QStringLiteral("PercPagGlobale"), QStringLiteral("PercPagParziale")} + scrittore;
    case Tipo::Inserimento:
        return codici + contatori + apparecchio + scrittore;
    }
    return {};
}

std::optional<Precedente> LetturaPrecedente(app::ApplicazioneInterface& app, const QString& codiceAams,
                                            bool* aperto) {
    // Works on a copy with the quotes doubled, because the code is placed inside an SQL literal.
    QString codice = codiceAams;
    codice.replace(u'\'', QStringLiteral("''"));
    // The highest id of the code through its index, then that one row.
    const app::RecordsetPtr rs = app.OpenRecordSet(
        QStringLiteral("select * from Contatori where id = (select max(id) from Contatori where "
                       "CodiceAAMS = '%1')")
            .arg(codice));
    // Both a failed query and a machine without readings return nothing; `aperto` lets the caller
    // tell them apart, so it is set before the early return.
    if (aperto)
        *aperto = rs && rs->State() == 1;
    // For a code without readings max(id) is null, which equals no id, so the recordset is open
    // but empty.
    if (!rs || rs->State() != 1 || rs->isEOF())
        return std::nullopt;
    return Precedente{rs->value(QStringLiteral("id")).toLongLong(),
                      importo(rs->value(QStringLiteral("CnTotIn"))),
                      importo(rs->value(QStringLiteral("CnTotOut")))};
}

// With 1000 in and 700 out the global percentage is 70. If the previous reading had 600 and 450,
// the partial one is 250 over 400, that is 62.50. A percentage whose divisor is zero stays empty.
Percentuali CalcolaPercentuali(Money in, Money out, const std::optional<Precedente>& precedente) {
    Percentuali p;
    if (!in.isZero())
        p.globale = aDouble(percento(out, in));
    // Without an earlier reading the counters are taken to start from zero, so the partial
    // percentage covers the same amounts as the global one.
    const Precedente zero{0, Money(), Money()};
    const Precedente& prima = precedente ? *precedente : zero;
    // An earlier row that lacks a counter is another case: the difference is unknown, so there is
    // no partial percentage.
    if (!prima.in || !prima.out)
        return p;
    const Money diffIn = in - *prima.in;
    if (!diffIn.isZero())
        p.parziale = aDueDecimali(percento(out - *prima.out, diffIn));
    return p;
}

app::RecordsetPtr ApriContatori(app::ApplicazioneInterface& app) {
    // The condition is meant to match no row: the recordset is opened for its columns, ready for
    // AddNew.
    app::RecordsetPtr rs = app.OpenRecordSet(QStringLiteral("select * from Contatori where id=-1"));
    if (!rs || rs->State() != 1)
        return nullptr;
    return rs;
}

void AggiungiLettura(data::Recordset& contatori, app::ApplicazioneInterface& app, Tipo tipo,
                     const Lettura& l) {
    Percentuali percentuali;
    // Must run before the new row is stored, because LetturaPrecedente takes the highest id of the
    // code and would then find this very reading.
    if (tipo == Tipo::Portale)
        percentuali = CalcolaPercentuali(l.in, l.out, LetturaPrecedente(app, l.codiceAams));

    const bool scrittoDalTerminale = tipo == Tipo::Terminale || tipo == Tipo::Ritiro;
    const bool conOra = tipo == Tipo::Portale || tipo == Tipo::Inserimento;
    const Causale causale = causaleDi(tipo);
    // Returns the value for one column, matched without regard to case. A null result means that
    // the column is not set.
    auto valore = [&](const QString& colonna) -> QVariant {
        const QString c = colonna.toLower();
        if (c == u"codcausale")
            return causale.codCausale;
        if (c == u"tipocontatore")
            return causale.tipoContatore;
        if (c == u"codiceaams")
            return l.codiceAams;
        if (c == u"datacontatore")
            return aMezzanotte(l.dataContatore);
        if (c == u"oralettura")
            return soloOra(l.oraLettura);
        if (c == u"lettura")
            return l.lettura;
        // A counter that was not read stays null, while a counter read as 0 is stored as 0.
        if (c == u"cntotin")
            return l.senzaIn ? QVariant() : QVariant::fromValue(l.in);
        if (c == u"cntotout")
            return l.senzaOut ? QVariant() : QVariant::fromValue(l.out);
        if (c == u"codlocale")
            return l.codLocale;
        if (c == u"linkapparecchio")
            return l.linkApparecchio;
        if (c == u"linkscheda")
            return l.linkScheda;
        if (c == u"modello")
            return l.modello;
        if (c == u"denominazione")
            return l.denominazione;
        if (c == u"codconcessionario")
            return tipo == Tipo::Portale ? ConcessionarioPortale : l.codConcessionario;
        if (c == u"percpagglobale")
            return percentuali.globale ? QVariant(*percentuali.globale) : QVariant();
        if (c == u"percpagparziale")
            return percentuali.parziale ? QVariant::fromValue(*percentuali.parziale) : QVariant();
        if (c == u"codoperatore")
            return app.User();
        // For a withdrawal at a terminal the row keeps both: the terminals' name here and the
        // logged-in user in CodOperatore.
        if (c == u"idoperatore")
            return scrittoDalTerminale ? OperatoreTerminali : app.User();
        // Portal and manually inserted readings keep the time of writing; the other kinds store
        // the day at midnight.
        if (c == u"iddata")
            return conOra ? sys::Clock::now() : aMezzanotte(sys::Clock::today());
        return {};
    };

    // The portal reader knows a machine's data only from rows that may be missing: what it did not find
    // stays empty rather than a blank name or a link to no row.
    const auto assente = [tipo](const QString& colonna, const QVariant& v) {
        // The other kinds store a 0 link or an empty name as given.
        if (tipo != Tipo::Portale)
            return false;
        const QString c = colonna.toLower();
        if (c == u"linkapparecchio" || c == u"linkscheda")
            return v.toLongLong() == 0;
        if (c == u"codlocale" || c == u"modello" || c == u"denominazione")
            return v.toString().isEmpty();
        return false;
    };

    // The new row is opened, filled column by column and stored by Update at the end; the previous
    // reading was looked up before this point.
    contatori.AddNew();
    for (const QString& colonna : colonneDi(tipo)) {
        const QVariant v = valore(colonna);
        if (!v.isNull() && !assente(colonna, v))
            contatori.setValue(colonna, v);
    }
    contatori.Update();
}

} // namespace tiv::toolkit::contatori
