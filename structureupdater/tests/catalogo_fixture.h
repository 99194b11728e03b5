/*
 * Turns the extracted rows back into the schema's own terms and compares them with the
 * declaration. The work tables are loaded whole into maps and searched in memory, with names
 * compared without regard to letter case because engines return them differently. The walk goes
 * from the declared tables to the rows, so a row for something undeclared, such as a view, needs a
 * check of its own in the test. The work tables must have been filled for the given kind
 * beforehand.
 */
#pragma once

// Reading the work tables back, and the round trip of schema/'s company tables through them.

#include "platform/data/connection.h"
#include "platform/data/fieldtypes.h"
#include "schema/schema.h"
#include "structureupdater/core/tabellelavoro.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <gtest/gtest.h>

namespace tiv::strubel::test {

// The rows of a work table as maps of column name to value, in the order they were written.
inline QList<QVariantMap> righe(data::Connection& cn, const QString& tabella, const QString& dove = {}) {
    // The work tables live in an SQLite file even when the company is on a server, which is why
    // ordering by rowid works here.
    QSqlQuery q(cn.database());
    // The table name and the condition are pasted into the text, so `dove` has to be a complete
    // WHERE clause or empty.
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 %2 ORDER BY rowid").arg(tabella, dove)));
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        // The map's keys are case-sensitive: readers must spell a column exactly as the work table
        // declares it.
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), q.value(i));
        out << m;
    }
    return out;
}

// Padding around a stored text does not count, and a Null becomes an empty string, which lets a
// Null default match a column declared without one.
inline QString nome(const QVariant& v) {
    return v.toString().trimmed();
}

// Every column and index of every company table of schema/ comes back from the work tables of `tipo` with
// the kind, size, nullability, default, index columns and uniqueness it was declared with.
inline void verificaGiroCompleto(data::Connection& lavoro, const QString& tipo) {
    using schema::ColumnKind;
    const TabelleLavoro t = tabelleLavoro(tipo);
    const QList<QVariantMap> colonne = righe(lavoro, t.colonne);
    const QList<QVariantMap> indici = righe(lavoro, t.indici);
    for (const schema::Table* table : schema::tablesOf(schema::DatabaseKind::Company)) {
        int ordine = 0;
        for (const schema::Column& c : table->columns) {
            ++ordine;
            const QString chi = table->name + u'.' + c.name;
            // Points into `colonne`, which is const and outlives the loop, so the pointer stays
            // valid.
            const QVariantMap* riga = nullptr;
            for (const QVariantMap& r : colonne)
                if (nome(r[QStringLiteral("nometabella")]).compare(table->name, Qt::CaseInsensitive) == 0 &&
                    nome(r[QStringLiteral("nomecampo")]).compare(c.name, Qt::CaseInsensitive) == 0)
                    riga = &r;
            ASSERT_TRUE(riga) << chi.toStdString();
            const int tipoAdo = (*riga)[QStringLiteral("tipo")].toInt();
            std::optional<ColumnKind> kind;
            // The counter flag is looked at before the type, since a counter also carries an
            // integer type: 3 on SQLite, 20 on MariaDB.
            if ((*riga)[QStringLiteral("contatore")].toInt() != 0)
                kind = ColumnKind::Counter;
            else if (tipoAdo == data::adtype::Integer)
                kind = ColumnKind::Integer;
            else if (tipoAdo == data::adtype::BigInt)
                kind = ColumnKind::Long;
            else if (tipoAdo == data::adtype::VarWChar)
                kind = ColumnKind::Text;
            else if (tipoAdo == data::adtype::LongVarWChar)
                kind = ColumnKind::Memo;
            else if (tipoAdo == data::adtype::Boolean)
                kind = ColumnKind::YesNo;
            else if (tipoAdo == data::adtype::Currency)
                kind = ColumnKind::Currency;
            else if (tipoAdo == data::adtype::Double)
                kind = ColumnKind::Double;
            else if (tipoAdo == data::adtype::Date)
                kind = ColumnKind::Date;
            // A type without a counterpart in the schema, for example 131 for a decimal(10,2),
            // ends the check here and is shown in the message.
            ASSERT_TRUE(kind) << chi.toStdString() << " tipo " << tipoAdo;
            EXPECT_EQ(int(*kind), int(c.kind)) << chi.toStdString();
            // Only a text column's size is declared; for the other kinds it follows from the type.
            if (c.kind == ColumnKind::Text) {
                EXPECT_EQ((*riga)[QStringLiteral("dimensione")].toInt(), c.size) << chi.toStdString();
            }
            // "2" marks a column that takes Null and "0" one that does not. A counter is the key,
            // so it counts as not nullable whatever its declaration says.
            const bool nullable = c.kind != ColumnKind::Counter && c.nullable;
            EXPECT_EQ(nome((*riga)[QStringLiteral("attributo")]),
                      nullable ? QStringLiteral("2") : QStringLiteral("0"))
                << chi.toStdString();
            EXPECT_EQ(nome((*riga)[QStringLiteral("predefinito")]), c.defaultValue) << chi.toStdString();
            EXPECT_EQ((*riga)[QStringLiteral("ordine")].toInt(), ordine) << chi.toStdString();
        }

        // Collects the rows of one index of the current table and returns its columns in index
        // order, in lower case. The two flags are written only when a row is found, so callers
        // preset them to the value that would fail.
        const auto colonneIndice = [&](const QString& indice, bool* univoco, bool* primaria) {
            QList<std::pair<int, QString>> campi;
            for (const QVariantMap& r : indici)
                if (nome(r[QStringLiteral("nometabella")]).compare(table->name, Qt::CaseInsensitive) == 0 &&
                    nome(r[QStringLiteral("nomeindice")]).compare(indice, Qt::CaseInsensitive) == 0) {
                    campi.append(
                        {r[QStringLiteral("posizione")].toInt(), nome(r[QStringLiteral("nomecampo")])});
                    *univoco = r[QStringLiteral("univoco")].toInt() != 0;
                    *primaria = r[QStringLiteral("chiaveprimaria")].toInt() != 0;
                }
            // Pairs sort by position first, so the order in which the rows were written does not
            // matter.
            std::sort(campi.begin(), campi.end());
            QStringList out;
            int atteso = 0;
            for (const auto& [posizione, campo] : campi) {
                // Positions must run 1, 2, 3 without a gap or a repeat: two rows at position 1
                // would fail on the second, where 2 is expected.
                EXPECT_EQ(posizione, ++atteso) << table->name.toStdString() << "." << indice.toStdString();
                out << campo.toLower();
            }
            return out;
        };
        for (const schema::Index& ix : table->indexes) {
            // `primaria` starts true so that the check for false below passes only if a row was
            // read.
            bool univoco = false, primaria = true;
            QStringList attese;
            for (const QString& col : ix.columns)
                attese << col.toLower();
            EXPECT_EQ(colonneIndice(ix.name, &univoco, &primaria), attese)
                << table->name.toStdString() << "." << ix.name.toStdString();
            EXPECT_EQ(univoco, ix.unique) << table->name.toStdString() << "." << ix.name.toStdString();
            EXPECT_FALSE(primaria);
        }
        if (const schema::Column* counter = table->counter()) {
            // Here both flags start false, and the key's row has to set them both.
            bool univoco = false, primaria = false;
            EXPECT_EQ(colonneIndice(QStringLiteral("PrimaryKey"), &univoco, &primaria),
                      QStringList{counter->name.toLower()})
                << table->name.toStdString();
            EXPECT_TRUE(univoco && primaria) << table->name.toStdString();
        }
    }
}

} // namespace tiv::strubel::test
