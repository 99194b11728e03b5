// Sixteen nines typed on the keypad of every window that saves what was typed, each window started from the
// shell's launcher by its menu code on a temporary installation: the entry is refused where it was typed,
// with the window's own refusal text, the window stays on its page, and nothing is written.

#include "extensions/cashday/tests/aperturafixture.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace tiv::conteggi::test {
namespace {

// Runs one parameterised test over a table of windows. Each row names the menu code to launch, the
// window expected, the refusal text and a function that does the typing, because the windows
// differ in how their keypad is reached. The test photographs the tables as a string, launches,
// lets the function type and save, then requires that each box shown was the refusal and that the
// string is unchanged. The typing functions share the helpers for finding buttons, and they read
// and answer boxes through the fixture.
const QString Nove16 = QStringLiteral("9999999999999999");
const QString NonValido = QStringLiteral("Importo non valido.");
// The keypad forms refuse with this text, the paged windows and the cash books with the one above.
const QString Overflow = QStringLiteral("OverFlow");

QWidget* visibile(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible())
            return w;
    return nullptr;
}

// The visible button of that name, or of that name with a keypad's number ("Cmd9(0)").
QPushButton* pulsante(QWidget* w, const QString& nome) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisible() && (b->objectName() == nome || b->objectName().startsWith(nome + u'(')))
            return b;
    return nullptr;
}

