/*
 * Puts journal rows straight into the tables and drives the print dialogs as far as their work
 * copy, so that a test can query the result. A test lays a header with testa(), hangs machine rows
 * on the id it returns with riga(), opens a dialog, calls prepara() and reads back through
 * lavoro(). The launch values and the work copy are both looked up by the library's name, so
 * lavoro() follows prepara().
 */
#include "extensions/hallprints/tests/salafixture.h"

#include "toolkit/stampa/modstampaproj.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace tiv::stampesala::test {

void SalaTest::SetUp() {
    StampaTest::SetUp();
}

void SalaTest::TearDown() {
    // Dialogs a test never closed have not been deleted by WA_DeleteOnClose; they go before the
    // base fixture is torn down.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<toolkit::FrmStampa*>(w) || qobject_cast<FrmArchivi*>(w))
            delete w;
    StampaTest::TearDown();
}

toolkit::ValoriEstensione& SalaTest::valori() {
    toolkit::ValoriEstensione& v = toolkit::valoriEstensione(QString::fromLatin1(Libreria));
    // Set again on each call, because the values are kept per library while the application object
    // belongs to the running test.
    v.Applicazione = object.get();
    return v;
}

qint64 SalaTest::testa(const char* causale, QDate giorno, bool chiuso, const QString& locale,
                       const QString& pos, const QString& descrizione) {
    const bool ok = app().Execute(
        QStringLiteral(
            "INSERT INTO NoteTeste (CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, "
            "Descrizione, Annotazioni, Chiuso, Import, Pos, IdOperatore, idData) VALUES ('%1', #%2#, "
            "'%3', 'AZ', '%4', 'nota %4', %5, %6, %7, 'Cassiere', #%2 10:00:00#)")
            .arg(QLatin1String(causale), giorno.toString(QStringLiteral("MM-dd-yyyy")), locale, descrizione,
                 chiuso ? QStringLiteral("1") : QStringLiteral("0"),
                 chiuso ? QStringLiteral("7") : QStringLiteral("0"), pos));
    EXPECT_TRUE(ok) << boxes.texts().join(u'|').toStdString();
    // Ids grow, so the highest one is the row just inserted.
    return valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
}

void SalaTest::riga(qint64 idTesta, qint64 apparecchio, const QString& descrizione, QDate giorno,
                    const QString& acconti, const QString& refill, const QString& livello,
                    const QString& tipo) {
    const bool ok = app().Execute(
        QStringLiteral(
            "INSERT INTO NoteIncassi (IdTesta, LinkApparecchio, LinkScheda, CodLocale, DataIncasso, "
            "Descrizione, Acconti, RefillGestore, LivelloH1, TipoH1) VALUES (%1, %2, %3, 'L1', #%4#, "
            "'%5', %6, %7, %8, %9)")
            .arg(idTesta)
            .arg(apparecchio)
            .arg(apparecchio + 100)
            .arg(giorno.toString(QStringLiteral("MM-dd-yyyy")), descrizione, acconti, refill, livello, tipo));
    EXPECT_TRUE(ok) << boxes.texts().join(u'|').toStdString();
}

qint64 SalaTest::prepara(toolkit::FrmStampa* d) {
    // The dialog's class decides which report database is prepared.
    const QString database = qobject_cast<FrmStampaPosVer*>(d) ? QStringLiteral("StampaPosVer")
                                                               : QStringLiteral("StampaUltimi7Giorni");
    return d->ElaboraStampa(app().Percorso() + QStringLiteral("stampe\\") + database +
                            QStringLiteral(".mdb"));
}

QStringList SalaTest::lavoro(const QString& query) const {
    return righe(toolkit::modStampaProj(QString::fromLatin1(Libreria)).copiaLavoro(), query);
}

} // namespace tiv::stampesala::test
