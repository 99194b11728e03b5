// The van movements file through the real collector program, on an SQLite company or, with
// TIV_COLLETTORE_SU_MARIADB, on the test MariaDB: "FURGONES.S07" dropped into the exchange folder, the import
// started by terminal 7's "TX" request, and what the tick leaves in the company, the log and the folders.
#include "collector/import/tests/furgoniprova.h"
#include "collector/import/tests/importazioneprova.h"

#include <gtest/gtest.h>

// Drops a text file of placings and withdrawals into the exchange folder, has the started program
// import it, and compares the resulting rows, log entries and folders with literal expectations.
// The fixture installs the program and prepares the company; a test then adds its own rows,
// trigger or setting, calls avvia, and after that importaFile, once or several times. Company, log
// and backups accumulate over the imports of one test, so later checks skip the entries already
// covered. PrintTo makes a failed comparison show the QString as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector::test {
namespace {

// The 07 goes with the 7 that importaFile passes to importa. Change the two together, along with
// the expected log texts, which spell the file name out.
const QString NomeFile = QStringLiteral("FURGONES.S07");

class Furgoni : public ImportazioneProva {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal assertion inside a helper returns from that helper alone. The
        // ASSERT_NO_FATAL_FAILURE wrapper stops the caller too, so no test goes on with a
        // half-prepared company. The company is filled after the installation, over the connection
        // that app() then holds.
        ASSERT_NO_FATAL_FAILURE(installa(QStringLiteral("tiv_furgoni_e2e")));
        ASSERT_NO_FATAL_FAILURE(preparaAzienda(app().prConn()->database()));
        // The program under test stamps its rows with the real day, so the expected insertion
        // dates are built from today, while the movement dates are fixed ones from the records.
        oggi = QDate::currentDate().toString(Qt::ISODate);
    }

    // The file dropped and imported by a program started before.
    void importaFile(const QByteArray& contenuto) {
        ASSERT_NO_FATAL_FAILURE(deponi(NomeFile, contenuto));
        ASSERT_NO_FATAL_FAILURE(importa(7));
    }
    // Gives one string per row, columns joined by '|'. The order by ID makes the list follow the
    // order of insertion, which the expectations rely on.
    QStringList tabella(const char* colonne, const char* tabella) {
        return righe(QStringLiteral("select %1 from %2 order by ID")
                         .arg(QLatin1String(colonne), QLatin1String(tabella)));
    }
    // Everything the van movements write, table by table.
    QStringList scritto() {
        // The pieces are joined without separators, so a table without rows simply vanishes from
        // the list: after a placing without hoppers the positions follow the meter readings
        // directly. The line IDs are read together with idrigaritiro, so a line deleted and
        // written again under a new ID would show as a difference too.
        return tabella(ColonneTeste, "MagMovTeste") + tabella(ColonneRighe, "MagMovrighe") +
               righe(QStringLiteral("select ID, idrigaritiro from MagMovrighe order by ID")) +
               tabella(ColonneApparecchio, "Apparecchi") + tabella(ColonneContatori, "Contatori") +
               tabella(ColonneNote, "NoteTeste") + tabella(ColonneIncassi, "NoteIncassi") +
               tabella(ColonneScritture, "NoteRighe") + posizioni();
    }
    // With no such machine, value(0) gives an empty string, so the comparison fails with a
    // readable message instead of an index out of range.
    QString apparecchio(int id = 9) {
        return righe(QStringLiteral("select %1 from Apparecchi where ID=%2")
                         .arg(QLatin1String(ColonneApparecchio))
                         .arg(id))
            .value(0);
    }
    QStringList posizioni() {
        return righe(
                   QStringLiteral("select ID, CodLocale, CodMagazzino from MagProdottoFinito order by ID")) +
               righe(QStringLiteral("select id, CodLocale, CodMagazzino from magMobili order by id"));
    }
    // The names of the backups begin with the file name and carry something more, hence the
    // wildcard. They come without their folder: a caller that opens one has to put riserva() in
    // front.
    QStringList copie() const {
        return QDir(riserva()).entryList({NomeFile + u'*'}, QDir::Files, QDir::Name);
    }
    // The rows of a journal header of the van, as the columns of ColonneNote give them.
    QString nota(const char* data, const char* causale, const char* annotazioni,
                 const QString& variazione) const {
        // The first date is the day of the movement, the fourth placeholder the day of writing.
        // The variation is passed as the database text prints it, "5,5" and not "5,50".
        return QStringLiteral("%1 00:00:00|L'03|%2|%3|AZ1|%4 00:00:00|Terminali|4|1|1|1|0|0|0|0|%5|0|")
            .arg(QLatin1String(data), QLatin1String(causale), QLatin1String(annotazioni), oggi, variazione);
    }
    QString scrittura(const char* data, const char* descrizione, const char* conto, const QString& dare,
                      const QString& avere) const {
        // The account is the third parameter but stands after the two amounts in the row. For
        // example ("2024-03-06", "Carico Hopper", "01.01.05", "5,5", "0") gives "1|2024-03-06
        // 00:00:00|L'03|Carico Hopper|5,5|0|01.01.05|" followed by today and the user.
        return QStringLiteral("1|%1 00:00:00|L'03|%2|%3|%4|%5|%6 00:00:00|Terminali")
            .arg(QLatin1String(data), QLatin1String(descrizione), dare, avere, QLatin1String(conto), oggi);
    }

