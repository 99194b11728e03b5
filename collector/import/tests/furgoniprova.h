#pragma once

// What the tests of the van movements file share: a record of the file as the terminal writes it, the columns
// each test reads back, and a company with one venue, one machine and its finished product.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace tiv::collector::test {

// One record of the file: board, type, venue, date, 28 unused characters, the meters (14 each) and the
// hoppers (5 each), padded to 102 characters.
struct Rec {
    int scheda = 9;
    const char* tipo = " ";
    int locale = 3;
    const char* data = "05/03/2024";
    const char* in = "1234,5";
    const char* out = "1000";
    const char* h1 = "0,00";
    const char* h2 = "0,00";
};

inline QByteArray riga(const Rec& r) {
    QByteArray l = QByteArray::number(r.scheda).rightJustified(5, '0') + r.tipo +
                   QByteArray::number(r.locale).rightJustified(5, '0') + r.data + QByteArray("12345678") +
                   QByteArray("Mario Rossi").leftJustified(20, ' ') +
                   QByteArray(r.in).rightJustified(14, ' ') + QByteArray(r.out).rightJustified(14, ' ') +
                   QByteArray(r.h1).rightJustified(5, ' ') + QByteArray(r.h2).rightJustified(5, ' ');
    return l.leftJustified(102, ' ') + "\r\n";
}

// The same record cut after position 54: no meters, no hoppers.
inline QByteArray rigaCorta(const Rec& r) {
    return riga(r).left(54) + "\r\n";
}

inline const char* const ColonneTeste =
    "CodiceCausale, DataMovimento, CodiceLocale, tipolocale, CodiceDeposito, "
    "TipoDocumento, idOperatore, iddata";
inline const char* const ColonneRighe =
    "CodCausale, codarticolo, descrizione, unitamisura, quantita, codprodottofinito, valh1, valh2, valh3, "
    "ContatoreIn, ContatoreOut, CODcONCESSIONARIO, TipoArticolo, DataMovimento, iddata, idOperatore";
inline const char* const ColonneApparecchio =
    "ID, idscheda, UltimoIncasso, CnTotIn, CnTotOut, ChHopper1, ChHopper2, "
    "ChHopper3, AttualeH1, AttualeH2, AttualeH3, CodLocale, CodMagazzino";
inline const char* const ColonneContatori =
    "CodCausale, TipoContatore, CodiceAAMS, DataContatore, CnTotIn, CnTotOut, "
    "CodLocale, LinkApparecchio, LinkScheda, Modello, Denominazione, "
    "CodConcessionario, oraLettura, Lettura, idOperatore, iddata";
inline const char* const ColonneNote =
    "DataRegistrazione, CodLocale, CodCausale, Annotazioni, CodiceAzienda, iddata, "
    "idOperatore, TipologiaIncasso, GestioneDenaro, IncassoGettoni, IncassoTasse, "
    "UtileLocale, UtileNoleggiatore, AmmancoNoleggiatore, TotTasse, VariazioneHopper, "
    "Chiuso, Descrizione";
inline const char* const ColonneIncassi =
    "CodArticolo, LinkApparecchio, LinkScheda, CodLocale, DataIncasso, TipoIncasso, TipoH1, TipoH2, TipoH3, "
    "PercPreu, PercAAMS, PercRete, TipoRete, Descrizione, IdOperatore, idData, Ammanchi, Cassetto, "
    "TipoCalcolo, "
    "NumGiorniIncasso, DataVecchioContatore, VecchioContatoreIN, VecchioContatoreOut, Riga, CatApparecchio, "
    "CodConcessionario, VariazioneHopper, MoltiplicatoreIN, MoltiplicatoreOUT, HopperOLD1, HopperOLD2, "
    "HopperOLD3, LivelloH1, LivelloH2, LivelloH3";
inline const char* const ColonneScritture =
    "Riga, Data, CodLocale, Descrizione, Dare, Avere, CodConto, idData, IdOperatore";

// The rows written for the machine of board 9 at venue 3 ("L'03", "Bar Sport"), product 20.
inline const QString Descrizione = QStringLiteral("Fruit Bonanza - INT9 - AAMS9");
// A placing line of that product on 5 March 2024, written on `oggi` ("yyyy-MM-dd"): hoppers and meters to
// fill in.
inline QString rigaNole(const QString& oggi) {
    return QStringLiteral(
               "NOLE|ART1|%1|PZ|1|20|%3|%4|0|%5|%6|CONC|4|2024-03-05 00:00:00|%2 00:00:00|Terminali")
        .arg(Descrizione, oggi);
}

inline void esegui(const QSqlDatabase& db, const char* statement) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QString::fromLatin1(statement))) << statement << q.lastError().text().toStdString();
}

// Venue 3 ("L'03", "Bar Sport") with its characteristics, venue 4 without them; machine 9 (board 9) in the
// warehouse with meters and hoppers of its own, built with cabinet 5 into product 20; the account
// association. Call through ASSERT_NO_FATAL_FAILURE.
inline void preparaAzienda(const QSqlDatabase& db) {
    ASSERT_NO_FATAL_FAILURE(esegui(
        db, "create table if not exists AnagraficaLocaliCaratteristiche (id integer primary key, CodLocale "
            "varchar(50), AttesaFatturaC7 integer)"));
    const char* const righeFixture[] = {
        "insert into AnagraficaLocali (id, codlocale, insegna) values (3, 'L''03', 'Bar Sport')",
        "insert into AnagraficaLocaliCaratteristiche (id, CodLocale, AttesaFatturaC7) values (1, "
        "'L''03', 0)",
        "insert into AnagraficaLocali (id, codlocale, insegna) values (4, 'L04', 'Senza "
        "caratteristiche')",
        "insert into Apparecchi (ID, idscheda, NomeGioco, CodiceInterno, CodiceAAMS, CodConcessionario, "
        "CnTotIn, CnTotOut, AttualeH1, AttualeH2, AttualeH3, ChHopper1, ChHopper2, ChHopper3, "
        "CodMagazzino) "
        "values (9, 9, 'Fruit Bonanza', 'INT9', 'AAMS9', 'CONC', 10, 20, 1, 2, 3, 4, 5, 6, 'Magazzino')",
        "insert into magMobili (id, CodMagazzino) values (5, 'Magazzino')",
        "insert into MagAnagArticoli (CodArticolo, TipoArticolo, CatApparecchio) values ('ART1', 1, "
        "'newslot')",
        "insert into MagProdottoFinito (ID, CodArticolo, CodMagazzino, codiceAzienda) values (20, "
        "'ART1', "
        "'Magazzino', 'AZ1')",
        "insert into MagProdottoDistinta (linkScheda, IdProdottoFinito, TipoArticolo) values (9, 20, 1)",
        "insert into MagProdottoDistinta (linkMobile, IdProdottoFinito, TipoArticolo) values (5, 20, 2)",
        "insert into TabAssociazioneConti (Cassa, CassaHopper) values ('01.01.01', '01.01.05')",
    };
    for (const char* s : righeFixture)
        ASSERT_NO_FATAL_FAILURE(esegui(db, s));
}

} // namespace tiv::collector::test
