// The AWP and VLT portal reading windows end to end against the test portal over https: launched from the
// shell's launcher on an installation as tools/ makes it, or made with a fast time scale for the failures.
// Built twice: over an SQLite company and over a company of the test MariaDB.

#include "extensions/portals/core/anagraficaaams.h"
#include "extensions/portals/forms/frmportale.h"
#include "extensions/portals/tests/provaportale.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Clicks through the AWP and VLT reading windows and checks three things after each step: the
// registry rows, the message boxes and the requests the test portal has counted. A test first
// stores the portal accounts, adds machines to the registry and tells the portal through configura
// what to answer for each; only then does it open a window, since the window takes its companies
// and accounts when it is made. Windows launched through the plugin are reached by object name,
// the others through their members. PrintTo makes a QString readable in a failed comparison.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::gestori::test {
namespace {

// Adds to the portal fixture the registry rows, the readings as text and the ways to run a batch.
// Tests that build a window themselves pass 0.01 as its time scale, which keeps the waits short.
class Letture : public ProvaPortale {
protected:
    // The launched windows go before the base TearDown, while the application they work on is
    // still there. The loop runs over a list returned by value, so deleting a window does not
    // disturb it.
    void TearDown() override {
        // The windows launched through the plugin are the plugin's own classes: found by name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("Frm_")))
                delete w;
        AppTest::TearDown();
    }
    // Each row starts with 7 in the four counters and 'prima' as outcome, values no reading here
    // produces. A row still showing 7|7|7|7|prima| was therefore not written, while a zeroed one
    // was.
    void macchina(const char* concessionario, const char* azienda, const char* codice, const char* bloccato) {
        ASSERT_TRUE(app().Execute(
            QStringLiteral(
                "insert into AnagraficaAAMS (CodiceAAMS, CodiceAzienda, CodiceConcessionario, Bloccato, "
                "contin, contout, ContInParz, ContOutParz, EsitoLettura) values ('%1', '%2', '%3', "
                "'%4', 7, 7, 7, 7, 'prima')")
                .arg(QLatin1String(codice), QLatin1String(azienda), QLatin1String(concessionario),
                     QLatin1String(bloccato))));
    }
    // The date is the last of the six columns, so a text ending in a bar means no reading date.
    // Several rows with the same code would be joined by a slash and fail the comparison.
    QString registro(const char* codice) {
        return righe(QStringLiteral("select contin, contout, ContInParz, ContOutParz, EsitoLettura, "
                                    "dataultimalettura from AnagraficaAAMS where CodiceAAMS='%1'")
                         .arg(QLatin1String(codice)))
            .join(u'/');
    }
    // Two unblocked AWP machines of AZ1 with their portal outcomes, and the window connected.
    void connessoConDue(std::unique_ptr<Frm_Cogetech>& f, std::pair<const char*, const char*> prima,
                        std::pair<const char*, const char*> seconda) {
        // The account must exist before the window is made: being the only one for COGETECH, its
        // company is chosen at once and the login needs no further choice.
        account("COGETECH", "AZ1", "mario", "segreta1");
        macchina("COGETECH", "AZ1", prima.first, "N");
        macchina("COGETECH", "AZ1", seconda.first, "N");
        configura(
            QJsonObject{{"account", QJsonObject{{"mario", "segreta1"}}},
                        {"awp", QJsonObject{{prima.first, prima.second}, {seconda.first, seconda.second}}}});
        // The window goes out through the reference because a function that uses ASSERT must
        // return void.
        f = std::make_unique<Frm_Cogetech>(app(), 0.01);
        f->cmdLogIn->click();
        // A disabled connect button is the sign of being connected; after a refused login it stays
        // enabled.
        ASSERT_FALSE(f->cmdLogIn->isEnabled()) << boxes.texts().join(u'|').toStdString();
    }
    // The batch run: how long it took, in milliseconds.
    static qint64 lotto(FrmPortale& f) {
        // The click returns only when the batch is over, so the time measured covers all the
        // machines and the rows can be checked straight after it.
        QElapsedTimer t;
        t.start();
        f.CmdAvviaLettura->click();
        return t.elapsed();
    }
    // One message for each of the two machines made by connessoConDue, when both are given up.
    static QStringList DueRinunce() {
        return {QString::fromUtf8(PortaleNonRisponde), QString::fromUtf8(PortaleNonRisponde)};
    }
    static void premi(QWidget* f, const char* pulsante) {
        QPushButton* p = trovato<QPushButton>(f, pulsante);
        // click() on a disabled button does nothing and reports nothing; without this check a
        // wrong button state would only show later, as a missing effect.
        ASSERT_TRUE(p->isEnabled()) << pulsante;
        p->click();
    }
};

// The batch takes only the unblocked machines of the chosen company: A and B are read, C is
// blocked and D belongs to AZ2, so both keep their old row.
TEST_F(Letture, CogetechDalLanciatoreConnetteELeggeIlLotto) {
    account("COGETECH", "AZ1", "mario", "segreta1");
    macchina("COGETECH", "AZ1", "A", "N");
    macchina("COGETECH", "AZ1", "B", "N");
    macchina("COGETECH", "AZ1", "C", "S");
    macchina("COGETECH", "AZ2", "D", "N");
    // B is left out of the portal's list on purpose, which is what makes its outcome "Non Esiste".
    configura(QJsonObject{{"account", QJsonObject{{"mario", "segreta1"}}},
                          {"awp", QJsonObject{{"A", "accettato"}, {"C", "accettato"}, {"D", "accettato"}}},
                          {"ritardo", 0.3}});
    // The portal's counts are compared as differences, so requests made earlier do not matter.
    const QJsonObject prima = contatori();
    QWidget* f = lancia(QStringLiteral("Cogetech"), "Frm_Cogetech");
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Analisi Web Ranking"));
    EXPECT_EQ(trovato<QComboBox>(f, "CmbAzienda")->currentText(), QStringLiteral("AZ1"));
    EXPECT_EQ(trovato<QLineEdit>(f, "txtUtente")->text(), QStringLiteral("mario"));
    EXPECT_EQ(trovato<QLineEdit>(f, "txtPassword")->text(), QStringLiteral("segreta1"));
    EXPECT_EQ(trovato<QLineEdit>(f, "txtPassword")->echoMode(), QLineEdit::Password);

    premi(f, "cmdLogIn");
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_FALSE(trovato<QPushButton>(f, "cmdLogIn")->isEnabled());
    EXPECT_TRUE(trovato<QPushButton>(f, "CmdLeggiCodici")->isEnabled());
    const QJsonObject dopo = contatori();
    // One connection asks for each of the two login pages once and posts once. The last values
    // posted must be the user and password held in the window.
    EXPECT_EQ(dopo.value("paginelogin").toInt(), prima.value("paginelogin").toInt() + 1);
    EXPECT_EQ(dopo.value("paginelogin2").toInt(), prima.value("paginelogin2").toInt() + 1);
    EXPECT_EQ(dopo.value("login").toInt(), prima.value("login").toInt() + 1);
    EXPECT_EQ(dopo.value("valori").toArray().last().toArray(), (QJsonArray{"awp", "mario", "segreta1"}));

    premi(f, "CmdAvviaLettura");
    EXPECT_EQ(boxes.texts(), QStringList());
    // An accepted request is not yet a reading: the portal only says that the counters will
    // arrive, so the row gets zeros and "Non Letto".
    EXPECT_EQ(registro("A"), QStringLiteral("0|0|0|0|Non Letto|"));
    EXPECT_EQ(registro("B"), QStringLiteral("0|0|0|0|Non Esiste|"));
    EXPECT_EQ(registro("C"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(registro("D"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(trovato<QLineEdit>(f, "Text2")->text(),
              QStringLiteral("Messaggio accettato. Contatori in arrivo"));
    // The newest code is on top, so "B, A" means that A was read first. The text is taken from the
    // Text property because toPlainText would give plain \n line ends.
    EXPECT_EQ(trovato<QPlainTextEdit>(f, "txtListProgress")->property("Text").toString(),
              QStringLiteral("B\r\nA\r\n"));

    // By hand, outside a batch: the search and the request run, the answer shows, no row changes.
    trovato<QLineEdit>(f, "TxtIdAAMS")->setText(QStringLiteral("D"));
    // Emptied so that the wait below ends on the new answer and not on the text left by the batch.
    trovato<QLineEdit>(f, "Text2")->clear();
    premi(f, "CmdScanCodAAMS");
    // Here the click can return before the answer, unlike the batch, so the test has to wait for
    // the text.
    EXPECT_TRUE(finche([&] { return !trovato<QLineEdit>(f, "Text2")->text().isEmpty(); }, 15));
    // The search has put the portal's own code for D in this field: PD, not the D typed by hand.
    EXPECT_EQ(trovato<QLineEdit>(f, "TxtCodice")->text(), QStringLiteral("PD"));
    EXPECT_EQ(registro("D"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(boxes.texts(), QStringList());

    const int logout = contatore("logout");
    premi(f, "CmdLogOut");
    // Logging out makes one request and puts the buttons back: only connecting is possible again.
    EXPECT_EQ(contatore("logout"), logout + 1);
    EXPECT_TRUE(trovato<QPushButton>(f, "cmdLogIn")->isEnabled());
    for (const char* p : {"CmdAvviaLettura", "CmdScanCodAAMS", "CmdLeggiCodici", "CmdLogOut"})
        EXPECT_FALSE(trovato<QPushButton>(f, p)->isEnabled()) << p;
}

// One batch over four machines, each with a different outcome. The table gives both the registry
// rows and the portal's answers, so a new outcome needs only a new line in it.
TEST_F(Letture, GliEsitiDellaLetturaAWP) {
    account("COGETECH", "AZ1", "mario", "segreta1");
    struct Caso {
        const char* codice;
        const char* esito; // the portal's outcome
        const char* riga;  // the registry row after the batch
        const char* testo; // Text2 after the machine; nullptr when it does not change
    };
    // E3 is the odd one: the window says the time limit was passed, yet the row becomes "Letto"
    // with all four counters empty, not zero. E4 must end as not found although the page holds
    // both texts.
    const Caso casi[] = {
        {"E1", "accettato", "0|0|0|0|Non Letto|", "Messaggio accettato. Contatori in arrivo"},
        {"E2", "spento", "0|0|0|0|Non Letto|",
         "Ricezione fallita. Il PDA segnala l'AWP come spento o scollegato"},
        {"E3", "ritenta", "||||Letto|", "L'operazione è andata oltre il tempo limite"},
        // Both search texts: not found.
        {"E4", "entrambi", "0|0|0|0|Non Esiste|", nullptr},
    };
    QJsonObject awp;
    for (const Caso& c : casi) {
        macchina("COGETECH", "AZ1", c.codice, "N");
        awp.insert(QLatin1String(c.codice), QLatin1String(c.esito));
    }
    configura(QJsonObject{{"account", QJsonObject{{"mario", "segreta1"}}}, {"awp", awp}, {"ritardo", 0.2}});
    Frm_Cogetech f(app(), 0.01);
    f.cmdLogIn->click();
    ASSERT_FALSE(f.cmdLogIn->isEnabled()) << boxes.texts().join(u'|').toStdString();
    QStringList testi;
    // textChanged fires only when the text really changes, so the list holds each new text in
    // order. E4 adds none, and clearing the field between machines would show up as an extra empty
    // entry.
    QObject::connect(f.Text2, &QLineEdit::textChanged, &f, [&](const QString& t) { testi << t; });
    f.CmdAvviaLettura->click();
    EXPECT_EQ(boxes.texts(), QStringList());
    QStringList attesi;
    for (const Caso& c : casi) {
        EXPECT_EQ(registro(c.codice), QString::fromUtf8(c.riga)) << c.codice;
        if (c.testo)
            attesi << QString::fromUtf8(c.testo);
    }
    // Equal order also means that the machines were read in the order they were added.
    EXPECT_EQ(testi, attesi);
    // Once the batch is over no machine may remain as the current one.
    EXPECT_EQ(f.IdCorrente, 0);
    // Closing the AWP window does not log out.
    const int logout = contatore("logout");
    f.close();
    EXPECT_EQ(contatore("logout"), logout);
}

// Each load replaces the registry rows, so pressing twice leaves the one row of M1. M2 belongs to
// the other concessionaire and stays out of the AWP window's load.
TEST_F(Letture, CaricaAAMSDueVolteNonAggiungeRigheESbloccaIlVenduto) {
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into MagSchede (CodiceAAMS, CodiceAzienda, CodConcessionario, Venduto) values ('M1', 'AZ1', "
        "'COGETECH', -1)")));
    ASSERT_TRUE(app().Execute(QStringLiteral("insert into MagSchede (CodiceAAMS, CodiceAzienda, "
                                             "CodConcessionario) values ('M2', 'AZ1', 'LOTTOMATICA')")));
    Frm_Cogetech f(app(), 0.01);
    f.CmdCaricaAAMS->click();
    f.CmdCaricaAAMS->click();
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS, CodiceAzienda, CodiceConcessionario, Bloccato from "
                                   "AnagraficaAAMS order by CodiceAAMS")),
              QStringList{QStringLiteral("M1|AZ1|COGETECH|S")});
    // The blocked flag is worked out again at each load: with Venduto back to 0 the same board
    // goes from S to N.
    ASSERT_TRUE(app().Execute(QStringLiteral("update MagSchede set Venduto = 0 where CodiceAAMS = 'M1'")));
    f.CmdCaricaAAMS->click();
    EXPECT_EQ(valore(QStringLiteral("select Bloccato from AnagraficaAAMS where CodiceAAMS = 'M1'")),
              QStringLiteral("N"));
    // The button must be usable again after a load, or the operator could not repeat it.
    EXPECT_TRUE(f.CmdCaricaAAMS->isEnabled());
    EXPECT_EQ(boxes.texts(), QStringList());
}

// With more than one company for the concessionaire nothing is chosen in advance. The list counts
// two because AZ3 has only a LOTTOMATICA account.
TEST_F(Letture, ConDueAziendeNessunaSceltaEINessunaAzioneSulPortale) {
    account("COGETECH", "AZ1", "mario", "segreta1");
    account("COGETECH", "AZ2", "anna", "segreta3");
    account("LOTTOMATICA", "AZ3", "luigi", "segreta2");
    Frm_Cogetech f(app(), 0.01);
    EXPECT_EQ(f.CmbAzienda->count(), 2);
    EXPECT_EQ(f.CmbAzienda->currentIndex(), -1);
    EXPECT_EQ(f.txtUtente->text(), QString());
    const int pagine = contatore("paginelogin");
    // Each of the two buttons must show the request to choose a company, which also means that the
    // batch button is enabled in a new window: a click on a disabled one would show nothing. The
    // login page count proves that the portal was not contacted.
    for (QPushButton* p : {f.cmdLogIn, f.CmdAvviaLettura}) {
        boxes.clear();
        p->click();
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(SelezionareDitta)});
    }
    EXPECT_EQ(contatore("paginelogin"), pagine);
    EXPECT_TRUE(f.cmdLogIn->isEnabled());
    // The choice fills the account.
    boxes.clear();
    // Choosing the second company is enough to fill user and password, with no message.
    f.CmbAzienda->setCurrentIndex(1);
    EXPECT_EQ(f.txtUtente->text(), QStringLiteral("anna"));
    EXPECT_EQ(f.txtPassword->text(), QStringLiteral("segreta3"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The account stored for the company has a password other than the one the portal expects. Both
// windows must show the same single message and stay ready for another attempt.
TEST_F(Letture, UnAccessoRifiutatoNonConnette) {
    account("COGETECH", "AZ1", "mario", "sbagliata");
    account("LOTTOMATICA", "AZ1", "mario", "sbagliata");
    configura(QJsonObject{{"account", QJsonObject{{"mario", "segreta1"}}}});
    Frm_Cogetech awp(app(), 0.01);
    // Anything shown while the window was made is dropped, so that only the login's message is
    // compared.
    boxes.clear();
    awp.cmdLogIn->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(AccessoNonRiuscito)});
    EXPECT_TRUE(awp.cmdLogIn->isEnabled());
    Frm_Lottomatica vlt(app(), 0.01);
    boxes.clear();
    vlt.cmdLogIn->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(AccessoNonRiuscito)});
    EXPECT_TRUE(vlt.cmdLogIn->isEnabled());
    EXPECT_FALSE(vlt.CmdLogOut->isEnabled());
}

