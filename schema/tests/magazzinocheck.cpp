/*
 * Looks up the expected columns and indexes in the database's own catalogue, then plays through a
 * small stock of articles with real inserts and joins. The first part works from the two tables of
 * constants, and the second relies on the column defaults and on ids that the database hands out.
 * The article tables must be empty on entry, since the queries read them whole or take their first
 * row. Faults are collected without stopping, and the tables written to are emptied at the end.
 */
#include "schema/tests/magazzinocheck.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tiv::schema::test {

namespace {

using K = ColumnKind;

// Carries its table with it, unlike the alias of the same name in contatoricheck.h. Including that
// header here would make the name ambiguous inside checkMagazzino.
struct Expected {
    const char* table;
    const char* name; // as a reader or writer spells it
    ColumnKind kind;
};

const Expected Columns[] = {
    {"magMobili", "ID", K::Counter},
    {"magMobili", "codlocale", K::Text},
    {"magMobili", "CodMagazzino", K::Text},
    {"magMobili", "Venduto", K::YesNo},
    {"magMobili", "TipoH1", K::Integer},
    {"magMobili", "TipoH2", K::Integer},
    {"magMobili", "TipoH3", K::Integer},
    {"magPda", "id", K::Counter},
    {"magPda", "CodiceLocale", K::Text},
    {"magPda", "codmagazzino", K::Text},
    {"magPda", "venduto", K::YesNo},
    {"MagProdottoFinito", "id", K::Counter},
    {"MagProdottoFinito", "CodArticolo", K::Text},
    {"MagProdottoFinito", "CodLocale", K::Text},
    {"MagProdottoFinito", "CodMagazzino", K::Text},
    {"MagProdottoFinito", "venduto", K::YesNo},
    {"MagProdottoFinito", "CodiceAzienda", K::Text},
    {"MagProdottoDistinta", "ID", K::Counter},
    {"MagProdottoDistinta", "IdProdottoFinito", K::Long},
    {"MagProdottoDistinta", "TipoArticolo", K::Integer},
    {"MagProdottoDistinta", "LinkScheda", K::Long},
    {"MagProdottoDistinta", "linkMobile", K::Long},
    {"MagAnagArticoli", "id", K::Counter},
    {"MagAnagArticoli", "CodArticolo", K::Text},
    {"MagAnagArticoli", "TipoArticolo", K::Integer},
    {"MagAnagArticoli", "CatApparecchio", K::Text},
    {"Apparecchi", "CodMagazzino", K::Text},
    {"Apparecchi", "Venduto", K::YesNo},
    {"AnagraficaOperatori", "ID", K::Counter},
    {"AnagraficaOperatori", "CodiceOperatore", K::Text},
};

// The leading columns of an index the lookups need, by table.
struct ExpectedIndex {
    const char* table;
    // In index order and in lower case, since they are compared as they stand with what indexesOf
    // returns.
    QStringList columns;
};

const ExpectedIndex Indexes[] = {
    {"MagProdottoDistinta", {QStringLiteral("linkscheda")}},
    {"MagProdottoDistinta", {QStringLiteral("idprodottofinito")}},
    {"NoteTeste",
     {QStringLiteral("codcausale"), QStringLiteral("acconto"), QStringLiteral("anticipolocale")}},
};

// Each index of the table as its columns in order, lower-cased.
QList<QStringList> indexesOf(const QSqlDatabase& db, const QString& table, QStringList& faults) {
    QList<QStringList> result;
    QSqlQuery q(db);
    // Any driver other than QSQLITE gets the information_schema query.
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    // Both forms give one row for each index column, sorted by index name and then by position.
    // The grouping below depends on that order.
    const QString list =
        sqlite ? QStringLiteral("SELECT il.name, ii.name FROM pragma_index_list('%1') il, "
                                "pragma_index_info(il.name) ii ORDER BY il.name, ii.seqno")
                     .arg(table)
               : QStringLiteral("SELECT INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                                "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' ORDER BY INDEX_NAME, "
                                "SEQ_IN_INDEX")
                     .arg(table.toLower());
    // The caller then sees a table without indexes, so a failed query also leads to a missing
    // index fault for each entry of that table.
    if (!q.exec(list)) {
        faults << list + QStringLiteral(": ") + q.lastError().text();
        return result;
    }
    QString current;
    while (q.next()) {
        // A new name opens a new list. For example, the rows (a, LinkScheda), (b, CodCausale), (b,
        // Acconto) become {linkscheda} and {codcausale, acconto}. The test for an empty result
        // makes the first row open a list whatever its name is, so that last() has something to
        // return.
        if (result.isEmpty() || q.value(0).toString() != current) {
            current = q.value(0).toString();
            result << QStringList();
        }
        result.last() << q.value(1).toString().toLower();
    }
    return result;
}

} // namespace

