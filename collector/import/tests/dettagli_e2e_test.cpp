// The collection details file in the real collector program, on an SQLite company or, with
// TIV_COLLETTORE_SU_MARIADB, on the test MariaDB: incasso.S07 and dettagli.S07 dropped into the exchange
// folder, the import started by the terminal's "TX" request; the machine rows, the machines, the headers'
// totals and lines, and the log that the tick leaves.
#include "collector/import/tests/dettagliprova.h"
#include "collector/import/tests/importazioneprova.h"

#include <gtest/gtest.h>

// The tests lay machines, headers and open advances in the database, drop files into the exchange
// folder, have the running program import them and then read back what it wrote. The fixture
// supplies the accounts, the defaults and two venues, and its helpers insert machines and advances
// or read headers as bar-separated text. A header with totintrodotto and totuscite at -1 is a
// pending one, which the details import completes. Expected values are whole rows, so a new column
// or default shows up in several strings at once.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace tiv;
using collector::test::record;

namespace {

// A record of incasso.S: the collector code, the venue number, the date at 169 and the amounts by their
// position, each right-aligned in its nine characters.
QByteArray incasso(int locale, const QList<std::pair<int, const char*>>& importi, const char* data) {
    // A blank record of 251 bytes. Each replacement must be as long as the stretch it covers, or
    // all the later fields shift.
    QByteArray r(251, ' ');
    r.replace(8, 19, QByteArray("E01").leftJustified(19));
    r.replace(28, 5, QByteArray::number(locale).rightJustified(5));
    r.replace(168, 10, data);
    // Positions count from 1, hence da - 1: {43, "100"} fills bytes 42 to 50 with six spaces and
    // "100". rightJustified does not cut, so a text over nine characters would lengthen the
    // record.
    for (const auto& [da, testo] : importi)
        r.replace(da - 1, 9, QByteArray(testo).rightJustified(9));
    return r + "\r\n";
}

// The order matters beyond the query: the second test takes fields 4 and 5, totintrodotto and
// totuscite, by their place in this list.
const QString ColonneTesta = QStringLiteral(
    "CodCausale, DataRegistrazione, CodLocale, CodEsattore, totintrodotto, totuscite, acconto, Refilllocale, "
    "refillNoleggiatore, variazionehopper, variazioni, QuotaNolTeorica, DaRiscuotereTeorica, DaRiscuotere, "
    "Teorico");

class Dettagli : public collector::test::LettureDettagli<collector::test::ImportazioneProva> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(installa(QStringLiteral("tiv_dettagli_e2e")));
        for (const char* t : {"NoteTeste", "NoteRighe", "NoteIncassi", "Apparecchi", "AnagraficaLocali",
                              "AnagraficaLocaliCaratteristiche", "TabAssociazioneConti", "DefaultIncassi"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        run(QStringLiteral(
            "insert into TabAssociazioneConti (Cassa, CassaMoneta, CassaHopper, CassaHopperCambiam, "
            "CassaAcconti, ResiduiIncassi, UtiliNewSlot, UtiliAltriApparecchi, Ammanchi, Eccedenza, "
            "CassaLudora) "
            "values ('01.01.01', '01.01.02', '01.01.03', '01.01.04', '01.01.11', '02.01.02', "
            "'03.01.02', '03.01.01', '05.02.01', '05.02.02', '01.01.09')"));
        // These two values come back as "0,5|Percentuale" in the full machine rows that the tests
        // expect.
        run(QStringLiteral(
            "insert into DefaultIncassi (valorerete, TipoCostoRete) values (0.5, 'Percentuale')"));
        // The records name a venue by its number, 5 or 6, and the rows carry its code. "L''7" is
        // the SQL spelling of L'7, so the program has to cope with an apostrophe in the code
        // wherever it builds a statement.
        for (const auto& [id, codice] : {std::pair{5, "L''7"}, std::pair{6, "L8"}}) {
            run(QStringLiteral(
                    "insert into AnagraficaLocali (id, CodLocale, Insegna, IncassoTasse, GestioneDenaro, "
                    "incassoGettoni, tipologiaIncasso) values (%1, '%2', 'Bar', 0, -1, 0, 3)")
                    .arg(id)
                    .arg(QLatin1String(codice)));
            run(QStringLiteral(
                    "insert into AnagraficaLocaliCaratteristiche (CodLocale, AttesaFatturaC7) values "
                    "('%1', 0)")
                    .arg(QLatin1String(codice)));
        }
    }

    // A failed statement ends this helper, not the test that called it; the later steps still run
    // and may fail in turn.
    void run(const QString& statement) { ASSERT_TRUE(app().Execute(statement)) << statement.toStdString(); }
    // id and scheda are separate so that a test can make them differ. The machine starts with
    // counters 900 and 700, hoppers 60, 40 and 20 and its last collection on 1 February: a test
    // that expects it untouched looks for exactly these. The venue's code is pasted into the SQL,
    // so an apostrophe must come doubled.
    void macchina(qint64 id, qint64 scheda, int tipo, const char* locale = "L''7") {
        run(QStringLiteral(
                "insert into Apparecchi (ID, idscheda, TipologiaIncasso, NomeGioco, codiceInterno, "
                "CodiceAAMS, Contratto, codiceAzienda, MoltiplicatoreIN, MoltiplicatoreOUT, CnTotIn, "
                "CnTotOut, UltimoIncasso, AttualeH1, AttualeH2, AttualeH3, CodLocale) values (%1, %2, "
                "%3, 'Gioco%1', 'I%1', 'AAMS%1', 'C1', 'AZ', 1, 1, 900, 700, #02-01-2024#, 60, 40, 20, "
                "'%4')")
                .arg(id)
                .arg(scheda)
                .arg(tipo)
                .arg(QLatin1String(locale)));
    }
    // An open advance of the machine on that day (mm-dd-yyyy).
    qint64 acconto(qint64 macchina, const char* data) {
        // Totals of 0, not -1, keep this header out of the pending ones.
        run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, totintrodotto, "
                           "totuscite) values ('ACC', #%1#, 'L''7', 0, 0)")
                .arg(QLatin1String(data)));
        // The highest id is the row just inserted as long as nothing else writes; the tests call
        // this before they start the program.
        const qint64 id = valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
        // Chiuso and IdChiusura at 0 mark the advance as open. When a collection closes it,
        // chiusura() reads "-1|" and the id of the header that closed it.
        run(QStringLiteral(
                "insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, Chiuso, IdChiusura) values "
                "(%1, %2, #%3#, 0, 0)")
                .arg(id)
                .arg(macchina)
                .arg(QLatin1String(data)));
        return id;
    }
    // Made for one header of that kind at the venue; with two, the query does not settle which is
    // read.
    qint64 testa(const char* causale, const char* locale = "L''7") {
        return valore(QStringLiteral("select id from NoteTeste where CodCausale = '%1' and CodLocale = '%2'")
                          .arg(QLatin1String(causale), QLatin1String(locale)))
            .toLongLong();
    }
    // In this text decimals have a comma and a Null column is an empty field, so "||" and "|0|"
    // are different results.
    QString intestazione(qint64 id) {
        return righe(QStringLiteral("select %1 from NoteTeste where id = %2").arg(ColonneTesta).arg(id))
            .join(u'/');
    }
};