    QString oggi;
};

TEST_F(Furgoni, PlacingsWriteTheirRowsAndTheHopperEntriesAndAFailingRecordNothing) {
    // The trigger refuses one journal row alone, the "Carico Hopper" one with 7 in Dare. That row
    // is the second of its entry, so the record fails when its header, line, machine and reading
    // have been written, and the checks below can tell a full rollback from a partial one.
    QSqlQuery q(app().prConn()->database());
#ifdef TIV_COLLETTORE_SU_MARIADB
    const char* trigger = "create trigger rifiuta before insert on NoteRighe for each row begin "
                          "if new.Descrizione = 'Carico Hopper' and new.Dare = 7 then "
                          "signal sqlstate '45000' set message_text = 'rifiutata'; end if; end";
#else
    const char* trigger = "create trigger rifiuta before insert on NoteRighe when new.Descrizione = "
                          "'Carico Hopper' and new.Dare = 7 begin select raise(abort, 'rifiutata'); end";
#endif
    // The trigger exists before the program starts. Its text "rifiutata" is what the log check
    // looks for later, so both dialects must raise the same word.
    ASSERT_TRUE(q.exec(QString::fromLatin1(trigger))) << q.lastError().text().toStdString();
    ASSERT_NO_FATAL_FAILURE(avvia(3));

    // A line of 54 characters: no meters, no hoppers.
    Rec corta;
    ASSERT_NO_FATAL_FAILURE(importaFile(rigaCorta(corta)));
    EXPECT_EQ(
        scritto(),
        (QStringList{
            QStringLiteral("NOLE|2024-03-05 00:00:00|L'03|0|Magazzino|-1|Terminali|%1 00:00:00").arg(oggi),
            rigaNole(oggi).arg(u"0", u"0", u"0", u"0"), u"1|0"_qs,
            QStringLiteral("9|9|2024-03-05 00:00:00|0|0|0|0|0|0|0|0|L'03|"),
            QStringLiteral("Installa|Manuale|AAMS9|2024-03-05 00:00:00|0|0|L'03|20|9|Fruit Bonanza|"
                           "Bar Sport|CONC|||Terminali|%1 00:00:00")
                .arg(oggi),
            u"20|L'03|"_qs, u"5|L'03|"_qs}));
    EXPECT_EQ(vociImportazione(),
              (QStringList{u"Apertura importazione|"_qs, u"Scarico file FURGONES.S07|Numero letture:1"_qs}));
    // Once imported, the file leaves the exchange folder and one copy stays in the backup folder.
    EXPECT_FALSE(QFile::exists(scambio() + NomeFile));
    EXPECT_EQ(copie().size(), 1);

    // Hoppers on other days: posted, summing to 0, not a number, refused by the database, and one more.
    Rec carico;
    carico.data = "06/03/2024";
    carico.h1 = "3,50";
    carico.h2 = "2,00";
    Rec pari = carico;
    pari.data = "07/03/2024";
    pari.h1 = "5,00";
    pari.h2 = "-5,00";
    Rec illeggibile = carico;
    illeggibile.data = "08/03/2024";
    illeggibile.h1 = "3,5x";
    Rec rifiutato = carico;
    rifiutato.data = "09/03/2024";
    rifiutato.h1 = "7,00";
    rifiutato.h2 = "0,00";
    Rec ultimo = carico;
    ultimo.data = "10/03/2024";
    ultimo.h1 = "1,00";
    ultimo.h2 = "0,00";
    // The two failing records stand between good ones, so the last line proves that the import
    // goes on after a failure.
    ASSERT_NO_FATAL_FAILURE(
        importaFile(riga(carico) + riga(pari) + riga(illeggibile) + riga(rifiutato) + riga(ultimo)));

    EXPECT_EQ(righe(QStringLiteral("select DataMovimento from MagMovTeste order by ID")),
              (QStringList{u"2024-03-05 00:00:00"_qs, u"2024-03-06 00:00:00"_qs, u"2024-03-07 00:00:00"_qs,
                           u"2024-03-10 00:00:00"_qs}));
    // The days 08 and 09 are missing, being the unreadable and the refused record. The pair 5 and
    // -5 is stored as it came: a zero sum holds back the journal entry, not the movement.
    EXPECT_EQ(
        righe(QStringLiteral(
            "select DataMovimento, valh1, valh2, ContatoreIn, ContatoreOut from MagMovrighe order by ID")),
        (QStringList{u"2024-03-05 00:00:00|0|0|0|0"_qs, u"2024-03-06 00:00:00|3,5|2|1234,5|1000"_qs,
                     u"2024-03-07 00:00:00|5|-5|1234,5|1000"_qs, u"2024-03-10 00:00:00|1|0|1234,5|1000"_qs}));
    // The machine carries the values of the last record that went through, the one of 10 March
    // with hoppers 1 and 0. The 7 of the refused record left no trace here.
    EXPECT_EQ(apparecchio(), QStringLiteral("9|9|2024-03-10 00:00:00|1234,5|1000|1|0|0|1|0|0|L'03|"));
    EXPECT_EQ(righe(QStringLiteral("select DataContatore, CnTotIn from Contatori order by ID")),
              (QStringList{u"2024-03-05 00:00:00|0"_qs, u"2024-03-06 00:00:00|1234,5"_qs,
                           u"2024-03-07 00:00:00|1234,5"_qs, u"2024-03-10 00:00:00|1234,5"_qs}));
    // Two entries for three new placings: 5,5 and 1, and nothing for 7 March, whose hoppers cancel
    // out.
    EXPECT_EQ(tabella(ColonneNote, "NoteTeste"),
              (QStringList{nota("2024-03-06", "CH", "Colloca apparecchio", u"5,5"_qs),
                           nota("2024-03-10", "CH", "Colloca apparecchio", u"1"_qs)}));
    EXPECT_EQ(
        tabella(ColonneIncassi, "NoteIncassi"),
        (QStringList{
            QStringLiteral("ART1|20|9|L'03|2024-03-06 00:00:00|6|1|1|1|0|0|0|0|%1|Terminali|%2 00:00:00|0|0|"
                           "Utile|0|2024-03-06 00:00:00|1234,5|1000|1|newslot|CONC|5,5|1|1|0|0|0|3,5|2|0")
                .arg(Descrizione, oggi),
            QStringLiteral("ART1|20|9|L'03|2024-03-10 00:00:00|6|1|1|1|0|0|0|0|%1|Terminali|%2 00:00:00|0|0|"
                           "Utile|0|2024-03-10 00:00:00|1234,5|1000|1|newslot|CONC|1|1|1|0|0|0|1|0|0")
                .arg(Descrizione, oggi)}));
    // An entry is a pair of rows with the same amount on opposite sides, Avere on the first
    // account and Dare on the hopper one, so the pair balances.
    EXPECT_EQ(tabella(ColonneScritture, "NoteRighe"),
              (QStringList{scrittura("2024-03-06", "Modifica livelli Hopper", "01.01.01", u"0"_qs, u"5,5"_qs),
                           scrittura("2024-03-06", "Carico Hopper", "01.01.05", u"5,5"_qs, u"0"_qs),
                           scrittura("2024-03-10", "Modifica livelli Hopper", "01.01.01", u"0"_qs, u"1"_qs),
                           scrittura("2024-03-10", "Carico Hopper", "01.01.05", u"1"_qs, u"0"_qs)}));
    // The first two log entries belong to the earlier import. The size is asserted before the
    // indexing below, because at() on a missing element would abort the whole test program.
    const QStringList voci = vociImportazione().mid(2);
    ASSERT_EQ(voci.size(), 5) << voci.join(u'\n').toStdString();
    EXPECT_EQ(voci.at(0), u"Errore file FURGONES.S07|Tipo non corrispondente"_qs);
    // The '+' marks a continuation of the entry before it, which repeats the rejected line.
    // chopped(2) removes the two characters of the line end, which the log does not repeat.
    EXPECT_EQ(voci.at(1), u"+13->"_qs + QString::fromLatin1(riga(illeggibile).chopped(2)));
    EXPECT_TRUE(voci.at(2).startsWith(u"Errore file FURGONES.S07|") && voci.at(2).contains(u"rifiutata"))
        << voci.at(2).toStdString();
    EXPECT_TRUE(voci.at(3).endsWith(QString::fromLatin1(riga(rifiutato).chopped(2))))
        << voci.at(3).toStdString();
    // The count is of lines read, so the unreadable and the refused one are in the 5.
    EXPECT_EQ(voci.at(4), u"Scarico file FURGONES.S07|Numero letture:5"_qs);
    EXPECT_EQ(copie().size(), 2);
    EXPECT_EQ(messaggi(), QString());
}

