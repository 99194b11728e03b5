/*
 * Copies system rows from a scratch model into a scratch company with copiaRigheSistema and
 * compares what the company then holds, as text, with what each case expects. A case is plain
 * data: SQL for both databases, the number of runs, the status, the rows and the start of the log
 * lines. verificaCasiSistema lays the tables first and then runs the case's SQL, which inserts
 * into them. The caller supplies only the function that opens an empty company, so one list of
 * cases serves both engines. The expected rows depend on the column order in tabelleSistema and on
 * the text mostraValore gives, so a change to either must be carried into the cases.
 */
#pragma once

// A test model with its DatiSistema and three tables, a company on either engine, and the cases of the
// system rows copy as one table that both engines run.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/money.h"
#include "schema/schema.h"
#include "structureupdater/core/datisistema.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace tiv::strubel::test {

// The tables of the test: Sistema with every kind of column (its counter spelt "Id"), Altra (its counter
// spelt "ID"), and Vuota, which the model holds without rows and the company lacks.
inline QList<schema::Table> tabelleSistema() {
    using K = schema::ColumnKind;
    // The cases put NULL into codice, numero, testo, quantita, importo, giorno and unico, so the
    // columns made here have to accept it. attivo is written out below because it differs in its
    // fourth field and has a default of 0.
    const auto colonna = [](const char* nome, K kind, int size = 0) {
        return schema::Column{QString::fromLatin1(nome), kind, size, true, {}};
    };
    const schema::Column contatore{QStringLiteral("Id"), K::Counter, 0, false, {}};
    // The same counter in a second spelling. A copy that knew the counter only as "Id" would carry
    // the model's 200 and 201 into Altra, where the cases expect the company's own 1 and 2.
    schema::Column altroContatore = contatore;
    altroContatore.name = QStringLiteral("ID");
    // SELECT * gives the columns in this order, so a column added or moved here shifts every
    // expected row and the INSERT lists of sistema and sistemaConId.
    return {schema::Table{QStringLiteral("Sistema"),
                          schema::DatabaseKind::Company,
                          {contatore, colonna("codice", K::Text, 50), colonna("numero", K::Long),
                           colonna("testo", K::Text, 50), colonna("quantita", K::Integer),
                           colonna("importo", K::Currency),
                           schema::Column{QStringLiteral("attivo"), K::YesNo, 0, false, QStringLiteral("0")},
                           colonna("giorno", K::Date), colonna("unico", K::Text, 50)},
                          {}},
            schema::Table{QStringLiteral("Altra"),
                          schema::DatabaseKind::Company,
                          {altroContatore, colonna("codice", K::Text, 50), colonna("testo", K::Text, 50)},
                          {}},
            schema::Table{QStringLiteral("Vuota"),
                          schema::DatabaseKind::Company,
                          {contatore, colonna("codice", K::Text, 50)},
                          {}}};
}

// Runs the statements one by one in list order, so a later one can use a table or row made by an
// earlier one. The overload in strubel_fixture.h that takes a command line starts the program
// instead.
inline void esegui(data::Connection& cn, const QStringList& istruzioni) {
    for (const QString& s : istruzioni)
        cn.execute(s);
}

// A model database of the test in `file`: DatiSistema as schema/ defines it and the three tables.
inline void preparaModello(data::Connection& modello) {
    // DatiSistema belongs to the model database, so it is looked up among the Model tables and not
    // in tabelleSistema.
    esegui(modello,
           schema::ddl(*schema::findTable(schema::DatabaseKind::Model, QStringLiteral("DatiSistema")),
                       data::Dialect::Access));
    // These are company tables, but the model holds them too: the rows to copy are read from
    // there.
    for (const schema::Table& t : tabelleSistema())
        esegui(modello, schema::ddl(t, data::Dialect::Access));
}

// The company's Sistema and Altra, in the company's dialect.
inline void preparaAzienda(data::Connection& azienda) {
    // With Vuota absent, opening it in the company would fail as it does for Manca, which gives a
    // log line and InParte. The case on Vuota expects Fatto and an empty log.
    for (const schema::Table& t : tabelleSistema())
        if (t.name != QLatin1String("Vuota"))
            esegui(azienda, schema::ddl(t, azienda.dialect()));
}