// A missing button fails here but leaves only this helper. Callers that cannot go on without the
// click wrap the call in ASSERT_NO_FATAL_FAILURE.
void clic(QWidget* w, const QString& nome) {
    QPushButton* b = pulsante(w, nome);
    ASSERT_NE(b, nullptr) << nome.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Sixteen nines on the visible keypad whose keys are named Cmd9.
void nove(QWidget* w) {
    // Stops at the first missing key, so that a wrong page gives one failure and not sixteen.
    for (int i = 0; i < 16; ++i)
        ASSERT_NO_FATAL_FAILURE(clic(w, QStringLiteral("Cmd9")));
}

// Keys of the keypad forms and of the cash books' calculators, by their captions.
void didascalie(QWidget* dentro, const QStringList& tasti) {
    ASSERT_NE(dentro, nullptr);
    for (const QString& t : tasti) {
        QPushButton* tasto = nullptr;
        for (QPushButton* b : dentro->findChildren<QPushButton*>())
            if (b->text() == t)
                tasto = b;
        ASSERT_NE(tasto, nullptr) << t.toStdString();
        tasto->click();
    }
}

// Seventeen captions: sixteen nines and the key that saves.
QStringList noveESalva() {
    QStringList t(16, QStringLiteral("9"));
    t << QStringLiteral("Salva");
    return t;
}

// Pages count from 0: the first one, then the coins at 1 and the notes at 2. A window without tabs
// gives -1, which matches no expected page.
int pagina(QWidget* w) {
    return w->findChildren<QTabWidget*>().value(0) ? w->findChildren<QTabWidget*>().first()->currentIndex()
                                                   : -1;
}

// Declared ahead because the two types need each other: the row holds a function taking the
// fixture, and the fixture is parameterised by the row.
class ImportiTest;

// One row of the table. The rows are filled in by position, so a new field or a changed order must
// be followed in each of them.
struct Finestra {
    // Also the suffix of the test's name, so it must be unique and made of characters googletest
    // allows there: letters, digits and underscores.
    const char* nome;
    const char* codice;   // the menu code the launcher runs
    const char* finestra; // the window it shows
    QString rifiuto;      // the window's own refusal
    bool giornoAperto;    // the day is open
    // Types the nines and saves; checks the page the window keeps.
    std::function<void(ImportiTest&, QWidget*)> digita;
};

// Found by googletest through the namespace; without it a failing parameter would be printed as
// raw bytes.
void PrintTo(const Finestra& f, std::ostream* os) {
    *os << f.nome;
}

// The helpers are public because the typing functions are free functions, not members.
class ImportiTest : public AperturaTest, public ::testing::WithParamInterface<Finestra> {
public:
    void SetUp() override {
        AperturaTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the database is used.
        if (HasFatalFailure())
            return;
        for (const char* nome :
             {"TivCalcolatrice", "TivCambiamonete", "TivBarTabacchi", "TivGrattaEVinci", "TivGiroconto",
              "TivGirocontoCaveau", "TivRefill", "TivHopper", "TivAcconti", "TivPos"})
            ASSERT_EQ(com::registerLibrary(
                          QStringLiteral(TIV_BUILD_DIR "/bin/%1.so").arg(QLatin1String(nome)), false),
                      com::registration::Done)
                << nome;
        run(QStringLiteral(
            "insert into AnagraficaLocali (codlocale, insegna, attiva) values ('L7', 'Sala', 1)"));
        run(QStringLiteral(
            "insert into TabAssociazioneConti (CassaLudora, CassaAcconti, CassaCaveau, Banca, CassaBar, "
            "CorrispettiviBar, Eccedenza, Ammanchi, CassaTabacchi, CassaGeneriMonopolio, CassaGV, "
            "TagliandiGV, "
            "LottomaticaGV, CassaRefill, CassaHopper, CassaHopperCambiam) values ('01.01.01', '01.01.11', "
            "'01.01.14', '01.01.20', '02.01.01', '05.01.02', '05.01.03', '05.01.04', '06.01.01', '06.01.02', "
            "'07.01.01', '07.01.02', '07.01.03', '01.01.12', '01.01.13', '01.01.15')"));
        // Each %1 in the statement is replaced by the same id: 101 gives 'Slot 101', 'M101',
        // 'A101' and the collecting order 101.
        for (int id : {101, 102})
            run(QStringLiteral(
                    "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, "
                    "CodiceInterno, CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) "
                    "values (%1, %1, 'Slot %1', 'Mobile', 'M%1', 'A%1', 6, %1, 'AWP', 1)")
                    .arg(id));
        run(QStringLiteral("insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, CodiceInterno, "
                           "CodiceAAMS, TipologiaIncasso, OrdineIncasso, attiva) values (11, 11, 'Cambio', "
                           "'C11', 'A11', 2, 1, 1)"));
        // The fund that the opening must still show after its dialog has refused the nines.
        fondo(QDate(2024, 1, 1), QStringLiteral("500"));
    }
    void TearDown() override {
        // Closes what a test left open, then lets the pending events run while the fixture's
        // objects are still there.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QApplication::processEvents();
        AperturaTest::TearDown();
    }
    // Lets the free functions reach the scripted boxes, which they both answer and read.
    ui::ScriptedMessages& messaggi() { return boxes; }
    // Returns null when the launch did not show the window; the test then prints the boxes shown,
    // which usually tell why.
    QWidget* lancia(const char* codice, const char* finestra) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QString::fromLatin1(codice), 1, 1, QString());
        return visibile(QString::fromLatin1(finestra));
    }
    // What a save may write.
    QString scritto() {
        return valore(QStringLiteral("select count(*) as n from NoteTeste")) + u'|' +
               valore(QStringLiteral("select count(*) as n from NoteIncassi")) + u'|' +
               valore(QStringLiteral("select count(*) as n from NoteCambiamonete")) + u'|' +
               righe(QStringLiteral("select PreChiusura, ChiusuraMoneteContate, AperturaMoneta from chiusure "
                                    "order by id"))
                   .join(u',');
    }
};

// The window a cash menu button opens, moved on to its first keypad page, where the nines are typed and
// both "Avanti" and the keypad's "Salva" are refused: the page stays.
QWidget* primaPagina(QWidget* menu, const char* pulsante, const char* finestra) {
    clic(menu, QString::fromLatin1(pulsante));
    QWidget* w = visibile(QString::fromLatin1(finestra));
    EXPECT_NE(w, nullptr) << finestra;
    if (!w)
        return nullptr;
    clic(w, QStringLiteral("CmdAvanti"));
    EXPECT_EQ(pagina(w), 1);
    nove(w);
    // Both ways of confirming are tried on the same nines, with no retyping in between.
    for (const char* tasto : {"CmdAvanti", "CmdSalva"}) {
        clic(w, QString::fromLatin1(tasto));
        EXPECT_EQ(pagina(w), 1) << tasto;
    }
    // Saving a picture does not create its folder, so that is made first.
    QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/grabs"));
    w->grab().save(QStringLiteral(TIV_BUILD_DIR "/grabs/%1-nove.png").arg(QLatin1String(finestra)));
    return w;
}