TEST_F(Dettagli, HeadersFileThenDetailsFileFillTheHeadersMoveTheMachinesOnAndPostThem) {
    macchina(7, 7, 6);
    macchina(21, 21, 2);
    macchina(22, 22, 2);
    macchina(8, 8, 6, "L8");
    // One advance the day before the collection and one on its very day: the first must be closed
    // by the new INC6 header, the second must stay open.
    const qint64 ieri = acconto(7, "03-09-2024");
    const qint64 oggi = acconto(7, "03-10-2024");
    // The 60 at position 52 comes back as the header's QuotaNolTeorica; less the 12,5 of advance
    // in the machine's record it gives the 47,5 to collect.
    deponi(QStringLiteral("incasso.S07"),
           incasso(5, {{43, "100"}, {52, "60"}, {61, "40"}, {233, "30"}}, "10/03/2024"));
    // Venue 6 is L8, for which incasso.S07 brings no header. The record must end as a log entry,
    // without stopping the records before it from being posted.
    const QByteArray senzaTesta = record({{9, "6"}, {14, "8"}, {20, "1"}, {133, "10/03/2024"}});
    // The extra line end after the first record leaves an empty line, which adds no row but is
    // counted: four records give the 5 readings of the log. Machines 21 and 22 are of type 2 and
    // go to a CAM header, although their date is a day earlier than the INC6 one.
    deponi(QStringLiteral("dettagli.S07"), record({{9, "5"},
                                                   {14, "7"},
                                                   {20, "500"},
                                                   {34, "300"},
                                                   {48, "10000"},
                                                   {62, "8000"},
                                                   {115, "40"},
                                                   {124, "30"},
                                                   {133, "10/03/2024"},
                                                   {161, "0"},
                                                   {188, "n"},
                                                   {207, "12.5"}}) +
                                               "\r\n" +
                                               record({{9, "5"},
                                                       {14, "21"},
                                                       {20, "100"},
                                                       {34, "40"},
                                                       {133, "09/03/2024"},
                                                       {198, "2.50"},
                                                       {207, "250"}}) +
                                               record({{9, "5"}, {14, "22"}, {133, "09/03/2024"}}) +
                                               senzaTesta);
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    // The 7 is the terminal whose files end in .S07.
    ASSERT_NO_FATAL_FAILURE(importa(7));

    const qint64 inc6 = testa("INC6"), cam = testa("CAM");
    // Without a header the id would be 0 and the checks below would read nothing, so the test
    // stops here.
    ASSERT_GT(inc6, 0);
    ASSERT_GT(cam, 0);
    // In the expected row 10000 and 8000 are the record's counters, 900 and 700 with 1 February
    // the state the machine had before, and 200 is 500 - 300.
    const QString id = QString::number(inc6);
    // No product: the product's columns and the hopper types keep the new row's defaults.
    EXPECT_EQ(
        riga(inc6, 7),
        QStringList{
            QStringLiteral("%1|7||||Gioco7 - I7 - AAMS7|L'7|2024-03-10 00:00:00|6|Introdotto Nolegg.||C1"
                           "|AZ|1|1|500|300|10000|8000|900|700|2024-02-01 00:00:00|0|0|0|40|30|0||||0|200"
                           "|12,5|0|0|0||||||0|0|0|0|0|0|0|||0,5|Percentuale|0|0|")
                .arg(id) +
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00|Vosko")});
    // Counters and date move on to the record's, while the hoppers keep 60, 40 and 20: this
    // machine has no product and so no cabinet to give the hopper types.
    EXPECT_EQ(statoMacchina(7), QStringLiteral("2024-03-10 00:00:00|10000|8000|60|40|20"));
    EXPECT_EQ(chiusura(ieri), QStringLiteral("-1|") + id);
    EXPECT_EQ(chiusura(oggi), QStringLiteral("0|0"));
    // The totals pass: the rows' sums, the advance of the rows replacing the headers file's.
    EXPECT_EQ(intestazione(inc6),
              QStringLiteral("INC6|2024-03-10 00:00:00|L'7|E01|500|300|12,5|0|0|0|0|60|47,5|47,5|47,5"));
    // The change machines' header: the first record's date, the tick's collector code.
    EXPECT_EQ(intestazione(cam),
              QStringLiteral("CAM|2024-03-09 00:00:00|L'7|E01|100|40|250|0|0|60|-60|0|-310|-310|-310"));
    // For machine 21 the difference is 100 - 40 = 60 and the advance 250, so Cassetto is 310 and
    // the header's amounts to collect are -310. The record of machine 22 has no amounts: its sums
    // are 0 but its advance is Null, hence the empty field.
    EXPECT_EQ(righe(QStringLiteral(
                        "select LinkScheda, LivelloH3, Cassetto, acconti, Ammanchi from NoteIncassi where "
                        "IdTesta = %1 order by LinkScheda")
                        .arg(cam)),
              (QStringList{QStringLiteral("21|250|310|250|-2,5"), QStringLiteral("22|0|0||0")}));
    // The 60 is the same 100 - 40, written once in each column, and 2,5 is the "2.50" at position
    // 198.
    EXPECT_EQ(linee(cam), (QStringList{QStringLiteral("Variazione cambiamonete|0|60|vosko"),
                                       QStringLiteral("Variazione Hopper Cambiamonete|60|0|vosko"),
                                       QStringLiteral("Ammanchi cambiamonete|2,5|0|vosko")}));
    const QStringList voci = vociImportazione();
    EXPECT_TRUE(voci.contains(QStringLiteral("Scarico file DETTAGLI.S07|Numero letture:5")))
        << voci.join(u'\n').toStdString();
    const qsizetype errore = voci.indexOf(
        QStringLiteral("Errore file DETTAGLI.S07|Nessuna testata INC6 in attesa per il locale L8"));
    // indexOf gives -1 for a missing entry, and the next check would then read the first line of
    // the log.
    ASSERT_GE(errore, 0) << voci.join(u'\n').toStdString();
    // The entry runs over two lines, and the second repeats the record without its two line-end
    // bytes.
    EXPECT_EQ(voci.value(errore + 1), QStringLiteral("+3021->") + QString::fromLatin1(senzaTesta.chopped(2)));
    EXPECT_FALSE(QFile::exists(scambio() + QStringLiteral("dettagli.S07")));
}

TEST_F(Dettagli, EmptyFileStillCompletesThePendingHeadersAndARecordJoinsTheHeaderOfItsDay) {
    // The two machines are crossed: each one's ID is the other's board number. The "9" in the
    // record below must lead to ID 7, and taking it for an ID would move the wrong machine.
    macchina(7, 9, 6); // A: ID 7, board 9
    macchina(9, 7, 6); // B: ID 9, board 7
    // Both headers are pending, with an advance of 30 and a share of 100, so each must end with
    // 100 - 30 = 70 to collect even when no machine row arrives.
    for (const char* data : {"03-03-2024", "03-04-2024"})
        run(QStringLiteral(
                "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Descrizione, "
                "totintrodotto, "
                "totuscite, acconto, UtileNoleggiatore, IncassoTasse) values ('INC6', #%1#, 'L''7', "
                "'Vosko', -1, -1, 30, 100, 0)")
                .arg(QLatin1String(data)));
    // Ids grow with insertion, so the lowest is the header of 3 March and the highest that of 4
    // March.
    const qint64 tre = valore(QStringLiteral("select min(id) from NoteTeste")).toLongLong();
    const qint64 quattro = valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
    deponi(QStringLiteral("dettagli.S07"), {});
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    ASSERT_NO_FATAL_FAILURE(importa(7));
    // No rows: Null totals, no longer pending; the headers file's advance kept.
    EXPECT_EQ(intestazione(tre), QStringLiteral("INC6|2024-03-03 00:00:00|L'7||||30|0|0|0|0|100|70|70|70"));
    EXPECT_EQ(intestazione(quattro),
              QStringLiteral("INC6|2024-03-04 00:00:00|L'7||||30|0|0|0|0|100|70|70|70"));
    EXPECT_TRUE(vociImportazione().contains(QStringLiteral("Scarico file DETTAGLI.S07|Numero letture:0")));

    // Makes both headers pending once more, so that the next record has two candidates and must
    // choose by its date.
    run(QStringLiteral("update NoteTeste set totintrodotto = -1, totuscite = -1"));
    // Dates in the file are day first: this is 4 March. The field at 62 is left out, so the
    // machine's outgoing counter becomes 0 instead of keeping 700.
    deponi(QStringLiteral("dettagli.S07"),
           record({{9, "5"}, {14, "9"}, {20, "500"}, {34, "300"}, {48, "10000"}, {133, "04/03/2024"}}));
    // The same running program serves this second import; avvia() is not repeated.
    ASSERT_NO_FATAL_FAILURE(importa(7));
    // The query has no filter, so it also proves that the record made one row and no more.
    // LinkScheda holds the machine's ID, 7, not the board number 9.
    EXPECT_EQ(righe(QStringLiteral("select IdTesta, LinkScheda, vecchiocontatorein from NoteIncassi")),
              QStringList{QStringLiteral("%1|7|900").arg(quattro)});
    EXPECT_EQ(statoMacchina(7), QStringLiteral("2024-03-04 00:00:00|10000|0|60|40|20"));
    // The machine whose ID is 9 keeps all the values that macchina() gave it.
    EXPECT_EQ(statoMacchina(9), QStringLiteral("2024-02-01 00:00:00|900|700|60|40|20"));
    EXPECT_EQ(intestazione(quattro).section(u'|', 4, 5), QStringLiteral("500|300"));
    EXPECT_TRUE(vociImportazione().contains(
        QStringLiteral("Apparecchio con ID diverso da idscheda|ID 7, idscheda 9")));
    EXPECT_EQ(messaggi(), QString());
}

TEST_F(Dettagli, RefillsTinyAdvancesCabinetsAndLaterRowsThroughTheProgram) {
    for (const qint64 m : {31, 32, 33, 34})
        macchina(m, m, 6);
    // Machine 33's finished product and its cabinet, whose hopper 1 type is 0.
    run(QStringLiteral(
        "insert into MagAnagArticoli (CodArticolo, CatApparecchio, TipoArticolo) values ('ART33', "
        "'Slot', 4)"));
    // Product 133 and cabinet 233 have numbers unlike machine 33's, so a link followed by the
    // wrong key finds nothing.
    run(QStringLiteral("insert into MagProdottoFinito (ID, CodArticolo) values (133, 'ART33')"));
    run(QStringLiteral("insert into magMobili (id, tipoh1, tipoh2, tipoh3) values (233, 0, 4, 5)"));
    // The cabinet is reached in steps: the bill row of kind 1 leads from board 33 to product 133,
    // and the row of kind 2 below leads from that product to cabinet 233.
    run(QStringLiteral(
        "insert into MagProdottoDistinta (linkScheda, IdProdottoFinito, TipoArticolo) values (33, "
        "133, 1)"));
    run(QStringLiteral(
        "insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, linkMobile) values (133, 2, "
        "233)"));
    // The pending header is laid directly, without a headers file. Its share of 100 plus the
    // refill of 12,5 gives the 112,5 expected at the end.
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Descrizione, totintrodotto, "
        "totuscite, acconto, UtileNoleggiatore, IncassoTasse) values ('INC6', #03-10-2024#, 'L''7', "
        "'Vosko', -1, -1, 0, 100, 0)"));
    const qint64 h = valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
    // An open refill of machine 31 from the day before, which the record with the negative advance
    // has to close.
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, totintrodotto, totuscite) "
        "values ('REF', #03-09-2024#, 'L''7', 0, 0)"));
    const qint64 ref = valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
    run(QStringLiteral(
            "insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, Chiuso, IdChiusura) values (%1, "
            "31, #03-09-2024#, 0, 0)")
            .arg(ref));
    // An open advance of machine 32, which must stay open because 0.004 counts as no advance.
    const qint64 acc = acconto(32, "03-09-2024");
    acconto(34, "03-12-2024"); // a later row of machine 34
    // The records differ in machine and advance alone, so any other difference between the
    // resulting rows comes from what was laid in the database.
    auto campi = [](const char* scheda, const char* acconto) {
        return record({{9, "5"},
                       {14, scheda},
                       {20, "500"},
                       {34, "300"},
                       {48, "10000"},
                       {62, "8000"},
                       {115, "40"},
                       {124, "30"},
                       {133, "10/03/2024"},
                       {207, acconto}});
    };
    // A negative advance is a refill: -12.5 leaves acconti Null and puts 12,5 in refillgestore. An
    // amount as small as 0.004 leaves acconti Null as well, with a refill of 0.
    deponi(QStringLiteral("dettagli.S07"),
           campi("31", "-12.5") + campi("32", "0.004") + campi("33", "0") + campi("34", "0"));
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    ASSERT_NO_FATAL_FAILURE(importa(7));

    const QString id = QString::number(h);
    EXPECT_EQ(
        righe(QStringLiteral("select LinkScheda, acconti, refillgestore, tipoCalcolo from NoteIncassi where "
                             "IdTesta = %1 and LinkScheda in (31, 32) order by LinkScheda")
                  .arg(h)),
        (QStringList{QStringLiteral("31||12,5|Utile"), QStringLiteral("32||0|Utile")}));
    EXPECT_EQ(chiusura(ref), QStringLiteral("-1|") + id);
    EXPECT_EQ(chiusura(acc), QStringLiteral("0|0"));
    // 0|4|5 are the cabinet's hopper types and 40|30|0 the record's levels. The 60|10|4 after them
    // agrees with the old levels 60, 40 and 20 divided by type, 40 / 4 and 20 / 5, the first left
    // whole because its type is 0.
    EXPECT_EQ(
        riga(h, 33),
        QStringList{
            QStringLiteral("%1|33|ART33|133|Slot|Gioco33 - I33 - AAMS33|L'7|2024-03-10 00:00:00|6|Utile||C1"
                           "|AZ|1|1|500|300|10000|8000|900|700|2024-02-01 00:00:00|0|4|5|40|30|0|60|10|4|0"
                           "|200||0|0|0||||||0|0|0|0|0|0|0|||0,5|Percentuale|0|0|")
                .arg(id) +
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00|Vosko")});
    // Hopper 1 becomes 40 x 0 = 0 and hopper 2 becomes 30 x 4 = 120; hopper 3, with no level in
    // the record, keeps 20.
    EXPECT_EQ(statoMacchina(33), QStringLiteral("2024-03-10 00:00:00|10000|8000|0|120|20"));
    // Machine 34 has a row after the collection: its state and the row's old state are left alone.
    EXPECT_EQ(
        righe(QStringLiteral("select vecchiocontatorein, vecchiocontatoreout, Datavecchiocontatore from "
                             "NoteIncassi where IdTesta = %1 and LinkScheda = 34")
                  .arg(h)),
        QStringList{QStringLiteral("||")});
    EXPECT_EQ(statoMacchina(34), QStringLiteral("2024-02-01 00:00:00|900|700|60|40|20"));
    // The totals: 4 rows of 500 and 300, the refill of 12,5.
    EXPECT_EQ(intestazione(h),
              QStringLiteral("INC6|2024-03-10 00:00:00|L'7||2000|1200|0|0|12,5|0|12,5|100|112,5|"
                             "112,5|112,5"));
}

#ifdef TIV_COLLETTORE_SU_MARIADB
// The collector importing a details file of 3 000 change-machine records at 60 venues while the hall's
// workstation posts the counting closes of its own change machine: every header the collector completed
// carries the sums of its rows, and every header of either side is balanced.
TEST_F(Dettagli, ImportWhileTheHallPostsItsChangeMachineLeavesEveryHeaderWithItsRowsSumsAndBalanced) {
    // 3000 records over 60 venues make 50 rows for each header, so totals of 5000 and 2000 from
    // rows of 100 and 40.
    constexpr int Record = 3000, Locali = 60, Chiusure = 40;
    QStringList valori;
    for (int i = 0; i < Locali; ++i) {
        run(QStringLiteral("insert into AnagraficaLocali (id, CodLocale, Insegna) values (%1, 'V%1', 'Bar')")
                .arg(100 + i));
        run(QStringLiteral("insert into AnagraficaLocaliCaratteristiche (CodLocale, AttesaFatturaC7) values "
                           "('V%1', 0)")
                .arg(100 + i));
    }
    // Machines go round the venues: 1 and 61 both stand at V100. The records below use the same
    // formula and must keep doing so, or they would name a venue where the machine does not stand.
    for (int m = 1; m <= Record; ++m)
        valori << QStringLiteral("(%1, %1, 2, 'V%2')").arg(m).arg(100 + (m - 1) % Locali);
    run(QStringLiteral("insert into Apparecchi (ID, idscheda, TipologiaIncasso, CodLocale) values ") +
        valori.join(u','));
    run(QStringLiteral("insert into AnagraficaLocali (id, CodLocale, attiva) values (1, 'L7', 1)"));
    // The hall's machine is 9001, above the 3000 of the file, so the checks can tell the two
    // writers' rows apart by LinkScheda.
    run(QStringLiteral(
        "insert into Apparecchi (ID, idscheda, TipologiaIncasso, OrdineIncasso, Categoria, attiva, "
        "CodLocale) values (9001, 9001, 2, 1, 'CAMB', 1, 'L7')"));
    QByteArray file;
    for (int m = 1; m <= Record; ++m)
        file += record({{9, QString::number(100 + (m - 1) % Locali)},
                        {14, QString::number(m)},
                        {20, QStringLiteral("100")},
                        {34, QStringLiteral("40")},
                        {133, QStringLiteral("10/03/2024")}});
    deponi(QStringLiteral("dettagli.S07"), file);
    ASSERT_NO_FATAL_FAILURE(avvia(1));

    // The import is only started here, not waited for, because the hall's program has to post
    // while it is under way.
    ASSERT_TRUE(avviaImportazione(7));
    QProcess sala;
    sala.start(QStringLiteral(TIV_CAMBIAMONETE_POSTA),
               {path({}), QStringLiteral("base"), QStringLiteral("chiusure"), QStringLiteral("9001"),
                QString::number(Chiusure), QDate::currentDate().toString(Qt::ISODate)});
    ASSERT_TRUE(sala.waitForFinished(300000)) << "the hall's workstation is still saving";
    EXPECT_EQ(sala.exitCode(), 0) << sala.readAllStandardError().toStdString();
    // The program answers once its tick has run to the end.
    ASSERT_FALSE(richiesta(9, "AX", 300000).isEmpty()) << "the program does not answer";

    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi where LinkScheda <= %1").arg(Record)),
              QString::number(Record));
    // One CAM header for each venue, however its records are scattered through the file. The
    // description keeps the hall's own headers out of the count.
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from NoteTeste where CodCausale = 'CAM' and Descrizione = "
                              "'Vosko'")),
        QString::number(Locali));
    // No header may be left pending, whichever program wrote it.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where totintrodotto = -1")),
              QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi where LinkScheda = 9001")),
              QString::number(Chiusure));
    // The sum over a header without journal lines is Null, not 0, so this asks that each header
    // has lines as well as that they balance.
    for (const QString& id : righe(QStringLiteral("select id from NoteTeste order by id"))) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(
            valore(QStringLiteral("select sum(Dare) - sum(Avere) from NoteRighe where IdTesta = %1").arg(id)),
            QStringLiteral("0"));
    }
    // The query lists the headers whose stored totals differ from the sums of their rows, so an
    // empty list is the good result and a failure prints the ids to look at.
    EXPECT_EQ(righe(QStringLiteral(
                  "select t.id from NoteTeste t where t.Descrizione = 'Vosko' and "
                  "(t.totintrodotto <> (select sum(ParzialeIn) from NoteIncassi r where r.IdTesta = "
                  "t.id) or t.totuscite <> (select sum(ParzialeOut) from NoteIncassi r where "
                  "r.IdTesta = t.id) or t.variazionehopper <> (select sum(VariazioneHopper) from "
                  "NoteIncassi r where r.IdTesta = t.id))")),
              QStringList());
    // The two ran at once: rows of the hall were written between the collector's.
    EXPECT_NE(
        valore(QStringLiteral("select count(*) from NoteIncassi h where h.LinkScheda = 9001 and h.id > "
                              "(select min(id) from NoteIncassi where LinkScheda <= %1) and h.id < (select "
                              "max(id) from NoteIncassi where LinkScheda <= %1)")
                   .arg(Record)),
        QStringLiteral("0"));
    EXPECT_EQ(saldiDiversi(), QStringList());
    // Here the readings equal the records, as the file has no empty line.
    EXPECT_TRUE(vociImportazione().contains(QStringLiteral("Scarico file DETTAGLI.S07|Numero letture:3000")));
}
#endif

} // namespace
