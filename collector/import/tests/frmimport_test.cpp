// The import form driven by the request handler on a scripted port: every started terminal imported once, in
// the order started. The form as loaded, its buttons, and a round on millisecond timers.
#include "collector/import/frmimport.h"
#include "collector/link/scambio.h"
#include "collector/link/tests/collegamentoprova.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

// Stands in for the request window: Text1 keeps its value because it is also read back, the other
// texts are dropped.
struct FinestraMuta : FinestraRichieste {
    QString testo1;
    void impostaMsg(const QString&) override {}
    void impostaAnswer(const QString&) override {}
    QString text1() const override { return testo1; }
    void impostaText1(const QString& t) override { testo1 = t; }
};

// The import: each terminal handed over, with the label's text at that moment.
struct ImportazioneRegistrata : ImportazioneTerminale {
    QStringList importati;
    QStringList etichette;
    // Null until the first start has made the form; tx() sets it afterwards, and a label recorded
    // before that is empty.
    FrmImport* form = nullptr;
    std::function<void(const QString&)> durante; // runs inside the import
    void importa(const QString& t, const ScriviEtichetta&) override {
        importati << t;
        etichette << (form ? form->Terminale()->text() : QString());
        if (durante)
            durante(t);
    }
};

// Drives the whole chain: bytes on the scripted port reach the driver, which passes the request to
// richieste_; that starts the terminal on dati_, whose form hands it to registrata_ on a tick of
// Timer1.
class Importazione : public CollegamentoProva {
protected:
    Importazione() {
        driver_->impostaGestoreRichieste(&richieste_);
        apri(0);
    }
    void tx(int terminale, const QByteArray& campi = {}) {
        // Emptied first, so that a test sees only the answer to this request.
        script_->written.clear();
        // 48 is the character 0, so terminal 5 sends "5TX" and a carriage return. One character
        // holds the number, which limits this helper to 0 to 9.
        ricevi(QByteArray(1, static_cast<char>(48 + terminale)) + "TX" + campi + '\r');
        if (dati_.form())
            registrata_.form = dati_.form();
    }
    // Lets the timer tick until nothing waits.
    void aspettaImportazioni() {
        QElapsedTimer t;
        t.start();
        // The form stops Timer1 when its queue is empty, which ends the wait; the five seconds
        // keep a form that never stops from hanging the test.
        while (t.elapsed() < 5000 && dati_.form() && dati_.form()->Timer1()->isActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    FinestraMuta finestraRichieste_;
    ImportazioneRegistrata registrata_;
    // dati_ and richieste_ work on these same variables, so a start counted by one is seen by the
    // other and by the test. They are declared before both because members are built in order and
    // destroyed in reverse.
    qint32 attesi_ = 3;
    qint32 importati_ = 0;
    bool dati_ricevuti_ = false;
    bool archivi_ = false;
    int secondi_ = 240;
    bool esportazione_ = false;
    ImportazioneDati dati_{
        registrata_,
        {CicloRaccolta{attesi_, importati_, dati_ricevuti_, archivi_}, secondi_, esportazione_},
        ambiente()};
    AmbienteImportazione ambiente() const {
        AmbienteImportazione a;
        a.cartella = cartella();
        a.orologio = [] { return Sera; };
        return a;
    }
    RichiesteTerminali richieste_{finestraRichieste_, dati_,
                                  CicloRaccolta{attesi_, importati_, dati_ricevuti_, archivi_},
                                  [] { return Sera; }};
};

TEST_F(Importazione, TheFormAsMadeOnFirstUse) {
    EXPECT_EQ(dati_.form(), nullptr);
    tx(5);
    FrmImport* f = dati_.form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Importazione Dati"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    // The 500 ms are the form's own default, as ambiente() of this fixture sets no timer.
    EXPECT_EQ(f->Timer1()->interval(), 500);
    EXPECT_EQ(f->Terminale()->text(), QStringLiteral("05"));
    EXPECT_EQ(f->testoTerminali(),
              QStringLiteral("Aggiornamento in corso s05\r\nNumero Terminali Importati = 1\r\n"));
    EXPECT_TRUE(f->Timer1()->isActive());
}

// Both starts arrive before the event loop runs, so Timer1 cannot tick between them. The count
// rises at the start and not at the import, hence 2 before the wait, and the label must show the
// terminal being imported rather than the last one started.
TEST_F(Importazione, TwoStartsWithinATickAreBothImportedInOrder) {
    tx(5);
    tx(6);
    EXPECT_EQ(script_->written, QByteArray("6OK\r"));
    EXPECT_EQ(importati_, 2);
    aspettaImportazioni();
    EXPECT_EQ(registrata_.importati, (QStringList{QStringLiteral("05"), QStringLiteral("06")}));
    EXPECT_EQ(registrata_.etichette, (QStringList{QStringLiteral("05"), QStringLiteral("06")}));
    EXPECT_FALSE(dati_.form()->Timer1()->isActive());
}

TEST_F(Importazione, AStartTwiceCountsOnceAndTheNumbersNeverFail) {
    // The literal is split because a hex escape takes in the hex digits that follow it: "\x01abc"
    // in one piece would be a single escape. 70000 does not fit 16 bits and abc is no number, yet
    // the start is answered OK.
    tx(5, "\x01"
          "70000\x01"
          "abc");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    EXPECT_TRUE(dati_.form()->Timer1()->isActive());
    dati_.form()->tick();
    EXPECT_FALSE(dati_.form()->Timer1()->isActive());
    tx(5);
    // The second start of 05 is not counted again, but it is queued and imported again, since its
    // files may be new.
    EXPECT_EQ(importati_, 1);
    EXPECT_TRUE(dati_.form()->Timer1()->isActive());
    aspettaImportazioni();
    EXPECT_EQ(registrata_.importati, (QStringList{QStringLiteral("05"), QStringLiteral("05")}));
}

TEST_F(Importazione, AStartDuringATickOnlyQueuesAndTheTickTakesItAfterwards) {
    QStringList attesaDurante;
    registrata_.durante = [&](const QString& t) {
        // Without this return the import of 06 would start 06 once more.
        if (t != QStringLiteral("05"))
            return;
        // Called directly on the handler while the outer import is still running; 06 must wait in
        // the queue and not be imported inside 05.
        richieste_.avviaImportazione(QStringLiteral("06"), 0, 0, 0, 0);
        attesaDurante = dati_.form()->inAttesa();
        EXPECT_EQ(registrata_.importati, QStringList{QStringLiteral("05")});
    };
    tx(5);
    // A single call imports both terminals: the tick looks at the queue again after 05 and finds
    // 06 there.
    dati_.form()->tick();
    EXPECT_EQ(attesaDurante, QStringList{QStringLiteral("06")});
    EXPECT_EQ(registrata_.importati, (QStringList{QStringLiteral("05"), QStringLiteral("06")}));
    EXPECT_EQ(registrata_.etichette, (QStringList{QStringLiteral("05"), QStringLiteral("06")}));
    EXPECT_EQ(importati_, 2);
}

// The form itself, with the tick on its terminals and millisecond timers where a test asks for them.
class ModuloImport : public CartellaProva {
protected:
    ModuloImport() { QDir(cartella()).mkpath(QStringLiteral("Vosko")); }
    // Timer1 and Timer2 run at 1 ms to keep the tests short. Timer3 drives the countdown label and
    // stays a parameter, because a test that reads one step of it needs a slower pace.
    AmbienteImportazione ambiente(std::chrono::milliseconds timer3 = std::chrono::milliseconds(1000)) {
        AmbienteImportazione a;
        a.cartella = cartella();
        a.orologio = [] { return Sera; };
        a.esporta = [this] { ++esportazioni_; };
        a.timer1 = std::chrono::milliseconds(1);
        a.ciclo.timer2 = std::chrono::milliseconds(1);
        a.ciclo.timer3 = timer3;
        return a;
    }
    StatoImportazione stato() {
        return {CicloRaccolta{attesi_, importati_, datiRicevuti_, archivi_}, secondi_, esportazione_};
    }
    // With no steps a tick imports nothing, which leaves the round logic alone: the end test
    // compares the shared counters, and a finished round is passed on to the form.
    TickImportazione::Ambiente ambienteTick() {
        TickImportazione::Ambiente a;
        a.cartella = cartella();
        a.orologio = [] { return Sera; };
        a.passi = {};
        a.fineGiro = [this] { return importati_ >= attesi_; };
        a.scarico = [this] {
            // tick_ is built before dati_ exists, so the pointer is looked up when the round ends
            // and not when the lambda is made.
            if (dati_ && dati_->form())
                dati_->form()->fineGiro();
        };
        return a;
    }
    // Runs the event loop until the condition holds or the time is up, then evaluates it once more
    // for the result.
    template <class Prova> bool attendi(Prova prova, int ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (!prova() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return prova();
    }
    QString testo(FrmImport* f, const char* nome) {
        auto* l = f->findChild<QLabel*>(QLatin1String(nome));
        return l ? l->text() : QStringLiteral("<none>");
    }

    // One expected terminal, so the first start already completes a round.
    qint32 attesi_ = 1;
    qint32 importati_ = 0;
    bool datiRicevuti_ = true;
    bool archivi_ = false;
    int secondi_ = 240;
    // True means that no export is running; the form sets it to false when it starts one and waits
    // for it to be true again.
    bool esportazione_ = true;
    int esportazioni_ = 0;
    TickImportazione tick_{ambienteTick()};
    // Declared last and so destroyed first, while the tick and the counters its form refers to
    // still exist.
    std::unique_ptr<ImportazioneDati> dati_;
};

TEST_F(ModuloImport, TheFormAsLoaded) {
    scrivi(QStringLiteral("SXX.MDB"), "modello");
    FrmImport f(tick_, stato(), ambiente());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Importazione Dati"));
    EXPECT_TRUE(f.isVisible());
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    // The distance is horizontal plus vertical, with 8 pixels allowed for the window frame and
    // rounding.
    EXPECT_LE((f.frameGeometry().center() - schermo.center()).manhattanLength(), 8);
    const std::pair<const char*, const char*> etichette[] = {
        {"Label2", "Numero Terminale"},
        {"Terminale", "0"},
        {"Label1", "Attesa terminali in corso:"},
        {"Lattesa", "0"},
        {"Stato", "."},
        {"LabelImportati", "Importati"},
        {"RigaLIN", "Locali Incassati"},
        {"RigaLDE", "Macchine Incassate"},
        {"RigaLAC", "Acconti"},
        {"RigaLRE", "Letture via Cavo"},
        {"RigaLSC", "Letture SCAAMS"},
        {"RigaLNO", "Note Incasso"},
        {"RigaLFU", "Spostamenti"},
    };
    for (const auto& [nome, atteso] : etichette)
        EXPECT_EQ(testo(&f, nome), QLatin1String(atteso)) << nome;
    for (const char* nome : {"LIncasso", "LIN", "Ldettaglio", "LDE", "Lacconti", "LAC", "Lreg", "LRE",
                             "Lscaams", "LSC", "Lnoteinc", "LNO", "Lfurgones", "LFU"})
        EXPECT_EQ(testo(&f, nome), QStringLiteral("0")) << nome;
    // Each row reads caption, expected, imported from left to right.
    auto* riga = f.findChild<QLabel*>(QStringLiteral("RigaLRE"));
    auto* attesi = f.findChild<QLabel*>(QStringLiteral("Lreg"));
    auto* importati = f.findChild<QLabel*>(QStringLiteral("LRE"));
    EXPECT_LT(riga->x(), attesi->x());
    EXPECT_LT(attesi->x(), importati->x());
    EXPECT_EQ(attesi->y(), importati->y());
    EXPECT_EQ(f.findChild<QGroupBox*>(QStringLiteral("FrameInformazioni"))->title(),
              QStringLiteral("Informazioni:"));
    EXPECT_TRUE(f.txtTerminali()->isReadOnly());
    EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("Scarico"))->text(), QStringLiteral("Aggiorna"));
    EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("CmdAvanti"))->text(),
              QStringLiteral("Aggiorna Terminali"));
    // Timer1 has nothing to do until a terminal is queued, and Timer2 until an export starts; only
    // the countdown of Timer3 runs from loading.
    EXPECT_FALSE(f.Timer1()->isActive());
    EXPECT_EQ(f.Timer2()->interval(), 1);
    EXPECT_FALSE(f.Timer2()->isActive());
    EXPECT_EQ(f.Timer3()->interval(), 1000);
    EXPECT_TRUE(f.Timer3()->isActive());
    EXPECT_EQ(leggi(QStringLiteral("Vosko/SXX.MDB")), QByteArray("modello"));
    EXPECT_EQ(leggi(QStringLiteral("log/2026/12/Log.txt")),
              QByteArray("17/12/2026|21:36:25|Apertura importazione                        |\r\n"));
    // The picture is for looking at; no check depends on it.
    f.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/frmimport.png"));
}

