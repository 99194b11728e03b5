// The terminal request handler on a scripted port: every request's reply on the wire, the main window's
// boxes, the exchange files, the backups of HELLO, the CK matrix and the start of a terminal's import.
#include "collector/link/richieste.h"
#include "collector/link/scambio.h"
#include "collector/link/tests/collegamentoprova.h"
#include "platform/sys/error.h"

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

struct FinestraRichiesteProva : FinestraRichieste {
    QString msg = QStringLiteral("Messages");
    QString answer = QStringLiteral("Answers");
    QString testo1;
    void impostaMsg(const QString& t) override { msg = t; }
    void impostaAnswer(const QString& t) override { answer = t; }
    QString text1() const override { return testo1; }
    void impostaText1(const QString& t) override { testo1 = t; }
};

// The import form: what it was told.
struct FormProva : FormImportazione {
    int creazioni = 0;
    bool fallisce = false;
    QString terminale;
    int mostrata = 0;
    QString txtTerminali;
    QStringList attesa;
    int timer = 0;
    void crea() override {
        if (fallisce)
            throw Error(7, QStringLiteral("Memoria esaurita"));
        ++creazioni;
    }
    void impostaTerminale(const QString& t) override { terminale = t; }
    void mostra() override { ++mostrata; }
    QString terminali() const override { return txtTerminali; }
    void impostaTerminali(const QString& t) override { txtTerminali = t; }
    void accoda(const QString& t) override {
        if (!attesa.contains(t))
            attesa << t;
    }
    void abilitaTimer() override { ++timer; }
};

class Richieste : public CollegamentoProva {
protected:
    Richieste() {
        driver_->impostaGestoreRichieste(&richieste_);
        apri(0);
    }
    // A request of terminal `terminale` on the wire: its address, the fields joined by SOH, CR.
    void richiesta(int terminale, const QByteArray& campi) {
        script_->written.clear();
        ricevi(indirizzo(terminale) + campi + '\r');
    }
    static QByteArray indirizzo(int terminale) {
        if (terminale < 80)
            return QByteArray(1, static_cast<char>(48 + terminale));
        return bytes({16, 48 + (terminale >> 4), 48 + (terminale & 15)});
    }
    QByteArray risposta(int terminale, const QByteArray& testo) const {
        return indirizzo(terminale) + testo + '\r';
    }
    void scriviScambio(const QString& nome, const QByteArray& testo) {
        scrivi(QStringLiteral("Vosko/") + nome, testo);
    }
    bool esiste(const QString& relativo) const { return QFileInfo::exists(cartella() + relativo); }
    QStringList vociLog() const {
        QStringList r =
            QString::fromLatin1(leggi(QStringLiteral("log/2026/12/Log.txt"))).split(QStringLiteral("\r\n"));
        r.removeAll(QString());
        return r;
    }
    QString riserva() const { return QStringLiteral("Vosko/2026/12/17/"); }
    QStringList copie() const { return QDir(cartella() + riserva()).entryList(QDir::Files, QDir::Name); }

    FinestraRichiesteProva finestraRichieste_;
    FormProva form_;
    qint32 attesi_ = 1;
    qint32 importati_ = 0;
    bool dati_ = false;
    bool archivi_ = false;
    QDateTime adesso_ = Sera;
    RichiesteTerminali richieste_{finestraRichieste_, form_,
                                  CicloRaccolta{attesi_, importati_, dati_, archivi_},
                                  [this] { return adesso_; }};
};

