/*
 * Compares the model's catalogue with a company database's, both held in the Base and Dest work
 * tables on the model connection, and sends the company the DDL it lacks. One Confronto object
 * carries a run: it takes the lock, loads the model's columns, then adds tables, columns, wider
 * text, placeholder removal and indexes in that order, since later steps rely on what earlier ones
 * made or recorded. Statements of the steps pass through invia, which logs them and turns a
 * refusal into a flag, while other failures are raised and end the run. SQLite works in a single
 * transaction and rebuilds tables it cannot alter; the servers keep whatever was already sent.
 */
#include "structureupdater/core/confrontastruttura.h"

#include "platform/data/connection.h"
#include "platform/data/sqltext.h"
#include "platform/sys/error.h"
#include "schema/schema.h"
#include "structureupdater/core/catalogo.h"
#include "structureupdater/core/tabellelavoro.h"
#include "structureupdater/core/tipicampo.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

namespace tiv::strubel {

using data::Dialect;

// Both paths raise on failure, which is what invia relies on to notice a refused statement.
// Dialect::Access means a SQLite company here, and its statements go straight to the driver
// instead of through the connection's execute.
void EsecutoreAzienda::esegui(const QString& istruzione) {
    if (azienda_.dialect() != Dialect::Access) {
        azienda_.execute(istruzione);
        return;
    }
    QSqlQuery q(azienda_.database());
    if (!q.exec(istruzione))
        throw data::statementError(q.lastError(), QStringLiteral("Strubel"));
}

namespace {

// The model's tables that the company lacks.
const QString QueryTabelleMancanti = QStringLiteral(
    " SELECT ExtractCatalogBase.nometabella as nometabella"
    " FROM ExtractCatalogBase LEFT JOIN ExtractCatalogDest ON ExtractCatalogBase.nometabella = "
    "ExtractCatalogDest.nometabella"
    " GROUP BY ExtractCatalogBase.nometabella, ExtractCatalogDest.nometabella"
    " HAVING (((ExtractCatalogDest.nometabella) Is Null));");

// The model's columns that the company lacks, in the model's order of each table.
const QString QueryCampiMancanti = QStringLiteral(
    " SELECT ExtractCatalogBase.nometabella as nometabella, ExtractCatalogBase.nomecampo as nomecampo"
    " FROM ExtractCatalogBase LEFT JOIN ExtractCatalogDest ON (ExtractCatalogBase.nomecampo = "
    "ExtractCatalogDest.nomecampo) AND (ExtractCatalogBase.nometabella = ExtractCatalogDest.nometabella)"
    " GROUP BY ExtractCatalogBase.nometabella, ExtractCatalogDest.nometabella, ExtractCatalogBase.nomecampo, "
    "ExtractCatalogDest.nomecampo, ExtractCatalogBase.ordine"
    " Having (((ExtractCatalogDest.nometabella) Is Null) And ((ExtractCatalogDest.nomecampo) Is Null))"
    " ORDER BY ExtractCatalogBase.nometabella, ExtractCatalogBase.ordine");

// The text columns that the company holds narrower than the model.
const QString QueryDimensioni = QStringLiteral(
    " SELECT ExtractCatalogBase.nometabella as nometabella, "
    " ExtractCatalogBase.nomecampo as nomecampo, "
    " ExtractCatalogBase.tipo as tipo, "
    " ExtractCatalogBase.dimensione as dimensioneOld, "
    " ExtractCatalogDest.dimensione as dimensioneNew, "
    " ExtractCatalogBase.scala"
    " FROM ExtractCatalogBase INNER JOIN ExtractCatalogDest ON (ExtractCatalogBase.nomecampo = "
    "ExtractCatalogDest.nomecampo) AND (ExtractCatalogBase.nometabella = ExtractCatalogDest.nometabella)"
    " WHERE ExtractCatalogDest.dimensione < ExtractCatalogBase.dimensione"
    " And ExtractCatalogBase.tipo In (200 , 202 ) And ExtractCatalogDest.tipo In (200 , 202 )"
    " Order by ExtractCatalogBase.nometabella, ExtractCatalogBase.nomecampo");

// The company's tables that still hold the placeholder column (a run that was ended before dropping it).
const QString QuerySegnaposto =
    QStringLiteral(" SELECT ExtractCatalogDest.nometabella as nometabella FROM ExtractCatalogDest"
                   " WHERE ExtractCatalogDest.nomecampo = '%1'"
                   " ORDER BY ExtractCatalogDest.nometabella")
        .arg(QLatin1String(CampoSegnaposto));

// The columns of the model's indexes that the company lacks, each index's in its own order.
const QString QueryIndici = QStringLiteral(
    " SELECT ExtractCatalogBaseIndici.nometabella, ExtractCatalogBaseIndici.nomeindice, "
    "ExtractCatalogBaseIndici.nomecampo, ExtractCatalogBaseIndici.chiaveprimaria, "
    "ExtractCatalogBaseIndici.univoco"
    " FROM ExtractCatalogBaseIndici LEFT JOIN ExtractCatalogDestIndici ON "
    "(ExtractCatalogBaseIndici.nomeindice "
    "= ExtractCatalogDestIndici.nomeindice) AND (ExtractCatalogBaseIndici.nometabella = "
    "ExtractCatalogDestIndici.nometabella)"
    " Where (((ExtractCatalogDestIndici.nometabella) Is Null) And ((ExtractCatalogDestIndici.nomeindice) Is "
    "Null))"
    " ORDER BY ExtractCatalogBaseIndici.nometabella, ExtractCatalogBaseIndici.nomeindice, "
    "ExtractCatalogBaseIndici.posizione;");

// The MariaDB lock that runs on one company database take in turn, whichever installation they come from.
const QString NomeBlocco = QStringLiteral("CONCAT('Strubel.', MD5(DATABASE()))");

// Lookup key in lower case, so names that differ only in letter case meet. The line break keeps
// the two parts apart: "ab" with "c" and "a" with "bc" give different keys. Without a column the
// key stands for the whole table.
QString chiave(const QString& tabella, const QString& campo = {}) {
    return tabella.toLower() + u'\n' + campo.toLower();
}

// Null counts as false and any non-zero number as true, so -1 and 1 are both yes.
bool si(const QVariant& v) {
    return !v.isNull() && v.toInt() != 0;
}

// One column of the model, as the lookup of its catalogue gives it.
struct ColonnaModello {
    QString tabella;
    QString campo;
    QVariant tipo, dimensione, scala, predefinito;
    // Bit 2 decides nullability: when it is clear, definizione adds NOT NULL.
    int attributo = 0;
    bool contatore = false;
    qint64 ordine = 0;
};

// One row of the index query.
struct RigaIndice {
    // primaria and univoco repeat on the rows of an index; creaIndice takes them from the last row
    // of the group.
    QString tabella, indice, campo;
    bool primaria = false;
    bool univoco = false;
};

// A statement of the rebuild's own (a savepoint, a setting), run on the company connection unlogged.
void diretto(data::Connection& azienda, const QString& istruzione) {
    // A failure here is raised, not recorded as a refusal, so it leaves the rebuild at once and
    // ends the run in esegui's catch. These statements do not count in inviate_ either.
    QSqlQuery q(azienda.database());
    if (!q.exec(istruzione))
        throw data::statementError(q.lastError(), QStringLiteral("Strubel"));
}

// An SQL text literal.
QString letterale(const QString& testo) {
    // Quotes inside the text are doubled: l'uno becomes 'l''uno'.
    return u'\'' + QString(testo).replace(u'\'', QLatin1String("''")) + u'\'';
}

// The name a definition of a CREATE TABLE text starts with, quotes taken off; empty for a table constraint.
QString nomeDefinizione(const std::vector<data::SqlToken>& tokens) {
    for (const data::SqlToken& t : tokens) {
        if (t.isSpace())
            continue;
        // Only an unquoted word can open a table constraint. A column whose quoted name is "check"
        // falls to the branch below and keeps its name.
        if (t.is(data::SqlTokenKind::Word)) {
            for (const char16_t* parola : {u"constraint", u"primary", u"unique", u"check", u"foreign"})
                if (t.isWord(parola))
                    return {};
            return t.text;
        }
        if (t.text.size() < 2)
            return t.text;
        // The closing character tells the quoting style, so "x", `x` and [x] are all handled. A
        // doubled closing character inside stands for one: "a""b" gives a"b, and [a]]b] gives a]b.
        const QChar q = t.text.back();
        return t.text.mid(1, t.text.size() - 2).replace(QString(2, q), QString(q));
    }
    return {};
}

// The definitions of a CREATE TABLE text, comments left out, and what follows their closing parenthesis.
struct DefinizioniTabella {
    // In the order of the text, which the rebuild keeps, so table constraints stay after the
    // columns they name.
    QList<std::pair<QString, QString>> definizioni; // the column's name ("" for a constraint), the text
    // Table options such as WITHOUT ROWID; the rebuild must repeat them or the new table would
    // lose them.
    QString coda;
};
// Walks the tokens with a parenthesis depth. Depth 0 is the text before the list, depth 1 the list
// itself, and anything deeper belongs to a single definition. For "CREATE TABLE t (a
// decimal(10,2), b int)" the comma in (10,2) sits at depth 2 and is kept, the next one at depth 1
// splits, and the result is the two definitions "a decimal(10,2)" and "b int".
DefinizioniTabella definizioniTabella(const QString& sql) {
    DefinizioniTabella out;
    int livello = 0;
    bool chiusa = false;
    std::vector<data::SqlToken> pezzo;
    const auto chiudi = [&] {
        QString testo;
        // A comment becomes a space instead of vanishing, so that the words on its two sides do
        // not run together; a line comment left in would also swallow the definitions joined after
        // it.
        for (const data::SqlToken& t : pezzo)
            testo += t.is(data::SqlTokenKind::Comment) ? QStringLiteral(" ") : t.text;
        out.definizioni.append({nomeDefinizione(pezzo), testo.trimmed()});
        pezzo.clear();
    };
    for (const data::SqlToken& t : data::tokenizeSql(sql)) {
        if (chiusa) {
            if (!t.is(data::SqlTokenKind::Comment))
                out.coda += t.text;
            continue;
        }
        // The increment happens for every opening parenthesis, but only the outermost one is
        // skipped; nested ones go on to be stored with their definition.
        if (t.isPunct(u"(") && livello++ == 0)
            continue;
        // Likewise the decrement is part of the test: a nested closing parenthesis brings the
        // depth back to 1 or more and is stored, and the outermost one ends the last definition,
        // which has no comma after it.
        if (t.isPunct(u")") && --livello == 0) {
            chiudi();
            chiusa = true;
            continue;
        }
        if (livello == 1 && t.isPunct(u",")) {
            chiudi();
            continue;
        }
        if (livello >= 1)
            pezzo.push_back(t);
    }
    out.coda = out.coda.trimmed();
    return out;
}

// State of a single run. create_, inviate_ and rifiutata_ only grow and are not reset, so a second
// run needs a new object. The connections, executor, observer and log function are held by
// reference and must outlive it.
class Confronto {
public:
    Confronto(data::Connection& modello, data::Connection& azienda, const QString& dialetto,
              Esecutore& esecutore, const Osservatore& osservatore,
              const std::function<void(const QString&)>& registro)
        : modello_(modello)
        , azienda_(azienda)
        , dialetto_(dialetto)
        , dialect_(motore(dialetto))
        , esecutore_(esecutore)
        , osservatore_(osservatore)
        , registro_(registro) {}

