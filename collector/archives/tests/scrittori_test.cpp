// The archive files of a fixture company, byte for byte against the files in golden/, and the edge cases of
// each writer; the same bytes on SQLite and on the test MariaDB.
#include "collector/archives/scrittori.h"
#include "collector/archives/tests/collettoresuditta.h"
#include "platform/sys/settings.h"

#include <QFile>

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
        // Five venues: two cities differing only in case, one without city, an accented name, a
        // suspended venue with a name longer than its field.
        run("insert into AnagraficaLocali (id, CodLocale, Insegna, Soprannome, Citta, Indirizzo, NumCivico, "
            "Cap, Provincia, Iva, tel, cell, Sospeso) values "
            "(1, 'L01', 'Bar Sport', 'Sport', 'Milano', 'Via Roma', '1', '20100', 'MI', '01234567890', "
            "'02123456', '3331234567', 0), "
            "(2, 'L02', 'Caffè Città', 'Caffè', 'milano', 'Piazza Duomo', '2/A', '20121', 'MI', NULL, NULL, "
            "NULL, 0), "
            "(3, 'L03', 'Tabacchi Rossi', 'Rossi', NULL, 'Corso Italia', NULL, '10100', 'TO', NULL, "
            "'011555', NULL, 0), "
            "(4, 'L04', 'Sala Giochi dalla Denominazione Lunghissima Srl', 'Lunga', 'Bergamo', NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL, -1), "
            "(5, 'L05', 'Pizzeria da Mario', 'Mario', 'Torino', 'Via Po', '10', '10123', 'TO', NULL, NULL, "
            "NULL, 0)");
    }
    void run(const char* sql) { ASSERT_TRUE(app().Execute(QString::fromUtf8(sql))) << sql; }
    Esportazione esportazione() { return Esportazione{cartella(), &app(), nullptr, schermo_}; }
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

    Schermo schermo_;
};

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