TEST_F(Richieste, TheReplyOfEachRequest) {
    scriviScambio(QStringLiteral("LOCALI.DXX"), "0123456789");
    scriviScambio(QStringLiteral("giro.D05"), "abc");
    scriviScambio(QStringLiteral("reg.S05"), "1234567");
    scriviScambio(QStringLiteral("semplice"), "abcd");
    scriviScambio(QStringLiteral("giro.i05"), "i");
    scriviScambio(QStringLiteral("LOCALI.I05"), "i");
    scriviScambio(QStringLiteral("giro.i06"), "i");
    scrivi(QStringLiteral("fuori"), "esterno");
    struct Caso {
        QByteArray richiesta;
        QByteArray risposta; // on the wire, empty for nothing sent
        QString msg;
        QString riga; // the line added to Text1, empty for none
        int errori = 0;
    } casi[] = {
        {"A1",
         bytes({'5'}) + "Articolo non\x01"
                        "Codificato\x01Non ATTIVO \x01"
                        "0 E.\x01"
                        "A1\r",
         "A1|||||",
         {}},
        {"AX",
         "5Funzione non \x01valida\x01"
         "AX\r",
         "AX|||||",
         {}},
        {"hello\x01x", {}, "hello|x||||", {}},
        {"Hello", {}, "Hello|||||", {}},
        {"CKFILE\x01LOCALI\x01"
         "0",
         "510\r", "CKFILE|LOCALI|0|||", "Terminale N.05: Controllo File LOCALI"},
        {"CKFILE\x01GIRO\x01"
         "1",
         "53\r", "CKFILE|GIRO|1|||", "Terminale N.05: Controllo File GIRO"},
        {"CKFILE\x01reg\x01"
         "2",
         "57\r", "CKFILE|reg|2|||", "Terminale N.05: Controllo File reg"},
        {"CKFILE\x01semplice\x01"
         "5",
         "54\r", "CKFILE|semplice|5|||", "Terminale N.05: Controllo File semplice"},
        {"CKFILE\x01manca\x01"
         "0",
         "50\r", "CKFILE|manca|0|||", "Terminale N.05: Controllo File manca"},
        {"CKFILE\x01..\\fuori\x01"
         "5",
         "50\r", "CKFILE|..\\fuori|5|||", "Terminale N.05: Controllo File ..\\fuori", 1},
        {"CKFILE\x01/etc/passwd\x01"
         "5",
         "50\r", "CKFILE|/etc/passwd|5|||", "Terminale N.05: Controllo File /etc/passwd", 1},
        {"CKFILE\x01"
         "c:fuori\x01"
         "5",
         "50\r", "CKFILE|c:fuori|5|||", "Terminale N.05: Controllo File c:fuori", 1},
        {"RX", "5OK\r", "RX|||||", "Terminale N.05: Ricezione Archivi"},
        {"END", "5OK\r", "END|||||", "Terminale N.05: Fine connessione"},
        {"KILLIMG", "5OK\r", "KILLIMG|||||", "Terminale N.05: Cancellazione Files Immagine"},
    };
    int errori = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.msg.toStdString());
        const QString prima = finestraRichieste_.testo1;
        richiesta(5, c.richiesta);
        EXPECT_EQ(script_->written, c.risposta);
        EXPECT_EQ(finestraRichieste_.msg, c.msg);
        EXPECT_EQ(finestraRichieste_.answer,
                  QString::fromLatin1(c.risposta.mid(1).chopped(c.risposta.isEmpty() ? 0 : 1)));
        EXPECT_EQ(finestraRichieste_.testo1,
                  c.riga.isEmpty() ? prima : prima + QStringLiteral("\r\n") + c.riga);
        errori += c.errori;
        const QStringList righe = erroriRegistrati();
        EXPECT_EQ(righe.size(), errori);
        if (c.errori) {
            EXPECT_TRUE(righe.last().contains(QStringLiteral("KembDrvLite:OnComm")))
                << righe.last().toStdString();
        }
    }
    EXPECT_FALSE(esiste(QStringLiteral("Vosko/giro.i05")));
    EXPECT_FALSE(esiste(QStringLiteral("Vosko/LOCALI.I05")));
    EXPECT_TRUE(esiste(QStringLiteral("Vosko/giro.i06")));
    EXPECT_TRUE(esiste(QStringLiteral("Vosko/reg.S05")));
}

