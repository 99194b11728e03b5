/*
 * Checks the copy on SQLite at three levels: the two small helpers IsNumero and Nullo, the shared
 * cases on scratch files, and complete runs on an installation. One test calls eseguiStrubel in
 * the test's own process to watch the progress bar; the others start the program and judge it by
 * exit status, log and lock table. A test lays the installation first, then takes the lock row
 * away or changes it, and only then runs, because a new company already has the row "1|0".
 */
#include "structureupdater/core/datisistema.h"
#include "structureupdater/tests/datisistema_fixture.h"
#include "structureupdater/tests/strubel_fixture.h"

#include <QRegularExpression>

using namespace tiv::strubel;
using namespace tiv::strubel::test;

namespace {

class RigheSistema : public Installazione {
public:
    QString azienda(const char* code) const {
        return cartella_ + QStringLiteral("database/") + QLatin1String(code) + QStringLiteral(".mdb");
    }
    // The company as the structure step leaves one that lacked the lock table: the table there, without rows.
    void soloTabellaBlocco(const char* code) const {
        const tiv::schema::Table* tabella =
            tiv::schema::findTable(tiv::schema::DatabaseKind::Company, QStringLiteral("BloccoRegistrazioni"));
        // Each call to sql opens and drops its own connection, so none of them is still held when
        // the program starts on the file.
        sql(azienda(code), QStringLiteral("DROP TABLE BloccoRegistrazioni"));
        sql(azienda(code), tiv::schema::ddl(*tabella, tiv::data::Dialect::Access).front());
    }
    QStringList blocco(const char* code) const {
        tiv::data::Connection cn(testoAccess(azienda(code)));
        cn.open();
        return righeTabella(cn, QStringLiteral("BloccoRegistrazioni"), QStringLiteral("id"));
    }
};

} // namespace

TEST(DatiSistema, IsNumeroTakesTheNumericTypeCodesAlone) {
    // Accepted and refused codes lie side by side, 5 next to 6 and 131 next to 130, so a test on a
    // simple range of codes would not pass.
    for (int tipo : {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131, 139})
        EXPECT_TRUE(IsNumero(tipo)) << tipo;
    for (int tipo : {6, 7, 11, 72, 129, 130, 133, 135, 200, 202, 203, 205})
        EXPECT_FALSE(IsNumero(tipo)) << tipo;
    // Null becomes an empty text, but a real 0 has to come through unchanged and must not be taken
    // for a missing value.
    EXPECT_EQ(Nullo(QVariant()), QVariant(QString()));
    EXPECT_EQ(Nullo(QVariant(0)), QVariant(0));
}

TEST(DatiSistemaSqlite, TheCasesOfTheCopy) {
    // Declared outside the lambda so that the folder outlives all the cases.
    QTemporaryDir dir;
    int n = 0;
    verificaCasiSistema([&] {
        // The number goes up with every call, giving azienda1.mdb, azienda2.mdb and so on, so each
        // case gets a new file although the folder is shared.
        auto cn = std::make_unique<tiv::data::Connection>(
            testoAccess(dir.filePath(QStringLiteral("azienda%1.mdb").arg(++n))),
            tiv::data::MissingFile::Create);
        cn->open();
        return cn;
    });
}

TEST_F(RigheSistema, TheModelListsTheLockTableAndAnEmptyListOpensNothingWithTheBarAt100) {
    lay({ditta("0001")});
    {
        // The inner block ends this connection before the run below opens the model itself.
        tiv::data::Connection modello(testoAccess(file(DatabaseModello)));
        modello.open();
        EXPECT_EQ(righeTabella(modello, QStringLiteral("DatiSistema"), QStringLiteral("id")),
                  QStringList{"1|BloccoRegistrazioni|id|N|"});
        modello.execute(QStringLiteral("DELETE FROM DatiSistema"));
    }
    // With the lock row gone, a copy that ran in spite of the empty list would show as a row at
    // the end.
    sql(azienda("0001"), QStringLiteral("DELETE FROM BloccoRegistrazioni"));
    QList<int> valori;
    Osservatore osservatore;
    osservatore.avanzamento = [&](int v) { valori << v; };
    Passi passi;
    // Sets this one step only; the other members of Passi stay as they are by default.
    passi.aggiornaDatiSistema = AggiornaDatiSistema;
    EXPECT_EQ(eseguiStrubel(*leggiRigaComando(cartella_ + QStringLiteral(",0001")), osservatore, passi),
              Fatto);
    // The last value has to be 100 even though there was no table to advance the bar.
    EXPECT_EQ(valori, (QList<int>{0, 5, 10, 15, 5, 0, 100}));
    EXPECT_TRUE(blocco("0001").isEmpty());
}

TEST_F(RigheSistema, ACompanyThatLacksTheLockRowGetsTheRowsOfANewOneAndACountIsKept) {
    // 0001 is never run on and serves as the pattern of a new company, 0002 lacks the row, and
    // 0003 has a count that must survive.
    lay({ditta("0001"), ditta("0002"), ditta("0003")});
    soloTabellaBlocco("0002");
    sql(azienda("0003"), QStringLiteral("UPDATE BloccoRegistrazioni SET Registrazioni = 5"));

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0002")), 0);
    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0003")), 0);
    EXPECT_EQ(blocco("0001"), QStringList{"1|0"});
    EXPECT_EQ(blocco("0002"), blocco("0001"));
    EXPECT_EQ(blocco("0003"), QStringList{"1|5"});

    // a second run writes nothing
    const QByteArray prima = impronta(azienda("0002")).hash;
    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0002")), 0);
    EXPECT_EQ(blocco("0002"), blocco("0001"));
    // Compares the bytes only and not the modification time that Impronta also holds.
    EXPECT_EQ(impronta(azienda("0002")).hash, prima);
}

TEST_F(RigheSistema, TwoRunsOnOneCompanyStartedAtOnceLayOneLockRow) {
    lay({ditta("0001")});
    // Without this both runs would find the row already there and have nothing to compete for.
    soloTabellaBlocco("0001");
    EXPECT_EQ(eseguiInsieme({cartella_ + QStringLiteral(",0001"), cartella_ + QStringLiteral(",0001")}),
              (QList<int>{0, 0}));
    EXPECT_EQ(blocco("0001"), QStringList{"1|0"});
}

TEST_F(RigheSistema, AFailedTableIsLoggedAndTheRunEndsWithStatusTwo) {
    lay({ditta("0001")});
    soloTabellaBlocco("0001");
    // a key column that neither table has: the lookup of the first model row fails
    sql(file(DatabaseModello),
        QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) "
                       "VALUES ('BloccoRegistrazioni', 'Manca', 'N', 'S')"));

    // Status 2 tells that the run reached its end with a part left undone.
    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 2);
    const QString log = registro(cartella_);
    // With the multiline option ^ and $ match at each line, so the entry is found anywhere in the
    // log. The closing .+ asks for a reason after the colon.
    static const QRegularExpression riga(
        QStringLiteral(
            R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d 0001 Righe di sistema di BloccoRegistrazioni non copiate: .+$)"),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(riga.match(log).hasMatch()) << log.toStdString();
    EXPECT_TRUE(log.trimmed().endsWith(QLatin1String("Fine: esito 2"))) << log.toStdString();
    // the row of the list's first entry for the table, keyed on id, was copied all the same
    EXPECT_EQ(blocco("0001"), QStringList{"1|0"});
}
