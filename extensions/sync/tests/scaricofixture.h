#pragma once

// What the tests of the synchronisation run share: a head-office database made from the schema (an SQLite
// file of the test's own, or a database of the test MariaDB) with rows written in plain SQL, and the
// statements that fill it.

#include "appobject/tests/appfixture.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "schema/schema.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tiv::clientsala::test {

class SedeProva {
public:
    // An SQLite head office in `cartella`, or, with a connection string, that database of a server.
    void crea(const QString& stringa) {
        cn = std::make_unique<data::Connection>(stringa, data::MissingFile::Create);
        cn->open();
        QSqlDatabase db = cn->database();
        QString errore;
        ASSERT_TRUE(schema::createDatabase(db, schema::DatabaseKind::Sede, &errore)) << errore.toStdString();
    }
    void esegui(const QString& sql) { cn->execute(sql); }
    // A machine of the hall: a board, its product and an article of type 1 (created once per category).
    void apparecchio(qint64 scheda, const QString& sala, const QString& nome, const QString& cnIn = "500",
                     const QString& categoria = "AWP") {
        esegui(
            QStringLiteral("insert into MagSchede (id, codlocale, NomeGioco, codiceabarre, CodiceInterno, "
                           "CodiceAAMS, TipologiaIncasso, CodArticolo, ChHopper1, ChHopper2, ChHopper3, "
                           "percEuro, PercRange, PercScatti, CodConcessionario, CnTotIN, CnTotOut, "
                           "UltimoIncasso) values (%1, '%2', '%3', 'B%1', 'I%1', 'GA%1', 6, 'ART-%4', 1, 2, "
                           "3, 0.5, 0.25, 0.125, 'C%1', %5, 200, '2026-11-30 00:00:00')")
                .arg(scheda)
                .arg(QString(sala).replace(u'\'', QStringLiteral("''")), nome, categoria, cnIn));
        esegui(
            QStringLiteral("insert into MagProdottoDistinta (linkScheda, IdProdottoFinito) values (%1, %2)")
                .arg(scheda)
                .arg(scheda + 7000));
        esegui(
            QStringLiteral("insert into MagAnagArticoli (CodArticolo, CatApparecchio, TipoArticolo) select "
                           "'ART-%1', '%1', 1 from MagProdottoDistinta where id = (select min(id) from "
                           "MagProdottoDistinta) and not exists (select 1 from MagAnagArticoli where "
                           "CodArticolo = 'ART-%1')")
                .arg(categoria));
    }
    // The rows of a query on the head office, as the run receives them.
    std::shared_ptr<data::Recordset> apri(const QString& query) {
        return data::Recordset::open(cn->database(), cn->dialect(), cn->prepare(query), query, QString());
    }
    // The rows of a query as AppTest::righe writes them, and the first column of the first row.
    QStringList righe(const QString& query) {
        QStringList r;
        auto rs = apri(query);
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList c;
            for (const QString& n : rs->fieldNames())
                c << app::test::testoCampo(rs->value(n));
            r << c.join(u'|');
        }
        return r;
    }
    QString valore(const QString& query) {
        const QStringList r = righe(query);
        return r.isEmpty() ? QString() : r.first().section(u'|', 0, 0);
    }

    std::unique_ptr<data::Connection> cn;
};

} // namespace tiv::clientsala::test