TEST_F(Richieste, EveryNameCarriesTheTerminalsOwnText) {
    scriviScambio(QStringLiteral("reg.S07"), "7");
    scriviScambio(QStringLiteral("reg.S23"), "23");
    scriviScambio(QStringLiteral("reg.S123"), "123456");
    scriviScambio(QStringLiteral("giro.I123"), "i");
    scriviScambio(QStringLiteral("giro.I23"), "i");
    struct Caso {
        int terminale;
        QString testo;
        QByteArray lunghezza;
    } casi[] = {{7, QStringLiteral("07"), "1"}, {123, QStringLiteral("123"), "6"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.terminale);
        richiesta(c.terminale, "CKFILE\x01reg\x01"
                               "2");
        EXPECT_EQ(script_->written, risposta(c.terminale, c.lunghezza));
        EXPECT_TRUE(finestraRichieste_.testo1.endsWith(QStringLiteral("Terminale N.") + c.testo +
                                                       QStringLiteral(": Controllo File reg")));
        richiesta(c.terminale, "TX\x01"
                               "3");
        EXPECT_EQ(script_->written, risposta(c.terminale, "OK"));
        EXPECT_EQ(form_.terminale, c.testo);
        EXPECT_TRUE(form_.txtTerminali.endsWith(QStringLiteral("Aggiornamento in corso s") + c.testo +
                                                QStringLiteral("\r\nNumero Terminali Importati = ") +
                                                QString::number(importati_) + QStringLiteral("\r\n")));
    }
    EXPECT_EQ(form_.attesa, (QStringList{QStringLiteral("07"), QStringLiteral("123")}));
    richiesta(123, "KILLIMG");
    EXPECT_FALSE(esiste(QStringLiteral("Vosko/giro.I123")));
    EXPECT_TRUE(esiste(QStringLiteral("Vosko/giro.I23")));
    richiesta(123, "HELLO");
    EXPECT_FALSE(esiste(QStringLiteral("Vosko/reg.S123")));
    EXPECT_TRUE(esiste(QStringLiteral("Vosko/reg.S23")));
    EXPECT_EQ(copie(), QStringList{QStringLiteral("reg.S12321.36.25")});
    EXPECT_EQ(testoTerminale(0), QStringLiteral("00"));
    EXPECT_EQ(testoTerminale(99), QStringLiteral("99"));
    EXPECT_EQ(testoTerminale(100), QStringLiteral("100"));
}

TEST_F(Richieste, Text1KeepsItsFirstTenThousandCharacters) {
    finestraRichieste_.testo1 = QString(9990, u'x');
    richiesta(5, "RX");
    const QString pieno = QString(9990, u'x') + QStringLiteral("\r\nTerminal");
    EXPECT_EQ(finestraRichieste_.testo1.toStdString(), pieno.toStdString());
    richiesta(5, "END");
    EXPECT_EQ(finestraRichieste_.testo1.toStdString(), pieno.toStdString());
    EXPECT_EQ(finestraRichieste_.msg, QStringLiteral("END|||||"));
    EXPECT_EQ(finestraRichieste_.answer, QStringLiteral("OK"));
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
}

TEST_F(Richieste, HelloBacksUpAndRemovesTheLeftovers) {
    scriviScambio(QStringLiteral("reg.S05"), "registrazioni");
    scriviScambio(QStringLiteral("INCASSO.S05"), "incassi");
    richiesta(5, "HELLO");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    EXPECT_EQ(copie(),
              (QStringList{QStringLiteral("INCASSO.S0521.36.25"), QStringLiteral("reg.S0521.36.25")}));
    EXPECT_EQ(leggi(riserva() + QStringLiteral("reg.S0521.36.25")), QByteArray("registrazioni"));
    EXPECT_EQ(leggi(riserva() + QStringLiteral("INCASSO.S0521.36.25")), QByteArray("incassi"));
    EXPECT_FALSE(esiste(QStringLiteral("Vosko/reg.S05")));
    EXPECT_FALSE(esiste(QStringLiteral("Vosko/INCASSO.S05")));
    const QString pad = QString(45, u' ');
    auto voce = [&](const QString& m, const QString& d) {
        return QStringLiteral("17/12/2026|21:36:25|") + (m + pad).left(45) + u'|' + d;
    };
    EXPECT_EQ(
        vociLog(),
        (QStringList{
            voce(QStringLiteral("Inizio connessione scarico dati"), QStringLiteral("Terinale: 05")),
            voce(QStringLiteral("Errore trovato file esistente"), QStringLiteral("File: REG.S05")),
            voce(QStringLiteral("Errore trovato file esistente"), QStringLiteral("File: INCASSO.S05"))}));

    // Twice within one second: no backup replaced.
    scriviScambio(QStringLiteral("reg.S05"), "seconda");
    richiesta(5, "HELLO");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    EXPECT_EQ(leggi(riserva() + QStringLiteral("reg.S0521.36.25")), QByteArray("registrazioni"));
    EXPECT_EQ(leggi(riserva() + QStringLiteral("reg.S0521.36.25_2")), QByteArray("seconda"));
    EXPECT_FALSE(esiste(QStringLiteral("Vosko/reg.S05")));

    // No data file: the one entry of the connection.
    richiesta(5, "HELLO");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    EXPECT_EQ(vociLog().size(), 3 + 2 + 1);
}

