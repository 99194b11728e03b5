// The collection notes file of a terminal on an SQLite company or, with TIV_INCASSI_SU_MARIADB, on the test
// MariaDB: which header takes a note, the notes header added when none does, and the lines a line without a
// venue leaves unread, reported.
#include "collector/import/note.h"

#include "collector/import/tests/incassiprova.h"

namespace tiv::collector {
namespace {

using namespace test;

// A line of NOTEINC.S: the venue number (1-5), the note (6-145) and the date (146-155).
QString nota(int locale, const char* testo, const char* data = "10/03/2024") {
    // The widths 5 + 140 + 10 give the 155 columns: venue 7 becomes four blanks and "7". A text
    // over 140 characters would not be cut and would push the date out of its place.
    return QString::number(locale).rightJustified(5) + QString::fromUtf8(testo).leftJustified(140) +
           QString::fromLatin1(data);
}

class FileNote : public ProvaIncassi {
protected:
    int importa(const QStringList& righe) { return passoNote().righe(*tick_, file(righe)); }
    // A header of the venue L'7 on the day.
    qint64 testa(const char* causale, const char* descrizione = "Vosko", const char* annotazioni = "null") {
        // The date literal has the month first, so this is 10 March, the default day of nota().
        // The apostrophe in the venue code L'7 is doubled here, and makes the tests cover quoting
        // in the import too. The third value goes in without quotes so that it can be null; a text
        // must bring its own.
        run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Descrizione, "
                           "Annotazioni) values ('%1', #03-10-2024#, 'L''7', '%2', %3)")
                .arg(QLatin1String(causale), QLatin1String(descrizione), QLatin1String(annotazioni)));
        // The highest id is the row just added, as long as nothing else writes to the table in
        // between.
        return valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
    }
    QStringList note() {
        return righe(
            QStringLiteral("select id, CodCausale, Descrizione, Annotazioni from NoteTeste order by id"));
    }
    QString riga(qint64 id, const char* causale, const char* annotazioni, const char* descrizione = "Vosko") {
        // A null note reads back as an empty field, so "" stands for a header that took no note.
        return QStringLiteral("%1|%2|%3|%4")
            .arg(id)
            .arg(QLatin1String(causale), QLatin1String(descrizione), QString::fromUtf8(annotazioni));
    }
};

