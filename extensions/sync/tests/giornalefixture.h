/*
 * Fills the local journal and meter tables with plain SQL, so that an upload test starts from rows
 * whose values it can work out from a number. A header goes in first, its id is read back as the
 * table's highest, and the collection rows and lines are then tied to it by that id. Readings
 * stand alone. Nothing is emptied here: the caller clears the tables when it wants exact counts. A
 * failed statement is reported and the code goes on, so a returned id may be 0.
 */
#pragma once

// The hall's unsent journal and readings as the upload tests write them: headers of the hall O'Hara with
// their collection rows and lines, and meter readings, through the application object.

#include "appobject/applicazione.h"
#include "platform/data/recordset.h"

#include <gtest/gtest.h>

#include <QString>

namespace tiv::clientsala::test {

class GiornaleLocale {
public:
    explicit GiornaleLocale(app::ApplicazioneInterface& app)
        : app_(app) {}

    // Header n of the code, dated in December 2026, with `incassi` collection rows (boards n*10+1, ...) and
    // `righe` lines (accounts 01.01, 01.02, ...) whose own hall code is another; `id`, when given, its id.
    qint64 testa(const QString& causale, int n, qint64 id = 0, int incassi = 2, int righe = 3) {
        // Days run from 01 to 28 and start again: n = 3 gives 03, n = 29 gives 01.
        const QString giorno = QStringLiteral("%1").arg((n - 1) % 28 + 1, 2, 10, QLatin1Char('0'));
        // With id 0 the column is left out and the database numbers the row. The five texts are
        // put in by one arg() call, so %2 is filled at both its places.
        EXPECT_TRUE(app_.Execute(
            QStringLiteral("insert into NoteTeste (DataRegistrazione, CodLocale, CodCausale, Descrizione, "
                           "Import, TotIntrodotto, Riscosso, Chiuso, Bloccato, Fatturato, idData, "
                           "IdOperatore%1) values (#12-%2-2026#, 'O''Hara', '%3', 'Testa %4', 77, 1234.5678, "
                           "-0.0001, 0, 0, -1, #12-%2-2026 10:15:00#, 'Mario'%5)")
                .arg(id ? QStringLiteral(", id") : QString(), giorno, causale, QString::number(n),
                     id ? QStringLiteral(", ") + QString::number(id) : QString())));
        // Reads the highest id, so an `id` given by the caller must exceed those already in the
        // table; otherwise the rows below would hang on another header.
        const qint64 testa = ultimo(QStringLiteral("NoteTeste"));
        // Header 1 gets boards 11 and 12 with machines 7011 and 7012. Ten or more rows would reach
        // the next header's numbers: n = 1, m = 11 gives 21, as does n = 2, m = 1.
        for (int m = 1; m <= incassi; ++m)
            EXPECT_TRUE(app_.Execute(
                QStringLiteral("insert into NoteIncassi (IdTesta, LinkScheda, LinkApparecchio, CodLocale, "
                               "DataIncasso, ParzialeIn, Preu, Forzato, Riga) values (%1, %2, %3, 'O''Hara', "
                               "#12-01-2026#, 100.1234, 12.3456, -1, %4)")
                    .arg(testa)
                    .arg(qint64(n) * 10 + m)
                    .arg(qint64(n) * 10 + m + 7000)
                    .arg(m)));
        // The first line carries the smallest amount of four decimals, the others a large one, so
        // rounding on the way shows.
        for (int r = 1; r <= righe; ++r)
            EXPECT_TRUE(app_.Execute(
                QStringLiteral("insert into NoteRighe (IdTesta, Riga, Data, Descrizione, CodConto, Dare, "
                               "Avere, CodLocale, idData, IdOperatore) values (%1, %2, #12-01-2026#, "
                               "'Riga %2', '01.%3', %4, 0, 'altrove', #12-01-2026#, 'Mario')")
                    .arg(testa)
                    .arg(r)
                    .arg(r, 2, 10, QLatin1Char('0'))
                    .arg(r == 1 ? "0.0001" : "9999.9999")));
        return testa;
    }
    // Reading n of board n.
    qint64 lettura(int n) {
        // Reading 3 is dated December 3rd, has code GA3, counter 3000.1234 and both links equal to
        // 3.
        const QString giorno = QStringLiteral("%1").arg((n - 1) % 28 + 1, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(app_.Execute(
            QStringLiteral("insert into Contatori (CodCausale, TipoContatore, CodiceAAMS, DataContatore, "
                           "CnTotIn, CnTotOut, idData, IdOperatore, LinkApparecchio, LinkScheda, CodLocale) "
                           "values ('LET', 'Terminale', 'GA%1', #12-%2-2026#, %3, 500.5, "
                           "#12-%2-2026#, 'Mario', %1, %1, 'O''Hara')")
                .arg(QString::number(n), giorno, QString::number(n) + QStringLiteral("000.1234"))));
        return ultimo(QStringLiteral("Contatori"));
    }

private:
    // Gives 0 when the query fails, after the expectation has recorded it.
    qint64 ultimo(const QString& tabella) {
        auto rs = app_.OpenRecordSet(QStringLiteral("select max(id) from ") + tabella);
        EXPECT_TRUE(rs && !rs->isEOF());
        return rs && !rs->isEOF() ? rs->value(0).toLongLong() : 0;
    }
    // Not owned; the application object must outlive this one.
    app::ApplicazioneInterface& app_;
};

} // namespace tiv::clientsala::test