// The opening's coins.
void apertura(ImportiTest&, QWidget* menu) {
    QWidget* w = primaPagina(menu, "CmdApertura", "FrmApertura");
    EXPECT_TRUE(w && w->isVisible());
}

// The opening's fund dialog hands no fund over; the opening keeps its fund.
void fondoApertura(ImportiTest& t, QWidget* menu) {
    clic(menu, QStringLiteral("CmdApertura"));
    QWidget* w = visibile(QStringLiteral("FrmApertura"));
    ASSERT_NE(w, nullptr);
    bool aperto = false;
    // The dialog runs inside the click on CmdFondoCassa, so its steps are queued before that
    // click.
    QTimer::singleShot(0, [&] {
        QWidget* d = visibile(QStringLiteral("FrmFondoCassa"));
        aperto = d != nullptr;
        if (!d)
            return;
        nove(d);
        clic(d, QStringLiteral("CmdSalva"));
        EXPECT_TRUE(d->isVisible()) << "the dialog stays";
        EXPECT_EQ(t.messaggi().texts(), QStringList{NonValido});
        // Since the refused dialog stays open, it must be closed by hand or the click that opened
        // it would not return.
        d->close();
    });
    clic(w, QStringLiteral("CmdFondoCassa"));
    EXPECT_TRUE(aperto);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("FondoCassa"))->text(), QStringLiteral("500"))
        << "the opening keeps the fund it had";
}

// The pre-closing's coins, then its notes.
void preChiusura(ImportiTest& t, QWidget* menu) {
    QWidget* w = primaPagina(menu, "CmdPreChiusura", "FrmPreChiusura");
    ASSERT_NE(w, nullptr);
    // One refusal for "Avanti" and one for "Salva".
    EXPECT_EQ(t.messaggi().texts(), QStringList(2, NonValido));
    // a count that reads goes on; the notes then are refused on their page
    clic(w, QStringLiteral("CmdCanc"));
    clic(w, QStringLiteral("Cmd1"));
    clic(w, QStringLiteral("CmdAvanti"));
    ASSERT_EQ(pagina(w), 2);
    // The coins' refusals were checked above. From here on the list holds only what the notes page
    // says, which the test then requires to be present.
    t.messaggi().clear();
    ASSERT_NO_FATAL_FAILURE(nove(w));
    clic(w, QStringLiteral("CmdAvanti"));
    EXPECT_EQ(pagina(w), 2);
    EXPECT_TRUE(w->isVisible());
}

// The change machine's fund set-up: the notes key takes no such amount.
void cambiamonete(ImportiTest& t, QWidget* menu) {
    bool aperto = false;
    // As with the fund dialog, the steps wait in a timer because the window is worked on while the
    // menu's click is still running. The flag shows that it really opened.
    QTimer::singleShot(0, [&] {
        QWidget* w = visibile(QStringLiteral("FrmOperazione"));
        aperto = w != nullptr;
        if (!w)
            return;
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        EXPECT_EQ(pagina(w), 1);
        nove(w);
        // This key would move the typed number into the notes field; after the refusal the field
        // still reads 0,00.
        clic(w, QStringLiteral("cmdInsBanconote"));
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtInsBanconote"))->text(),
                  QStringLiteral("0,00"));
        EXPECT_EQ(pagina(w), 1);
        EXPECT_EQ(t.messaggi().texts().value(0), NonValido);
        // Ends the window so that the click on the menu can return.
        w->close();
    });
    clic(menu, QStringLiteral("CmdApertura"));
    EXPECT_TRUE(aperto);
}

// A cash book's entry on its calculator.
std::function<void(ImportiTest&, QWidget*)> libro(const char* pannello, const char* nuovo, const char* calc) {
    return [=](ImportiTest& t, QWidget* f) {
        auto* barra = f->findChild<ui::ToolBar*>(QStringLiteral("Toolbar1"));
        ASSERT_NE(barra, nullptr);
        // The toolbar's buttons are numbered from 1.
        for (int i = 1; i <= barra->count(); ++i)
            if (barra->key(i) == QLatin1String(pannello))
                barra->buttonWidget(i)->click();
        clic(f, QString::fromLatin1(nuovo));
        // An answer is ready in case the save asks something, yet a question would still fail the
        // test: each text recorded must be the refusal.
        t.messaggi().answer(ui::Yes);
        didascalie(f->findChild<QWidget*>(QString::fromLatin1(calc)), noveESalva());
        EXPECT_TRUE(f->findChild<QWidget*>(QString::fromLatin1(calc))->isEnabled()) << "the entry stays open";
    };
}

