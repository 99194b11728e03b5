/*
 * Builds the SQL that drops and recreates the work tables on the model connection, runs it, and
 * then checks the result. Creation and check both take their table names from tabelleLavoro, so
 * they cannot disagree on them. CreaTabelleLavoro passes over failed statements, so
 * verificaTabelleLavoro has to follow it. The check must also come before the catalogues are
 * extracted, because it demands empty tables.
 */
#include "structureupdater/core/tabellelavoro.h"

#include "platform/data/connection.h"
#include "platform/sys/error.h"

#include <QSqlQuery>

namespace tiv::strubel {

namespace {

const QString Stem = QStringLiteral("ExtractCatalog");

// There is no "if exists" here: on a table that is not there the statement fails, and
// CreaTabelleLavoro relies on passing over that failure.
QString drop(const QString& table) {
    return QStringLiteral("Drop Table ") + table;
}

QString columnTable(const QString& table) {
    return QStringLiteral(" Create Table ") + table + QStringLiteral(" (") +
           QStringLiteral(" nometabella CHAR(100) NULL,") + QStringLiteral(" nomecampo CHAR(100) NULL,") +
           QStringLiteral(" tipo INTEGER,") + QStringLiteral(" dimensione INTEGER,") +
           QStringLiteral(" scala INTEGER,") + QStringLiteral(" attributo CHAR(100) NULL,") +
           QStringLiteral(" contatore YESNO NULL,") + QStringLiteral(" ordine INTEGER,") +
           QStringLiteral(" predefinito CHAR(100) NULL") + QStringLiteral(" )");
}

QString columnIndex(const QString& table) {
    return QStringLiteral(" CREATE INDEX index1") + QStringLiteral(" ON ") + table + QStringLiteral(" (") +
           QStringLiteral(" nometabella ") + QStringLiteral(", nomecampo ") + QStringLiteral(" )");
}

// No key or unique constraint is declared, so the table itself does not reject a repeated row.
QString indexTable(const QString& table) {
    return QStringLiteral(" Create Table ") + table + QStringLiteral(" (") +
           QStringLiteral(" nometabella CHAR(100) NULL,") + QStringLiteral(" nomeindice CHAR(100) NULL,") +
           QStringLiteral(" nomecampo CHAR(100) NULL,") + QStringLiteral(" chiaveprimaria YESNO,") +
           QStringLiteral(" posizione INTEGER,") + QStringLiteral(" univoco YESNO") + QStringLiteral(" )");
}

QString keyTable(const QString& table) {
    return QStringLiteral(" Create Table ") + table + QStringLiteral(" (") +
           QStringLiteral(" nometabella CHAR(100) NULL,") + QStringLiteral(" nomechiave CHAR(100) NULL,") +
           QStringLiteral(" nomecampo CHAR(100) NULL,") + QStringLiteral(" chiaveprimaria YESNO") +
           QStringLiteral(" )");
}

} // namespace

TabelleLavoro tabelleLavoro(const QString& tipo) {
    return {Stem + tipo, Stem + tipo + QStringLiteral("Indici"), Stem + tipo + QStringLiteral("Chiave")};
}

// Fourteen statements, with each drop directly before the create of the same table. A create in
// front of its drop would leave no table at the end.
QStringList istruzioniTabelleLavoro() {
    const TabelleLavoro base = tabelleLavoro(QString::fromLatin1(Base));
    const TabelleLavoro dest = tabelleLavoro(QString::fromLatin1(Dest));
    return {drop(base.colonne),      columnTable(base.colonne), columnIndex(base.colonne),
            drop(dest.colonne),      columnTable(dest.colonne), columnIndex(dest.colonne),
            drop(base.indici),       indexTable(base.indici),   drop(dest.indici),
            indexTable(dest.indici), drop(base.chiavi),         keyTable(base.chiavi),
            drop(dest.chiavi),       keyTable(dest.chiavi)};
}

void CreaTabelleLavoro(data::Connection& modello) {
    for (const QString& istruzione : istruzioniTabelleLavoro()) {
        // The try stands inside the loop so that a failed drop still lets its create run; around
        // the loop, the first missing table would end the work.
        try {
            modello.execute(istruzione);
        } catch (const std::exception&) {
            // a drop of a table not there yet, or a create after a drop that failed: the check that
            // follows tells whether the run may go on
        }
    }
}

void verificaTabelleLavoro(data::Connection& modello) {
    QSqlDatabase db = modello.database();
    for (const char* tipo : {Base, Dest}) {
        const TabelleLavoro t = tabelleLavoro(QString::fromLatin1(tipo));
        for (const QString& tabella : {t.colonne, t.indici, t.chiavi}) {
            QSqlQuery q(db);
            // sqlite_master lists views and indexes too, hence the type is read and compared
            // below. NOCASE is needed because SQLite matches table names without regard to case,
            // while a plain = on text does not.
            q.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
            q.addBindValue(tabella);
            const bool tabellaVera = q.exec() && q.next() && q.value(0).toString() == QLatin1String("table");
            q.finish();
            // Starts as false, so a missing table, a view of that name and a failed count end in
            // the same error.
            bool vuota = false;
            if (tabellaVera) {
                // the name comes from the fixed list above, never from outside
                QSqlQuery conta(db);
                // A table whose drop failed may still hold old rows: with 3 left, the count is 3
                // and the run stops.
                vuota = conta.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabella)) &&
                        conta.next() && conta.value(0).toLongLong() == 0;
            }
            if (!vuota)
                throw Error(err::Database, QStringLiteral("Tabella di lavoro non pronta: ") + tabella);
        }
    }
}

} // namespace tiv::strubel
