// The driver's own commands on a scripted port in framing mode 0: the uploads on a fixture folder (with a
// file seam that reports a file in use), the routing of every head, the BIOS announcement, and the bridge to
// a debugging program written by the test.
#include "collector/link/codifica.h"
#include "collector/link/comandi.h"
#include "collector/link/tests/collegamentoprova.h"
#include "platform/sys/error.h"
#include "platform/sys/process.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

constexpr char SOH = 1;

// The disk's files, an opening that fails as a file in use and a deletion that is refused set by the test.
struct FileProva : FileBlocchi {
    bool inUso = false;
    bool cancellazioneRifiutata = false;
    int aperture = 0;
    void apri(const QString& file) override {
        ++aperture;
        if (inUso)
            throw Error(ErroreFileInUso, QStringLiteral("Autorizzazione negata"));
        FileBlocchi::apri(file);
    }
    void cancella(const QString& file) override {
        if (cancellazioneRifiutata)
            throw Error(ErroreFileInUso, QStringLiteral("Autorizzazione negata"));
        FileBlocchi::cancella(file);
    }
};

struct FinestraComandiProva : FinestraComandi {
    QStringList stati;
    QStringList messaggi;
    int mostrato = 0;
    QString cmd, answer;
    void impostaStato(const QString& t) override { stati << t; }
    int messaggio(const QString& t, int, const QString& = {}) override {
        messaggi << t;
        return 1;
    }
    void mostraDebugger() override { ++mostrato; }
    void impostaTxtCmd(const QString& t) override { cmd = t; }
    void impostaTxtAnswer(const QString& t) override { answer = t; }
};

QByteArray cod(const QByteArray& chiaro) {
    const Codificato c = codificaTrama(chiaro, 255);
    EXPECT_EQ(c.coperti, chiaro.size());
    return c.testo;
}

QByteArray messaggio(int terminale, const QByteArray& campo0, const QList<QByteArray>& altri = {}) {
    QByteArray m = QByteArray(1, static_cast<char>('0' + terminale)) + campo0;
    for (const QByteArray& a : altri)
        m += SOH + a;
    return m + '\r';
}

class Comandi : public CollegamentoProva {
protected:
    Comandi() {
        auto file = std::make_unique<FileProva>();
        file_ = file.get();
        comandiKemb_ = std::make_unique<ComandiKemb>(finestraComandi_, std::move(file));
        driver_->impostaComandiDriver(comandiKemb_.get());
        QDir(cartella()).mkpath(QStringLiteral("Vosko"));
    }
    // Field 0 of each message the request handler got.
    QList<QByteArray> consegnati() const {
        QList<QByteArray> r;
        for (const Consegna& c : gestore_.ricevuti)
            r << c.campi[0];
        return r;
    }
    static bool aspetta(const std::function<bool()>& fatto, int ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (fatto())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return fatto();
    }

    FileProva* file_ = nullptr;
    FinestraComandiProva finestraComandi_;
    std::unique_ptr<ComandiKemb> comandiKemb_;
};

} // namespace

