#pragma once

// A company laid from schema/ and turned into what an older version made, and the checks of a company
// brought up to date from it.

#include "platform/data/connection.h"
#include "schema/schema.h"
#include "structureupdater/tests/confronto_fixture.h"
#include "structureupdater/tests/strubel_fixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace tiv::strubel::test {

// The row of 20 characters that the old NomeQuery holds, full to its width.
inline const QString NomeLungo = QStringLiteral("Incassi di fine mese");

inline void esegui(data::Connection& cn, const QString& istruzione) {
    QSqlQuery q(cn.database());
    ASSERT_TRUE(q.exec(istruzione)) << istruzione.toStdString() << ": " << q.lastError().text().toStdString();
}

// The old company's column of its own, kept by the update.
inline void colonnaPropria(data::Connection& azienda) {
    const data::Dialect d = azienda.dialect();
    schema::Column propria;
    propria.kind = schema::ColumnKind::Text;
    propria.size = 10;
    esegui(azienda,
           QStringLiteral("ALTER TABLE %1 ADD %2 %3")
               .arg(schema::quoteName(QStringLiteral("LogOperazioni"), d),
                    schema::quoteName(QStringLiteral("Propria"), d), schema::columnType(propria, d)));
}

// The old company: no BloccoRegistrazioni; NoteCambiamonete without IdChiusura and its index "testa",
// holding three movements; TabAssociazioneConti without CassaRefill; Operatori without its unique index;
// esecuzionequery.NomeQuery 20 wide with a row that fills it; a column of its own in LogOperazioni.
inline void invecchia(data::Connection& azienda) {
    const data::Dialect d = azienda.dialect();
    const auto n = [d](const char* nome) { return schema::quoteName(QString::fromLatin1(nome), d); };
    const auto togliIndice = [&](const char* tabella, const char* indice) {
        esegui(azienda, d == data::Dialect::MySql
                            ? QStringLiteral("DROP INDEX %1 ON %2").arg(n(indice), n(tabella))
                            : QStringLiteral("DROP INDEX %1").arg(n(indice)));
    };
    // No running totals yet, nor their triggers, and journal lines written before them.
    for (const char* tabella : {"NoteRighe", "NoteCambiamonete"})
        for (const char* evento : {"ins", "upd", "del"})
            esegui(azienda, QStringLiteral("DROP TRIGGER %1_saldo_%2")
                                .arg(QLatin1String(tabella), QLatin1String(evento)));
    esegui(azienda, QStringLiteral("DROP TABLE %1").arg(n("SaldiConti")));
    esegui(azienda, QStringLiteral("DROP TABLE %1").arg(n("SaldiCambiamonete")));
    for (const char* riga :
         {"901, '01.01.01', 2.25, 0", "901, '01.01.14', 0, 4", "902, '01.01.01', 0, 0.5", "902, null, 9, 9"})
        esegui(azienda, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (%6)")
                            .arg(n("NoteRighe"), n("IdTesta"), n("CodConto"), n("Dare"), n("Avere"),
                                 QLatin1String(riga)));
    esegui(azienda, QStringLiteral("DROP TABLE %1").arg(n("BloccoRegistrazioni")));
    togliIndice("NoteCambiamonete", "NoteCambiamonete_testa");
    esegui(azienda,
           QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(n("NoteCambiamonete"), n("IdChiusura")));
    esegui(azienda,
           QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(n("TabAssociazioneConti"), n("CassaRefill")));
    togliIndice("Operatori", "Operatori_codice");
    schema::Table query =
        *schema::findTable(schema::DatabaseKind::Company, QStringLiteral("esecuzionequery"));
    for (schema::Column& c : query.columns)
        if (c.name == QLatin1String("NomeQuery"))
            c.size = 20;
    esegui(azienda, QStringLiteral("DROP TABLE %1").arg(n("esecuzionequery")));
    for (const QString& s : schema::ddl(query, d))
        esegui(azienda, s);
    colonnaPropria(azienda);

    for (int i = 1; i <= 3; ++i)
        esegui(azienda,
               QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES ('2026-0%6-01 10:00:00', 7, %6.5, %6)")
                   .arg(n("NoteCambiamonete"), n("DataOperazione"), n("LinkCambiamonete"), n("CaricoMonete"),
                        n("IdTesta"))
                   .arg(i));
    esegui(azienda, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('%4', 'SELECT 1')")
                        .arg(n("esecuzionequery"), n("NomeQuery"), n("TestoQuery"), NomeLungo));
}