    // Returns Fatto when nothing was refused, InParte when a statement was refused but the run
    // reached its end, and after an exception NienteCambiato or InParte by what may have stayed.
    // Refusals alone do not stop the later steps, and on SQLite the statements that did succeed
    // are still committed.
    int esegui() {
        try {
            blocca();
            leggiModello();
            tabelleMancanti();
            campiMancanti();
            dimensioni();
            segnaposto();
            indici();
            mostra(100);
            if (sqlite())
                azienda_.commit();
        } catch (const std::exception& e) {
            scrivi(testoErrore(e));
            if (sqlite()) {
                // the step's one transaction: nothing of it stays
                if (azienda_.inTransaction()) {
                    // A failing rollback is only logged: an exception leaving this handler would
                    // hide the result from the caller.
                    try {
                        azienda_.rollback();
                    } catch (const std::exception& r) {
                        scrivi(testoErrore(r));
                    }
                }
                return NienteCambiato;
            }
            sblocca();
            // The servers have no transaction around the steps, so one statement sent is enough to
            // say the company may have changed. inviate_ counts before the outcome is known, hence
            // refused statements count too.
            return inviate_ > 0 ? InParte : NienteCambiato;
        }
        sblocca();
        return rifiutata_ ? InParte : Fatto;
    }

private:
    // SQLite companies carry the Access dialect. With a dialect text that motore does not know,
    // dialect_ is empty, sqlite() and server() are both false, and the steps send nothing.
    bool sqlite() const { return dialect_ == Dialect::Access; }
    bool server() const { return dialect_ == Dialect::MySql || dialect_ == Dialect::SqlServer; }
    // Dereferences dialect_, so callers must first have made sure that the dialect is known.
    QString nome(const QString& n) const { return schema::quoteName(n, *dialect_); }