// A value as the rows below show it: "~" for Null, dates with their time, amounts with the decimal comma.
inline QString mostraValore(const QVariant& v) {
    // The Null test has to come first. Further down, a Null text would come out empty and look
    // like the '' that the case on aggiorna "a" expects to be kept: "1|Roma|7||7|..." has an empty
    // testo, while "~" there would mean Null.
    if (v.isNull() || !v.isValid())
        return QStringLiteral("~");
    // The fixed pattern gives the same text for both engines and keeps the time, so a copy that
    // cut 10:20:30 down to the bare day would show.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Money has to be recognised by its own type to keep its decimals: 12.3456 in the SQL is
    // expected back as 12,3456.
    if (v.typeId() == qMetaTypeId<Money>())
        return v.value<Money>().toText();
    // Counters, numbers, yes/no and text end here. The cases expect -1 or 0 for a yes/no, so an
    // engine that gave true or false would fail them.
    return v.toString();
}

// Every row of a table through a recordset, as "value|value|..." in counter order.
inline QStringList righeTabella(data::Connection& cn, const QString& tabella, const QString& contatore) {
    // Without ORDER BY an engine may give the rows in any order, and the comparison of whole lists
    // would fail by chance.
    const QString sql = QStringLiteral("SELECT * from %1 ORDER BY %2").arg(tabella, contatore);
    const auto rs = data::Recordset::open(cn.database(), cn.dialect(), cn.prepare(sql), sql, QString());
    QStringList out;
    // A table without rows gives an empty list, which is what a case with {} for its rows expects.
    for (; !rs->isEOF(); rs->MoveNext()) {
        QStringList valori;
        for (int i = 0; i < rs->FieldCount(); ++i)
            valori << mostraValore(rs->Fields(i).value());
        out << valori.join(u'|');
    }
    return out;
}

// One case of the copy: the model's DatiSistema rows and table rows, the company's rows, and what the
// company's Sistema and Altra hold after the runs.
struct CasoSistema {
    // Goes into the trace of the case, so a failure in the shared loop tells which case it came
    // from.
    const char* nome;
    QStringList modello;  // statements on the model after its tables are made
    QStringList azienda;  // statements on the company after its tables are made
    // Above 1 for a case about repeating the copy: the row with a Null text key is added by the
    // first run and has to be found again by the second.
    int giri = 1;         // runs of the copy
    // In the cases InParte goes with at least one expected log line and Fatto with none, so a new
    // case should keep the two in step.
    int esito = Fatto;    // of the last run
    // The Id is the one the company gave. It counts from 1 and is not the model's number.
    QStringList sistema;  // Sistema: Id|codice|numero|testo|quantita|importo|attivo|giorno|unico
    QStringList altra;    // Altra: ID|codice|testo
    // Only the start is compared, because what follows the colon can be the engine's own error
    // text, which differs between the two.
    QStringList registro; // what each log line starts with, in order
};

// An entry of the list that drives the copy. A null pointer writes SQL NULL and "" writes an empty
// text; the cases need both, since a missing table or key name is logged while an empty aggiorna
// is a valid choice. The texts go between quotes as they stand, so they must hold no apostrophe.
inline QString voce(const char* tabella, const char* chiave, const char* tipo, const char* aggiorna) {
    const auto testo = [](const char* t) {
        return t ? QStringLiteral("'%1'").arg(QString::fromUtf8(t)) : QStringLiteral("NULL");
    };
    return QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) VALUES (%1, %2, "
                          "%3, %4)")
        .arg(testo(tabella), testo(chiave), testo(tipo), testo(aggiorna));
}

// A row of Sistema: the values as SQL literals, in the order of its columns after Id.
inline QString sistema(const char* valori) {
    // Names no Id, so the engine numbers the rows in the order they are inserted: the first row of
    // a case is 1, the second 2.
    return QStringLiteral("INSERT INTO Sistema (codice, numero, testo, quantita, importo, attivo, giorno, "
                          "unico) VALUES (%1)")
        .arg(QString::fromUtf8(valori));
}
// For model rows. Their Ids start at 100, far from the 1, 2 and 3 of the company, so a counter
// copied by mistake shows at once in the expected rows.
inline QString sistemaConId(int id, const char* valori) {
    return QStringLiteral(
               "INSERT INTO Sistema (Id, codice, numero, testo, quantita, importo, attivo, giorno, "
               "unico) VALUES (%1, %2)")
        .arg(id)
        .arg(QString::fromUtf8(valori));
}