TEST_F(FileNote, ANoteGoesIntoTheImportsOwnHeaderOfTheDayPreferringTheNewSlotCollection) {
    struct Caso {
        const char* nome;
        QList<std::pair<const char*, const char*>> teste; // causal code, description, in the order added
        int scelta;                                       // the index of the header that takes the note
    };
    // The order of choice is INC6, then INC, then CP, whatever the order of the ids; the lowest id
    // decides only between equals. The description must be the operator's name, "vosko" matching
    // "Vosko", so an INC6 described "Incasso a mano" loses to a plain INC.
    const Caso casi[] = {
        {"INC6 over an earlier advance header", {{"ACC", "Vosko"}, {"INC6", "Vosko"}}, 1},
        {"INC6 over INC and CP", {{"CP", "Vosko"}, {"INC", "Vosko"}, {"INC6", "Vosko"}}, 2},
        {"INC over CP", {{"CP", "Vosko"}, {"INC", "vosko"}}, 1},
        {"the lowest id of two", {{"CP", "Vosko"}, {"CP", "Vosko"}}, 0},
        {"not a header written by hand", {{"INC6", "Incasso a mano"}, {"INC", "Vosko"}}, 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        run(QStringLiteral("delete from NoteTeste"));
        QStringList attese;
        for (int i = 0; i < c.teste.size(); ++i) {
            const auto [causale, descrizione] = c.teste.at(i);
            const qint64 id = testa(causale, descrizione);
            // The expected row is built as the header is added, since its id is known only then.
            // Every header but the chosen one must stay without a note.
            attese << riga(id, causale, i == c.scelta ? "Slot guasta" : "", descrizione);
        }
        // Each case runs on a new tick, so that nothing kept from the one before can influence the
        // choice.
        nuovoTick();
        // The blanks around the note are dropped before it is stored.
        EXPECT_EQ(importa({nota(7, "  Slot guasta  ")}), 1);
        EXPECT_EQ(note(), attese);
    }
    EXPECT_EQ(log(), QString());
}

TEST_F(FileNote, WithoutSuchAHeaderANotesHeaderIsAddedAndAnotherWritersTextIsKept) {
    // Neither header may take the note: CH is not one of the accepted causal codes even with the
    // right description, and the INC one has a description written by hand. Both already hold a
    // text, so an overwrite would show.
    const qint64 ch = testa("CH", "Vosko", "'Colloca apparecchio'");
    const qint64 manuale = testa("INC", "Incasso a mano", "'scritta a mano'");
    // Set by hand on the tick, this is the code expected in CodEsattore of the added header.
    tick_->codiceEsattore = QStringLiteral("E05");
    EXPECT_EQ(importa({nota(7, "Prima nota"), nota(7, "Seconda nota")}), 2);
    const QStringList tutte = note();
    // An assert, because the rows are then read by position.
    ASSERT_EQ(tutte.size(), 3);
    EXPECT_EQ(tutte.at(0), riga(ch, "CH", "Colloca apparecchio"));
    EXPECT_EQ(tutte.at(1), riga(manuale, "INC", "scritta a mano", "Incasso a mano"));
    // One notes header: the second note replaced the first.
    verificaColonne(QStringLiteral("select * from NoteTeste where CodCausale = 'CP'"),
                    {{QStringLiteral("totintrodotto"), QStringLiteral("0")},
                     {QStringLiteral("totuscite"), QStringLiteral("0")},
                     {QStringLiteral("DataRegistrazione"), Giorno},
                     {QStringLiteral("CodLocale"), QStringLiteral("L'7")},
                     {QStringLiteral("CodEsattore"), QStringLiteral("E05")},
                     {QStringLiteral("CodCausale"), QStringLiteral("CP")},
                     {QStringLiteral("Descrizione"), QStringLiteral("Vosko")},
                     {QStringLiteral("iddata"), Oggi},
                     {QStringLiteral("idOperatore"), QStringLiteral("Vosko")},
                     {QStringLiteral("incassogettoni"), QStringLiteral("1")},
                     {QStringLiteral("IncassoTasse"), QStringLiteral("1")},
                     {QStringLiteral("bloccato"), QStringLiteral("0")},
                     {QStringLiteral("Annotazioni"), QStringLiteral("Seconda nota")}});
    EXPECT_EQ(log(), QString());
}

TEST_F(FileNote, WithoutTheHeadersFileTheNotesHeaderHasAnEmptyCollectorCode) {
    // No collector code was set on the tick, so the field between the date and the note stays
    // empty. The date written with dots is read as well.
    EXPECT_EQ(importa({nota(8, "Nota", "11.03.2024")}), 1);
    EXPECT_EQ(
        righe(QStringLiteral("select CodCausale, CodLocale, DataRegistrazione, CodEsattore, Annotazioni from "
                             "NoteTeste")),
        QStringList{QStringLiteral("CP|L8|2024-03-11 00:00:00||Nota")});
}

TEST_F(FileNote, ALineWithoutAVenueEndsTheFileAndTheLinesAfterItAreReported) {
    const QString dopo = nota(8, "Persa");
    // The empty second line ends the reading, so only one note is counted. Of the three lines
    // after it the blank one is left out of the report, which gives 2.
    EXPECT_EQ(importa({nota(7, "Uno"), QString(), dopo, QStringLiteral("   "), nota(9, "Persa anche")}), 1);
    EXPECT_EQ(righe(QStringLiteral("select CodLocale, Annotazioni from NoteTeste")),
              QStringList{QStringLiteral("L'7|Uno")});
    // Only the first of the lost lines is quoted. The 19 blanks before it are as wide as
    // "14/03/2024|18:30:05", so the second row lines up under the first.
    EXPECT_EQ(log(),
              QStringLiteral("14/03/2024|18:30:05|%1|Righe non importate dopo una riga senza locale: 2\r\n"
                             "%2|%3\r\n")
                  .arg(QStringLiteral("Errore file NoteInc.S07"), -45)
                  .arg(QString(19, u' '), dopo));
    // A line of venue 0 at the end: nothing to report.
    EXPECT_EQ(importa({nota(7, "Due"), nota(0, "Zero"), QString()}), 1);
    // The log still holds the two rows of the first import and nothing more: venue 0 ends the file
    // like a missing one, but only an empty line follows it.
    EXPECT_EQ(log().count(u'\n'), 2);
}

TEST_F(FileNote, ALineWhoseDateOrVenueDoesNotReadWritesNothingAndGetsTheEntry) {
    // Two different failures: a day that does not exist, and a venue number the company has no
    // record for. They give TypeMismatch and NoCurrentRecord below.
    const QString data = nota(7, "Data", "31/02/2024");
    const QString senza = nota(10, "Senza caratteristiche");
    // Lines that fail are counted with the good one, and the import goes on to venue 8.
    EXPECT_EQ(importa({data, senza, nota(8, "Buona")}), 3);
    EXPECT_EQ(righe(QStringLiteral("select CodLocale, Annotazioni from NoteTeste")),
              QStringList{QStringLiteral("L8|Buona")});
    const QStringList voci = log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Each failed line leaves two rows, the message and then the error number with the line
    // itself, so two failures make four.
    ASSERT_EQ(voci.size(), 4) << log().toStdString();
    const QString messaggio =
        QStringLiteral("14/03/2024|18:30:05|%1|").arg(QStringLiteral("Errore file NoteInc.S07"), -45);
    EXPECT_TRUE(voci.at(0).startsWith(messaggio)) << voci.at(0).toStdString();
    EXPECT_EQ(voci.at(1),
              QStringLiteral("%1|%2->%3").arg(QString(19, u' ')).arg(err::TypeMismatch).arg(data));
    EXPECT_TRUE(voci.at(2).startsWith(messaggio)) << voci.at(2).toStdString();
    EXPECT_EQ(voci.at(3),
              QStringLiteral("%1|%2->%3").arg(QString(19, u' ')).arg(err::NoCurrentRecord).arg(senza));
}

} // namespace
} // namespace tiv::collector