TEST_F(Richieste, HelloKeepsTheFilesItCouldNotCopy) {
    scriviScambio(QStringLiteral("reg.S05"), "registrazioni");
    scriviScambio(QStringLiteral("INCASSO.S05"), "incassi");
    // The year's folder cannot be made: a file holds its name.
    scriviScambio(QStringLiteral("2026"), "occupato");
    richiesta(5, "HELLO");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    EXPECT_EQ(leggi(QStringLiteral("Vosko/reg.S05")), QByteArray("registrazioni"));
    EXPECT_EQ(leggi(QStringLiteral("Vosko/INCASSO.S05")), QByteArray("incassi"));
    const QStringList voci = vociLog();
    ASSERT_EQ(voci.size(), 3);
    EXPECT_TRUE(voci[1].contains(QStringLiteral("Errore copia file esistente")));
    EXPECT_TRUE(voci[1].endsWith(QStringLiteral("|File: REG.S05")));
    EXPECT_TRUE(voci[2].endsWith(QStringLiteral("|File: INCASSO.S05")));
}

TEST_F(Richieste, HelloWithoutItsLogAnswersNothing) {
    scriviScambio(QStringLiteral("reg.S05"), "registrazioni");
    scrivi(QStringLiteral("log"), "occupato"); // the log's folder cannot be made
    richiesta(5, "HELLO");
    EXPECT_TRUE(script_->written.isEmpty());
    EXPECT_EQ(finestraRichieste_.answer, QStringLiteral("Answers"));
    EXPECT_TRUE(esiste(QStringLiteral("Vosko/reg.S05")));
    ASSERT_EQ(erroriRegistrati().size(), 1);
    EXPECT_TRUE(erroriRegistrati()[0].contains(QStringLiteral("KembDrvLite:OnComm")));
}

class RichiesteCk : public Richieste {
protected:
    RichiesteCk() {
        driver_->statoTerminali[5].FileProgramma = QStringLiteral("prog\\V05.OB3");
        scrivi(QStringLiteral("PROG/v05.ob3"), QByteArray(250, 'x') + "VER1.23" + QByteArray(300, 'y'));
    }
    QByteArray ck(const QByteArray& codice) const {
        return "5" + codice +
               "\x01"
               "17/12/2026\x01"
               "21:36:25\x01\r";
    }
};

TEST_F(RichiesteCk, TheReplyMatrix) {
    attesi_ = 0; // no import start here
    struct Caso {
        bool dati, archivi;
        QByteArray versione;
        QByteArray codice;
        bool archiviDopo;
    } casi[] = {
        {true, true, "VER1.23", "OK", false},   {true, true, "VER9", "B.", false},
        {true, false, "VER1.23", "NO", false},  {true, false, "VER9", "B.", false},
        {false, true, "VER1.23", "OK", true},   {false, true, "VER9", "B.", true},
        {false, false, "VER1.23", "OK", false}, {false, false, "ver1.23", "B.", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.dati) + std::to_string(c.archivi) + c.versione.toStdString());
        dati_ = c.dati;
        archivi_ = c.archivi;
        richiesta(5, "CK\x01" + c.versione);
        EXPECT_EQ(script_->written, ck(c.codice));
        EXPECT_EQ(archivi_, c.archiviDopo);
        EXPECT_EQ(dati_, c.dati);
        EXPECT_TRUE(
            finestraRichieste_.testo1.endsWith(QStringLiteral("Terminale N.05: Controllo aggiornamenti")));
    }
    EXPECT_TRUE(form_.attesa.isEmpty());
    EXPECT_EQ(form_.timer, 0);
}