    void scrivi(const QString& testo) {
        if (registro_)
            registro_(testo);
    }

    void mostra(int valore) {
        if (osservatore_.avanzamento)
            osservatore_.avanzamento(valore);
    }

    // After a row: the start while at most half the rows are done, start plus span after.
    void avanza(int inizio, int ampiezza, qint64 fatte, qint64 righe) {
        // With the first step's 15 and 18 and three rows, row 1 gives 2 > 3, false, so 15; row 2
        // gives 4 > 3, so 33. With four rows, row 2 still shows 15, since 4 > 4 is false.
        mostra(inizio + (2 * fatte > righe ? ampiezza : 0));
    }

    // Sends one statement, logged; false when the company refused it.
    bool invia(const QString& istruzione) {
        // Logged and counted before it is sent, so a statement that breaks the run is still in the
        // log. Only Error counts as a refusal; another kind of exception passes on to esegui and
        // ends the run.
        scrivi(QStringLiteral("DDL: ") + istruzione);
        ++inviate_;
        try {
            esecutore_.esegui(istruzione);
            return true;
        } catch (const Error& e) {
            scrivi(QStringLiteral("Rifiutato: ") + e.description());
            rifiutata_ = true;
            return false;
        }
    }

    // The rows of a query over the work tables.
    QList<QSqlRecord> leggi(const QString& query) {
        // Collects all rows before returning, so no cursor on the work tables is open while the
        // caller sends DDL. The rows are a snapshot: Dest is not updated by the statements a step
        // sends, and later steps still see the company as it was when last extracted.
        QSqlQuery q(modello_.database());
        q.setForwardOnly(true);
        if (!q.exec(modello_.prepare(query)))
            throw data::statementError(q.lastError(), QStringLiteral("Strubel"));
        QList<QSqlRecord> out;
        while (q.next())
            out << q.record();
        return out;
    }

