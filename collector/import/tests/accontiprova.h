#pragma once

// What the tests of the advances file share: a company laid with venues, machines, a finished product and
// an operator; the lines of acconti.S; the columns of the headers and machine rows as the tests read them.
// The MariaDB builds define TIV_ACCONTI_SU_MARIADB or TIV_COLLETTORE_SU_MARIADB.

#include "appobject/applicazione.h"
#include "schema/schema.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector::test {

// A line of acconti.S: 8 unused characters, operator, venue, machine (5 each), amount (9), date (10).
inline QByteArray rigaAcconto(const char* operatore, int locale, int scheda, const char* importo,
                              const char* data) {
    return QByteArray("00000001") + QByteArray(operatore).leftJustified(5, ' ', true) +
           QByteArray::number(locale).rightJustified(5, ' ') +
           QByteArray::number(scheda).rightJustified(5, ' ') + QByteArray(importo).rightJustified(9, ' ') +
           QByteArray(data) + "\r\n";
}

inline const char* const ColonneTesta =
    "CodCausale, DataRegistrazione, CodLocale, CodEsattore, iddata, idOperatore, codiceAzienda, "
    "tipologiaincasso, "
    "gestionedenaro, incassogettoni, IncassoTasse, utilelocale, UtileNoleggiatore, versatoalocale, "
    "furtolocale, "
    "furtoNoleggiatore, ammancolocale, ammanconoleggiatore, totPreu, totAAms, totrete, totdadividere, "
    "vardebito, "
    "varprestito, riscosso, rimanenza, Arrotondamenti, acconto, anticipolocale, refillNoleggiatore, Chiuso";
inline const char* const ColonneRiga =
    "DataIncasso, LinkScheda, codarticolo, linkapparecchio, descrizione, acconti, Cassetto, refillgestore, "
    "variazionehopper, CodLocale, iddata, idOperatore, catapparecchio, CODcONCESSIONARIO, Contratto, "
    "codiceAzienda, "
    "Moltiplicatorein, moltiplicatoreout, Chiuso";
// The columns of the two venues a header copies (tipologiaincasso, gestionedenaro, incassogettoni,
// IncassoTasse).
inline const char* const Venue21 = "10|0|0|0|";
inline const char* const Venue22 = "0|-1|0|-1|";

// The header of venue L, kind K, on 5 March 2024, written on `oggi` ("yyyy-MM-dd 00:00:00"), with its totals
// (acconto|anticipolocale|refillNoleggiatore).
inline QString testaAcconto(const QString& oggi, const char* causale, const char* locale,
                            const char* esattore, const char* venue, const char* totali) {
    return QStringLiteral("%1|2024-03-05 00:00:00|%2|%3|%4|Vosko|AZ|%5%6%7|0")
        .arg(QLatin1String(causale), QLatin1String(locale), QLatin1String(esattore), oggi,
             QLatin1String(venue), QStringLiteral("0|").repeated(16), QLatin1String(totali));
}
// The row of machine 101 (product 3, article ART4 of category AWP) on 5 March 2024 at venue L, with its money
// columns (acconti|Cassetto|refillgestore|variazionehopper).
inline QString riga101(const QString& oggi, const QString& locale, const QString& soldi) {
    return QStringLiteral(
               "2024-03-05 00:00:00|101|ART4|3|Gioco Uno - M1 - A1|%1|%2|%3|Vosko|AWP|C1|K1|AZ|1|0,5|0")
        .arg(soldi, locale, oggi);
}

// Plain SQL on the company's connection (triggers, whose bodies hold ";").
inline void diretto(app::ApplicazioneInterface& app, const char* statement) {
    QSqlQuery q(app.prConn()->database());
    ASSERT_TRUE(q.exec(QString::fromLatin1(statement))) << q.lastError().text().toStdString();
}

// Engine-dependent statements: the MariaDB one or the SQLite one.
#if defined(TIV_ACCONTI_SU_MARIADB) || defined(TIV_COLLETTORE_SU_MARIADB)
#define TIV_ACCONTI_SQL(mariadb, sqlite) mariadb
#else
#define TIV_ACCONTI_SQL(mariadb, sqlite) sqlite
#endif

