// The import form driven by the request handler on a scripted port: every started terminal imported once, in
// the order started, one tick each, and the stand-in import of this program.
#include "collector/import/frmimport.h"
#include "collector/link/scambio.h"
#include "collector/link/tests/collegamentoprova.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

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
    FrmImport* form = nullptr;
    void importa(const QString& t, const ScriviEtichetta&) override {
        importati << t;
        etichette << (form ? form->Terminale()->text() : QString());
    }
};

class Importazione : public CollegamentoProva {
protected:
    Importazione() {
        driver_->impostaGestoreRichieste(&richieste_);
        apri(0);
    }
    void tx(int terminale, const QByteArray& campi = {}) {
        script_->written.clear();
        ricevi(QByteArray(1, static_cast<char>(48 + terminale)) + "TX" + campi + '\r');
        if (dati_.form())
            registrata_.form = dati_.form();
    }
    // Lets the timer tick until nothing waits.
    void aspettaImportazioni() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && dati_.form() && dati_.form()->Timer1()->isActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    FinestraMuta finestraRichieste_;
    ImportazioneRegistrata registrata_;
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
    EXPECT_EQ(f->Timer1()->interval(), 500);
    EXPECT_EQ(f->Terminale()->text(), QStringLiteral("05"));
    EXPECT_EQ(f->testoTerminali(),
              QStringLiteral("Aggiornamento in corso s05\r\nNumero Terminali Importati = 1\r\n"));
    EXPECT_TRUE(f->Timer1()->isActive());
}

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
    tx(5, "\x01"
          "70000\x01"
          "abc");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    EXPECT_TRUE(dati_.form()->Timer1()->isActive());
    dati_.form()->tick();
    EXPECT_FALSE(dati_.form()->Timer1()->isActive());
    tx(5);
    EXPECT_EQ(importati_, 1);
    EXPECT_TRUE(dati_.form()->Timer1()->isActive());
    aspettaImportazioni();
    EXPECT_EQ(registrata_.importati, (QStringList{QStringLiteral("05"), QStringLiteral("05")}));
}

} // namespace