    // The company's lock, and its catalogue read again under it: what another run did meanwhile is not
    // done twice.
    void blocca() {
        if (sqlite()) {
            // Opened before the catalogue is read and closed only in esegui. The rebuilds'
            // savepoints nest inside it, so releasing one does not commit anything.
            azienda_.beginTransaction();
        } else if (dialect_ == Dialect::MySql) {
            QSqlQuery q(azienda_.database());
            // GET_LOCK gives 1 when the lock is taken, 0 when 60 seconds passed without it, and
            // null on an error. A 0 simply asks again, so the run waits as long as another one
            // holds the lock.
            for (;;) {
                if (!q.exec(QStringLiteral("SELECT GET_LOCK(%1, 60)").arg(NomeBlocco)) || !q.next())
                    throw data::statementError(q.lastError(), QStringLiteral("Strubel"));
                if (q.value(0).isNull())
                    throw Error(err::Database, QStringLiteral("Blocco della ditta non disponibile"));
                if (q.value(0).toInt() == 1)
                    break;
            }
            // Set only once the lock is really held, so that sblocca does not release one this run
            // never got.
            bloccata_ = true;
        } else {
            // SQL Server and an unknown dialect take no lock and go on with the Dest rows that are
            // already in the work tables.
            return;
        }
        // The rows read before the wait may be out of date, so the three Dest tables are emptied
        // and filled again. This must come after the lock; done earlier, the statements of a run
        // just finished would be sent a second time and refused.
        const TabelleLavoro dest = tabelleLavoro(QString::fromLatin1(Dest));
        for (const QString& tabella : {dest.colonne, dest.indici, dest.chiavi})
            modello_.execute(QStringLiteral("DELETE FROM ") + tabella);
        EstraiCatalogo(modello_, azienda_, QString::fromLatin1(Dest), dialetto_);
    }

    void sblocca() {
        if (!bloccata_)
            return;
        // Cleared first, so a repeated call does nothing. The lock belongs to the session, so the
        // release goes over the same company connection that took it, and its failure is ignored.
        bloccata_ = false;
        QSqlQuery q(azienda_.database());
        q.exec(QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(NomeBlocco)); // the session's end lets it go too
    }