TEST_F(RichiesteCk, WithoutItsProgramFileNothingIsSent) {
    driver_->statoTerminali[5].FileProgramma = QStringLiteral("manca.ob3");
    richiesta(5, "CK\x01VER1.23");
    EXPECT_TRUE(script_->written.isEmpty());
    ASSERT_EQ(erroriRegistrati().size(), 1);
    EXPECT_TRUE(erroriRegistrati()[0].contains(QStringLiteral("KembDrvLite:OnComm")));
    driver_->statoTerminali[5].FileProgramma = QString();
    richiesta(5, "CK\x01VER1.23");
    EXPECT_TRUE(script_->written.isEmpty());
    EXPECT_EQ(erroriRegistrati().size(), 2);
    // An empty program file holds no version.
    driver_->statoTerminali[5].FileProgramma = QStringLiteral("vuoto.ob3");
    scrivi(QStringLiteral("vuoto.ob3"), {});
    richiesta(5, "CK\x01");
    EXPECT_EQ(script_->written, ck("B."));
}

TEST_F(RichiesteCk, AStartedCycleStartsTheImport) {
    attesi_ = 2;
    dati_ = true;
    richiesta(5, "CK\x01VER1.23");
    EXPECT_EQ(script_->written, ck("NO"));
    EXPECT_EQ(importati_, 1);
    EXPECT_EQ(form_.txtTerminali,
              QStringLiteral("Aggiornamento in corso s05\r\nNumero Terminali Importati = 1\r\n"));
    EXPECT_EQ(form_.timer, 1);
    EXPECT_EQ(form_.attesa, QStringList{QStringLiteral("05")});
    EXPECT_EQ(form_.mostrata, 0);
    EXPECT_TRUE(form_.terminale.isEmpty());
    const QStringList voci = vociLog();
    ASSERT_EQ(voci.size(), 1);
    EXPECT_TRUE(voci[0].contains(QStringLiteral("|Importazione dati vosko")));
    EXPECT_TRUE(voci[0].endsWith(QStringLiteral("|Terminale 05 di 0")));
    // Listed already: nothing more.
    richiesta(5, "CK\x01VER1.23");
    EXPECT_EQ(importati_, 1);
    EXPECT_EQ(form_.timer, 1);
}

TEST_F(Richieste, TxStartsEachTerminalOnce) {
    richiesta(5, "TX\x01"
                 "70000\x01"
                 "abc\x01-99999\x01"
                 "1.5");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    EXPECT_TRUE(dati_);
    EXPECT_EQ(finestraRichieste_.testo1, QStringLiteral("\r\nTerminale N.05: reg.:70000"));
    richiesta(5, "TX");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    richiesta(6, "TX");
    richiesta(123, "TX");
    richiesta(12, "TX");
    EXPECT_EQ(importati_, 4);
    EXPECT_EQ(form_.timer, 5);
    EXPECT_EQ(form_.mostrata, 5);
    EXPECT_EQ(form_.terminale, QStringLiteral("12"));
    EXPECT_EQ(form_.attesa, (QStringList{QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("123"),
                                         QStringLiteral("12")}));
    EXPECT_EQ(form_.txtTerminali.count(QStringLiteral("Aggiornamento in corso s")), 4);
    EXPECT_TRUE(form_.txtTerminali.endsWith(QStringLiteral("s12\r\nNumero Terminali Importati = 4\r\n")));

    // A form that cannot be made: no reply.
    form_.fallisce = true;
    richiesta(7, "TX");
    EXPECT_TRUE(script_->written.isEmpty());
    EXPECT_EQ(erroriRegistrati().size(), 1);
}

TEST(Scambio, EsisteFileFindsOrdinaryFilesWithoutCase) {
    QTemporaryDir d;
    const QString c = d.path() + u'/';
    QDir(c).mkpath(QStringLiteral("Cartella/reg.S05.d"));
    QFile f(c + QStringLiteral("Cartella/Reg.S05"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Caso {
        QString percorso;
        bool trovato;
    } casi[] = {
        {QStringLiteral("cartella/reg.s05"), true},    {QStringLiteral("CARTELLA\\REG.S05"), true},
        {QStringLiteral("cartella/*.S05"), true},      {QStringLiteral("cartella/r?g.*"), true},
        {QStringLiteral("cartella/reg.S05.d"), false}, {QStringLiteral("cartella/reg.S06"), false},
        {QStringLiteral("altra/reg.S05"), false},
    };
    for (const Caso& k : casi)
        EXPECT_EQ(esisteFile(c + k.percorso), k.trovato) << k.percorso.toStdString();
}

} // namespace
