/*
 * Copies the structure of a database, its tables, columns, indexes and keys, into work tables on
 * another connection. EstraiCatalogo picks one reader by dialect; the reader walks the origin's
 * catalogue table by table, gathers plain column and index rows, and hands them to a Scrittore,
 * which normalises types, names and defaults before inserting them. Everything written by one call
 * belongs to one transaction on the work connection, and any database error or overlong name is
 * thrown, which undoes the whole extraction.
 */
#include "structureupdater/core/catalogo.h"

#include "platform/data/connection.h"
#include "platform/data/fieldtypes.h"
#include "platform/sys/error.h"
#include "structureupdater/core/avvio.h"
#include "structureupdater/core/tabellelavoro.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace tiv::strubel {

using data::Dialect;

// Maps a declared type to type, size and scale. The names listed here are decided first, so that
// the spellings of different engines meet in one value; whatever is left goes to the general
// lookup at the end. Order matters, since a name is settled by the first test that accepts it.
TipoColonna tipoDaDichiarato(const QString& dichiarato, Dialect dialect) {
    namespace t = data::adtype;
    // Group 1 is the type name, group 2 the text in brackets. The name is matched lazily and must
    // be followed by a bracket, a blank or the end, so "int(11) unsigned" gives "int" and "11",
    // and "double precision" gives "double".
    static const QRegularExpression form(QStringLiteral(R"(^\s*([a-z_ ]+?)\s*(?:\(\s*([^)]*)\))?(?:\s|$))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(dichiarato);
    const QString nome = m.captured(1).toLower();
    const QStringList argomenti = m.captured(2).split(u',', Qt::SkipEmptyParts);
    // A missing argument counts as 0, so a plain "varchar" gets size 0.
    const auto argomento = [&](int i) { return i < argomenti.size() ? argomenti[i].trimmed().toInt() : 0; };
    const bool max = m.captured(2).trimmed().compare(QLatin1String("max"), Qt::CaseInsensitive) == 0;

    if (nome == QLatin1String("integer") || nome == QLatin1String("int"))
        return {t::Integer, 4, 0};
    if (nome == QLatin1String("bigint"))
        return {t::BigInt, 8, 0};
    // nvarchar(max) is kept out here and lands among the long texts below, while nvarchar(50)
    // gives size 50.
    if ((nome == QLatin1String("varchar") || nome == QLatin1String("nvarchar")) && !max)
        return {t::VarWChar, argomento(0), 0};
    if (nome == QLatin1String("text") || nome == QLatin1String("longtext") || nome == QLatin1String("memo") ||
        nome == QLatin1String("nvarchar"))
        return {t::LongVarWChar, data::LongDefinedSize, 0};
    // smallint stands for a yes/no column only under MySql; in the other dialects it falls through
    // to the general lookup.
    if (nome == QLatin1String("yesno") || nome == QLatin1String("bit") ||
        (dialect == Dialect::MySql && nome == QLatin1String("smallint")))
        return {t::Boolean, 2, 0};
    if (nome == QLatin1String("currency") || nome == QLatin1String("money"))
        return {t::Currency, 8, 0};
    if (nome == QLatin1String("decimal") || nome == QLatin1String("numeric")) {
        // decimal(19,4) is treated as money with size 8, the same result as a declared "currency";
        // decimal(10,2) stays numeric with precision 10 and scale 2.
        if (argomento(0) == 19 && argomento(1) == 4)
            return {t::Currency, 8, 0};
        return {t::Numeric, argomento(0), argomento(1)};
    }
    if (nome == QLatin1String("double") || (dialect == Dialect::SqlServer && nome == QLatin1String("float")))
        return {t::Double, 8, 0};
    if (nome == QLatin1String("datetime"))
        return {t::Date, 8, 0};
    const data::FieldType altro = data::fieldTypeFromDeclared(dichiarato, dialect);
    return {altro.type, altro.definedSize, 0};
}

// Decides by name alone whether a table is extracted. The three fragments exclude a table wherever
// they occur in its name, in exact case; the other two tests ignore case.
bool tabellaPresa(const QString& nome) {
    for (const char* parola : {"~TMP", "ExtractCatalog", "MSysAccess"})
        if (nome.contains(QLatin1String(parola), Qt::CaseSensitive))
            return false;
    // the model's list of system rows belongs to the model alone
    if (nome.compare(QLatin1String("DatiSistema"), Qt::CaseInsensitive) == 0)
        return false;
    return !nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Drops a leading table name and underscore from an index name, ignoring case: for table
// "Clienti", "Clienti_Nome" gives p = 1 and the text from position 8, "Nome". An index name
// without that text comes back unchanged.
QString tagliaPrefisso(const QString& tabella, const QString& indice) {
    const qsizetype p = indice.indexOf(tabella + u'_', 0, Qt::CaseInsensitive) + 1;
    if (p == 0)
        return indice;
    return indice.mid(tabella.size() + 1, indice.size() - p);
}

// Brings a default to one spelling, so that equal defaults of different engines compare as equal
// texts. No default, an empty text and the word NULL all become an invalid QVariant; text that is
// not a number, quotes included, is kept after trimming and unwrapping.
QVariant predefinitoLetterale(const QVariant& letto) {
    if (letto.isNull() || !letto.isValid())
        return {};
    QString testo = letto.toString().trimmed();
    // SQL Server keeps a default in brackets: ((0)), ('x')
    while (testo.size() >= 2 && testo.front() == u'(' && testo.back() == u')')
        testo = testo.mid(1, testo.size() - 2).trimmed();
    if (testo.isEmpty() || testo.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    static const QRegularExpression numero(QStringLiteral(R"(^([+-]?)(\d+)(?:\.(\d*))?$)"));
    const QRegularExpressionMatch m = numero.match(testo);
    if (m.hasMatch()) {
        // Plain numbers lose a plus sign, leading zeros and trailing decimal zeros: "007.50"
        // becomes "7.5" and "+5" becomes "5". The last integer digit is always kept.
        QString intero = m.captured(2);
        while (intero.size() > 1 && intero.front() == u'0')
            intero.remove(0, 1);
        QString decimali = m.captured(3);
        while (decimali.endsWith(u'0'))
            decimali.chop(1);
        QString segno = m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
        // Keeps "-0.00" from becoming "-0"; it is stored as "0".
        if (intero == QLatin1String("0") && decimali.isEmpty())
            segno.clear();
        testo = segno + intero + (decimali.isEmpty() ? QString() : u'.' + decimali);
    }
    return testo;
}

namespace {

[[noreturn]] void failQuery(const QSqlQuery& q) {
    throw Error(err::Database, q.lastError().text());
}

void run(QSqlQuery& q) {
    if (!q.exec())
        failQuery(q);
}

// Refuses a name that is too long instead of letting it be cut on storing. The result is a
// reference to the argument itself, so when a temporary is passed it must be copied within the
// same expression, as the callers here do.
const QString& nomeAmmesso(const QString& nome) {
    if (nome.size() > LunghezzaMassimaNome)
        throw Error(err::Database, QStringLiteral("Nome più lungo di %1 caratteri: %2")
                                       .arg(LunghezzaMassimaNome)
                                       .arg(nome.left(LunghezzaMassimaNome) + QStringLiteral("...")));
    return nome;
}

// One column as a reader found it.
struct Colonna {
    QString nome;
    QString dichiarato; // the declared type
    // Stored later as the attribute text "2" when true and "0" when false.
    bool nullable = true;
    QVariant predefinito;
    bool contatore = false;
};

// One column of one index.
struct ColonnaIndice {
    QString indice; // as the catalogue names it; "" for the primary key
    QString campo;
    // Place of the column within its index, counted from 1.
    int posizione = 0;
    bool primaria = false;
    bool univoco = false;
};

// What one reader gives for a table, written through the work connection.
class Scrittore {
public:
    // Prepares the three inserts once against the work tables belonging to tipo; each row
    // afterwards only binds new values. The queries live on the work connection, never on the
    // origin.
    Scrittore(data::Connection& lavoro, const QString& tipo, Dialect dialect)
        : dialect_(dialect)
        , colonne_(lavoro.database())
        , indici_(lavoro.database())
        , chiavi_(lavoro.database()) {
        const TabelleLavoro t = tabelleLavoro(tipo);
        colonne_.prepare(
            QStringLiteral("INSERT INTO %1 (nometabella, nomecampo, tipo, dimensione, scala, "
                           "attributo, contatore, ordine, predefinito) VALUES (?, ?, ?, ?, ?, ?, "
                           "?, ?, ?)")
                .arg(t.colonne));
        indici_.prepare(QStringLiteral("INSERT INTO %1 (nometabella, nomeindice, nomecampo, chiaveprimaria, "
                                       "posizione, univoco) VALUES (?, ?, ?, ?, ?, ?)")
                            .arg(t.indici));
        chiavi_.prepare(QStringLiteral("INSERT INTO %1 (nometabella, nomechiave, nomecampo) VALUES (?, ?, ?)")
                            .arg(t.chiavi));
    }

    // Writes the columns in the order given, numbering them from 1, so a reader must deliver them
    // in table order. Flags are stored as -1 for true and 0 for false.
    void colonne(const QString& tabella, const QList<Colonna>& colonne) {
        qint16 ordine = 0;
        for (const Colonna& c : colonne) {
            const TipoColonna tipo = tipoDaDichiarato(c.dichiarato, dialect_);
            const QVariant valori[] = {nomeAmmesso(tabella),
                                       nomeAmmesso(c.nome.trimmed()),
                                       tipo.tipo,
                                       tipo.dimensione,
                                       tipo.scala,
                                       QString::number(c.nullable ? 2 : 0),
                                       c.contatore ? -1 : 0,
                                       ++ordine,
                                       predefinitoLetterale(c.predefinito)};
            write(colonne_, valori);
        }
    }

    // Writes one row for each column of each index. Under MySql the table and index names go in
    // lower case, while field names keep their case.
    void indici(const QString& tabella, const QList<ColonnaIndice>& colonne) {
        const bool minuscole = dialect_ == Dialect::MySql;
        const QString t = minuscole ? tabella.toLower() : tabella;
        for (const ColonnaIndice& c : colonne) {
            QString nome = QString::fromLatin1(ChiavePrimaria);
            // A primary key gets the fixed name ChiavePrimaria whatever the engine calls it, so
            // keys compare across engines. Other names are measured for length before the table
            // prefix is cut off.
            if (!c.primaria) {
                const QString x = minuscole ? c.indice.trimmed().toLower() : c.indice.trimmed();
                nome = tagliaPrefisso(t, nomeAmmesso(x));
            }
            const QVariant valori[] = {nomeAmmesso(t),      nome,        nomeAmmesso(c.campo.trimmed()),
                                       c.primaria ? -1 : 0, c.posizione, c.univoco ? -1 : 0};
            write(indici_, valori);
        }
    }

    // Writes a key column without any check of its own; the caller passes names already trimmed
    // and measured. Rows carry no position, so the order of the calls is the order of the key.
    void chiave(const QString& tabella, const QString& campo) {
        const QVariant valori[] = {tabella, QString::fromLatin1(ChiavePrimaria), campo};
        write(chiavi_, valori);
    }

private:
    // The array length gives the number of bindings, and values are bound by position: each array
    // must follow the column list of its INSERT exactly.
    template <std::size_t N> static void write(QSqlQuery& q, const QVariant (&valori)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            q.bindValue(int(i), valori[i]);
        run(q);
    }

    Dialect dialect_;
    QSqlQuery colonne_;
    QSqlQuery indici_;
    QSqlQuery chiavi_;
};

// A forward-only query run with its bound values.
QSqlQuery interroga(const QSqlDatabase& db, const QString& sql, const QVariantList& valori = {}) {
    QSqlQuery q(db);
    // Set before the query is prepared and run. Rows can then be read only once, from first to
    // last, which is how the readers use them.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        failQuery(q);
    for (const QVariant& v : valori)
        q.addBindValue(v);
    run(q);
    return q;
}

// The first column of every row of a query.
QStringList testi(const QSqlDatabase& db, const QString& sql, const QVariantList& valori = {}) {
    QSqlQuery q = interroga(db, sql, valori);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// SQLite: the tables of sqlite_master and the table-valued pragmas, in the order of creation.
void leggiSqlite(data::Connection& origine, Scrittore& scrittore) {
    // The table list is read to its end and closed before the queries for the single tables start.
    // The CREATE text is kept with each name because the counter test needs it.
    QSqlDatabase db = origine.database();
    QSqlQuery q = interroga(
        db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    QList<std::pair<QString, QString>> tabelle;
    while (q.next())
        tabelle.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();

    for (const auto& [tabella, sql] : tabelle) {
        if (!tabellaPresa(tabella))
            continue;
        const QString nome = nomeAmmesso(tabella.trimmed());
        QSqlQuery c = interroga(
            db,
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) "
                           "ORDER BY cid"),
            {tabella});
        QList<Colonna> colonne;
        QList<std::pair<int, QString>> chiave; // the primary key's columns by their place in it
        while (c.next()) {
            Colonna col{c.value(0).toString(), c.value(1).toString(), c.value(2).toInt() == 0, c.value(3),
                        false};
            // pk is 0 outside the key, otherwise the column's place in it, counted from 1. Columns
            // arrive in table order, so for columns a, b with PRIMARY KEY (b, a) the list is
            // (2,a), (1,b), and sorting puts b first.
            if (const int pk = c.value(4).toInt(); pk > 0)
                chiave.append({pk, col.nome});
            colonne << col;
        }
        c.finish();
        std::sort(chiave.begin(), chiave.end());
        // INTEGER PRIMARY KEY is the rowid itself, never Null; AUTOINCREMENT makes it a counter
        if (chiave.size() == 1) {
            // Only a single-column key declared exactly INTEGER qualifies; "INT" or a composite
            // key keeps the nullability that was read.
            for (Colonna& col : colonne)
                if (col.nome == chiave.front().second &&
                    col.dichiarato.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
                    col.nullable = false;
                    col.contatore = sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
                }
        }
        scrittore.colonne(nome, colonne);

        // The join to sqlite_master supplies a rowid to sort by, giving the order of creation.
        // Being a LEFT JOIN, it also keeps an index that has no row there.
        QSqlQuery i = interroga(
            db,
            QStringLiteral("SELECT il.name, il.\"unique\", il.origin FROM pragma_index_list(?) AS il "
                           "LEFT JOIN sqlite_master AS m ON m.type = 'index' AND m.name = il.name "
                           "ORDER BY m.rowid"),
            {tabella});
        QList<std::tuple<QString, bool, bool>> indici;
        bool chiaveIndicizzata = false;
        while (i.next()) {
            const bool primaria = i.value(2).toString() == QLatin1String("pk");
            chiaveIndicizzata = chiaveIndicizzata || primaria;
            indici.append({i.value(0).toString(), i.value(1).toInt() != 0, primaria});
        }
        i.finish();

        QList<ColonnaIndice> righe;
        // A rowid key has no index of its own in the list, so its rows are built from the key
        // columns and marked primary and unique. When the list does hold the key's index, this
        // step is skipped, or the key would be written twice.
        if (!chiave.isEmpty() && !chiaveIndicizzata) {
            int posizione = 0;
            for (const auto& [pk, campo] : chiave)
                righe << ColonnaIndice{QString(), campo, ++posizione, true, true};
        }
        for (const auto& [indice, univoco, primaria] : indici) {
            if (indice.isEmpty())
                continue;
            // Starts again for each index, so positions run from 1 although seqno starts at 0.
            int posizione = 0;
            for (const QString& campo :
                 testi(db, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {indice}))
                righe << ColonnaIndice{indice, campo, ++posizione, primaria, univoco};
        }
        scrittore.indici(nome, righe);
        for (const auto& [pk, campo] : chiave)
            scrittore.chiave(nome, nomeAmmesso(campo.trimmed()));
    }
}

// MariaDB: information_schema of the connection's database.
void leggiMySql(data::Connection& origine, Scrittore& scrittore) {
    // All queries are limited to DATABASE(), so tables of the same name in other schemas on the
    // server do not mix in.
    QSqlDatabase db = origine.database();
    const QStringList tabelle = testi(
        db, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                           "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME"));

    for (const QString& tabella : tabelle) {
        if (!tabellaPresa(tabella))
            continue;
        const QString nome = nomeAmmesso(tabella.trimmed());
        // COLUMN_TYPE already carries length and precision, as in "varchar(50)", so it can go to
        // the type mapping as it is.
        QSqlQuery c = interroga(
            db,
            QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA FROM "
                           "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                           "ORDER BY ORDINAL_POSITION"),
            {tabella});
        QList<Colonna> colonne;
        while (c.next())
            colonne << Colonna{
                c.value(0).toString(), c.value(1).toString(), c.value(2).toString() == QLatin1String("YES"),
                c.value(3),
                c.value(4).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive)};
        c.finish();
        scrittore.colonne(nome, colonne);

        // The comparison with 'PRIMARY' yields 0 for the key and 1 for the rest, which puts the
        // key's rows first. SEQ_IN_INDEX counts from 1 and is stored unchanged; NON_UNIQUE is 0
        // for a unique index.
        QSqlQuery i = interroga(
            db,
            QStringLiteral("SELECT INDEX_NAME, COLUMN_NAME, SEQ_IN_INDEX, NON_UNIQUE FROM "
                           "information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                           "ORDER BY INDEX_NAME <> 'PRIMARY', INDEX_NAME, SEQ_IN_INDEX"),
            {tabella});
        QList<ColonnaIndice> righe;
        while (i.next()) {
            const QString indice = i.value(0).toString();
            if (indice.isEmpty())
                continue;
            righe << ColonnaIndice{indice, i.value(1).toString(), i.value(2).toInt(),
                                   indice == QLatin1String("PRIMARY"), i.value(3).toInt() == 0};
        }
        i.finish();
        scrittore.indici(nome, righe);
    }
}

const QString SqlServerTabelle = QStringLiteral(
    "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME");
const QString SqlServerColonne = QStringLiteral(
    "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE, "
    "COLUMN_DEFAULT, COLUMNPROPERTY(OBJECT_ID(QUOTENAME(TABLE_SCHEMA) + '.' + QUOTENAME(TABLE_NAME)), "
    "COLUMN_NAME, 'IsIdentity') FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? ORDER BY "
    "ORDINAL_POSITION");
// A table without a clustered index has a nameless heap row, which the name test removes. Included
// columns are left out because they are no part of the index key.
const QString SqlServerIndici = QStringLiteral(
    "SELECT i.name, c.name, ic.key_ordinal, i.is_primary_key, i.is_unique FROM sys.indexes AS i "
    "INNER JOIN sys.index_columns AS ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
    "INNER JOIN sys.columns AS c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
    "WHERE i.object_id = OBJECT_ID(QUOTENAME(?)) AND i.name IS NOT NULL AND ic.is_included_column = 0 "
    "ORDER BY i.is_primary_key DESC, i.index_id, ic.key_ordinal");

// SQL Server: INFORMATION_SCHEMA for the columns, sys.indexes and sys.index_columns for the indexes.
void leggiSqlServer(data::Connection& origine, Scrittore& scrittore) {
    QSqlDatabase db = origine.database();
    const QStringList tabelle = testi(db, SqlServerTabelle);

    for (const QString& tabella : tabelle) {
        if (!tabellaPresa(tabella))
            continue;
        const QString nome = nomeAmmesso(tabella.trimmed());
        QSqlQuery c = interroga(db, SqlServerColonne, {tabella});
        QList<Colonna> colonne;
        while (c.next()) {
            // DATA_TYPE is the bare name, so the declared form is rebuilt for the type mapping:
            // length 50 gives "nvarchar(50)", -1 gives "nvarchar(max)", and precision 19 with
            // scale 4 gives "decimal(19,4)". Types without a length, such as int, stay bare.
            QString dichiarato = c.value(1).toString();
            const int lunghezza = c.value(2).toInt();
            if (!c.value(2).isNull())
                dichiarato += lunghezza < 0 ? QStringLiteral("(max)") : QStringLiteral("(%1)").arg(lunghezza);
            else if (dichiarato.compare(QLatin1String("decimal"), Qt::CaseInsensitive) == 0 ||
                     dichiarato.compare(QLatin1String("numeric"), Qt::CaseInsensitive) == 0)
                dichiarato += QStringLiteral("(%1,%2)").arg(c.value(3).toInt()).arg(c.value(4).toInt());
            colonne << Colonna{c.value(0).toString(), dichiarato,
                               c.value(5).toString() == QLatin1String("YES"), c.value(6),
                               c.value(7).toInt() == 1};
        }
        c.finish();
        scrittore.colonne(nome, colonne);

        QSqlQuery i = interroga(db, SqlServerIndici, {tabella});
        QList<ColonnaIndice> righe;
        while (i.next())
            righe << ColonnaIndice{i.value(0).toString(), i.value(1).toString(), i.value(2).toInt(),
                                   i.value(3).toBool(), i.value(4).toBool()};
        i.finish();
        scrittore.indici(nome, righe);
    }
}

} // namespace

// The very texts the SQL Server reader runs, in the order tables, columns, indexes.
QStringList querySqlServer() {
    return {SqlServerTabelle, SqlServerColonne, SqlServerIndici};
}

// Reads origine and writes to lavoro, in the work tables of tipo. It only inserts, so rows already
// there remain beside the new ones. The dialect text is compared exactly; an unknown or empty one
// returns before the transaction opens, with nothing written and no error.
void EstraiCatalogo(data::Connection& lavoro, data::Connection& origine, const QString& tipo,
                    const QString& dialetto) {
    std::function<void(data::Connection&, Scrittore&)> lettore;
    Dialect dialect = Dialect::Access;
    // A database of the Access dialect is read through the SQLite catalogue.
    if (dialetto == QLatin1String(MSAccess))
        lettore = leggiSqlite;
    else if (dialetto == QLatin1String(MSSQL)) {
        lettore = leggiSqlServer;
        dialect = Dialect::SqlServer;
    } else if (dialetto == QLatin1String(MySql)) {
        lettore = leggiMySql;
        dialect = Dialect::MySql;
    } else
        return;

    lavoro.beginTransaction();
    try {
        // Lives inside the try block, so its prepared queries are gone before the commit or the
        // rollback. On any exception the rows of all tables are undone and the same exception goes
        // on to the caller.
        Scrittore scrittore(lavoro, tipo, dialect);
        lettore(origine, scrittore);
    } catch (...) {
        lavoro.rollback();
        throw;
    }
    lavoro.commit();
}

} // namespace tiv::strubel