// Every row of the tables the file reads and writes replaced by the fixture's: the account association;
// venue 21 (L21) that gives its advances to the venue, venue 22 (L22) that does not, venue 23 without
// characteristics; machine 101 with the finished product 3 (article ART4, a finished product's, AWP), 102
// with one whose article is not a finished product's, 103 with none; operator 12 (OP12).
inline void posaAcconti(app::ApplicazioneInterface& app) {
    if (!schema::findTable(schema::DatabaseKind::Company,
                           QStringLiteral("AnagraficaLocaliCaratteristiche"))) {
        ASSERT_NO_FATAL_FAILURE(diretto(
            app,
            TIV_ACCONTI_SQL("create table if not exists AnagraficaLocaliCaratteristiche (id bigint "
                            "auto_increment primary key, CodLocale varchar(50), AttesaFatturaC7 smallint "
                            "default 0)",
                            "create table if not exists AnagraficaLocaliCaratteristiche (id integer primary "
                            "key autoincrement, CodLocale text collate nocase, AttesaFatturaC7 integer "
                            "default 0)")));
    }
    auto esegui = [&](const QString& s) { ASSERT_TRUE(app.Execute(s)) << s.toStdString(); };
    for (const char* t : {"AnagraficaLocali", "AnagraficaLocaliCaratteristiche", "Apparecchi", "NoteTeste",
                          "NoteRighe", "NoteIncassi", "MagProdottoFinito", "MagProdottoDistinta",
                          "MagAnagArticoli", "AnagraficaOperatori", "TabAssociazioneConti"})
        ASSERT_NO_FATAL_FAILURE(esegui(QStringLiteral("delete from %1").arg(QLatin1String(t))));
    const char* const righe[] = {
        "insert into TabAssociazioneConti (Cassa, CassaRefill, CassaAcconti, PrestitiALocale) values "
        "('01.01.01', '01.01.05', '01.01.11', '01.02.01')",
        "insert into AnagraficaLocali (id, CodLocale, tipologiaIncasso, GestioneDenaro, incassoGettoni, "
        "IncassoTasse) values (21, 'L21', 10, 0, 0, 0)",
        "insert into AnagraficaLocali (id, CodLocale, tipologiaIncasso, GestioneDenaro, incassoGettoni, "
        "IncassoTasse) values (22, 'L22', 0, -1, 0, -1)",
        "insert into AnagraficaLocali (id, CodLocale) values (23, 'L23')",
        "insert into AnagraficaLocaliCaratteristiche (CodLocale) values ('L21')",
        "insert into AnagraficaLocaliCaratteristiche (CodLocale) values ('L22')",
        "insert into MagAnagArticoli (CodArticolo, TipoArticolo, CatApparecchio) values ('ART4', 4, 'AWP')",
        "insert into MagAnagArticoli (CodArticolo, TipoArticolo, CatApparecchio) values ('ART1', 1, 'VLT')",
        "insert into MagProdottoFinito (id, CodArticolo) values (3, 'ART4')",
        "insert into MagProdottoFinito (id, CodArticolo) values (6, 'ART1')",
        "insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) values (3, 1, 101)",
        "insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) values (6, 1, 102)",
        "insert into AnagraficaOperatori (id, codiceOperatore) values (12, 'OP12')",
    };
    for (const char* r : righe)
        ASSERT_NO_FATAL_FAILURE(esegui(QString::fromLatin1(r)));
    for (int m : {101, 102, 103})
        ASSERT_NO_FATAL_FAILURE(esegui(
            QStringLiteral(
                "insert into Apparecchi (id, idscheda, NomeGioco, CodiceInterno, CodiceAAMS, "
                "CodConcessionario, Contratto, codiceAzienda, MoltiplicatoreIN, MoltiplicatoreOUT) values "
                "(%1, %1, 'Gioco %2', 'M%3', 'A%3', 'C1', 'K1', 'AZ', 1, 0.5)")
                .arg(m)
                .arg(m == 101 ? QStringLiteral("Uno") : QStringLiteral("Altro"))
                .arg(m - 100)));
}

// The journal lines of every header: header's kind, account, description, Dare, Avere, operator.
inline const char* const QueryRigheNote =
    "select NoteTeste.CodCausale, NoteRighe.CodConto, NoteRighe.Descrizione, NoteRighe.Dare, "
    "NoteRighe.Avere, "
    "NoteRighe.idOperatore from NoteRighe inner join NoteTeste on NoteRighe.IdTesta = NoteTeste.id order by "
    "NoteRighe.id";

} // namespace tiv::collector::test