    // The model's columns, looked up by table and name, and each table's in their order.
    void leggiModello() {
        // Must run before the steps, which find their definitions through colonna and perTabella_.
        // Rows come sorted by ordine within a table, and perTabella_ keeps that order for the
        // CREATE TABLE of SQLite.
        QSqlQuery q(modello_.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT nometabella, nomecampo, tipo, dimensione, scala, attributo, "
                                   "contatore, ordine, predefinito FROM %1 ORDER BY nometabella, ordine")
                        .arg(tabelleLavoro(QString::fromLatin1(Base)).colonne)))
            throw data::statementError(q.lastError(), QStringLiteral("Strubel"));
        while (q.next()) {
            ColonnaModello c;
            c.tabella = q.value(0).toString().trimmed();
            c.campo = q.value(1).toString().trimmed();
            c.tipo = q.value(2);
            c.dimensione = q.value(3);
            c.scala = q.value(4);
            c.attributo = q.value(5).toString().trimmed().toInt();
            c.contatore = si(q.value(6));
            c.ordine = q.value(7).toLongLong();
            const QString predefinito = q.value(8).toString().trimmed();
            // A null or blank default leaves the field an invalid QVariant, which definizione
            // reads as no DEFAULT clause.
            if (!q.value(8).isNull() && !predefinito.isEmpty())
                c.predefinito = predefinito;
            // Both lookups store positions, not pointers, because colonne_ may move its elements
            // as it grows. The position is its size before the push_back below, so the insertions
            // must stay ahead of it.
            indice_.insert(chiave(c.tabella, c.campo), qsizetype(colonne_.size()));
            perTabella_[chiave(c.tabella)].append(qsizetype(colonne_.size()));
            colonne_.push_back(std::move(c));
        }
    }

    // Null when the model has no such column. The pointer goes into colonne_, which does not
    // change after leggiModello, so it holds for the rest of the run.
    const ColonnaModello* colonna(const QString& tabella, const QString& campo) const {
        const auto i = indice_.constFind(chiave(tabella, campo));
        return i == indice_.constEnd() ? nullptr : &colonne_[std::size_t(*i)];
    }

    // A column's definition as the model declares it; without its default for SQL Server's ALTER COLUMN,
    // which keeps the column's default apart.
    QString definizione(const ColonnaModello& c, bool conPredefinito = true) const {
        // No space is added between name and type here, so the text from tipoCampo has to bring
        // its own. A counter gets neither NOT NULL nor DEFAULT, since tipoCampo is told of it and
        // writes its whole declaration.
        QString d = nome(c.campo) + tipoCampo(*dialect_, c.tipo, c.dimensione, c.scala, c.contatore);
        if (!c.contatore) {
            if ((c.attributo & 2) == 0)
                d += QStringLiteral(" NOT NULL");
            if (conPredefinito && c.predefinito.isValid())
                d += QStringLiteral(" DEFAULT ") + c.predefinito.toString();
        }
        return d;
    }

    // Step 1: the missing tables; SQLite's made whole, the servers' with the placeholder alone.
    void tabelleMancanti() {
        // A server table starts with the placeholder alone because it cannot be created without
        // columns; step 2 adds the real ones and step 4 drops the placeholder.
        const QList<QSqlRecord> righe = leggi(QueryTabelleMancanti);
        qint64 fatte = 0;
        for (const QSqlRecord& r : righe) {
            const QString tabella = r.value(0).toString().trimmed();
            // Recorded for every dialect: step 2 uses the list to skip tables SQLite made whole,
            // step 4 to know where the placeholder has to go.
            create_ << tabella;
            if (sqlite()) {
                QStringList definizioni;
                for (const qsizetype i : perTabella_.value(chiave(tabella)))
                    definizioni << definizione(colonne_[std::size_t(i)]);
                invia(QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(nome(tabella), definizioni.join(QStringLiteral(", "))));
            } else if (server()) {
                QString istruzione = QStringLiteral("CREATE TABLE %1 (%2 char(1))")
                                         .arg(nome(tabella), QLatin1String(CampoSegnaposto));
                const QString opzioni = schema::tableOptions(*dialect_);
                if (!opzioni.isEmpty())
                    istruzione += u' ' + opzioni;
                invia(istruzione);
            }
            avanza(15, 18, ++fatte, righe.size());
        }
        mostra(33);
    }

