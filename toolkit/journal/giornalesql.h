#pragma once

// The statements of the journal and cash-day helpers, in the Access notation that the application object
// translates for the company database. Values are written into them as SQL values: texts quoted with their
// apostrophes doubled, dates as #mm-dd-yyyy# literals, amounts with ".".

#include "platform/data/dialect.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tiv::giornale::sql {

// 'text' with its apostrophes doubled.
QString testo(const QString& valore);
// #mm-dd-yyyy#
QString data(QDate giorno);
// "<colonna> >= #giorno# and <colonna> < #giorno+1#": the whole day, whatever time the rows carry.
QString giornoIntero(const QString& colonna, QDate giorno);
// "<colonna> < #giorno+1#": on or before the day.
QString finoAl(const QString& colonna, QDate giorno);
// "('POS','REF')"
QString elenco(const QStringList& codici);
// "(CodLocale in ('a','b') or CodLocale is null)": the hall's own headers (the codes its writers give them),
// a header without venue counted as the hall's. The collector's venue headers stand beside them and are
// closed by the collector alone.
QString dellaSala(const QStringList& codici);

// The open day headers of a code, the lowest id first; `condizione`, when given, is one more condition they
// meet.
QString testeDelGiorno(const QString& causale, QDate giorno, const QString& condizione = {});
// A header by id.
QString testa(qint64 id);
// The machine row of a header.
QString rigaApparecchio(qint64 idTesta, qint64 idScheda);
// The sum of an amount column over the machine rows of one header.
QString totaleTesta(qint64 idTesta, const QString& colonna);
// Writes a total into a header.
QString scriviTotale(qint64 idTesta, const QString& colonna, const QString& valoreSql);
// Deletes the lines of a header.
QString eliminaRighe(qint64 idTesta);
// Debit and credit sums of an account up to a day; the lines of header `esclusa` (when above 0) left out.
// dalTotale: the account's stored running total stands for the sum of all its lines.
QString saldoConto(const QString& codConto, QDate finoA, qint64 esclusa = 0, bool dalTotale = false);

// Closing and reopening by a cash day.
QString chiudi(const QStringList& causali, qint64 idChiusura, QDate finoA, const QString& condizione = {});
QString riapri(const QStringList& causali, qint64 idChiusura);
QString eliminaRigheCaveau(qint64 idChiusura);
QString eliminaTesteCaveau(qint64 idChiusura);

// The registration lock: the update of the lock table's row that holds it to the commit, and the row of a
// company whose lock table had none.
QString bloccaRegistrazioni(data::Dialect dialect);
QString rigaBlocco();

// Reads.
QString anagraficaLocali();
// The codes of the active venues, in the table's order.
QString anagraficaLocaliAttivi();
QString associazioneConti();
QString ultimoGiorno();
QString giornoAperto();
QString fondoInVigore();
// The empty recordsets new rows are added to.
QString nuovaRiga(const QString& tabella);

} // namespace tiv::giornale::sql