TEST_F(Comandi, UploadsIntoTheReceivedFiles) {
    apri(0);
    scrivi(QStringLiteral("Vosko/reg.S05"), "VECCHIO CONTENUTO@\r\n");
    scrivi(QStringLiteral("Vosko/REG.S06"), "123456");
    struct Caso {
        const char* nome;
        int terminale;
        QByteArray campo0;
        QList<QByteArray> altri;
        QByteArray risposta; // the bytes of the reply text; empty: nothing sent
        QString file;        // the file looked at after the message
        QByteArray contenuto;
        // "T": the command's failure traced; "U": the file seam reports the file in use; "C": it refuses
        // the deletion; "0": the file never opened.
        const char* segni = "";
    };
    const QByteArray ok = bytes({24});
    const QByteArray nak = bytes({21});
    const QByteArray nulla = bytes({22});
    const QByteArray prima = "ABcdEFGH";
    const QByteArray reg = "Vosko\\reg";
    const QString s05 = QStringLiteral("Vosko/reg.S05");
    const QString s06 = QStringLiteral("Vosko/REG.S06");
    const Caso casi[] = {
        // A named block at offset 1 replaces an existing file.
        {"replaced", 5, "V.1", {reg, cod("ABCDEF")}, ok, s05, "ABCDEF"},
        {"continuation", 5, "V.7", {cod("GH")}, ok, s05, "ABCDEFGH"},
        {"continuation behind", 5, "V.3", {cod("xx")}, nulla + nulla, s05, "ABCDEFGH", "T0"},
        {"named behind: in order", 5, "V.3", {reg, cod("cd")}, ok, s05, prima},
        // Terminal 6 has sent nothing since the program started: its expected offset is 0; its file is
        // found without regard to case.
        {"ahead within the file", 6, "V.5", {"vosko\\reg", cod("ab")}, nak, s06, "1234ab"},
        {"one past the end", 6, "V.7", {cod("c")}, ok, s06, "1234abc"},
        {"further ahead", 6, "V.10", {cod("d")}, nulla, s06, "1234abc", "T"},
        {"no open upload", 7, "V.1", {cod("e")}, nulla + nulla, "Vosko/reg.S07", {}, "T0"},
        {"an empty name", 5, "V.1", {"", cod("f")}, nulla, s05, prima, "T0"},
        {"a CR in a record", 8, "V.1", {reg, cod("a\rb@\r\n\n")}, ok, "Vosko/reg.S08", "a~b@\r\n~"},
        // The lower case form writes alike and answers nothing.
        {"v.", 9, "v.1", {reg, cod("Q@\r\n")}, {}, "Vosko/reg.S09", "Q@\r\n"},
        {"offset 0", 5, "V.0", {reg, cod("n")}, nulla, s05, prima, "T"},
        {"in use: 99 retries", 5, "V.9", {cod("Z")}, nulla, s05, prima, "TU"},
        {"deletion refused", 5, "V.1", {reg, cod("new")}, nulla, s05, prima, "TC0"},
        {"a leading count", 5, "V.9", {bytes({4, 'A'})}, nulla, s05, prima, "T0"},
        {"a name out: ..", 5, "V.1", {"..\\..\\x", cod("x")}, nulla, "../../x.S05", {}, "T0"},
        {"a name out: root", 5, "V.1", {"\\x\\y", cod("x")}, nulla, "../x.S05", {}, "T0"},
    };
    int righeErrore = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        azzera();
        const QByteArray segni = c.segni;
        file_->inUso = segni.contains('U');
        file_->cancellazioneRifiutata = segni.contains('C');
        file_->aperture = 0;
        ricevi(messaggio(c.terminale, c.campo0, c.altri));
        EXPECT_EQ(script_->written.toHex(' '),
                  (c.risposta.isEmpty()
                       ? QByteArray()
                       : QByteArray(1, static_cast<char>('0' + c.terminale)) + c.risposta + '\r')
                      .toHex(' '));
        EXPECT_EQ(leggi(c.file), c.contenuto);
        EXPECT_EQ(traccia().contains(QStringLiteral("*** Error: in Function:") +
                                     QString::fromLatin1(c.campo0) + QStringLiteral("!!!\r\n")),
                  segni.contains('T'));
        EXPECT_EQ(file_->aperture, segni.contains('U') ? 100 : segni.contains('0') ? 0 : 1);
        // The request handler still gets the message, its command field emptied.
        ASSERT_FALSE(gestore_.ricevuti.isEmpty());
        EXPECT_TRUE(gestore_.ricevuti.last().campi[0].isEmpty());
        if (QByteArray(c.nome).startsWith("a name out"))
            ++righeErrore;
    }
    file_->inUso = false;
    // The two names that lead out were refused with one error line each, under the receive routine.
    const QStringList errori = erroriRegistrati();
    ASSERT_EQ(errori.size(), righeErrore);
    for (const QString& e : errori)
        EXPECT_TRUE(e.contains(QStringLiteral("KembDrvLite:OnComm"))) << e.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cartella() + QStringLiteral("../../x.S05")));
    EXPECT_EQ(driver_->statoTerminali[5].UltimoComando.valore(), QStringLiteral("V."));
    EXPECT_EQ(driver_->statoTerminali[5].FileCorrente.valore(), QStringLiteral("Vosko/reg.S05"));
    // The expected offsets stay when the link opens again.
    driver_->openKemb(driver_->fileConfigurazione);
    EXPECT_EQ(comandiKemb_->ricezione().offsetAtteso[6], 8);
}