// A keypad form's first choice.
void formTastiera(ImportiTest& t, QWidget* f) {
    // The box is optional: a form without it goes straight on.
    if (auto* conferma = f->findChild<QCheckBox*>(QStringLiteral("ChkConferma")))
        conferma->setChecked(false);
    clic(f, QStringLiteral("CmdApparecchio(0)"));
    // Drops whatever was said on the way to the keypad, so that only the boxes of the save are
    // compared.
    t.messaggi().clear();
    t.messaggi().answer(ui::Yes);
    didascalie(f->findChild<QWidget*>(QStringLiteral("FrmTastiera")), noveESalva());
    // The value is still there in full, digit for digit, for the user to correct.
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("LabValore"))->text(), Nove16) << "the entry stays";
}

// Three rows launch CASSA and differ in the button they press, and two show FrmVersamenti under
// different codes. Only the pre-closing needs an open day. The table copies the refusal strings at
// start-up, so it must stay below their definitions.
const Finestra Finestre[] = {
    {"Apertura", "CASSA", "FrmArchivi", NonValido, false, apertura},
    {"FondoCassa", "CASSA", "FrmArchivi", NonValido, false, fondoApertura},
    {"PreChiusura", "CASSA", "FrmArchivi", NonValido, true, preChiusura},
    {"Cambiamonete", "CAMBIAMONETE", "FrmArchivi", NonValido, false, cambiamonete},
    {"BarVersamento", "BAR", "FrmBar", NonValido, false,
     libro("Versamenti", "CmdNuovoVersamento", "TivCalc1")},
    {"TabacchiAcquisto", "TABACCHI", "FrmTabacchi", NonValido, false,
     libro("Acquisti", "CmdNuovoAcquisto", "TivCalc3")},
    {"GrattaEVinciVincita", "GRATTAEVINCI", "FrmGrattaVinci", NonValido, false,
     libro("Vinti", "CmdVincita", "TivCalc2")},
    {"VersamentoCassa", "Versamenti", "FrmVersamenti", Overflow, false, formTastiera},
    {"VersamentoCaveau", "VersamentiCaveau", "FrmVersamenti", Overflow, false, formTastiera},
    {"Pos", "POS", "FrmPos1", Overflow, false, formTastiera},
    {"Refill", "Refill", "FrmRefill", Overflow, false, formTastiera},
    {"Hopper", "Hopper", "FrmHopper", Overflow, false, formTastiera},
    {"Acconti", "Acconti", "FrmAccont", Overflow, false, formTastiera},
};

TEST_P(ImportiTest, SixteenNinesAreRefusedWhereTheyAreTypedAndNothingIsWritten) {
    if (GetParam().giornoAperto) {
        // The day is neither pre-closed nor closed, and its opening coins are set to 0. This comes
        // before the snapshot below, so the row is not taken for something the window wrote.
        const qint64 id = giorno(QDate(2024, 3, 14), false, false);
        run(QStringLiteral("update chiusure set AperturaMoneta = 0 where id = %1").arg(id));
    }
    const QString prima = scritto();
    QWidget* w = lancia(GetParam().codice, GetParam().finestra);
    ASSERT_NE(w, nullptr) << boxes.texts().join(u'|').toStdString();
    // Boxes shown by the launch itself are not part of the refusal.
    boxes.clear();
    GetParam().digita(*this, w);
    // Without this the loop below would pass on an empty list, that is, on a window that ignored
    // the nines silently.
    ASSERT_FALSE(boxes.texts().isEmpty());
    for (const QString& t : boxes.texts())
        EXPECT_EQ(t, GetParam().rifiuto) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(scritto(), prima);
}

// Names each case after its row, so a failure reads as .../Refill and not as a bare index.
INSTANTIATE_TEST_SUITE_P(Finestre, ImportiTest, ::testing::ValuesIn(Finestre),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace tiv::conteggi::test