// Seven machines cover what the VLT page can give: no machine found, a row that reads well, no row
// at all, and rows with a date or number that cannot be read. Only the well-read rows and "Non
// Trovato" change the registry; the others keep their values and show no message.
TEST_F(Letture, LottomaticaDalLanciatoreLeggeLeTreFormeEEsceAllaChiusura) {
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    macchina("LOTTOMATICA", "AZ1", "V1", "N");
    macchina("LOTTOMATICA", "AZ1", "V2", "N");
    macchina("LOTTOMATICA", "AZ1", "V3", "N");
    macchina("LOTTOMATICA", "AZ1", "V4", "N");
    macchina("LOTTOMATICA", "AZ1", "V5", "N");
    macchina("LOTTOMATICA", "AZ1", "V6", "N");
    macchina("LOTTOMATICA", "AZ1", "V7", "N");
    // V4 has a day that does not exist, 31 February; V5 has two commas in a number; V6 uses a dot,
    // which is not accepted as a decimal or thousands sign. V7 adds the time to the date.
    configura(QJsonObject{{"account", QJsonObject{{"luigi", "segreta2"}}},
                          {"vlt", QJsonObject{{"V1", "zero"},
                                              {"V2", "letto|12/03/2013|1234,56|987,65"},
                                              {"V3", "senzariga"},
                                              {"V4", "letto|31/02/2013|1,5|2"},
                                              {"V5", "letto|12/03/2013|12,3,4|2"},
                                              {"V6", "letto|12/03/2013|1.234|2"},
                                              {"V7", "letto|12/03/2013 10:20:30|5|6,25"}}}});
    // The window comes from the plugin: its controls are found by name.
    QWidget* f = lancia(QStringLiteral("Lottomatica"), "Frm_Lottomatica");
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(trovato<QPushButton>(f, "CmdScanCodAAMS")->text(), QStringLiteral("Acquisizione contatori"));
    EXPECT_FALSE(trovato<QPushButton>(f, "CmdLogOut")->isEnabled());
    // The VLT window has neither the button for reading the codes nor the field for the portal
    // code, so finding none is the expected result.
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("CmdLeggiCodici")), nullptr);
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("TxtCodice")), nullptr);
    premi(f, "cmdLogIn");
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_TRUE(trovato<QPushButton>(f, "CmdLogOut")->isEnabled());
    // A text put in beforehand shows that the batch empties the field; if it started empty, the
    // check below would prove nothing.
    trovato<QLineEdit>(f, "Text2")->setText(QStringLiteral("vecchio"));
    premi(f, "CmdAvviaLettura");
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(registro("V1"), QStringLiteral("0|0|0|0|Non Trovato|"));
    // Each value read goes both to the total and to the partial column: 1234,56 to contin and
    // ContInParz, 987,65 to contout and ContOutParz. The date is read day first, so 12/03/2013
    // becomes 2013-03-12.
    EXPECT_EQ(registro("V2"), QStringLiteral("1234,56|987,65|1234,56|987,65|Letto|2013-03-12 00:00:00"));
    EXPECT_EQ(registro("V3"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(registro("V4"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(registro("V5"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(registro("V6"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(registro("V7"), QStringLiteral("5|6,25|5|6,25|Letto|2013-03-12 10:20:30"));
    EXPECT_EQ(trovato<QLineEdit>(f, "Text2")->text(), QString());
    // All seven codes are listed, newest first, those whose row could not be read included: one
    // bad page does not stop the batch.
    EXPECT_EQ(trovato<QPlainTextEdit>(f, "txtListProgress")->property("Text").toString(),
              QStringLiteral("V7\r\nV6\r\nV5\r\nV4\r\nV3\r\nV2\r\nV1\r\n"));
    const int logout = contatore("logout");
    // Closing the VLT window logs out of the portal, which closing the AWP window does not do.
    f->close();
    EXPECT_EQ(contatore("logout"), logout + 1);
}

// While the first click waits for the slow page the window still handles events, so a second click
// can come in. It must not start a second login.
TEST_F(Letture, UnSecondoConnettiMentreICampiTardanoPostaUnSoloAccesso) {
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    configura(QJsonObject{{"account", QJsonObject{{"luigi", "segreta2"}}}, {"ritardo", 1.5}});
    Frm_Lottomatica f(app(), 0.01);
    f.show();
    // Accepted and refused logins are added up, so an extra post is noticed whichever way the
    // portal answers it.
    const int login = contatore("login") + contatore("loginrifiutati");
    // Set before the first click because that click does not return until the login is over. The
    // delayed answers leave time for the timer to fire at 500 ms, in the middle of it.
    QTimer::singleShot(500, &f, [&] { f.cmdLogIn->click(); });
    f.cmdLogIn->click();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_FALSE(f.cmdLogIn->isEnabled());
    EXPECT_EQ(contatore("login") + contatore("loginrifiutati"), login + 1);
}

// Two ways of getting no answer: first the page of one machine never shows an outcome, then the
// whole portal is silent. In both the batch ends by itself, with one message for each machine
// given up.
TEST_F(Letture, UnPortaleMutoEUnElementoCheNonArrivaDannoLaRinunciaEntroIlLimite) {
    std::unique_ptr<Frm_Cogetech> f;
    ASSERT_NO_FATAL_FAILURE(connessoConDue(f, {"A", "nessuno"}, {"B", "accettato"}));
    // A never shows an outcome: given up at the limit, no row, and B is read after it.
    EXPECT_LT(lotto(*f), 15000);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(PortaleNonRisponde)});
    EXPECT_EQ(registro("A"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(registro("B"), QStringLiteral("0|0|0|0|Non Letto|"));
    // A timer left running after the batch would go on acting for a machine already given up.
    EXPECT_FALSE(f->Timer1->isActive());
    // The portal stops answering: each machine is given up within the limit, the window alive.
    configura(QJsonObject{{"muto", true}});
    boxes.clear();
    EXPECT_LT(lotto(*f), 20000);
    EXPECT_EQ(boxes.texts(), DueRinunce());
    EXPECT_EQ(registro("A"), QStringLiteral("7|7|7|7|prima|"));
    // The batch can be started again after the failures.
    EXPECT_TRUE(f->CmdAvviaLettura->isEnabled());
    // Ends the portal's silence before the window is destroyed and the test closes.
    configura(QJsonObject{});
}

// Both machines get a page from which no outcome can be read. They end like a missing answer: one
// message each and the old row kept.
TEST_F(Letture, PagineCheNonSiLeggonoNonCambianoRighe) {
    std::unique_ptr<Frm_Cogetech> f;
    ASSERT_NO_FATAL_FAILURE(connessoConDue(f, {"G1", "lunga"}, {"G2", "spezzata"}));
    EXPECT_LT(lotto(*f), 20000);
    EXPECT_EQ(boxes.texts(), DueRinunce());
    EXPECT_EQ(registro("G1"), QStringLiteral("7|7|7|7|prima|"));
    EXPECT_EQ(registro("G2"), QStringLiteral("7|7|7|7|prima|"));
    // Some response did arrive and is shown, which tells this case apart from a silent portal.
    EXPECT_GT(f->txtResponse->toPlainText().size(), 0);
}

TEST_F(Letture, SenzaIndirizzoNessunaNavigazione) {
    // Removed before the window is made, so that the window never sees an address.
    ASSERT_TRUE(app().ExecuteMenu(QStringLiteral("delete from impostazioni where Chiave='HostPortaleVLT'")));
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    Frm_Lottomatica f(app(), 0.01);
    const int pagine = contatore("paginelogin");
    f.cmdLogIn->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(IndirizzoNonImpostato)});
    // The login page count stays the same: the click stops at the message, before any request.
    EXPECT_EQ(contatore("paginelogin"), pagine);
    EXPECT_TRUE(f.cmdLogIn->isEnabled());
}

// The missing key is reported twice, once when the window is made and fills the account, and once
// on connecting. The password field stays empty and no page is asked for.
TEST_F(Letture, UnaPasswordCheNonSiDecifraNonContattaIlPortale) {
    account("COGETECH", "AZ1", "mario", "segreta1");
    // The order matters: the account is stored while the key is still there, and only then is the
    // key removed.
    ASSERT_TRUE(app().ExecuteMenu(QStringLiteral("delete from impostazioni where Chiave='ChiavePortali'")));
    Frm_Cogetech f(app(), 0.01);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(ChiaveNonImpostata)});
    EXPECT_EQ(f.txtPassword->text(), QString());
    boxes.clear();
    const int pagine = contatore("paginelogin");
    f.cmdLogIn->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(ChiaveNonImpostata)});
    EXPECT_EQ(contatore("paginelogin"), pagine);
}

#ifdef TIV_GESTORI_SU_MARIADB
// Two processes work on the same company database at once, each on its own portal company. Every
// machine must get its own values, and no code may be asked for twice.
TEST_F(Letture, DuePostazioniLeggonoOgnunaLeMacchineDellaSuaAzienda) {
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    account("LOTTOMATICA", "AZ2", "anna", "segreta3");
    QJsonObject vlt;
    for (int m = 1; m <= 4; ++m)
        for (const char* azienda : {"AZ1", "AZ2"}) {
            const QString codice = QStringLiteral("%1M%2").arg(QLatin1String(azienda)).arg(m);
            // The temporary made by toLatin1 lives until the end of the statement, so its pointer
            // is valid for the whole call.
            macchina("LOTTOMATICA", azienda, codice.toLatin1().constData(), "N");
            // The values carry the machine and the company, so that a mix-up shows. For AZ2M3 the
            // answer is "letto|03/03/2013|32,5|2": day 3, counter 3 followed by 2, and 2.
            vlt.insert(codice, QStringLiteral("letto|0%1/03/2013|%1%2,5|%2").arg(m).arg(azienda[2]));
        }
    configura(
        QJsonObject{{"account", QJsonObject{{"luigi", "segreta2"}, {"anna", "segreta3"}}}, {"vlt", vlt}});
    // The portal's list of requested codes may already hold some, so only those after this
    // position are looked at.
    const int codiciPrima = contatori().value("codici").toArray().size();
    // A QProcess cannot be copied or moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> postazioni;
    for (const char* azienda : {"AZ1", "AZ2"}) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the workstation open its windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), Portale + QStringLiteral("/home"));
        proc->setProcessEnvironment(env);
        // This loop only starts the processes and the next one waits for them; waiting here would
        // run them one after the other and test nothing about two at once.
        proc->start(QStringLiteral(TIV_LETTURA_POSTA),
                    {inst().path(), QStringLiteral("base"), QLatin1String(azienda)});
    }
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(120000)) << "a workstation is still reading";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        // The exit code of the workstation is the number of boxes it showed, so 0 means no
        // message; their texts are on standard error.
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    QStringList richiesti;
    const QJsonArray codici = contatori().value("codici").toArray();
    for (qsizetype i = codiciPrima; i < codici.size(); ++i)
        richiesti << codici.at(i).toString();
    // The requests of the two workstations mix in an order that changes from run to run, so both
    // lists are sorted.
    richiesti.sort();
    QStringList attesi;
    for (int m = 1; m <= 4; ++m)
        for (const char* azienda : {"AZ1", "AZ2"}) {
            const QString codice = QStringLiteral("%1M%2").arg(QLatin1String(azienda)).arg(m);
            attesi << codice;
            // Follows the formula used for the portal's answers: for AZ1M2 it gives 21,5 in and 1
            // out, dated 2013-03-02.
            const QString in = QStringLiteral("%1%2,5").arg(m).arg(azienda[2]);
            const QString out = QString(QLatin1Char(azienda[2]));
            EXPECT_EQ(registro(codice.toLatin1().constData()),
                      QStringLiteral("%1|%2|%1|%2|Letto|2013-03-0%3 00:00:00").arg(in, out).arg(m));
        }
    attesi.sort();
    // Equal lists mean that each of the eight codes was asked for exactly once: a machine read by
    // both workstations would appear twice.
    EXPECT_EQ(richiesti, attesi);
}
#endif

} // namespace
} // namespace tiv::gestori::test