TEST_F(Comandi, EachHeadRouted) {
    apri(0);
    QList<int> flash;
    struct Caso {
        QByteArray campo0;
        QByteArray risposta;   // sent to the terminal
        bool passa;            // reaches the request handler
        QByteArray consegnato; // field 0 as the handler gets it
        const char* traccia;   // the error traced, or nullptr for none
    };
    const QByteArray nulla = bytes({22});
    const Caso casi[] = {
        {"$.", {}, false, {}, nullptr},
        {"&.", {}, false, {}, nullptr},
        // No program file: refused untraced. No file named: no records. No open transfer to continue.
        {"Z.10", nulla, true, {}, nullptr},
        {"J.", QByteArray("J.") + SOH + SOH + "0", true, {}, nullptr},
        {"X.1", nulla + nulla, true, {}, "X.1"},
        {"W.3", nulla + nulla, true, {}, "W.3"},
        // Nothing to write: an empty field 1.
        {"V.128", nulla, true, {}, "V.128"},
        {"w.3", {}, true, "w.3", nullptr},
        {"v", {}, true, "v", nullptr},
        {"HELLO", {}, true, "HELLO", nullptr},
    };
    for (const bool conFlash : {false, true}) {
        if (conFlash)
            comandiKemb_->testUpdateBios = [&](DriverKemb& d, int t) {
                EXPECT_EQ(&d, driver_.get());
                flash << t;
            };
        for (const Caso& c : casi) {
            SCOPED_TRACE(c.campo0.toStdString());
            azzera();
            gestore_.ricevuti.clear();
            ricevi(messaggio(3, c.campo0));
            EXPECT_EQ(script_->written, c.risposta.isEmpty() ? QByteArray() : "3" + c.risposta + '\r');
            ASSERT_EQ(gestore_.ricevuti.size(), c.passa ? 1 : 0);
            if (c.passa) {
                EXPECT_EQ(gestore_.ricevuti[0].campi[0], c.consegnato);
            }
            const QString errore = QStringLiteral("*** Error: in Function:");
            if (c.traccia) {
                EXPECT_TRUE(traccia().endsWith(errore + QLatin1String(c.traccia) + QStringLiteral("!!!\r\n") +
                                               (c.risposta.isEmpty() ? QString()
                                                                     : QStringLiteral("->:[3]") +
                                                                           QString::fromLatin1(c.risposta) +
                                                                           QStringLiteral("\r\n"))))
                    << traccia().toStdString();
            } else {
                EXPECT_FALSE(traccia().contains(errore)) << traccia().toStdString();
            }
        }
    }
    EXPECT_EQ(flash, QList<int>{3});
    EXPECT_TRUE(erroriRegistrati().isEmpty());
}

TEST_F(Comandi, TheBiosAnnouncement) {
    const QByteArray inizio =
        QByteArray("1\x01") + QByteArray(21, ' ') +
        "\x01---------------------\x01 Inizio aggiornamento\x01      Bios Vosko     \x01"
        "     NON SPEGNERE    \x01---------------------";
    const QByteArray manca = "0\x01---------------------\x01    Manca il file    \x01    aggiornamento    "
                             "\x01---------------------";
    for (const QByteArray& riga : {QByteArray(), QByteArray("BIOS=bios.bin\r\n")}) {
        SCOPED_TRACE(riga.toStdString());
        apri(0, riga);
        scrivi(QStringLiteral("Bios.BIN"), "bios");
        const int aperture = script_->opened;
        // An upload in progress for terminal 4.
        ricevi(messaggio(4, "V.1", {"Vosko\\reg", cod("AB")}));
        azzera();
        ricevi(messaggio(4, "K."));
        if (riga.isEmpty()) {
            EXPECT_EQ(script_->written, "4" + manca + '\r');
            EXPECT_EQ(script_->opened, aperture);
        } else {
            // The screen at once, then the link closed and opened again.
            EXPECT_EQ(script_->written, "4" + inizio + '\r');
            EXPECT_EQ(script_->opened, aperture + 1);
            EXPECT_EQ(driver_->statoTerminali[4].UltimoComando.valore(), QStringLiteral("K."));
        }
        EXPECT_FALSE(traccia().contains(QStringLiteral("*** Error")));
        azzera();
        ricevi(messaggio(4, "V.3", {cod("CD")}));
        EXPECT_EQ(script_->written, riga.isEmpty() ? "4" + bytes({24}) + '\r' : "4" + bytes({22, 22}) + '\r');
    }
}

