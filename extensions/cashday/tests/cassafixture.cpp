/*
 * Prepares a company for the cash tests and gives them short ways to write and read its tables.
 * SetUp registers the library, fixes the clock and logs in before it inserts the operator's row,
 * since statements run through the logged-in application; TearDown deletes leftover cash windows
 * and frees the clock. The writing helpers go through run, which reports a refused statement, and
 * take a new id as the highest one in the table. The reading helpers go through righe, which turns
 * every column into text so that whole rows compare as strings.
 */
#include "extensions/cashday/tests/cassafixture.h"

#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/money.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

#include <QApplication>
#include <QWidget>

namespace tiv::conteggi::test {

void CassaTest::SetUp() {
    AppTest::SetUp();
    // Static, so the library is registered once per process; later tests assert on the same stored
    // result.
    static const int registrata =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivConteggi.so"), false);
    ASSERT_EQ(registrata, com::registration::Done);
    sys::Clock::setFixed(Adesso);
#ifdef TIV_CASSA_SU_MARIADB
    TIV_REQUIRE_MARIADB(server);
    // A fatal failure inside the login helper would leave only that helper; the macro makes it end
    // SetUp as well.
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_conteggi")));
#else
    login();
#endif
    run(QStringLiteral("insert into Operatori (CodiceUtente, Inserimento, Modifica, Cancellazione) values "
                       "('Cassiere', -1, -1, -1)"));
    app().setUser(QStringLiteral("Cassiere"));
    // The same day as the fixed clock, written day first.
    app().setData(QStringLiteral("14/03/2024"));
}

void CassaTest::TearDown() {
    // Windows are picked by object name, so a new cash window that tests may leave open has to be
    // added to this list.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmArchivi") ||
            w->objectName() == QLatin1String("FrmDettaglio") ||
            w->objectName() == QLatin1String("FrmApertura") ||
            w->objectName() == QLatin1String("FrmPreChiusura") ||
            w->objectName() == QLatin1String("FrmChiusura") ||
            w->objectName() == QLatin1String("FrmFondoCassa"))
            delete w;
    sys::Clock::reset();
}

// The assertion returns from run only, so a caller carries on after a refused statement. The
// failure message holds the texts of the boxes shown so far.
void CassaTest::run(const QString& statement) {
    ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
}

qint64 CassaTest::giorno(QDate data, bool preChiusura, bool chiusura) {
    run(QStringLiteral(
            "insert into chiusure (Data, PreChiusura, Chiusura, OperatoreApertura) values (%1, %2, "
            "%3, 'Altro')")
            .arg(giornale::sql::data(data))
            .arg(preChiusura ? -1 : 0)
            .arg(chiusura ? -1 : 0));
    // The highest id is that of the row just inserted, provided ids grow and nothing else inserts
    // in between.
    return valore(QStringLiteral("select max(id) as n from chiusure")).toLongLong();
}

qint64 CassaTest::testa(const QString& causale, QDate data, int chiuso, qint64 import, int nRighe,
                        int macchine, const QString& importo) {
    // The hall's header, with the hall's code as its writers stamp it.
    const QString sala = valore(QStringLiteral("select codlocale from AnagraficaLocali order by id"));
    // The first arg call fills %1 to %3 in one pass, the next ones the lowest marker left. %6
    // stands three times, so an importo of "10" goes into Pos, Acconto and RefillNoleggiatore
    // alike. It is not quoted and must be a plain SQL number.
    run(QStringLiteral(
            "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, Pos, "
            "Acconto, RefillNoleggiatore) values ('%1', %2, %3, %4, %5, %6, %6, %6)")
            .arg(causale, giornale::sql::data(data),
                 giornale::sql::testo(sala.isEmpty() ? QStringLiteral("1") : sala))
            .arg(chiuso)
            .arg(import)
            .arg(importo));
    const qint64 id = valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong();
    for (int r = 1; r <= nRighe; ++r)
        run(QStringLiteral("insert into NoteRighe (IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto) "
                           "values (%1, %2, %3, 'Riga', 1, 0, '01.01.01')")
                .arg(id)
                .arg(r)
                .arg(giornale::sql::data(data)));
    for (int m = 1; m <= macchine; ++m)
        run(QStringLiteral("insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, Acconti) values (%1, "
                           "%2, %3, 1)")
                .arg(id)
                .arg(m)
                .arg(giornale::sql::data(data)));
    return id;
}

void CassaTest::fondo(QDate variazione, const QString& importo) {
    run(QStringLiteral("insert into FondoCassa (DataVariazione, FondoCassa) values (%1, %2)")
            .arg(giornale::sql::data(variazione), importo));
}

QString CassaTest::stato(qint64 id) {
    const QStringList r = righe(QStringLiteral("select Chiuso, Import from NoteTeste where id = %1").arg(id));
    return r.isEmpty() ? QStringLiteral("gone") : QString(r.first()).replace(u'|', u'/');
}

QStringList CassaTest::giorni() {
    QStringList out;
    // Flags are stored as -1 or 0, so a row "-1|0" becomes "P-".
    for (const QString& r : righe(QStringLiteral("select PreChiusura, Chiusura from chiusure order by id"))) {
        const QStringList c = r.split(u'|');
        out << QString(c[0].toInt() ? u'P' : u'-') + (c[1].toInt() ? u'C' : u'-');
    }
    return out;
}

QStringList CassaTest::righe(const QString& query) {
    QStringList risultato;
    const app::RecordsetPtr rs = app().OpenRecordSet(query);
    EXPECT_TRUE(rs && rs->State() == 1) << query.toStdString();
    // A query that does not open has already failed the test above; the empty list keeps the
    // caller from reading a closed recordset.
    if (!rs || rs->State() != 1)
        return risultato;
    for (; !rs->isEOF(); rs->MoveNext()) {
        QStringList campi;
        for (const QString& nome : rs->fieldNames()) {
            const QVariant v = rs->value(nome);
            // Null is tested first, so that it gives "" and not a zero. Dates lose their time,
            // doubles take the same text form as Money, and booleans become -1 or 0 like the
            // stored flags.
            if (v.isNull())
                campi << QString();
            else if (v.metaType() == QMetaType::fromType<Money>())
                campi << v.value<Money>().toText();
            else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                campi << v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (v.typeId() == QMetaType::Double)
                campi << Money::fromDouble(v.toDouble()).toText();
            else if (v.typeId() == QMetaType::Bool)
                campi << (v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
            else
                campi << v.toString();
        }
        risultato << campi.join(u'|');
    }
    return risultato;
}

// Only the first column of the first row. No row and a Null both give "", which conta turns into
// 0.
QString CassaTest::valore(const QString& query) {
    const QStringList r = righe(query);
    return r.isEmpty() ? QString() : r.first().section(u'|', 0, 0);
}

} // namespace tiv::conteggi::test
