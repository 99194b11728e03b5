/*
 * Compares the columns of MagMovTeste and MagMovrighe with fixed lists and their indexes with the
 * exact sets expected, then writes two lines to MagMovrighe to test idrigaritiro. The indexes are
 * read through the catalogue of whichever engine is connected and brought to one text form, so
 * that the same expected values serve both. MagMovrighe must be empty on entry for the count of
 * open lines to come out right, and it is emptied at the end.
 */
#include "schema/tests/magmovcheck.h"

#include "schema/tests/contatoricheck.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tiv::schema::test {

namespace {

using K = ColumnKind;

const Expected TesteColumns[] = {
    {"ID", K::Counter},
    {"CodiceCausale", K::Text},
    {"DataMovimento", K::Date},
    {"CodiceLocale", K::Text},
    {"tipolocale", K::Integer},
    {"CodiceDeposito", K::Text},
    {"TipoDocumento", K::Integer},
    {"idOperatore", K::Text},
    {"iddata", K::Date},
};

const Expected RigheColumns[] = {
    {"ID", K::Counter},
    {"idtesta", K::Long},
    {"codarticolo", K::Text},
    {"CodCausale", K::Text},
    {"descrizione", K::Text, 80},
    {"unitamisura", K::Text},
    {"quantita", K::Double},
    {"codprodottofinito", K::Long},
    {"valh1", K::Currency},
    {"valh2", K::Currency},
    {"valh3", K::Currency},
    {"ContatoreIn", K::Currency},
    {"ContatoreOut", K::Currency},
    {"CODcONCESSIONARIO", K::Text},
    {"TipoArticolo", K::Integer},
    {"DataMovimento", K::Date},
    {"iddata", K::Date},
    {"idOperatore", K::Text},
    {"idrigaritiro", K::Long},
};

// The indexes of a table as the engine holds them: each one's columns in order, lower case, joined by ",".
QStringList indexes(const QSqlDatabase& db, const QString& table, QStringList& faults) {
    QStringList result;
    QSqlQuery q(db);
    // The primary key is left out in this branch because the result is compared as a whole, and
    // its entry would make every comparison fail.
    if (dialectOf(db) == data::Dialect::MySql) {
        q.prepare(QStringLiteral(
            "SELECT INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
            "DATABASE() "
            "AND TABLE_NAME = ? AND INDEX_NAME <> 'PRIMARY' ORDER BY INDEX_NAME, SEQ_IN_INDEX"));
        q.addBindValue(table);
        if (!q.exec())
            faults << q.lastError().text();
        QString name;
        while (q.next()) {
            // The rows arrive sorted by index and position, so a change of name starts the next
            // entry and any other row adds a comma first. For example, (a, IdTesta), (a,
            // CodProdottoFinito) becomes "idtesta,codprodottofinito".
            if (q.value(0).toString() != name) {
                name = q.value(0).toString();
                result << QString();
            } else {
                result.last() += u',';
            }
            result.last() += q.value(1).toString().toLower();
        }
    } else {
        // The names are gathered first, and the columns of each index are then read with a query
        // of their own.
        QStringList names;
        if (!q.exec(QStringLiteral("PRAGMA index_list(%1)").arg(table)))
            faults << q.lastError().text();
        while (q.next())
            names << q.value(QStringLiteral("name")).toString();
        for (const QString& n : names) {
            QSqlQuery info(db);
            info.exec(QStringLiteral("PRAGMA index_info(\"%1\")").arg(n));
            QStringList columns;
            while (info.next())
                columns << info.value(QStringLiteral("name")).toString().toLower();
            result << columns.join(u',');
        }
    }
    // Puts the entries in an order that does not depend on index names or on the engine, so the
    // expected lists must be written in sorted order too.
    result.sort();
    return result;
}

} // namespace

QStringList checkMovimentiMagazzino(const QSqlDatabase& db, const QList<ReadColumn>& teste,
                                    const QList<ReadColumn>& righe) {
    QStringList faults;
    checkColumns("MagMovTeste", TesteColumns, teste, faults);
    checkColumns("MagMovrighe", RigheColumns, righe, faults);

    const QStringList suTeste = indexes(db, QStringLiteral("MagMovTeste"), faults);
    // The whole list has to be equal, so an additional index is reported just like a missing one.
    // Whoever adds an index to the table must add it here.
    if (suTeste != QStringList{QStringLiteral("codicecausale,codicelocale,datamovimento")})
        faults << QStringLiteral("MagMovTeste indexes: ") + suTeste.join(u'|');
    const QStringList suRighe = indexes(db, QStringLiteral("MagMovrighe"), faults);
    if (suRighe != QStringList{QStringLiteral("codprodottofinito,idrigaritiro"),
                               QStringLiteral("idtesta,codprodottofinito")})
        faults << QStringLiteral("MagMovrighe indexes: ") + suRighe.join(u'|');

    QSqlQuery q(db);
    // 5000000001 does not fit in 32 bits; cut to that size it would read back as 705032705.
    if (!q.exec(
            QStringLiteral("INSERT INTO MagMovrighe (CodCausale, idrigaritiro) VALUES ('NOLE', 5000000001)")))
        faults << q.lastError().text();
    // Each step runs only if the one before it succeeded. The line is stored as 'NOLE' and sought
    // as 'nole', so a comparison that regards case is reported here too. If no row was found, the
    // message ends without a value.
    if (!q.exec(QStringLiteral("SELECT idrigaritiro FROM MagMovrighe WHERE codcausale = 'nole'")) ||
        !q.next() || q.value(0).toLongLong() != 5000000001LL)
        faults << QStringLiteral("idrigaritiro does not keep a 64-bit id: ") + q.value(0).toString();
    // The second line leaves idrigaritiro out and must get 0 by default, since a NULL would not be
    // counted. The first line holds 5000000001, so the count is 1 although the table has two rows.
    if (!q.exec(QStringLiteral("INSERT INTO MagMovrighe (CodCausale) VALUES ('NOLE')")) ||
        !q.exec(QStringLiteral("SELECT COUNT(*) FROM MagMovrighe WHERE idrigaritiro = 0")) || !q.next() ||
        q.value(0).toInt() != 1)
        faults << QStringLiteral("a new line is not open with idrigaritiro 0");
    q.exec(QStringLiteral("DELETE FROM MagMovrighe"));
    return faults;
}

} // namespace tiv::schema::test