// In an entry, tipo T looks the key up as text and N as a number; a lower-case "t" is not
// accepted. An empty aggiorna only adds missing rows, "S" or "s" overwrites a row that is found,
// and "a" fills its gaps. In the case of the refused row, Roma goes in with unico 'doppio', Zena
// is overwritten, and Tivoli then breaks the unique index with a second 'doppio'. All of Sistema
// is undone, so Zena is back at "1|Zena|0|azienda|..." and Roma is gone, while Altra still gets
// its row.
inline QList<CasoSistema> casiSistema() {
    // No value here equals a Null, a zero or the default of its column, so a column the copy left
    // out would show. importo uses four decimals and attivo is -1 against the default 0.
    const char* pieno = "'Roma', 7, 'modello', 7, 12.3456, -1, '2024-03-01 10:20:30', 'r'";
    // The counter is left out because it depends on the company: the cases put "1|" in front when
    // the row overwrites the first one or enters an empty table, and "2|" when it is added after
    // Solo.
    const QString rigaPiena = QStringLiteral("Roma|7|modello|7|12,3456|-1|2024-03-01 10:20:30|r");
    // With aggiorna "a", Roma starts as NULL, '', 0, 0, 0, NULL, NULL. numero and unico are Null
    // and become 7 and r, quantita is a numeric 0 and becomes 7, while testo, importo and attivo
    // stay; giorno stays Null because the model has none. The result is "1|Roma|7||7|0|0|~|r". In
    // Zena the Null importo becomes 1, so money is filled when Null and kept when 0.
    return {
        {"an empty DatiSistema", {sistemaConId(100, pieno)}, {}, 1, Fatto, {}, {}, {}},
        {"a model table without rows: the company's, missing, is not opened",
         {voce("Vuota", "codice", "T", "S")},
         {},
         1,
         Fatto,
         {},
         {},
         {}},
        {"every row there, aggiorna empty: nothing changes; rows of the company alone stay",
         {voce("Sistema", "codice", "T", ""), sistemaConId(100, pieno),
          sistemaConId(101, "'Zena', 1, 'x', 1, 1, 0, NULL, NULL")},
         {sistema("'Roma', 1, 'azienda', 0, 0, 0, NULL, NULL"),
          sistema("'zena', NULL, NULL, NULL, NULL, 0, NULL, NULL"),
          sistema("'Solo', 5, 'mia', 5, 5, -1, '2020-01-02 03:04:05', NULL")},
         1,
         Fatto,
         {"1|Roma|1|azienda|0|0|0|~|~", "2|zena|~|~|~|~|0|~|~", "3|Solo|5|mia|5|5|-1|2020-01-02 03:04:05|~"},
         {},
         {}},
        {"aggiorna \"s\" overwrites every column but the counter",
         {voce("Sistema", "codice", "T", "s"), sistemaConId(100, pieno)},
         {sistema("'Roma', 1, 'azienda', 0, 0, 0, NULL, NULL"),
          sistema("'Solo', 5, 'mia', 5, 5, 0, NULL, NULL")},
         1,
         Fatto,
         {QStringLiteral("1|") + rigaPiena, "2|Solo|5|mia|5|5|0|~|~"},
         {},
         {}},
        {"aggiorna \"a\" fills Null and a numeric 0, keeps 0 in money and yes/no, \"\" and \"0\" in text",
         {voce("Sistema", "codice", "T", "a"),
          sistemaConId(100, "'Roma', 7, 'modello', 7, 12.3456, -1, NULL, 'r'"),
          sistemaConId(101, "'Zena', 8, 'modello', 8, 1, -1, '2024-03-01 10:20:30', NULL")},
         {sistema("'Roma', NULL, '', 0, 0, 0, NULL, NULL"),
          sistema("'Zena', 0, '0', NULL, NULL, 0, NULL, 'z'")},
         1,
         Fatto,
         {"1|Roma|7||7|0|0|~|r", "2|Zena|8|0|8|1|0|2024-03-01 10:20:30|z"},
         {},
         {}},
        {"tipo \"t\" is passed over",
         {voce("Sistema", "codice", "t", "S"), sistemaConId(100, pieno)},
         {sistema("'Roma', 1, 'azienda', 0, 0, 0, NULL, NULL")},
         1,
         InParte,
         {"1|Roma|1|azienda|0|0|0|~|~"},
         {},
         {"Righe di sistema di Sistema non copiate: "}},
        {"a key with blanks around it, in another case, finds its row",
         {voce("Sistema", "codice", "T", "S"),
          sistemaConId(100, "'  ROMA  ', 2, 'nuovo', 2, 2, -1, NULL, NULL")},
         {sistema("'Roma', 1, 'azienda', 0, 0, 0, NULL, NULL")},
         1,
         Fatto,
         {"1|  ROMA  |2|nuovo|2|2|-1|~|~"},
         {},
         {}},
        {"L'Aquila finds l'aquila",
         {voce("Sistema", "codice", "T", "S"),
          sistemaConId(100, "'L''Aquila', 2, 'nuovo', 2, 2, 0, NULL, NULL")},
         {sistema("'l''aquila', 1, 'azienda', 0, 0, 0, NULL, NULL")},
         1,
         Fatto,
         {"1|L'Aquila|2|nuovo|2|2|0|~|~"},
         {},
         {}},
        {"a Null text key is added once over two runs",
         {voce("Sistema", "codice", "T", ""), sistemaConId(100, "NULL, 2, 'senza', 2, 2, 0, NULL, NULL")},
         {},
         2,
         Fatto,
         {"1|~|2|senza|2|2|0|~|~"},
         {},
         {}},
        {"a Null numeric key is passed over, the other rows copied",
         {voce("Sistema", "numero", "N", "S"), sistemaConId(100, "'Nulla', NULL, 'a', 1, 1, 0, NULL, NULL"),
          sistemaConId(101, "'Due', 2, 'b', 2, 2, 0, NULL, NULL")},
         {},
         1,
         InParte,
         {"1|Due|2|b|2|2|0|~|~"},
         {},
         {"Riga di sistema di Sistema non copiata: numero Null"}},
        {"a numeric key; the counters spelt Id and ID never written",
         {voce("Sistema", "numero", "N", "S"), voce("Altra", "codice", "T", "S"), sistemaConId(100, pieno),
          QStringLiteral("INSERT INTO Altra (ID, codice, testo) VALUES (200, 'A', 'modello')"),
          QStringLiteral("INSERT INTO Altra (ID, codice, testo) VALUES (201, 'B', 'modello')")},
         {sistema("'Vecchio', 7, 'azienda', 0, 0, 0, NULL, NULL"),
          QStringLiteral("INSERT INTO Altra (codice, testo) VALUES ('B', 'azienda')")},
         1,
         Fatto,
         {QStringLiteral("1|") + rigaPiena},
         {"1|B|modello", "2|A|modello"},
         {}},
        {"two company rows for one key: only the first written, none added",
         {voce("Sistema", "codice", "T", "S"), sistemaConId(100, pieno)},
         {sistema("'Roma', 1, 'primo', 0, 0, 0, NULL, NULL"),
          sistema("'Roma', 2, 'secondo', 0, 0, 0, NULL, NULL")},
         1,
         Fatto,
         {QStringLiteral("1|") + rigaPiena, "2|Roma|2|secondo|0|0|0|~|~"},
         {},
         {}},
        {"two model rows for one key: the second overwrites with \"S\"",
         {voce("Sistema", "codice", "T", "S"), sistemaConId(100, "'Roma', 1, 'primo', 1, 1, 0, NULL, NULL"),
          sistemaConId(101, "'Roma', 2, 'secondo', 2, 2, -1, NULL, NULL")},
         {},
         1,
         Fatto,
         {"1|Roma|2|secondo|2|2|-1|~|~"},
         {},
         {}},
        {"a row the company lacks arrives with its date and time, -1 and 12,3456",
         {voce("Sistema", "codice", "T", ""), sistemaConId(100, pieno)},
         {sistema("'Solo', 5, 'mia', 5, 5, 0, NULL, NULL")},
         1,
         Fatto,
         {"1|Solo|5|mia|5|5|0|~|~", QStringLiteral("2|") + rigaPiena},
         {},
         {}},
        {"a table the company lacks: logged, the next table still copied",
         {voce("Manca", "codice", "T", "S"), voce("Sistema", "codice", "T", "S"),
          QStringLiteral("CREATE TABLE Manca (id INTEGER PRIMARY KEY AUTOINCREMENT, codice VARCHAR(50))"),
          QStringLiteral("INSERT INTO Manca (codice) VALUES ('x')"), sistemaConId(100, pieno)},
         {},
         1,
         InParte,
         {QStringLiteral("1|") + rigaPiena},
         {},
         {"Righe di sistema di Manca non copiate: "}},
        {"a row the company refuses half way: that table's rows all rolled back, the others copied",
         {voce("Sistema", "codice", "T", "S"), voce("Altra", "codice", "T", "S"),
          sistemaConId(100, "'Roma', 1, 'a', 1, 1, 0, NULL, 'doppio'"),
          sistemaConId(101, "'Zena', 2, 'b', 2, 2, 0, NULL, NULL"),
          sistemaConId(102, "'Tivoli', 3, 'c', 3, 3, 0, NULL, 'doppio'"),
          QStringLiteral("INSERT INTO Altra (ID, codice, testo) VALUES (200, 'A', 'modello')")},
         {QStringLiteral("CREATE UNIQUE INDEX Sistema_unico ON Sistema (unico)"),
          sistema("'Zena', 0, 'azienda', 0, 0, 0, NULL, NULL")},
         1,
         InParte,
         {"1|Zena|0|azienda|0|0|0|~|~"},
         {"1|A|modello"},
         {"Righe di sistema di Sistema non copiate: "}},
        {"a DatiSistema row without its table or key name is passed over",
         {voce(nullptr, "codice", "T", "S"), voce("Sistema", nullptr, "T", "S"),
          voce("Altra", "codice", "T", "S"),
          QStringLiteral("INSERT INTO Altra (ID, codice, testo) VALUES (200, 'A', 'modello')")},
         {},
         1,
         InParte,
         {},
         {"1|A|modello"},
         {"Riga 1 di DatiSistema non usata: ", "Riga 2 di DatiSistema non usata: "}},
    };
}