TEST_F(Furgoni, WithdrawalsCloseTheOpenPlacingsOfTheProductOneEach) {
    // A record for a venue goes through if the venue has its characteristics row as well, so L05
    // needs both inserts.
    ASSERT_NO_FATAL_FAILURE(
        esegui(app().prConn()->database(),
               "insert into AnagraficaLocali (id, codlocale, insegna) values (5, 'L05', 'Altro')"));
    ASSERT_NO_FATAL_FAILURE(
        esegui(app().prConn()->database(),
               "insert into AnagraficaLocaliCaratteristiche (id, CodLocale) values (2, 'L05')"));
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    Rec prima;
    prima.data = "01/03/2024";
    Rec seconda;
    seconda.locale = 5;
    seconda.data = "02/03/2024";
    // Two placings of one product with no withdrawal between them are both accepted and both stay
    // open, which gives the withdrawals two candidates to choose from.
    ASSERT_NO_FATAL_FAILURE(importaFile(rigaCorta(prima) + rigaCorta(seconda)));

    Rec ritiro;
    ritiro.tipo = "R";
    ritiro.h1 = "3,50";
    ritiro.h2 = "-5,00";
    Rec ancora;
    // The lower-case letter counts as a withdrawal too. This record keeps the default venue L'03,
    // while the placing still open by then was made at L05: the match goes by product, not by
    // venue.
    ancora.tipo = "r";
    ancora.data = "06/03/2024";
    ASSERT_NO_FATAL_FAILURE(importaFile(riga(ritiro) + rigaCorta(ancora)));

    EXPECT_EQ(righe(QStringLiteral(
                  "select CodiceCausale, DataMovimento, CodiceLocale from MagMovTeste order by ID")),
              (QStringList{u"NOLE|2024-03-01 00:00:00|L'03"_qs, u"NOLE|2024-03-02 00:00:00|L05"_qs,
                           u"RNOLE|2024-03-05 00:00:00|L'03"_qs, u"RNOLE|2024-03-06 00:00:00|L'03"_qs}));
    // The IDs are read back instead of assumed. Ordered by ID, positions 0 and 1 are the placings
    // and 2 and 3 the withdrawals; the size check protects the indexing.
    const QStringList id = righe(QStringLiteral("select ID from MagMovrighe order by ID"));
    ASSERT_EQ(id.size(), 4);
    EXPECT_EQ(
        righe(
            QStringLiteral("select ID, CodCausale, idrigaritiro, valh1, valh2 from MagMovrighe order by ID")),
        (QStringList{id[0] + u"|NOLE|"_qs + id[2] + u"|0|0"_qs, id[1] + u"|NOLE|"_qs + id[3] + u"|0|0"_qs,
                     id[2] + u"|RNOLE|0|3,5|-5"_qs, id[3] + u"|RNOLE|0|0|0"_qs}));
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, DataContatore from Contatori order by ID")),
              (QStringList{u"Installa|2024-03-01 00:00:00"_qs, u"Installa|2024-03-02 00:00:00"_qs,
                           u"Ritiro|2024-03-05 00:00:00"_qs, u"Ritiro|2024-03-06 00:00:00"_qs}));
    EXPECT_EQ(apparecchio(), QStringLiteral("9|9|2024-03-06 00:00:00|0|0|0|0|0|0|0|0||Magazzino"));
    EXPECT_EQ(posizioni(), (QStringList{u"20||Magazzino"_qs, u"5||Magazzino"_qs}));
    // The variation is the hopper sum with its sign turned: 3,5 - 5 = -1,5 gives 1,5. The second
    // withdrawal has both hoppers at 0 and therefore no entry.
    EXPECT_EQ(tabella(ColonneNote, "NoteTeste"),
              QStringList{nota("2024-03-05", "RH", "Ritiro apparecchio", u"1,5"_qs)});
    // A withdrawal puts the hoppers in the OLD columns and leaves the new levels at 0; a placing
    // does the reverse.
    EXPECT_EQ(righe(QStringLiteral(
                  "select VariazioneHopper, HopperOLD1, HopperOLD2, HopperOLD3, LivelloH1, LivelloH2, "
                  "LivelloH3 from NoteIncassi")),
              QStringList{u"1,5|3,5|-5|0|0|0|0"_qs});
    EXPECT_EQ(tabella(ColonneScritture, "NoteRighe"),
              (QStringList{scrittura("2024-03-05", "Modifica livelli Hopper", "01.01.01", u"1,5"_qs, u"0"_qs),
                           scrittura("2024-03-05", "Carico Hopper", "01.01.05", u"0"_qs, u"1,5"_qs)}));
    EXPECT_EQ(messaggi(), QString());
}

