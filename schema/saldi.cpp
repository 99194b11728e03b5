// The running totals of the company database: the sums of every account's journal lines (SaldiConti) and
// of every change machine's movements (SaldiCambiamonete), kept by triggers in the same statement, and so
// the same transaction, as the write that changes them, whoever the writer is.
#include "schema/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tiv::schema {

namespace {

using data::Dialect;

// One total table kept from one source table: a row per key, a column per amount of the same name.
struct Totale {
    const char* sorgente;
    const char* tabella;
    const char* chiave;
    QStringList importi;
};

const QList<Totale>& totali() {
    static const QList<Totale> t{
        {"NoteRighe", "SaldiConti", "CodConto", {QStringLiteral("Dare"), QStringLiteral("Avere")}},
        {"NoteCambiamonete",
         "SaldiCambiamonete",
         "LinkCambiamonete",
         {QStringLiteral("CaricoMonete"), QStringLiteral("ScaricoMonete"), QStringLiteral("CaricoCarta"),
          QStringLiteral("ScaricoCarta")}}};
    return t;
}

QString nomeTrigger(const Totale& t, const char* evento) {
    return QLatin1String(t.sorgente) + QStringLiteral("_saldo_") + QLatin1String(evento);
}

QStringList nomiTrigger() {
    QStringList nomi;
    for (const Totale& t : totali())
        for (const char* evento : {"ins", "upd", "del"})
            nomi << nomeTrigger(t, evento);
    return nomi;
}

// The row's amounts added to its key's total ("NEW"), the total laid when the key has none.
QString aggiungi(const Totale& t, Dialect dialect) {
    QStringList colonne{QLatin1String(t.chiave)}, valori{QStringLiteral("NEW.") + QLatin1String(t.chiave)},
        somme;
    for (const QString& c : t.importi) {
        colonne << c;
        valori << QStringLiteral("coalesce(NEW.%1, 0)").arg(c);
        somme << (dialect == Dialect::MySql ? QStringLiteral("%1 = %1 + VALUES(%1)")
                                            : QStringLiteral("%1 = %1 + excluded.%1"))
                     .arg(c);
    }
    const QString inserisci = QStringLiteral("INSERT INTO %1 (%2) ")
                                  .arg(QLatin1String(t.tabella), colonne.join(QStringLiteral(", ")));
    if (dialect == Dialect::MySql)
        return QStringLiteral("IF NEW.%1 IS NOT NULL THEN ").arg(QLatin1String(t.chiave)) + inserisci +
               QStringLiteral("VALUES (") + valori.join(QStringLiteral(", ")) +
               QStringLiteral(") ON DUPLICATE KEY UPDATE ") + somme.join(QStringLiteral(", ")) +
               QStringLiteral("; END IF;");
    // SQLite's upsert after a SELECT needs its WHERE, which also leaves a row without a key out.
    return inserisci + QStringLiteral("SELECT ") + valori.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE NEW.%1 IS NOT NULL ON CONFLICT (%1) DO UPDATE SET ")
               .arg(QLatin1String(t.chiave)) +
           somme.join(QStringLiteral(", ")) + u';';
}

// The row's amounts ("OLD") taken from its key's total.
QString togli(const Totale& t, Dialect dialect) {
    QStringList differenze;
    for (const QString& c : t.importi)
        differenze << QStringLiteral("%1 = %1 - coalesce(OLD.%1, 0)").arg(c);
    const QString aggiorna = QStringLiteral("UPDATE %1 SET ").arg(QLatin1String(t.tabella)) +
                             differenze.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE %1 = OLD.%1;").arg(QLatin1String(t.chiave));
    if (dialect == Dialect::MySql)
        return QStringLiteral("IF OLD.%1 IS NOT NULL THEN ").arg(QLatin1String(t.chiave)) + aggiorna +
               QStringLiteral(" END IF;");
    return aggiorna;
}

QStringList triggers(const Totale& t, Dialect dialect) {
    const QString sorgente = QLatin1String(t.sorgente);
    QStringList colonne{QLatin1String(t.chiave)};
    colonne << t.importi;
    if (dialect == Dialect::MySql) {
        QStringList uguali;
        for (const QString& c : colonne)
            uguali << QStringLiteral("OLD.%1 <=> NEW.%1").arg(c);
        const QString testa = QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON ") + sorgente +
                              QStringLiteral(" FOR EACH ROW BEGIN ");
        return {testa.arg(nomeTrigger(t, "ins"), QStringLiteral("INSERT")) + aggiungi(t, dialect) +
                    QStringLiteral(" END"),
                testa.arg(nomeTrigger(t, "upd"), QStringLiteral("UPDATE")) + QStringLiteral("IF NOT (") +
                    uguali.join(QStringLiteral(" AND ")) + QStringLiteral(") THEN ") + togli(t, dialect) +
                    u' ' + aggiungi(t, dialect) + QStringLiteral(" END IF; END"),
                testa.arg(nomeTrigger(t, "del"), QStringLiteral("DELETE")) + togli(t, dialect) +
                    QStringLiteral(" END")};
    }
    const QString testa =
        QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON ") + sorgente + QStringLiteral(" BEGIN ");
    return {
        testa.arg(nomeTrigger(t, "ins"), QStringLiteral("INSERT")) + aggiungi(t, dialect) +
            QStringLiteral(" END"),
        testa.arg(nomeTrigger(t, "upd"), QStringLiteral("UPDATE OF ") + colonne.join(QStringLiteral(", "))) +
            togli(t, dialect) + u' ' + aggiungi(t, dialect) + QStringLiteral(" END"),
        testa.arg(nomeTrigger(t, "del"), QStringLiteral("DELETE")) + togli(t, dialect) +
            QStringLiteral(" END")};
}

// The row without a key that marks the totals as kept: laid with the totals once the triggers are in place,
// never touched by them. A reader that finds no mark sums the whole history instead.
QString segno(const Totale& t) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL)")
        .arg(QLatin1String(t.tabella), QLatin1String(t.chiave));
}
QString togliSegno(const Totale& t) {
    return QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL")
        .arg(QLatin1String(t.tabella), QLatin1String(t.chiave));
}

