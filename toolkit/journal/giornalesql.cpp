#include "toolkit/journal/giornalesql.h"

#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"

namespace tiv::giornale::sql {

QString testo(const QString& valore) {
    return u'\'' + sys::quoteSql(valore) + u'\'';
}

QString data(QDate giorno) {
    return u'#' + sys::accessLiteral(giorno, u"mm-dd-yyyy") + u'#';
}

QString giornoIntero(const QString& colonna, QDate giorno) {
    return colonna + QStringLiteral(" >= ") + data(giorno) + QStringLiteral(" and ") +
           finoAl(colonna, giorno);
}

QString finoAl(const QString& colonna, QDate giorno) {
    return colonna + QStringLiteral(" < ") + data(giorno.addDays(1));
}

QString elenco(const QStringList& codici) {
    QStringList quotati;
    for (const QString& c : codici)
        quotati << testo(c);
    return u'(' + quotati.join(u',') + u')';
}

QString dellaSala(const QStringList& codici) {
    QStringList testi;
    for (const QString& c : codici)
        testi << testo(c);
    return QStringLiteral("(CodLocale in (") + testi.join(u',') + QStringLiteral(") or CodLocale is null)");
}

QString testeDelGiorno(const QString& causale, QDate giorno, const QString& condizione) {
    return QStringLiteral("select * from NoteTeste where CodCausale = ") + testo(causale) +
           QStringLiteral(" and ") + giornoIntero(QStringLiteral("DataRegistrazione"), giorno) +
           (condizione.isEmpty() ? QString() : QStringLiteral(" and (") + condizione + u')') +
           QStringLiteral(" and Chiuso = 0 order by id");
}

QString testa(qint64 id) {
    return QStringLiteral("select * from NoteTeste where id = ") + QString::number(id);
}

QString rigaApparecchio(qint64 idTesta, qint64 idScheda) {
    return QStringLiteral("select * from NoteIncassi where IdTesta = ") + QString::number(idTesta) +
           QStringLiteral(" and LinkScheda = ") + QString::number(idScheda) + QStringLiteral(" order by id");
}

QString totaleTesta(qint64 idTesta, const QString& colonna) {
    return QStringLiteral("select sum(") + colonna +
           QStringLiteral(") as Totale from NoteIncassi where IdTesta = ") + QString::number(idTesta);
}

QString scriviTotale(qint64 idTesta, const QString& colonna, const QString& valoreSql) {
    return QStringLiteral("update NoteTeste set ") + colonna + QStringLiteral(" = ") + valoreSql +
           QStringLiteral(" where id = ") + QString::number(idTesta);
}

QString eliminaRighe(qint64 idTesta) {
    return QStringLiteral("delete from NoteRighe where IdTesta = ") + QString::number(idTesta);
}

QString saldoConto(const QString& codConto, QDate finoA, qint64 esclusa, bool dalTotale) {
    // Two rows: the sums of all the account's lines and (Dopo = 1) the sums of the lines of the headers dated
    // after the day or undated, and of the header left out. The balance is the first less the second, so only
    // the few headers after the day are looked up. The first is the account's running total where the
    // company keeps one (its triggers add and take every line as it is written, changed or deleted), else
    // the sum of the lines, read from their index alone. With the total, a third row (Dopo = 2) counts the
    // totals' mark: without it the total is not kept and the lines are summed after all.
    // Exact because every line has its header: a header's lines are written with it and deleted with it,
    // in the same transaction, before it.
    const QString conto = QStringLiteral(" from NoteRighe where CodConto = ") + testo(codConto);
    const QString tutte =
        dalTotale
            ? QStringLiteral("select 0 as Dopo, Dare as SommaDare, Avere as SommaAvere from SaldiConti "
                             "where CodConto = ") +
                  testo(codConto)
            : QStringLiteral("select 0 as Dopo, sum(Dare) as SommaDare, sum(Avere) as SommaAvere") + conto;
    return tutte + QStringLiteral(" union all select 1, sum(Dare), sum(Avere)") + conto +
           QStringLiteral(" and IdTesta in (select id from NoteTeste where DataRegistrazione >= ") +
           data(finoA.addDays(1)) + QStringLiteral(" or DataRegistrazione is null") +
           (esclusa > 0 ? QStringLiteral(" or id = ") + QString::number(esclusa) : QString()) + u')' +
           (dalTotale
                ? QStringLiteral(" union all select 2, count(*), 0 from SaldiConti where CodConto is null")
                : QString());
}

QString chiudi(const QStringList& causali, qint64 idChiusura, QDate finoA, const QString& condizione) {
    return QStringLiteral("update NoteTeste set Chiuso = 1, Import = ") + QString::number(idChiusura) +
           QStringLiteral(" where Chiuso = 0 and CodCausale in ") + elenco(causali) +
           QStringLiteral(" and ") + finoAl(QStringLiteral("DataRegistrazione"), finoA) +
           (condizione.isEmpty() ? QString() : QStringLiteral(" and ") + condizione);
}

QString riapri(const QStringList& causali, qint64 idChiusura) {
    return QStringLiteral("update NoteTeste set Chiuso = 0, Import = 0 where Chiuso = 1 and CodCausale in ") +
           elenco(causali) + QStringLiteral(" and Import = ") + QString::number(idChiusura);
}

QString eliminaRigheCaveau(qint64 idChiusura) {
    return QStringLiteral(
               "delete from NoteRighe where IdTesta in (select id from NoteTeste where CodCausale = "
               "'CAV' and Import = ") +
           QString::number(idChiusura) + u')';
}

QString eliminaTesteCaveau(qint64 idChiusura) {
    return QStringLiteral("delete from NoteTeste where CodCausale = 'CAV' and Import = ") +
           QString::number(idChiusura);
}

QString bloccaRegistrazioni(data::Dialect dialect) {
    // Every row of the table, without a condition: a second row laid by mistake is locked as well, in the
    // same order by every writer, so it cannot let two registrations through at once.
    if (dialect == data::Dialect::SqlServer)
        return QStringLiteral(
            "UPDATE BloccoRegistrazioni WITH (UPDLOCK) SET Registrazioni = Registrazioni + 1");
    return QStringLiteral("UPDATE BloccoRegistrazioni SET Registrazioni = Registrazioni + 1");
}

QString rigaBlocco() {
    return QStringLiteral("INSERT INTO BloccoRegistrazioni (Registrazioni) VALUES (0)");
}

QString anagraficaLocali() {
    return QStringLiteral("select CodLocale from AnagraficaLocali order by id");
}

QString anagraficaLocaliAttivi() {
    return QStringLiteral("select CodLocale from AnagraficaLocali where attiva <> 0 order by id");
}

QString associazioneConti() {
    return QStringLiteral("select * from TabAssociazioneConti order by id");
}

// Only the rows of the latest date are read: a company holds a row for every day of its life.
QString ultimoGiorno() {
    return QStringLiteral(
        "select * from chiusure where Data = (select max(Data) from chiusure) order by id desc");
}

QString giornoAperto() {
    return QStringLiteral("select * from chiusure where Chiusura = 0 order by Data desc, id desc");
}

QString fondoInVigore() {
    return QStringLiteral("select * from FondoCassa order by DataVariazione desc, id desc");
}

QString nuovaRiga(const QString& tabella) {
    return QStringLiteral("select * from ") + tabella + QStringLiteral(" where id=-1");
}

} // namespace tiv::giornale::sql