// "$.": the screen goes out only with key SOURCE and its ".H00" file, found without case.
TEST_F(Comandi, TheFlashUpdateAnnouncement) {
    struct Caso {
        QByteArray config;
        bool conFile;
        int esito;
    };
    const Caso casi[] = {
        {"SOURCE=Immagini\\vosko\r\n", true, 1},
        {"SOURCE=Immagini\\vosko\r\n", false, 2},
        {"", true, 2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.config.toStdString() + (c.conFile ? " with the file" : " without the file"));
        QDir(cartella()).removeRecursively();
        QDir(cartella()).mkpath(QStringLiteral("immagini"));
        if (c.conFile)
            scrivi(QStringLiteral("immagini/VOSKO.h00"), ":00000001FF\r\n");
        apri(0, c.config);
        azzera();
        QString nome = QStringLiteral("prima");
        EXPECT_EQ(testUpdateBios(*driver_, 5, nome), c.esito);
        EXPECT_EQ(nome, c.esito == 1 ? QStringLiteral("Immagini\\vosko") : QString());
        EXPECT_EQ(script_->written, c.esito == 1 ? "5" + schermataAggiornamento() + '\r' : QByteArray());
    }
    EXPECT_EQ(schermataAggiornamento(),
              QByteArray("1\x01") + QByteArray(21, ' ') +
                  "\x01---------------------\x01 Inizio aggiornamento\x01      Bios "
                  "Vosko     \x01     NON SPEGNERE    \x01---------------------");
}

TEST_F(Comandi, TheDebuggerBridge) {
    // The debugging program: it records what it reads, answers its first two requests for the command item
    // and records each start.
    scrivi(QStringLiteral("Debugger"), R"(#!/usr/bin/env python3
import socket, sys, os
with open("avvii.txt", "a") as f:
    f.write(sys.argv[1] + "\n")
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
risposte = [b"debug\t3PING\n", b"debug\tQPING\n"]
letto = b""
while True:
    b = s.recv(4096)
    if not b:
        break
    letto += b
    while b"\n" in letto:
        riga, letto = letto.split(b"\n", 1)
        with open("letto.txt", "ab") as f:
            f.write(riga + b"\n")
        if riga == b"debug?" and risposte:
            s.sendall(risposte.pop(0))
)");
    QFile(cartella() + QStringLiteral("Debugger"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    apri(0, "DEBUGGER=Debugger.exe\r\n");
    ricevi(messaggio(2, "Y.", {"X"}));
    EXPECT_TRUE(gestore_.ricevuti.isEmpty());
    const qint64 pid = comandiKemb_->debugger().debuggerAttivo();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(finestraComandi_.stati, QStringList{QStringLiteral("DEBUGGER OK")});
    EXPECT_EQ(finestraComandi_.mostrato, 1);
    ASSERT_TRUE(aspetta([&] { return script_->written.contains("0PING\r"); }))
        << script_->written.toStdString();
    EXPECT_EQ(script_->written, "3PING\r0PING\r");
    EXPECT_EQ(finestraComandi_.cmd, QStringLiteral("QPING"));
    ASSERT_TRUE(aspetta([&] { return leggi(QStringLiteral("letto.txt")).count('\n') >= 5; }));
    EXPECT_EQ(leggi(QStringLiteral("letto.txt")), "txtAnswer\tX\ndebug?\ntxtAnswer\t\ndebug?\ndebug?\n");
    // A second "Y." passes its field 1 only.
    ricevi(messaggio(5, "Y.", {"SECONDO"}));
    ASSERT_TRUE(
        aspetta([&] { return leggi(QStringLiteral("letto.txt")).endsWith("txtAnswer\tSECONDO\ndebug?\n"); }));
    EXPECT_EQ(finestraComandi_.answer, QStringLiteral("SECONDO"));
    EXPECT_EQ(leggi(QStringLiteral("avvii.txt")).count('\n'), 1);
    EXPECT_EQ(comandiKemb_->debugger().debuggerAttivo(), pid);
    EXPECT_TRUE(gestore_.ricevuti.isEmpty());
    // The driver's end ends the debugger.
    comandiKemb_.reset();
    EXPECT_TRUE(sys::Processes::waitFor(pid, 5000));
    driver_->impostaComandiDriver(nullptr);
}

TEST_F(Comandi, NoDebuggerToStart) {
    for (const QByteArray& riga : {QByteArray(), QByteArray("DEBUGGER=Manca.exe\r\n")}) {
        SCOPED_TRACE(riga.toStdString());
        QFile::remove(cartella() + QStringLiteral("LogErr.Log"));
        apri(0, riga);
        gestore_.ricevuti.clear();
        ricevi(messaggio(2, "Y.", {"X"}));
        EXPECT_EQ(erroriRegistrati().size(), 1);
        EXPECT_TRUE(erroriRegistrati().value(0).contains(QStringLiteral("KembDrvLite:OnComm")));
        EXPECT_TRUE(script_->written.isEmpty());
        EXPECT_EQ(consegnati(), QList<QByteArray>{"Y."});
        EXPECT_EQ(comandiKemb_->debugger().debuggerAttivo(), 0);
    }
}