// The mark, then every total computed afresh from the whole of its source table.
QStringList riempi(const Totale& t) {
    QStringList colonne{QLatin1String(t.chiave)}, somme{QLatin1String(t.chiave)};
    for (const QString& c : t.importi) {
        colonne << c;
        somme << QStringLiteral("coalesce(sum(%1), 0)").arg(c);
    }
    return {
        QStringLiteral("DELETE FROM %1").arg(QLatin1String(t.tabella)), segno(t),
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5 IS NOT NULL GROUP BY %5 ORDER BY %5")
            .arg(QLatin1String(t.tabella), colonne.join(QStringLiteral(", ")),
                 somme.join(QStringLiteral(", ")), QLatin1String(t.sorgente), QLatin1String(t.chiave))};
}

bool esegui(QSqlQuery& q, const QString& statement, QString* error) {
    if (q.exec(statement))
        return true;
    if (error)
        *error = statement.left(60) + QStringLiteral(": ") + q.lastError().text();
    return false;
}

} // namespace

QStringList runningTotalTriggers(Dialect dialect) {
    QStringList statements;
    if (dialect == Dialect::SqlServer)
        return statements;
    for (const Totale& t : totali())
        statements << triggers(t, dialect);
    return statements;
}

bool holdsRunningTotals(QSqlDatabase& db, bool* holds, QString* error) {
    const Dialect dialect = dialectOf(db);
    if (dialect == Dialect::SqlServer) {
        *holds = true;
        return true;
    }
    QSqlQuery q(db);
    const QString elenco = u'\'' + nomiTrigger().join(QStringLiteral("','")) + u'\'';
    const QString conta =
        dialect == Dialect::MySql
            ? QStringLiteral(
                  "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() "
                  "AND TRIGGER_NAME IN (%1)")
            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (%1)");
    if (!esegui(q, conta.arg(elenco), error))
        return false;
    if (!q.next()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    *holds = q.value(0).toInt() == nomiTrigger().size();
    for (const Totale& t : totali()) {
        if (!*holds)
            break;
        if (!esegui(q,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL")
                        .arg(QLatin1String(t.tabella), QLatin1String(t.chiave)),
                    error))
            return false;
        *holds = q.next() && q.value(0).toInt() > 0;
    }
    return true;
}

bool layRunningTotals(QSqlDatabase& db, QString* error) {
    const Dialect dialect = dialectOf(db);
    if (dialect == Dialect::SqlServer)
        return true;
    QSqlQuery q(db);
    // MariaDB commits before and after each trigger's creation, so the totals are filled after all of
    // them are in place, in a transaction of their own: a line written meanwhile is counted either way.
    // SQLite lays triggers and totals in one write transaction.
    const bool sqlite = dialect != Dialect::MySql;
    if (sqlite && !esegui(q, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    // Unmarked first: should a trigger be refused (MariaDB's binary log wants a privilege for them), the
    // readers sum the history rather than trust totals nothing keeps.
    for (const Totale& t : totali())
        if (!esegui(q, togliSegno(t), error)) {
            if (sqlite)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    const auto annulla = [&] {
        QSqlQuery r(db);
        r.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    for (const QString& nome : nomiTrigger())
        if (!esegui(q, QStringLiteral("DROP TRIGGER IF EXISTS ") + nome, error))
            return annulla();
    for (const QString& statement : runningTotalTriggers(dialect))
        if (!esegui(q, statement, error))
            return annulla();
    if (!sqlite && !esegui(q, QStringLiteral("START TRANSACTION"), error))
        return false;
    // The registration lock's row, taken as every registration takes it but not counted as one (SQLite's
    // write transaction is that lock already). A company without the row yet has no registration that
    // could hold it; the fill's own reads then lock what they total.
    if (!sqlite && !esegui(q, QStringLiteral("SELECT id FROM BloccoRegistrazioni FOR UPDATE"), error))
        return annulla();
    for (const Totale& t : totali())
        for (const QString& statement : riempi(t))
            if (!esegui(q, statement, error))
                return annulla();
    if (!esegui(q, QStringLiteral("COMMIT"), error))
        return annulla();
    return true;
}

} // namespace tiv::schema
