// The archive files of a fixture company, byte for byte against the files in golden/, and the edge cases of
// each writer; the same bytes on SQLite and on the test MariaDB.
#include "collector/archives/scrittori.h"
#include "collector/archives/tests/collettoresuditta.h"
#include "collector/archives/tests/dittaarchivi.h"
#include "platform/sys/settings.h"

#include <QFile>
#include <QLocale>

using namespace tiv;
using namespace tiv::collector;

namespace {

class Schermo : public Avanzamento {
public:
    void LabStato(const QString& t) override { etichette << t; }
    void Stato(const QString&) override {}
    void Bar1(int v) override { bar1 << v; }
    void Bar2(int, int) override {}
    QStringList etichette;
    QList<int> bar1;
};

class ArchiviDitta : public collector::test::CollettoreSuDitta {
protected:
    void SetUp() override {
        CollettoreSuDitta::SetUp();
        for (const QString& sql : collector::test::dittaArchivi())
            ASSERT_TRUE(app().Execute(sql)) << sql.toStdString();
    }
    void run(const char* sql) { ASSERT_TRUE(app().Execute(QString::fromUtf8(sql))) << sql; }
    Esportazione esportazione() {
        Esportazione e{cartella(), &app(),
                       app().OpenRecordSet(QStringLiteral("select * from DefaultIncassi")), schermo_};
        e.registra = [this](const QString& m, const QString& d) { registro_ << m + u'|' + d; };
        return e;
    }
    QByteArray scritto(const char* nome) const { return leggi(cartella() + QString::fromLatin1(nome)); }
    static QByteArray golden(const char* nome) {
        return leggi(QStringLiteral(TIV_GOLDEN_DIR "/") + QString::fromLatin1(nome));
    }
    static QByteArray leggi(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(manca)");
    }
    // Every record of the file `nome` of that length, ending "@" CR LF.
    static void controllaRecord(const QByteArray& file, int lunghezza) {
        ASSERT_EQ(file.size() % (lunghezza + 3), 0) << file.toStdString();
        for (qsizetype i = 0; i < file.size(); i += lunghezza + 3)
            EXPECT_EQ(file.mid(i + lunghezza, 3), QByteArray("@\r\n")) << i;
    }

