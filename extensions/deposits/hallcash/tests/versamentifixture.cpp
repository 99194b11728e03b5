#include "extensions/deposits/hallcash/tests/versamentifixture.h"

#include "platform/com/objects.h"
#include "toolkit/keypad/tastierino.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tiv::versamenti::test {

namespace {
// Month first, with the # marks included: 20 May 2024 gives #05-20-2024#, so the statements that
// use it put no quotes round it.
QString letterale(QDate d) {
    return u'#' + d.toString(QStringLiteral("MM-dd-yyyy")) + u'#';
}
} // namespace

void VersamentiTest::SetUp() {
    GiornoTest::SetUp();
    // A fatal failure or a skip in the base SetUp leaves just that function, so it has to be
    // looked for here before the database is used.
    if (HasFatalFailure() || IsSkipped())
        return;
    run(QStringLiteral("update TabAssociazioneConti set Banca = '01.01.20', CassaCaveau = '01.01.14'"));
}

qint64 VersamentiTest::intestazione(const QString& causale, QDate giorno, const QString& annotazioni,
                                    const QString& pos, qint64 chiuso) {
    // The date fills both DataRegistrazione and iddata. The single arg calls each take the lowest
    // number still free, so their order matters: the Chiuso flag, Import, then Pos. With chiuso 7
    // the header gets Chiuso 1 and Import 7.
    run(QStringLiteral(
            "insert into NoteTeste (CodCausale, DataRegistrazione, Descrizione, Annotazioni, CodLocale, "
            "Chiuso, Import, Pos, iddata) values ('%1', %2, 'Giroconto Versamento', %3, 'L''1', %4, "
            "%5, %6, %2)")
            .arg(causale, letterale(giorno),
                 annotazioni.isEmpty() ? QStringLiteral("null") : u'\'' + annotazioni + u'\'')
            .arg(chiuso ? 1 : 0)
            .arg(chiuso)
            .arg(pos));
    return ultimaTesta();
}

void VersamentiTest::linea(qint64 idTesta, const QString& descrizione, const QString& conto,
                           const QString& dare, const QString& avere) {
    // Data is the same day for each line whatever the header's date, so a test that needs another
    // day sets it on the header. Dare and Avere go in without quotes, which lets "null" through as
    // a Null.
    run(QStringLiteral("insert into NoteRighe (IdTesta, Data, Descrizione, Dare, Avere, CodConto, CodLocale) "
                       "values (%1, #05-20-2024#, '%2', %3, %4, '%5', 'L''1')")
            .arg(idTesta)
            .arg(descrizione, dare, avere, conto));
}

void VersamentiTest::caveau(QDate giorno, const QString& dare) {
    const qint64 id = intestazione(QStringLiteral("CAV"), giorno, {}, QStringLiteral("0"), 0);
    linea(id, QStringLiteral("Caveau"), QStringLiteral("01.01.14"), dare, QStringLiteral("0"));
}

QStringList VersamentiTest::teste() {
    return righe(
        QStringLiteral("select id, Descrizione, Annotazioni, CodLocale, IdOperatore, Chiuso, Import, Pos "
                       "from NoteTeste where CodCausale = 'VER' order by id"));
}

QStringList VersamentiTest::linee(qint64 idTesta) {
    return righe(
        QStringLiteral(
            "select Descrizione, Dare, Avere, CodConto from NoteRighe where IdTesta = %1 order by id")
            .arg(idTesta));
}

QString VersamentiTest::bilancio(qint64 idTesta) {
    return valore(QStringLiteral("select sum(Dare) from NoteRighe where IdTesta = %1").arg(idTesta)) + u'|' +
           valore(QStringLiteral("select sum(Avere) from NoteRighe where IdTesta = %1").arg(idTesta)) + u'|' +
           valore(QStringLiteral("select Pos from NoteTeste where id = %1").arg(idTesta));
}

// The highest id is the header just written as long as no other writer adds one in between.
qint64 VersamentiTest::ultimaTesta() {
    return valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
}

void VersamentiTest::tasti(tastiera::FormTastiera& f, const QStringList& nomi) {
    for (const QString& n : nomi) {
        QPushButton* b =
            n == u"Annulla" ? f.tastierino()->tasto(QStringLiteral("CmdCanc")) : f.tastierino()->tastoDi(n);
        // A click on a disabled button does nothing, so a key that is missing or off stops the
        // helper here instead of being lost. The assertion ends this function alone; callers wrap
        // the call to stop as well.
        ASSERT_TRUE(b) << n.toStdString();
        ASSERT_TRUE(b->isEnabled()) << n.toStdString();
        b->click();
    }
}

void VersamentiTest::standIn() {
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_RICERCA_PROVA), false), com::registration::Done);
}

QString VersamentiTest::registro() {
    QFile f(inst().path() + QStringLiteral("registro-ricerca.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void VersamentiTest::rispondi(const QString& risposta) {
    // Opening for writing empties the file, so an earlier answer never mixes with the new one.
    QFile f(inst().path() + QStringLiteral("risposta-ricerca.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(risposta.toUtf8());
}

} // namespace tiv::versamenti::test