// The lower-case name counts as the same file, so the template must neither replace it nor be put
// beside it, or data already collected would be lost or split.
TEST_F(ModuloImport, AnSxxOfTheExchangeFolderIsLeftAsItIs) {
    scrivi(QStringLiteral("SXX.MDB"), "modello");
    scrivi(QStringLiteral("Vosko/sxx.mdb"), "raccolta");
    FrmImport f(tick_, stato(), ambiente());
    EXPECT_EQ(QDir(cartella() + QStringLiteral("Vosko")).entryList(QDir::Files), QStringList{"sxx.mdb"});
    EXPECT_EQ(leggi(QStringLiteral("Vosko/sxx.mdb")), QByteArray("raccolta"));
}

TEST_F(ModuloImport, TheButtonsExportAndReleaseTheTerminals) {
    dati_ = std::make_unique<ImportazioneDati>(tick_, stato(), ambiente());
    dati_->crea();
    FrmImport* f = dati_->form();
    // Set by hand, so that the reset to 0 at the end can be seen.
    importati_ = 1;
    f->findChild<QPushButton*>(QStringLiteral("Scarico"))->click();
    EXPECT_FALSE(esportazione_);
    EXPECT_EQ(esportazioni_, 1);
    EXPECT_TRUE(f->Timer2()->isActive());
    // Timer2 asks until the export has ended.
    attendi([] { return false; }, 20);
    EXPECT_NE(dati_->form(), nullptr);
    // The esporta of this fixture only counts its calls, so the test itself reports the end of the
    // export.
    esportazione_ = true;
    // The form is destroyed from within the event loop; QPointer turns null then, where a plain
    // pointer would dangle.
    QPointer<FrmImport> form(f);
    ASSERT_TRUE(attendi([&] { return form.isNull(); }));
    EXPECT_EQ(dati_->form(), nullptr);
    EXPECT_FALSE(datiRicevuti_);
    EXPECT_TRUE(archivi_);
    EXPECT_EQ(importati_, 0);
    // A round closed by the button leaves the countdown start alone, unlike one closed by the end
    // test, which sets it to 200.
    EXPECT_EQ(secondi_, 240);
}

