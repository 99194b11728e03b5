// The opening check on a company with and without an open cash day.
#include "shell/window/frmmenuprincipale.h"

#include "platform/ui/messages.h"
#include "shell/window/tests/finestrafixture.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tiv::shell;
using namespace tiv::shell::test;
using tiv::app::test::sql;

namespace {

const QString DatoCompany = QStringLiteral("database/base.mdb");
// A lone carriage return; the expected message puts two of them between its paragraphs.
const QString Cr(QChar(13));

// Every test runs with the static menu style, set after the base fixture is ready and before any
// window is built.
class Apertura : public FinestraTest {
protected:
    void SetUp() override {
        FinestraTest::SetUp();
        stile(QStringLiteral("Statico"));
    }
    // Adds one cash day. In these tests a chiusura of 0 means still open and -1 means closed.
    void cassa(const QString& data, int chiusura) {
        sql(inst(), DatoCompany,
            QStringLiteral("insert into chiusure (Data, Chiusura) values ('%1', %2)")
                .arg(data)
                .arg(chiusura));
    }
    // Stops the timer that would start the check by itself, so that VerificaApertura runs only
    // when a test calls it.
    std::unique_ptr<FrmMenuPrincipale> finestra() {
        auto w = std::make_unique<FrmMenuPrincipale>();
        w->findChild<QTimer*>("Timer1")->stop();
        return w;
    }
    static QString stato(const FrmMenuPrincipale& w) { return w.findChild<QLabel*>("LabStato")->text(); }
};

// The open day d appears twice, as the day found and as the proposed correction, with the current
// competence date between them.
QString testoData(const QString& d, const QString& competenza) {
    return "Attenzione!! risulta un apertura in data " + d + " non ancora chiusa." + Cr + Cr +
           QString::fromUtf8("La data scelta per le registrazioni è ") + competenza + Cr + Cr +
           "Correggo in automatico la data registrazione in " + d + " ?";
}

} // namespace

TEST_F(Apertura, NessunaCassaApertaOffreLApertura) {
    // Once with no cash day at all, once with every cash day closed.
    for (const bool chiuse : {false, true}) {
        // The closed day stays in the table for the rest of the test, so the pass without any cash
        // day has to come first.
        if (chiuse)
            cassa("2024-01-14 00:00:00", -1);
        for (const int risposta : {tiv::ui::Yes, tiv::ui::No}) {
            // Boxes and recorded commands are emptied for each answer, because the checks below
            // expect exactly one of each.
            boxes.clear();
            registro().comandi.clear();
            boxes.answer(risposta);
            finestra()->VerificaApertura();
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.box(0).text, "Vuoi effettuare l'apertura?");
            EXPECT_EQ(boxes.box(0).title, "Apertura");
            EXPECT_EQ(boxes.box(0).buttons, tiv::ui::YesNo);
            EXPECT_EQ(boxes.box(0).icon, tiv::ui::Question);
            if (risposta == tiv::ui::Yes) {
                ASSERT_EQ(registro().comandi.size(), 1);
                EXPECT_EQ(registro().comandi[0].comando, "CASSA");
                EXPECT_EQ(registro().comandi[0].codice, QVariant(1));
                EXPECT_EQ(registro().comandi[0].flag, 1);
                EXPECT_EQ(registro().comandi[0].parametri, "Apertura");
            } else {
                EXPECT_TRUE(registro().comandi.isEmpty());
            }
            // Neither answer moves the competence date; Yes only launches the cash command.
            EXPECT_EQ(app().Data(), "15/01/2024");
        }
    }
}

TEST_F(Apertura, CassaApertaNellaDataDiCompetenza) {
    cassa("2024-01-10 00:00:00", -1);
    // The open day equals the competence date of 15/01/2024, so there is nothing to ask, and the
    // closed day of the 10th is passed over.
    cassa("2024-01-15 00:00:00", 0);
    finestra()->VerificaApertura();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(registro().comandi.isEmpty());
}

TEST_F(Apertura, CassaApertaInAltraData) {
    cassa("2024-01-02 00:00:00", -1);
    cassa("2024-01-14 00:00:00", 0);
    // No comes first because it leaves the date at 15/01/2024. Yes moves it to 14/01/2024, after
    // which the open day would match and a further pass would show no box.
    for (const int risposta : {tiv::ui::No, tiv::ui::Yes}) {
        boxes.clear();
        boxes.answer(risposta);
        // The window is kept in a variable because its status label is read after the check.
        auto w = finestra();
        w->VerificaApertura();
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, testoData("14/01/2024", "15/01/2024"));
        EXPECT_EQ(boxes.box(0).title, "Ludora");
        EXPECT_EQ(boxes.box(0).buttons, tiv::ui::YesNo);
        EXPECT_EQ(boxes.box(0).icon, tiv::ui::Exclamation);
        const QString attesa = risposta == tiv::ui::Yes ? "14/01/2024" : "15/01/2024";
        EXPECT_EQ(app().Data(), attesa);
        EXPECT_EQ(stato(*w), "Utente : Administrator      Data Competenza : " + attesa);
    }
    EXPECT_TRUE(registro().comandi.isEmpty());
}

TEST_F(Apertura, SenzaTabellaDelleCasse) {
    sql(inst(), DatoCompany, "drop table chiusure");
    boxes.clear();
    // Without the table the check must not take the failed query for "no open day" and offer an
    // opening.
    finestra()->VerificaApertura();
    // The application object reports the failed query; the check itself adds nothing.
    for (const auto& box : boxes.boxes())
        EXPECT_NE(box.text, "Vuoi effettuare l'apertura?");
    EXPECT_TRUE(registro().comandi.isEmpty());
    EXPECT_EQ(app().Data(), "15/01/2024");
}

TEST_F(Apertura, UnaVoltaUnSecondoDopoIlCaricamento) {
    boxes.answer(tiv::ui::No);
    // Built directly and not through finestra(), which would stop the very timer under test.
    FrmMenuPrincipale w;
    QTimer* timer = w.findChild<QTimer*>("Timer1");
    ASSERT_TRUE(timer->isActive());
    EXPECT_TRUE(boxes.texts().isEmpty());
    QTest::qWait(1300);
    EXPECT_EQ(boxes.texts(), QStringList{"Vuoi effettuare l'apertura?"});
    EXPECT_FALSE(timer->isActive());
    // Together the waits last 2.5 seconds, long enough for a second tick of a repeating timer; the
    // count of 1 shows that it fires once.
    QTest::qWait(1200);
    EXPECT_EQ(boxes.texts().size(), 1);
}