TEST_F(Furgoni, ARecordImportedAgainAndTheFileImportedTwiceWriteNothingMore) {
    // Board 10 needs a machine, a product and the bill row that ties them. Without that row the
    // program could not get from the board to product 21.
    ASSERT_NO_FATAL_FAILURE(
        esegui(app().prConn()->database(),
               "insert into Apparecchi (ID, idscheda, NomeGioco) values (10, 10, 'Altra')"));
    ASSERT_NO_FATAL_FAILURE(esegui(app().prConn()->database(),
                                   "insert into MagProdottoFinito (ID, CodArticolo) values (21, 'ART1')"));
    ASSERT_NO_FATAL_FAILURE(
        esegui(app().prConn()->database(),
               "insert into MagProdottoDistinta (linkScheda, IdProdottoFinito, TipoArticolo) "
               "values (10, 21, 1)"));
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    Rec collocazione;
    collocazione.h1 = "3,50";
    collocazione.h2 = "2,00";
    Rec altriHopper = collocazione;
    altriHopper.h1 = "1,00";
    altriHopper.h2 = "0,00";
    Rec altroProdotto;
    altroProdotto.scheda = 10;
    Rec ritiro = collocazione;
    ritiro.tipo = "R";
    ritiro.data = "06/03/2024";
    // The repeats stand next to their originals, and the second product shares venue and day with
    // the first. It therefore joins the same header but gets a line and a reading of its own.
    ASSERT_NO_FATAL_FAILURE(importaFile(riga(collocazione) + riga(collocazione) + riga(altroProdotto) +
                                        riga(ritiro) + riga(ritiro)));

    EXPECT_EQ(righe(QStringLiteral("select CodiceCausale, DataMovimento from MagMovTeste order by ID")),
              (QStringList{u"NOLE|2024-03-05 00:00:00"_qs, u"RNOLE|2024-03-06 00:00:00"_qs}));
    const QString rnole = valore(QStringLiteral("select ID from MagMovrighe where CodCausale='RNOLE'"));
    EXPECT_EQ(righe(QStringLiteral(
                  "select CodCausale, codprodottofinito, valh1, valh2, idrigaritiro from MagMovrighe "
                  "order by ID")),
              (QStringList{u"NOLE|20|3,5|2|"_qs + rnole, u"NOLE|21|0|0|0"_qs, u"RNOLE|20|3,5|2|0"_qs}));
    // Three readings for five lines: the repeated placing and the repeated withdrawal add none.
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, LinkScheda from Contatori order by ID")),
              (QStringList{u"Installa|9"_qs, u"Installa|10"_qs, u"Ritiro|9"_qs}));
    EXPECT_EQ(righe(QStringLiteral(
                  "select CodCausale, DataRegistrazione, VariazioneHopper from NoteTeste order by ID")),
              (QStringList{u"CH|2024-03-05 00:00:00|5,5"_qs, u"RH|2024-03-06 00:00:00|-5,5"_qs}));
    // Two entries of two rows each. The placing of product 21 has no hoppers and adds nothing.
    EXPECT_EQ(righe(QStringLiteral("select count(*) from NoteRighe")), QStringList{u"4"_qs});
    EXPECT_EQ(vociImportazione(),
              (QStringList{u"Apertura importazione|"_qs, u"Scarico file FURGONES.S07|Numero letture:5"_qs}));

    // The same file again, from its backup.
    const QStringList prima = scritto();
    ASSERT_EQ(copie().size(), 1);
    QFile backup(riserva() + copie().first());
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    ASSERT_NO_FATAL_FAILURE(importaFile(backup.readAll()));
    EXPECT_EQ(scritto(), prima);
    EXPECT_EQ(vociImportazione().mid(2), QStringList{u"Scarico file FURGONES.S07|Numero letture:5"_qs});
    EXPECT_EQ(copie().size(), 2);

    // A second placing of the product that day with other hoppers is a record of its own: its entry only.
    ASSERT_NO_FATAL_FAILURE(importaFile(riga(altriHopper)));
    // The line and reading counts stay at 3, because product, venue and day are already there. The
    // entry of 1,00 + 0,00 = 1 is new, since no entry with that value existed.
    EXPECT_EQ(righe(QStringLiteral("select count(*) from MagMovrighe")), QStringList{u"3"_qs});
    EXPECT_EQ(righe(QStringLiteral("select count(*) from Contatori")), QStringList{u"3"_qs});
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, VariazioneHopper from NoteTeste order by ID")),
              (QStringList{u"CH|5,5"_qs, u"RH|-5,5"_qs, u"CH|1"_qs}));
    EXPECT_EQ(messaggi(), QString());
}