    // The records of an archive file, without "@" and the line end.
    QList<QByteArray> records(const char* nome) const {
        QList<QByteArray> r;
        for (const QByteArray& riga : scritto(nome).split('\n'))
            if (!riga.isEmpty())
                r << riga.chopped(2);
        return r;
    }
    // The board numbers of a file whose records hold them at `da`, five wide.
    QList<int> schede(const char* nome, int da) const {
        QList<int> r;
        for (const QByteArray& record : records(nome))
            r << record.mid(da, 5).trimmed().toInt();
        return r;
    }
    void vecchio(const char* nome) {
        QFile f(cartella() + QString::fromLatin1(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }

    Schermo schermo_;
    QStringList registro_;
};

// The fields the terminals take their figures from, machine by machine.
TEST_F(ArchiviDitta, EachMachineHasItsOwnFigures) {
    Esportazione e = esportazione();
    EXPECT_EQ(scriviGiochi(e), 9);
    const QList<QByteArray> giochi = records("Giochi.dxx");
    const auto giochiDi = [&giochi](int scheda) {
        for (const QByteArray& r : giochi)
            if (r.left(5).trimmed().toInt() == scheda)
                return r;
        return QByteArray();
    };
    // New slot: letter "6" and both multipliers 1, whatever the machine holds.
    EXPECT_EQ(giochiDi(1).mid(36, 15), QByteArray("6   1.00   1.00"));
    // The change machine's last drawer at its venue is Null.
    EXPECT_EQ(giochiDi(3).mid(77, 9), QByteArray("     0.00"));
    // Open advances 30, venue refill 10, operator refill 25.
    EXPECT_EQ(giochiDi(4).mid(77, 9), QByteArray("    -5.00"));
    // Machine 9 under its board number 12: its own advance of 40, not the 100 of machine 12.
    EXPECT_EQ(giochiDi(12).mid(77, 9), QByteArray("    40.00"));
    EXPECT_EQ(giochiDi(13).mid(77, 9), QByteArray("   100.00"));
    // Its collection rows are its own too.
    ASSERT_EQ(scriviCodici(e), 9);
    EXPECT_EQ(records("codici.dxx")[6].mid(11, 5 + 14 + 14 + 10 + 10),
              QByteArray("   12       2000.50       1500.2520/12/2026  120   80"));
    EXPECT_EQ(registro_,
              (QStringList{QStringLiteral("Apparecchio con ID diverso da idscheda|ID 9, idscheda 12"),
                           QStringLiteral("Apparecchio con ID diverso da idscheda|ID 12, idscheda 13")}));
    EXPECT_EQ(schermo_.etichette, (QStringList{QStringLiteral("Giochi.dxx"), QStringLiteral("codici.dxx")}));
    EXPECT_EQ(schermo_.bar1, (QList<int>{3, 4, 7}));
}

// A board number longer than its field keeps the record's layout and is listed.
TEST_F(ArchiviDitta, ABoardNumberCutByItsFieldIsListed) {
    run("update Apparecchi set idscheda = 123456 where id = 2");
    Esportazione e = esportazione();
    scriviGiochi(e);
    EXPECT_EQ(records("Giochi.dxx").last().left(15), QByteArray("23456VP02      "));
    ASSERT_EQ(e.avvisi.size(), 1);
    EXPECT_EQ(e.avvisi[0].description(), QStringLiteral("Campo troncato: Giochi.dxx 1 123456"));
    EXPECT_EQ(e.avvisi[0].number(), 0);
}

// One record per venue not suspended, from its first joined row: venue 1's six rows (two concessions, three
// percentages) give the first percentage, "Utile" 30; venue 2's percentage without a basis takes the
// defaults' value; venue 3 does not collect taxes.
TEST_F(ArchiviDitta, EachVenueFromItsFirstJoinedRow) {
    Esportazione e = esportazione();
    EXPECT_EQ(scriviLocDati(e), 4);
    EXPECT_EQ(
        records("LocDati.dxx"),
        (QList<QByteArray>{"    1  30.0000     0.00U  30.0000SG", "    2  50.0000     0.00I  20.0000ZL",
                           "    3  33.0000     0.00L  33.0000HL", "    5  25.0000     0.00N  25.0000RL"}));
}

// Which machines each file holds: the unplaced active machine 6 only in Giochi.dxx and ALTRIGio.dxx, the
// inactive machine 8 not in Giochi.dxx, equipment (5) out of PosGioco.dxx alone when the option says so.
TEST_F(ArchiviDitta, EachFileHoldsItsMachines) {
    Esportazione e = esportazione();
    OpzioniEsporta senza;
    senza.attrezzatura = QStringLiteral("No");
    scriviGiochi(e);
    scriviCodici(e);
    scriviAltriGiochi(e);
    scriviPosGioco(e, senza);
    EXPECT_EQ(schede("Giochi.dxx", 0), (QList<int>{1, 2, 3, 4, 5, 6, 7, 12, 13}));
    EXPECT_EQ(schede("codici.dxx", 11), (QList<int>{1, 2, 4, 5, 7, 8, 12, 13, 13}));
    EXPECT_EQ(schede("ALTRIGio.dxx", 0), (QList<int>{3, 4, 5, 6, 7, 13}));
    EXPECT_EQ(schede("PosGioco.dxx", 14), (QList<int>{2, 1, 3, 4, 8, 13, 12, 7}));
    senza.attrezzatura = QStringLiteral("SI");
    scriviPosGioco(e, senza);
    EXPECT_EQ(schede("PosGioco.dxx", 14), (QList<int>{2, 1, 3, 4, 5, 8, 13, 12, 7}));
}

// The order of the machines within a venue, by the option "Apparecchi" (internal codes as stored: machine 1's
// begins with a blank).
TEST_F(ArchiviDitta, TheMachineOrderOption) {
    const struct {
        const char* opzione;
        QList<int> schede;
    } casi[] = {
        {"Incasso", {2, 1, 3, 4, 5, 8, 13, 12, 7}},       {"qualsiasi", {2, 1, 3, 4, 5, 8, 13, 12, 7}},
        {"alfabetico", {1, 3, 2, 5, 4, 8, 7, 13, 12}},    {"AAMS", {3, 1, 2, 4, 5, 8, 7, 12, 13}},
        {"CodiceInterno", {1, 3, 2, 5, 4, 8, 7, 13, 12}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.opzione);
        Esportazione e = esportazione();
        OpzioniEsporta o;
        o.apparecchi = QString::fromLatin1(c.opzione);
        EXPECT_EQ(scriviPosGioco(e, o), 9);
        EXPECT_EQ(schede("PosGioco.dxx", 14), c.schede);
    }
}

// A note of blanks alone is none; a note of a line end alone is written, as two blanks.
TEST_F(ArchiviDitta, ANoteOfBlanksIsNoneALineEndIsOne) {
    run("update AnagraficaLocali set Descr = '\r\n' where id = 2");
    run("update AnagraficaLocali set Descr = '  ' where id = 5");
    Esportazione e = esportazione();
    EXPECT_EQ(scriviNoteLoc(e), 2);
    EXPECT_EQ(records("NoteLoc.dxx")[1], QByteArray("    2").leftJustified(145, ' '));
}

// At most 449 notes, the first by id.
TEST_F(ArchiviDitta, AtMost449VenueNotes) {
    run("delete from AnagraficaLocali");
    QStringList valori;
    for (int i = 1; i <= 500; ++i)
        valori << QStringLiteral("(%1, 'V%1', 'Nota %1', 0)").arg(i);
    ASSERT_TRUE(
        app().Execute(QStringLiteral("insert into AnagraficaLocali (id, CodLocale, Descr, Sospeso) values ") +
                      valori.join(u',')));
    Esportazione e = esportazione();
    EXPECT_EQ(scriviNoteLoc(e), 449);
    const QList<QByteArray> note = records("NoteLoc.dxx");
    ASSERT_EQ(note.size(), 449);
    EXPECT_EQ(note.last(), QByteArray("  449Nota 449").leftJustified(145, ' '));
}

// A query without rows writes its file empty, replacing the older one; without an active tax row the error
// list says so.
TEST_F(ArchiviDitta, AQueryWithoutRowsWritesItsFileEmpty) {
    const struct {
        const char* nome;
        const char* svuota;
        std::function<int(Esportazione&)> scrivi;
    } casi[] = {
        {"OPERAT.dxx", "delete from LudoraOperatori", scriviOperatori},
        {"Tasse.dxx", "update AnagraficaTasse set attiva = 0", scriviTasse},
        {"Giochi.dxx", "update Apparecchi set attiva = 0", scriviGiochi},
        {"codici.dxx", "update Apparecchi set CodiceAAMS = NULL", scriviCodici},
        {"ALTRIGio.dxx", "update Apparecchi set MoltiplicatoreIN = 0", scriviAltriGiochi},
        {"PosGioco.dxx", "update Apparecchi set CodLocale = '0'",
         [](Esportazione& e) { return scriviPosGioco(e, OpzioniEsporta{}); }},
        {"NoteLoc.dxx", "update AnagraficaLocali set Descr = NULL", scriviNoteLoc},
        {"LocDati.dxx", "update AnagraficaLocali set Sospeso = -1", scriviLocDati},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_NO_FATAL_FAILURE(vecchio(c.nome));
        run(c.svuota);
        Esportazione e = esportazione();
        EXPECT_EQ(c.scrivi(e), 0);
        EXPECT_EQ(scritto(c.nome), QByteArray());
        const QStringList avvisi = [&e] {
            QStringList t;
            for (const Error& a : e.avvisi)
                t << QString::number(a.number()) + u' ' + a.description();
            return t;
        }();
        EXPECT_EQ(avvisi, std::string_view(c.nome) == "Tasse.dxx"
                              ? QStringList{QStringLiteral(
                                    "0 Nessuna riga attiva in AnagraficaTasse: Tasse.dxx scritto vuoto")}
                              : QStringList());
    }
    // No operator: no label for its file.
    EXPECT_FALSE(schermo_.etichette.contains(QStringLiteral("operat.dxx")));
}

// Every archive file of the fixture company as the export writes it, byte for byte, each record of its
// length.
TEST_F(ArchiviDitta, TheExportWritesEveryFileAsTheGoldenOne) {
    sys::UserSettings::remove(QStringLiteral("Tivora III"), QStringLiteral("Esporta"));
    // Written under the Italian locale, whose decimal comma must not reach the files.
    const QLocale prima;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Esportazione e = esportazione();
    for (const PassoArchivi& passo : passiArchivi())
        passo(e);
    QLocale::setDefault(prima);
    const struct {
        const char* nome;
        int lunghezza;
    } files[] = {{"Locali.dxx", 222},  {"LoCitta.dxx", 20},  {"LocNome.dxx", 30}, {"Giochi.dxx", 91},
                 {"AutoMez.dxx", 0},   {"LocDati.dxx", 35},  {"codici.dxx", 78},  {"ALTRIGio.dxx", 90},
                 {"NoteLoc.dxx", 145}, {"PosGioco.dxx", 21}, {"Tasse.dxx", 130},  {"Furgone.dxx", 0},
                 {"Concessi.dxx", 0},  {"OPERAT.dxx", 41},   {"Schedini.dxx", 0}, {"AnaGuasti.dxx", 0}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.nome);
        const QByteArray dati = scritto(f.nome);
        EXPECT_EQ(dati, golden(f.nome));
        if (f.lunghezza == 0)
            EXPECT_TRUE(dati.isEmpty());
        else
            ASSERT_NO_FATAL_FAILURE(controllaRecord(dati, f.lunghezza));
    }
    EXPECT_TRUE(e.avvisi.isEmpty());
    // The window's display through the export.
    EXPECT_EQ(schermo_.bar1, (QList<int>{1, 2, 3, 4, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(schermo_.etichette, (QStringList{"Locali.dxx - LoCitta.dxx", "LocNome.dxx", "Giochi.dxx",
                                               "LocDati.dxx", "codici.dxx", "PosGioco.dxx", "tasse.dxx",
                                               "Concessi.dxx", "operat.dxx", "AnaGuasti.dxx"}));
    // Machine 9 is written under its board number, with its own rows, and logged once.
    EXPECT_EQ(registro_,
              (QStringList{QStringLiteral("Apparecchio con ID diverso da idscheda|ID 9, idscheda 12"),
                           QStringLiteral("Apparecchio con ID diverso da idscheda|ID 12, idscheda 13")}));
}

TEST_F(ArchiviDitta, VenuesByCityAndEachCityOnce) {
    Esportazione e = esportazione();
    EXPECT_EQ(scriviLocali(e, OpzioniEsporta{}), 5);
    const QByteArray locali = scritto("Locali.dxx");
    const QByteArray citta = scritto("LoCitta.dxx");
    EXPECT_EQ(locali, golden("Locali.dxx"));
    EXPECT_EQ(citta, golden("LoCitta.dxx"));
    ASSERT_NO_FATAL_FAILURE(controllaRecord(locali, 222));
    ASSERT_NO_FATAL_FAILURE(controllaRecord(citta, 20));
    // Written as the first of the two spellings writes it; the city after the venue without one is there.
    EXPECT_EQ(citta,
              QByteArray("Bergamo             @\r\nMilano              @\r\nTorino              @\r\n"));
    EXPECT_EQ(schermo_.etichette, QStringList{QStringLiteral("Locali.dxx - LoCitta.dxx")});
    EXPECT_TRUE(e.avvisi.isEmpty());
}

TEST_F(ArchiviDitta, TheNicknameOptionNamesTheVenues) {
    Esportazione e = esportazione();
    OpzioniEsporta o;
    o.locali = QStringLiteral("soprannome");
    ASSERT_EQ(scriviLocali(e, o), 5);
    const QByteArray locali = scritto("Locali.dxx");
    // Bergamo's venue, second record: its nickname at byte 20.
    EXPECT_EQ(locali.mid(225 + 20, 40), QByteArray("Lunga").leftJustified(40, ' '));
    o.locali = QStringLiteral("NOME");
    ASSERT_EQ(scriviLocali(e, o), 5);
    EXPECT_EQ(scritto("Locali.dxx"), golden("Locali.dxx"));
}

// The venues not suspended, by sign or by nickname as the option says.
TEST_F(ArchiviDitta, VenueNamesWithoutTheSuspended) {
    Esportazione e = esportazione();
    EXPECT_EQ(scriviLocNome(e, OpzioniEsporta{}), 4);
    const QByteArray nomi = scritto("LocNome.dxx");
    EXPECT_EQ(nomi, golden("LocNome.dxx"));
    ASSERT_NO_FATAL_FAILURE(controllaRecord(nomi, 30));
    OpzioniEsporta o;
    o.locali = QStringLiteral("Soprannome");
    EXPECT_EQ(scriviLocNome(e, o), 4);
    EXPECT_EQ(scritto("LocNome.dxx"), QByteArray("Caff\xE8                   2    0@\r\n"
                                                 "Mario                   5    0@\r\n"
                                                 "Rossi                   3    0@\r\n"
                                                 "Sport                   1    0@\r\n"));
    EXPECT_EQ(schermo_.bar1, (QList<int>{2, 2}));
}

// No venue: both files written empty, replacing older ones, and no label.
TEST_F(ArchiviDitta, NoVenueWritesBothFilesEmpty) {
    run("delete from AnagraficaLocali");
    for (const char* nome : {"Locali.dxx", "LoCitta.dxx"}) {
        QFile f(cartella() + QString::fromLatin1(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }
    Esportazione e = esportazione();
    EXPECT_EQ(scriviLocali(e, OpzioniEsporta{}), 0);
    EXPECT_EQ(scritto("Locali.dxx"), QByteArray());
    EXPECT_EQ(scritto("LoCitta.dxx"), QByteArray());
    EXPECT_TRUE(schermo_.etichette.isEmpty());
}

// The options as the options dialog stores them, each with its default when it is not there.
TEST_F(ArchiviDitta, TheOptionsAreReadWithTheirDefaults) {
    const QString app = QStringLiteral("Tivora III");
    const QString sezione = QStringLiteral("Esporta");
    sys::UserSettings::remove(app, sezione);
    OpzioniEsporta o = OpzioniEsporta::lette();
    EXPECT_EQ(o.locali, QStringLiteral("Nome"));
    EXPECT_EQ(o.apparecchi, QStringLiteral("Incasso"));
    EXPECT_EQ(o.attrezzatura, QStringLiteral("Si"));
    EXPECT_TRUE(o.perInsegna());
    sys::UserSettings::save(app, sezione, QStringLiteral("Locali"), QStringLiteral("Soprannome"));
    sys::UserSettings::save(app, sezione, QStringLiteral("Apparecchi"), QStringLiteral("AAMS"));
    sys::UserSettings::save(app, sezione, QStringLiteral("Attrezzatura"), QStringLiteral("No"));
    o = OpzioniEsporta::lette();
    sys::UserSettings::remove(app, sezione);
    EXPECT_FALSE(o.perInsegna());
    EXPECT_EQ(o.apparecchi, QStringLiteral("AAMS"));
    EXPECT_EQ(o.attrezzatura, QStringLiteral("No"));
}

} // namespace