// The reader is called once for each expected column, not once for each table, so it must give the
// same answer when asked again.
QStringList checkMagazzino(const QSqlDatabase& db, ColumnReader read) {
    QStringList faults;
    for (const Expected& e : Columns) {
        const QString table = QString::fromLatin1(e.table);
        const QString name = QString::fromLatin1(e.name);
        // Kept in a local list because found points into it until the end of the pass.
        const QList<ReadColumn> columns = read(db, table);
        const ReadColumn* found = nullptr;
        for (const ReadColumn& c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &c;
        // A missing column and one of the wrong kind are told apart, and the second is reported
        // with the type it was declared with.
        if (!found)
            faults << QStringLiteral("%1.%2 is missing").arg(table, name);
        else if (found->kind != e.kind)
            faults << QStringLiteral("%1.%2 is %3").arg(table, name, found->declared);
    }
    for (const ExpectedIndex& e : Indexes) {
        bool found = false;
        // Only the leading columns are compared, so an index with further columns behind them
        // still serves. An index shorter than the wanted list yields a shorter piece and does not
        // match.
        for (const QStringList& index : indexesOf(db, QString::fromLatin1(e.table), faults))
            found = found || index.mid(0, e.columns.size()) == e.columns;
        if (!found)
            faults
                << QStringLiteral("%1 has no index on %2").arg(QLatin1String(e.table), e.columns.join(u','));
    }

    QSqlQuery q(db);
    auto run = [&](const QString& statement) {
        if (!q.exec(statement))
            faults << statement + QStringLiteral(": ") + q.lastError().text();
    };
    // Gives the first row as text, with NULL written as "Null" to keep it apart from an empty
    // string. The list is empty both when the query fails and when it finds nothing, but only the
    // failure is recorded here.
    auto row = [&](const QString& query) -> QStringList {
        QStringList values;
        if (!q.exec(query)) {
            faults << query + QStringLiteral(": ") + q.lastError().text();
            return values;
        }
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QStringLiteral("Null") : q.value(i).toString());
        return values;
    };
    // New articles of every kind: at no warehouse, not sold.
    run(QStringLiteral("INSERT INTO Apparecchi (idscheda, CodLocale) VALUES (12, 'L1')"));
    // As with the other new articles, neither the warehouse nor the sold mark is named, so what is
    // read back below are the defaults.
    run(QStringLiteral("INSERT INTO magMobili (CodLocale, tipoh1) VALUES ('L1', 1)"));
    run(QStringLiteral("INSERT INTO magPda (CodiceLocale) VALUES ('L1')"));
    run(QStringLiteral("INSERT INTO MagProdottoFinito (CodArticolo, CodLocale) VALUES ('ART1', 'L1')"));
    for (const char* t : {"Apparecchi", "magMobili", "magPda", "MagProdottoFinito"}) {
        const QStringList r =
            row(QStringLiteral("SELECT CodMagazzino, venduto FROM %1").arg(QLatin1String(t)));
        // The warehouse code has to be NULL, so an empty string is a fault too.
        if (r != QStringList({QStringLiteral("Null"), QStringLiteral("0")}))
            faults << QStringLiteral("a new row of %1 reads %2").arg(QLatin1String(t), r.join(u','));
    }
    // The finished product from the machine's board, its article's category through the registry.
    run(QStringLiteral("INSERT INTO MagAnagArticoli (CodArticolo, TipoArticolo, CatApparecchio) VALUES "
                       "('art1', 4, 'AWP')"));
    // The ids come from the database and so are selected, not written out. The unrestricted join
    // gives exactly one row because each of the two tables holds one.
    run(QStringLiteral("INSERT INTO MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) SELECT "
                       "MagProdottoFinito.id, 1, Apparecchi.id FROM MagProdottoFinito, Apparecchi"));
    // A second component of the same product, without a LinkScheda, which the query below must
    // leave out of its count.
    run(QStringLiteral("INSERT INTO MagProdottoDistinta (IdProdottoFinito, TipoArticolo, linkMobile) SELECT "
                       "MagProdottoFinito.id, 2, magMobili.id FROM MagProdottoFinito, magMobili"));
    // LinkScheda holds the id of the Apparecchi row, so the inner SELECT first turns idscheda 12
    // into that id. The product has 'ART1' and the registry 'art1', so the join works only if text
    // compares without regard to case. Because of the grouping, no match gives no row at all
    // rather than a count of 0.
    const QStringList prodotto = row(QStringLiteral(
        "SELECT MagProdottoFinito.CodArticolo, MagAnagArticoli.CatApparecchio, COUNT(*) FROM "
        "MagProdottoFinito INNER JOIN MagAnagArticoli ON MagProdottoFinito.CodArticolo = "
        "MagAnagArticoli.CodArticolo INNER JOIN MagProdottoDistinta ON MagProdottoDistinta.IdProdottoFinito "
        "= MagProdottoFinito.id WHERE MagAnagArticoli.TipoArticolo = 4 AND MagProdottoDistinta.LinkScheda "
        "= (SELECT id FROM Apparecchi WHERE idscheda = 12) GROUP BY MagProdottoFinito.CodArticolo, "
        "MagAnagArticoli.CatApparecchio"));
    // The count is 1 and not 2, as only the component with the machine's board passes the filter.
    if (prodotto != QStringList({QStringLiteral("ART1"), QStringLiteral("AWP"), QStringLiteral("1")}))
        faults << QStringLiteral("the machine's product reads %1").arg(prodotto.join(u','));
    // The component rows, which hold ids from the other tables, go first.
    for (const char* t :
         {"MagProdottoDistinta", "MagAnagArticoli", "MagProdottoFinito", "magPda", "magMobili", "Apparecchi"})
        run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    return faults;
}

} // namespace tiv::schema::test