// Runs every case on a fresh test model and a fresh company that `nuovaAzienda` opens.
inline void verificaCasiSistema(const std::function<std::unique_ptr<data::Connection>()>& nuovaAzienda) {
    for (const CasoSistema& c : casiSistema()) {
        SCOPED_TRACE(c.nome);
        // Declared before the connection, so it is destroyed after it: the model is let go before
        // its folder is removed.
        QTemporaryDir dir;
        // The folder is new for each case, so the file does not exist yet and has to be created on
        // opening.
        data::Connection modello(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                     dir.filePath(QStringLiteral("Ludora.mdb")),
                                 data::MissingFile::Create);
        modello.open();
        preparaModello(modello);
        esegui(modello, c.modello);
        // Called once for each case. It must give an open connection to a company without tables,
        // or the CREATE statements that follow would fail on the ones left by the case before.
        const std::unique_ptr<data::Connection> azienda = nuovaAzienda();
        preparaAzienda(*azienda);
        esegui(*azienda, c.azienda);

        // Lives outside the loop over the runs, so it gathers the log lines of all of them, while
        // esito keeps the status of the last run only.
        QStringList registro;
        int esito = -1;
        for (int giro = 0; giro < c.giri; ++giro)
            esito = copiaRigheSistema(modello, *azienda, [&](const QString& r) { registro << r; });
        // These checks are EXPECT and not ASSERT, so a failed case does not stop the ones after
        // it.
        EXPECT_EQ(esito, c.esito);
        EXPECT_EQ(righeTabella(*azienda, QStringLiteral("Sistema"), QStringLiteral("Id")), c.sistema);
        EXPECT_EQ(righeTabella(*azienda, QStringLiteral("Altra"), QStringLiteral("ID")), c.altra);
        EXPECT_EQ(registro.size(), c.registro.size()) << registro.join(u'\n').toStdString();
        // Stops at the shorter list. A different number of lines has failed just above, and the
        // lines both lists have are still compared without reading past either end.
        for (int i = 0; i < std::min(registro.size(), c.registro.size()); ++i)
            EXPECT_TRUE(registro[i].startsWith(c.registro[i])) << registro[i].toStdString();
        // Also holds after a refused row: the copy has to close its transaction by rolling back
        // before it goes on to the next table.
        EXPECT_FALSE(azienda->inTransaction());
    }
}

} // namespace tiv::strubel::test