TEST_F(ModuloImport, ARoundEndedByTheEndTestMakesTheNextLoadCountFrom200) {
    dati_ = std::make_unique<ImportazioneDati>(tick_, stato(), ambiente(std::chrono::milliseconds(60)));
    FinestraMuta finestra;
    RichiesteTerminali richieste(
        finestra, *dati_, CicloRaccolta{attesi_, importati_, datiRicevuti_, archivi_}, [] { return Sera; });
    richieste.avviaImportazione(QStringLiteral("05"), 0, 0, 0, 0);
    QPointer<FrmImport> primo(dati_->form());
    // No button is pressed here: the tick takes 05, finds 1 imported of 1 expected, and the form
    // starts the export by itself.
    ASSERT_TRUE(attendi([&] { return esportazioni_ == 1; }));
    EXPECT_EQ(secondi_, 200);
    EXPECT_FALSE(esportazione_);
    esportazione_ = true;
    ASSERT_TRUE(attendi([&] { return primo.isNull(); }));
    EXPECT_EQ(importati_, 0);

    richieste.avviaImportazione(QStringLiteral("06"), 0, 0, 0, 0);
    FrmImport* secondo = dati_->form();
    ASSERT_TRUE(secondo);
    ASSERT_TRUE(attendi([&] { return testo(secondo, "Lattesa") != QStringLiteral("0"); }));
    // The first step of Timer3 takes 200 seconds to 199, shown as 3 minutes and 19 seconds. At 60
    // ms a step the label can be read before the next one.
    EXPECT_EQ(testo(secondo, "Lattesa"), QStringLiteral("3:19"));
    // The count is 1 again, not 2, because closing the first form reset it.
    EXPECT_EQ(secondo->testoTerminali(),
              QStringLiteral("Aggiornamento in corso s06\r\nNumero Terminali Importati = 1\r\n"));
}

} // namespace