TEST_F(Furgoni, TheFileEndsAtALineWithoutMachineAndIsStillBackedUpAndDeleted) {
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    Rec zero;
    // Board 0 ends the reading at once: zero lines are counted, yet the file is treated as
    // finished and not left for another round.
    zero.scheda = 0;
    Rec r;
    ASSERT_NO_FATAL_FAILURE(importaFile(riga(zero)));
    EXPECT_EQ(vociImportazione(),
              (QStringList{u"Apertura importazione|"_qs, u"Scarico file FURGONES.S07|Numero letture:0"_qs}));
    EXPECT_FALSE(QFile::exists(scambio() + NomeFile));
    EXPECT_EQ(copie().size(), 1);
    EXPECT_EQ(righe(QStringLiteral("select count(*) from MagMovrighe")), QStringList{u"0"_qs});

    Rec dopo;
    dopo.data = "06/03/2024";
    Rec ancora = dopo;
    ancora.data = "07/03/2024";
    ASSERT_NO_FATAL_FAILURE(importaFile(riga(r) + "\r\n" + riga(dopo) + riga(ancora)));
    EXPECT_EQ(righe(QStringLiteral("select DataMovimento from MagMovrighe")),
              QStringList{u"2024-03-05 00:00:00"_qs});
    // The count of 2 covers the lines after the blank one, and the continuation quotes the first
    // of them. They are reported but not imported, even though both are well formed.
    EXPECT_EQ(
        vociImportazione().mid(2),
        (QStringList{u"Errore file FURGONES.S07|Righe non importate dopo una riga senza apparecchio: 2"_qs,
                     u'+' + QString::fromLatin1(riga(dopo).chopped(2)),
                     u"Scarico file FURGONES.S07|Numero letture:1"_qs}));
    EXPECT_FALSE(QFile::exists(scambio() + NomeFile));
    EXPECT_EQ(copie().size(), 2);
}