    // Step 2: the missing columns of the tables the company has; on SQLite a counter by a rebuild.
    void campiMancanti() {
        // Dest still lacks the tables made in step 1, so the query lists all their columns as
        // missing. On SQLite they already exist and are skipped through this set; on the servers
        // they are exactly what has to be added now.
        QSet<QString> create;
        for (const QString& t : std::as_const(create_))
            create << t.toLower();
        const QList<QSqlRecord> righe = leggi(QueryCampiMancanti);
        qint64 fatte = 0;
        for (const QSqlRecord& r : righe) {
            const QString tabella = r.value(0).toString().trimmed();
            const ColonnaModello* c = colonna(tabella, r.value(1).toString().trimmed());
            if (c && sqlite() && !create.contains(tabella.toLower())) {
                // SQLite's ADD COLUMN cannot add a primary key column, so a counter goes in
                // through a new table.
                if (c->contatore)
                    ricostruisci(tabella, {}, definizione(*c));
                else
                    invia(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(nome(tabella), definizione(*c)));
            } else if (c && server()) {
                invia(QStringLiteral("ALTER TABLE %1 ADD %2").arg(nome(tabella), definizione(*c)));
            }
            avanza(33, 33, ++fatte, righe.size());
        }
        mostra(66);
    }

    // Step 3: the narrower text columns widened to the model's definition; on SQLite one rebuild a table.
    void dimensioni() {
        // Rows come sorted by table, so the widened columns of one table gather in allargate until
        // the table name changes. For A.x, A.y, B.z, table A is rebuilt once with two definitions
        // when B.z arrives, and B by the call after the loop.
        QString tabella;
        QHash<QString, QString> allargate;
        const auto ricostruisciTabella = [&] {
            if (!allargate.isEmpty())
                ricostruisci(tabella, allargate, {});
            allargate.clear();
        };
        for (const QSqlRecord& r : leggi(QueryDimensioni)) {
            const QString t = r.value(0).toString().trimmed();
            const ColonnaModello* c = colonna(t, r.value(1).toString().trimmed());
            if (!c || !dialect_)
                continue;
            if (sqlite()) {
                if (t.compare(tabella, Qt::CaseInsensitive) != 0) {
                    // Must run before tabella is changed, because the lambda rebuilds the table
                    // that tabella names at that moment. On the first row allargate is empty and
                    // nothing happens.
                    ricostruisciTabella();
                    tabella = t;
                }
                // Keyed in lower case because ricostruisci looks the company's column names up
                // that way.
                allargate.insert(c->campo.toLower(), definizione(*c));
            } else if (dialect_ == Dialect::MySql) {
                invia(QStringLiteral("ALTER TABLE %1 MODIFY COLUMN %2").arg(nome(t), definizione(*c)));
            } else {
                invia(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2").arg(nome(t), definizione(*c, false)));
            }
        }
        ricostruisciTabella();
    }

    // Step 4: the placeholder dropped from the tables step 1 made, and from any a run ended too early left.
    void segnaposto() {
        // Only the servers' tables are created with the placeholder.
        if (!server())
            return;
        // Tables made in this run are not in Dest, so they come from create_; the query adds those
        // left by an earlier run. The comparison ignores case to avoid dropping the column twice,
        // and a table whose model really has a column of that name keeps it.
        QStringList tabelle = create_;
        for (const QSqlRecord& r : leggi(QuerySegnaposto)) {
            const QString t = r.value(0).toString().trimmed();
            if (!tabelle.contains(t, Qt::CaseInsensitive) &&
                colonna(t, QLatin1String(CampoSegnaposto)) == nullptr)
                tabelle << t;
        }
        for (const QString& t : std::as_const(tabelle))
            invia(
                QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(nome(t), QLatin1String(CampoSegnaposto)));
    }

    // Step 5: the missing indexes and keys.
    void indici() {
        // Runs last, since an index can only be made once its columns exist with their final size.
        const QList<QSqlRecord> righe = leggi(QueryIndici);
        qint64 fatte = 0;
        QList<RigaIndice> corrente;
        for (qsizetype i = 0; i < righe.size(); ++i) {
            const QSqlRecord& r = righe[i];
            corrente.append({r.value(0).toString().trimmed(), r.value(1).toString().trimmed(),
                             r.value(2).toString().trimmed(), si(r.value(3)), si(r.value(4))});
            // Looks one row ahead to see whether the index ends here. Rows (T, I, a), (T, I, b),
            // (T, J, c) make one call with a and b, then one with c. It depends on the query's
            // order by table, index and position, which also fixes the order of the columns in the
            // index.
            const bool ultima = i + 1 == righe.size() ||
                                righe[i + 1].value(0).toString().trimmed() != corrente.front().tabella ||
                                righe[i + 1].value(1).toString().trimmed() != corrente.front().indice;
            if (ultima) {
                creaIndice(corrente);
                corrente.clear();
            }
            avanza(66, 33, ++fatte, righe.size());
        }
    }

    // Expects at least one row, all of the same index. The name sent is the table's and the
    // index's joined by "_", such as Clienti_Nome for index Nome of Clienti, the prefix that
    // tagliaPrefisso cuts off.
    void creaIndice(const QList<RigaIndice>& righe) {
        if (!dialect_)
            return;
        const RigaIndice& primo = righe.front();
        QStringList campi;
        for (const RigaIndice& r : righe)
            campi << nome(r.campo);
        // Only SQL Server gets a real primary key constraint; elsewhere the key becomes a unique
        // index below.
        const bool primaria = righe.back().primaria;
        if (primaria && dialect_ == Dialect::SqlServer) {
            invia(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
                      .arg(nome(primo.tabella), nome(primo.tabella + u'_' + primo.indice),
                           campi.join(QStringLiteral(", "))));
            return;
        }
        if (primaria && righe.size() == 1) {
            // a key over the counter alone came with the counter
            const ColonnaModello* c = colonna(primo.tabella, primo.campo);
            if (c && c->contatore)
                return;
        }
        // SQLite and MariaDB: any other key is a unique index
        const bool univoco = primaria || righe.back().univoco;
        invia(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                  .arg(univoco ? QStringLiteral("UNIQUE ") : QString(),
                       nome(primo.tabella + u'_' + primo.indice), nome(primo.tabella),
                       campi.join(QStringLiteral(", "))));
    }

    // SQLite's way of changing a table, under a savepoint of the step's transaction: a new table with the
    // company's own definitions, `allargate` (a column's name in lower case to its definition) in place of
    // theirs and `contatore` first; the rows copied by name, the old table dropped, the new one renamed,
    // the indexes and triggers made again from their texts, the next id carried over. A refused statement
    // takes back the whole rebuild.
    void ricostruisci(const QString& tabella, const QHash<QString, QString>& allargate,
                      const QString& contatore) {
        // Everything is read from the old table first, since dropping it also removes its indexes,
        // its triggers and its row in sqlite_sequence.
        QSqlDatabase db = azienda_.database();
        const auto valori = [&](const QString& sql, const QString& valore, int colonne) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(sql);
            q.addBindValue(valore);
            if (!q.exec())
                throw data::statementError(q.lastError(), QStringLiteral("Strubel"));
            QList<QStringList> out;
            while (q.next()) {
                QStringList riga;
                for (int i = 0; i < colonne; ++i)
                    riga << q.value(i).toString();
                out << riga;
            }
            return out;
        };
        const QList<QStringList> tabelle =
            valori(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                  "COLLATE NOCASE"),
                   tabella, 2);
        if (tabelle.isEmpty())
            throw Error(err::Database, QStringLiteral("Tabella non trovata: ") + tabella);
        // The name as the database spells it. The first lookup ignores case, but the later
        // comparisons on tbl_name and sqlite_sequence do not, so they need this spelling.
        const QString esatto = tabelle.front()[0];
        const DefinizioniTabella definizioni = definizioniTabella(tabelle.front()[1]);
        QStringList nuove;
        if (!contatore.isEmpty())
            nuove << contatore;
        // Constraints and columns that are not being widened keep the company's own text, so
        // columns the model does not know survive the rebuild.
        for (const auto& [campo, testo] : definizioni.definizioni)
            nuove << (campo.isEmpty() ? testo : allargate.value(campo.toLower(), testo));
        // The old table's columns only. A new counter is not among them, so the copy gives it no
        // value and the database numbers the rows, in rowid order.
        QStringList campi;
        for (const QStringList& r :
             valori(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), esatto, 1))
            campi << nome(r[0]);
        // Automatic indexes of UNIQUE and PRIMARY KEY clauses have no SQL text; they return with
        // the CREATE TABLE and must not be made again here.
        const QList<QStringList> oggetti =
            valori(QStringLiteral(
                       "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger') "
                       "AND sql IS NOT NULL ORDER BY rowid"),
                   esatto, 1);
        // sqlite_sequence exists only once the database has had an AUTOINCREMENT table, and
        // reading it before that would be an error.
        const bool sequenze =
            !valori(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"),
                    QStringLiteral("sqlite_sequence"), 1)
                 .isEmpty();
        const QList<QStringList> sequenza =
            sequenze ? valori(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), esatto, 1)
                     : QList<QStringList>{};

        // tabellaPresa leaves out names that contain "~TMP", so the extraction would not take this
        // table for one of the company's.
        const QString nuova = nome(QStringLiteral("~TMP") + esatto);
        const QString vecchia = nome(esatto);
        QStringList istruzioni{
            QStringLiteral("CREATE TABLE %1 (%2)").arg(nuova, nuove.join(QStringLiteral(", "))) +
                (definizioni.coda.isEmpty() ? QString() : u' ' + definizioni.coda),
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                .arg(nuova, campi.join(QStringLiteral(", ")), vecchia),
            QStringLiteral("DROP TABLE %1").arg(vecchia)};
        const qsizetype rinomina = istruzioni.size();
        istruzioni << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(nuova, vecchia);
        for (const QStringList& o : oggetti)
            istruzioni << o[0];
        // The copy leaves the sequence at the highest id still present. If the old value was 50
        // and the highest row is 42, the UPDATE raises it to 50 and the next id is 51, so ids of
        // deleted rows are not given out again. The INSERT serves a table without a row in
        // sqlite_sequence.
        if (!sequenza.isEmpty()) {
            const QString n = QString::number(sequenza.front()[0].toLongLong());
            istruzioni << QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = %2 AND seq < %1")
                              .arg(n, letterale(esatto))
                       << QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT %2, %1 WHERE NOT "
                                         "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = %2)")
                              .arg(n, letterale(esatto));
        }

        diretto(azienda_, QStringLiteral("SAVEPOINT strubel"));
        bool fatto = true;
        for (qsizetype i = 0; i < istruzioni.size() && fatto; ++i) {
            // the renamed table takes the old one's place in views and triggers as their texts name it
            if (i == rinomina)
                diretto(azienda_, QStringLiteral("PRAGMA legacy_alter_table = ON"));
            fatto = invia(istruzioni[i]);
            // Runs even when the rename was refused, because the loop checks fatto only before the
            // next statement; the setting would otherwise stay on for the connection.
            if (i == rinomina)
                diretto(azienda_, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        }
        // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE after it is
        // needed in both cases. The step's transaction goes on, and the next table can still be
        // treated.
        if (!fatto)
            diretto(azienda_, QStringLiteral("ROLLBACK TO strubel"));
        diretto(azienda_, QStringLiteral("RELEASE strubel"));
    }

    data::Connection& modello_;
    data::Connection& azienda_;
    QString dialetto_;
    // Empty when motore does not know the dialect text.
    std::optional<Dialect> dialect_;
    Esecutore& esecutore_;
    const Osservatore& osservatore_;
    const std::function<void(const QString&)>& registro_;

    bool bloccata_ = false;
    qint64 inviate_ = 0;
    // Set by invia and not cleared; it turns the final result from Fatto into InParte.
    bool rifiutata_ = false;
    std::vector<ColonnaModello> colonne_;
    QHash<QString, qsizetype> indice_;
    QHash<QString, QList<qsizetype>> perTabella_;
    QStringList create_; // the tables step 1 found missing
};

} // namespace