// What a company made new from schema/ holds, with the old company's column of its own in LogOperazioni.
inline void nuovaConColonnaPropria(data::Connection& azienda) {
    QSqlDatabase db = azienda.database();
    QString errore;
    ASSERT_TRUE(schema::createDatabase(db, schema::DatabaseKind::Company, &errore)) << errore.toStdString();
    colonnaPropria(azienda);
}

// One value per row of a query on the company, joined with blanks.
inline QString valori(data::Connection& azienda, const QString& query) {
    QSqlQuery q(azienda.database());
    EXPECT_TRUE(q.exec(query)) << query.toStdString() << ": " << q.lastError().text().toStdString();
    QStringList out;
    while (q.next()) {
        // numbers as numbers, whatever the engine's spelling ("1.5000", "1.5")
        bool numero = false;
        const double x = q.value(0).toString().toDouble(&numero);
        out << (numero ? QString::number(x) : q.value(0).toString());
    }
    return out.join(u' ');
}

// The rows of the old company, as they must come through.
inline void verificaRighe(data::Connection& azienda) {
    EXPECT_EQ(valori(azienda, QStringLiteral("SELECT CaricoMonete FROM NoteCambiamonete ORDER BY id")),
              QStringLiteral("1.5 2.5 3.5"));
    EXPECT_EQ(valori(azienda, QStringLiteral("SELECT IdTesta FROM NoteCambiamonete ORDER BY id")),
              QStringLiteral("1 2 3"));
    EXPECT_EQ(valori(azienda, QStringLiteral("SELECT IdChiusura FROM NoteCambiamonete ORDER BY id")),
              QStringLiteral("0 0 0"));
    EXPECT_EQ(valori(azienda, QStringLiteral("SELECT NomeQuery FROM esecuzionequery")), NomeLungo);
}

// The log lines of the "DDL: " statements.
inline QStringList righeDdl(const QString& cartella) {
    return registro(cartella).split(u'\n').filter(QStringLiteral(" DDL: "));
}

// The test build of the program whose run ends after its third statement, run on company 0001 of
// `cartella`; its exit status.
inline int eseguiInterrotto(const QString& cartella) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(TIV_BUILD_DIR "/tests/StrubelInterrotto"), {cartella + QStringLiteral(",0001")});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitCode();
}

// The company after the runs on the installation in `cartella`: statements sent and none refused, the
// catalogue that of the company made new (`nuova`), the old rows come through.
inline void verificaAggiornata(const QString& cartella, data::Connection& azienda, data::Connection& nuova,
                               const QString& dialetto) {
    const QString log = registro(cartella);
    EXPECT_FALSE(righeDdl(cartella).isEmpty());
    EXPECT_FALSE(log.contains(QLatin1String("Rifiutato"))) << log.toStdString();
    EXPECT_EQ(catalogo(azienda, dialetto), catalogo(nuova, dialetto));
    verificaRighe(azienda);
}

// One more run on company 0001 of `cartella` finds nothing to do: no statement, status 0.
inline void verificaNienteDaFare(const QString& cartella) {
    const qsizetype prima = righeDdl(cartella).size();
    EXPECT_EQ(esegui(cartella + QStringLiteral(",0001")), 0);
    EXPECT_EQ(righeDdl(cartella).size(), prima) << registro(cartella).toStdString();
    EXPECT_TRUE(registro(cartella).trimmed().endsWith(QLatin1String("Fine: esito 0")));
}

} // namespace tiv::strubel::test