TEST_F(Furgoni, WithTheMovementsIgnoredTheFileStaysUnread) {
    // The setting is saved before avvia, so it is in place when the program starts.
    sys::UserSettings::save(QStringLiteral("Tivora III"), QStringLiteral("Esporta"),
                            QStringLiteral("Spostamenti"), QStringLiteral("No"));
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    const QByteArray file = riga({});
    ASSERT_NO_FATAL_FAILURE(importaFile(file));
    // The content is compared byte by byte: the file must be neither moved nor changed. The log
    // holds the opening entry and no closing one, as no file was taken.
    QFile f(scambio() + NomeFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
    EXPECT_EQ(copie(), QStringList{});
    EXPECT_EQ(righe(QStringLiteral("select count(*) from MagMovrighe")), QStringList{u"0"_qs});
    EXPECT_EQ(vociImportazione(), QStringList{u"Apertura importazione|"_qs});
}

TEST_F(Furgoni, APlacingOfABoardMovesOnlyTheMachineThatCarriesIt) {
    // A: ID 7, board 9; B: ID 9, board 7. The terminal names board 9, that is A.
    QSqlDatabase db = app().prConn()->database();
    // Machine 9 gives up board 9 before machine 7 takes it, so no two machines hold one board at
    // the same time.
    ASSERT_NO_FATAL_FAILURE(esegui(db, "update Apparecchi set idscheda=7 where ID=9"));
    ASSERT_NO_FATAL_FAILURE(
        esegui(db, "insert into Apparecchi (ID, idscheda, NomeGioco, CodiceAAMS, CnTotIn, CnTotOut) "
                   "values (7, 9, 'Lucky', 'AAMS7', 1, 2)"));
    // The bill names the machine by ID and not by board, so it has to follow the board to machine
    // 7; otherwise the product would still belong to B.
    ASSERT_NO_FATAL_FAILURE(esegui(db, "update MagProdottoDistinta set linkScheda=7 where linkScheda=9"));
    // B's values are read before the start and compared afterwards. An update that took the board
    // number 9 for an ID would overwrite exactly this row.
    const QString b =
        righe(QStringLiteral("select CnTotIn, CnTotOut, ChHopper1, ChHopper2, ChHopper3, AttualeH1, "
                             "AttualeH2, AttualeH3, UltimoIncasso from Apparecchi where ID=9"))
            .value(0);
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    Rec r;
    r.h1 = "2,00";
    ASSERT_NO_FATAL_FAILURE(importaFile(riga(r)));

    EXPECT_EQ(righe(QStringLiteral(
                  "select ID, idscheda, UltimoIncasso, CnTotIn, CnTotOut, ChHopper1, AttualeH1 from "
                  "Apparecchi where ID=7")),
              QStringList{u"7|9|2024-03-05 00:00:00|1234,5|1000|2|2"_qs});
    EXPECT_EQ(righe(QStringLiteral(
                  "select CnTotIn, CnTotOut, ChHopper1, ChHopper2, ChHopper3, AttualeH1, AttualeH2, "
                  "AttualeH3, UltimoIncasso from Apparecchi where ID=9")),
              QStringList{b});
    // The reading links to the machine's ID, 7, and not to the board number 9 in the file. The
    // code and the game name confirm that the right row was read.
    EXPECT_EQ(righe(QStringLiteral("select LinkScheda, CodiceAAMS, Modello from Contatori")),
              QStringList{u"7|AAMS7|Lucky"_qs});
    EXPECT_EQ(righe(QStringLiteral("select LinkScheda from NoteIncassi")), QStringList{u"7"_qs});
    // The tick's own entries; the export that ends the round logs both machines after them.
    EXPECT_EQ(vociImportazione().mid(0, 3),
              (QStringList{u"Apertura importazione|"_qs,
                           u"Apparecchio con ID diverso da idscheda|ID 7, idscheda 9"_qs,
                           u"Scarico file FURGONES.S07|Numero letture:1"_qs}));
}

} // namespace
} // namespace tiv::collector::test