// The Confronto lives only for this call, which is why it can hold its arguments by reference.
int ConfrontaStruttura(data::Connection& modello, data::Connection& azienda, const QString& dialetto,
                       Esecutore& esecutore, const Osservatore& osservatore,
                       const std::function<void(const QString&)>& registro) {
    return Confronto(modello, azienda, dialetto, esecutore, osservatore, registro).esegui();
}

// The returned step owns copies of riga and fabbrica, so it can be called after the caller's own
// are gone. An empty fabbrica means the statements go to the company through EsecutoreAzienda. The
// log function refers to the copy of riga inside the step, which lasts as long as the call.
decltype(Passi::confrontaStruttura) passoConfronto(const RigaComando& riga, FabbricaEsecutore fabbrica) {
    return [riga, fabbrica = std::move(fabbrica)](data::Connection& modello, data::Connection& azienda,
                                                  const QString& dialetto, const Osservatore& osservatore) {
        std::unique_ptr<Esecutore> esecutore =
            fabbrica ? fabbrica(azienda) : std::make_unique<EsecutoreAzienda>(azienda);
        return ConfrontaStruttura(modello, azienda, dialetto, *esecutore, osservatore,
                                  [&riga](const QString& testo) { scriviRegistro(riga, testo); });
    };
}

} // namespace tiv::strubel
