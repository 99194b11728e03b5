// The saved statements end to end: the launcher's "MANUTENZIONE", the menu's "Esegui Query" with its
// warning, and the real window of the plugin: the duplicate check of a new name, Esegui and Browse on the
// text in the box, and the administrator right at each of the three points. Built twice: over an SQLite
// company and over a company of the test MariaDB.

#include "extensions/maintenance/tests/manutenzionelancio.h"

#include "extensions/maintenance/frmeseguiquery.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace tiv::manutenzione::test {
namespace {

using toolkit::apparecchi::test::scegliNellaRicerca;

const QString Avviso =
    QStringLiteral("Attenzione!! Questa funzione può compromettere il corretto funzionamento "
                   "del programma. Si desidera procedere ugualmente?");

class EseguiQueryTest : public ManutenzioneLancio {
protected:
    void SetUp() override {
        ManutenzioneLancio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(QStringLiteral("delete from esecuzionequery"));
        run(QStringLiteral("insert into esecuzionequery (NomeQuery, TestoQuery) values ('Incassi', "
                           "'select * from esecuzionequery')"));
        run(QStringLiteral("insert into esecuzionequery (NomeQuery, TestoQuery) values ('Vuota', "
                           "'select * from FondoCassa where 1=0')"));
        idIncassi_ = valore(QStringLiteral("select id from esecuzionequery where NomeQuery = 'Incassi'"));
        boxes.clear();
    }
    // Yes to the menu's warning; the window opened.
    QWidget* apri(QWidget* m = nullptr) {
        if (!m)
            m = menu();
        if (!m)
            return nullptr;
        boxes.answer(ui::Yes);
        return premiNelMenu(m, "Command5", "FrmEseguiQuery");
    }
    static QString id(QWidget* f) { return c<QLabel>(f, "EtiId")->text(); }
    static QLineEdit* nome(QWidget* f) { return c<QLineEdit>(f, "txtNomeQuery"); }
    static QPlainTextEdit* testo(QWidget* f) { return c<QPlainTextEdit>(f, "txtTestoQuery"); }
    static QPushButton* esegui(QWidget* f) { return c<QPushButton>(f, "CmdEsegui"); }
    static QPushButton* browse(QWidget* f) { return c<QPushButton>(f, "CmmdBrowse"); }
    // The window on the stored statement named so, by the navigation keys.
    static void vaiA(QWidget* f, const QString& voluto) {
        premi(f, "primo");
        for (int i = 0; i < 10 && nome(f)->text() != voluto; ++i)
            premi(f, "avanti");
        ASSERT_EQ(nome(f)->text(), voluto);
    }
    QStringList nomi() { return righe(QStringLiteral("select NomeQuery from esecuzionequery order by id")); }
    // An operator who may add and change rows but is no administrator.
    void nonAmministratore() {
        run(QStringLiteral("insert into Operatori (CodiceUtente, Inserimento, Modifica, Ricerca, "
                           "Amministratore) values ('Cassiere', -1, -1, -1, 0)"));
        app().setUser(QStringLiteral("Cassiere"));
    }
    QString idIncassi_;
};

TEST_F(EseguiQueryTest, TheWarningOpensTheWindowAnewOnlyOnYes) {
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    // No, the default: nothing opens.
    QTest::mouseClick(c<QPushButton>(m, "Command5"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, Avviso);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
    EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_EQ(finestra("FrmEseguiQuery"), nullptr);

    boxes.clear();
    QWidget* f = apri(m);
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList({Avviso}));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Esecuzione Query ::.."));
    EXPECT_EQ(stato(f), QStringLiteral("Totale record selezionati 2"));
    EXPECT_EQ(nome(f)->text(), QStringLiteral("Incassi"));
    EXPECT_EQ(nome(f)->maxLength(), 50);
    for (const char* nome : {"MenuBar", "CmAnnulla", "CmdTastiera"})
        EXPECT_EQ(c(f, nome), nullptr) << nome;
    EXPECT_FALSE(nome(f)->isEnabled());
    EXPECT_FALSE(esegui(f)->isEnabled());
    EXPECT_TRUE(browse(f)->isEnabled());
    fotografa(f, QStringLiteral("FrmEseguiQuery"));

    // Editing, then No to the warning: the window stays as it is.
    premi(f, "apri");
    EXPECT_TRUE(esegui(f)->isEnabled());
    nome(f)->setText(QStringLiteral("Cambiato"));
    boxes.clear();
    QTest::mouseClick(c<QPushButton>(m, "Command5"), Qt::LeftButton);
    EXPECT_EQ(finestra("FrmEseguiQuery"), f);
    EXPECT_EQ(nome(f)->text(), QStringLiteral("Cambiato"));
    // Yes: closed without a question, the edit dropped, the edit flag cleared, and opened anew.
    boxes.clear();
    QPointer<QWidget> vecchia = f;
    QWidget* nuova = apri(m);
    ASSERT_NE(nuova, nullptr);
    EXPECT_TRUE(vecchia.isNull());
    EXPECT_EQ(boxes.texts(), QStringList({Avviso}));
    EXPECT_EQ(nome(nuova)->text(), QStringLiteral("Incassi"));
    EXPECT_EQ(nomi(), QStringList({QStringLiteral("Incassi"), QStringLiteral("Vuota")}));
}

TEST_F(EseguiQueryTest, ClosingTheWindowByItsCloseBoxWhileEditingLeavesTheOtherWindowsBrowsing) {
    QWidget* m = menu();
    QWidget* f = apri(m);
    ASSERT_NE(f, nullptr);
    premi(f, "nuovo");
    nome(f)->setText(QStringLiteral("Mai salvata"));
    boxes.clear();
    f->close(); // the close box: no question, the typing dropped
    EXPECT_EQ(boxes.texts(), QStringList());
    QApplication::processEvents();
    EXPECT_EQ(finestra("FrmEseguiQuery"), nullptr);
    EXPECT_EQ(nomi().size(), 2);
    // The cash fund window of the same library is browsing: INS starts a new fund there.
    QWidget* fondo = premiNelMenu(m, "Command3", "FrmFondoCassa");
    ASSERT_NE(fondo, nullptr);
    QTest::keyClick(fondo, Qt::Key_Insert);
    EXPECT_TRUE(c<QLineEdit>(fondo, "txtFondoCassa")->isEnabled());
    EXPECT_EQ(c<QLineEdit>(fondo, "txtDataVariazione")->text(), QStringLiteral("14/03/2024"));
}

TEST_F(EseguiQueryTest, TheKeysAndPrintDoNothingHere) {
    QWidget* f = apri();
    ASSERT_NE(f, nullptr);
    boxes.clear();
    // Browsing: INS, Ctrl+INS, CANC and F2 neither edit, delete nor search; "stampa" opens nothing.
    for (const auto& [tasto, modificatori] :
         {std::pair{Qt::Key_Insert, Qt::NoModifier}, std::pair{Qt::Key_Insert, Qt::ControlModifier},
          std::pair{Qt::Key_Delete, Qt::NoModifier}, std::pair{Qt::Key_F2, Qt::NoModifier}})
        QTest::keyClick(f, tasto, modificatori);
    premi(f, "stampa");
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_FALSE(nome(f)->isEnabled());
    EXPECT_EQ(finestra("FrmStampa"), nullptr);
    EXPECT_EQ(nomi().size(), 2);
    // Editing: F12 stores nothing and ESC asks nothing.
    premi(f, "apri");
    nome(f)->setText(QStringLiteral("Rinominata"));
    QTest::keyClick(nome(f), Qt::Key_F12);
    QTest::keyClick(nome(f), Qt::Key_Escape);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_TRUE(nome(f)->isEnabled());
    EXPECT_EQ(nomi().first(), QStringLiteral("Incassi"));
}

TEST_F(EseguiQueryTest, ANewNameAlreadyStoredIsRefusedAStoredRowMayTakeIt) {
    QWidget* f = apri();
    ASSERT_NE(f, nullptr);
    vaiA(f, QStringLiteral("Vuota"));
    const QString riga = id(f);
    ASSERT_NO_FATAL_FAILURE(attiva(f));
    premi(f, "nuovo");
    EXPECT_EQ(id(f), QString());
    EXPECT_TRUE(nome(f)->hasFocus());
    nome(f)->setText(QStringLiteral("INCASSI"));
    testo(f)->setPlainText(QStringLiteral("select 1"));
    boxes.clear();
    premi(f, "Salva");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Attenzione campo duplicato.\rLo stesso valore è presente su -> Incassi"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Avvertimento"));
    EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_TRUE(nome(f)->hasFocus());
    EXPECT_TRUE(nome(f)->isEnabled()) << "still editing";
    EXPECT_EQ(nomi().size(), 2);

    // A new name with an apostrophe and blanks around it: checked as typed, stored trimmed.
    boxes.clear();
    nome(f)->setText(QStringLiteral("  l'ultima  "));
    premi(f, "Salva");
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(nomi().last(), QStringLiteral("l'ultima"));
    EXPECT_EQ(valore(QStringLiteral("select TestoQuery from esecuzionequery where NomeQuery = 'l''ultima'")),
              QStringLiteral("select 1"));

    // The check left the window's rows as they were: all of them, the same current row.
    EXPECT_EQ(stato(f), QStringLiteral("Totale record selezionati 2"));
    vaiA(f, QStringLiteral("Incassi"));
    premi(f, "ultimo");
    EXPECT_EQ(nome(f)->text(), QStringLiteral("l'ultima"));

    // The stored row renamed through "apri" to the name in another case: accepted.
    vaiA(f, QStringLiteral("Incassi"));
    premi(f, "apri");
    nome(f)->setText(QStringLiteral("INCASSI"));
    premi(f, "Salva");
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(nomi().first(), QStringLiteral("INCASSI"));

    // An empty name: the red-field message; nothing stored.
    premi(f, "nuovo");
    testo(f)->setPlainText(QStringLiteral("select 2"));
    premi(f, "Salva");
    EXPECT_EQ(
        boxes.texts(),
        QStringList({QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati.")}));
    EXPECT_EQ(nomi().size(), 3);
}

TEST_F(EseguiQueryTest, EseguiRunsTheTextInTheBoxAndReportsOnlyASuccess) {
    QWidget* f = apri();
    ASSERT_NE(f, nullptr);
    vaiA(f, QStringLiteral("Incassi"));
    premi(f, "apri");
    testo(f)->setPlainText(
        QStringLiteral("update esecuzionequery set TestoQuery = 'cambiata' where NomeQuery = 'Vuota'"));
    boxes.clear();
    QTest::mouseClick(esegui(f), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Esecuzione effettuata")}));
    EXPECT_EQ(valore(QStringLiteral("select TestoQuery from esecuzionequery where NomeQuery = 'Vuota'")),
              QStringLiteral("cambiata"));
    // "annulla" drops the typing, not what the statement did.
    boxes.clear();
    boxes.answer(ui::Yes);
    premi(f, "annulla");
    EXPECT_EQ(testo(f)->toPlainText(), QStringLiteral("select * from esecuzionequery"));
    EXPECT_EQ(valore(QStringLiteral("select TestoQuery from esecuzionequery where NomeQuery = 'Vuota'")),
              QStringLiteral("cambiata"));

    // A failing statement: the application object's message alone.
    premi(f, "apri");
    for (const char* sbagliato : {"update TabellaCheNonCe set x = 1", ""}) {
        testo(f)->setPlainText(QString::fromLatin1(sbagliato));
        boxes.clear();
        QTest::mouseClick(esegui(f), Qt::LeftButton);
        ASSERT_EQ(boxes.texts().size(), 1) << sbagliato;
        EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Errore nella funzione")))
            << boxes.texts().at(0).toStdString();
    }
}

TEST_F(EseguiQueryTest, BrowseShowsTheRowsOfTheTextAndNeverMovesTheWindow) {
    QWidget* f = apri();
    ASSERT_NE(f, nullptr);
    vaiA(f, QStringLiteral("Vuota"));
    const QString riga = id(f);
    // While browsing: the stored statement, whose rows are none.
    boxes.clear();
    QStringList visti;
    scegliNellaRicerca(-1, visti);
    QTest::mouseClick(browse(f), Qt::LeftButton);
    ASSERT_EQ(visti.size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(visti.at(0), QStringLiteral("Esecuzione Query"));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(id(f), riga);

    // While editing: the text being typed; a row chosen there does not move the window.
    premi(f, "apri");
    testo(f)->setPlainText(QStringLiteral("select * from esecuzionequery order by id"));
    visti.clear();
    scegliNellaRicerca(0, visti);
    QTest::mouseClick(browse(f), Qt::LeftButton);
    ASSERT_EQ(visti.size(), 2);
    EXPECT_EQ(id(f), riga);
    EXPECT_EQ(nome(f)->text(), QStringLiteral("Vuota"));
    // Nor the window's own rows: "annulla" shows the row it stood on.
    boxes.answer(ui::Yes);
    premi(f, "annulla");
    EXPECT_EQ(id(f), riga);

    // A statement that cannot be opened: the application object's message, no search window.
    testo(f)->setPlainText(QStringLiteral("select * from TabellaCheNonCe"));
    visti.clear();
    scegliNellaRicerca(-1, visti, 20);
    boxes.clear();
    QTest::mouseClick(browse(f), Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(visti, QStringList());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(boxes.texts().at(0).contains(QStringLiteral("Esecuzione effettuata")));
}

TEST_F(EseguiQueryTest, CercaMovesTheWindowToTheChosenStatement) {
    QWidget* f = apri();
    ASSERT_NE(f, nullptr);
    vaiA(f, QStringLiteral("Incassi"));
    QStringList visti;
    scegliNellaRicerca(1, visti);
    premi(f, "cerca");
    ASSERT_EQ(visti.size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(visti.at(0), QStringLiteral("Esecuzione Query"));
    EXPECT_EQ(nome(f)->text(), QStringLiteral("Vuota"));
    EXPECT_EQ(id(f), valore(QStringLiteral("select id from esecuzionequery where NomeQuery = 'Vuota'")));
}

TEST(CodiceRicerca, AStatementsNameBecomesASafeSearchCode) {
    const std::pair<const char*, const char*> casi[] = {
        {"Incassi", "EseguiQuery_Incassi"},
        {"../x", "EseguiQuery____x"},
        {"a b/c\\d:e", "EseguiQuery_a_b_c_d_e"},
        {"Ok_1-2", "EseguiQuery_Ok_1-2"},
        {"città", "EseguiQuery_città"},
        {"a\u00a0b%2e", "EseguiQuery_a_b_2e"},
        {"", "EseguiQuery_"},
    };
    for (const auto& [nome, codice] : casi)
        EXPECT_EQ(codiceRicerca(QString::fromUtf8(nome)), QString::fromUtf8(codice)) << nome;
    EXPECT_EQ(codiceRicerca(QString(60, u'z')), QStringLiteral("EseguiQuery_") + QString(38, u'z'));
}

TEST_F(EseguiQueryTest, OnlyAnAdministratorOpensRunsOrBrowses) {
    // Opened by the administrator, then used by an operator without the right.
    QWidget* f = apri();
    ASSERT_NE(f, nullptr);
    vaiA(f, QStringLiteral("Incassi"));
    premi(f, "apri");
    testo(f)->setPlainText(QStringLiteral("delete from esecuzionequery"));
    nonAmministratore();
    QStringList visti;
    scegliNellaRicerca(-1, visti, 20);
    for (QPushButton* b : {esegui(f), browse(f)}) {
        boxes.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList({SoloAmministratori})) << b->objectName().toStdString();
    }
    QTest::qWait(300);
    EXPECT_EQ(visti, QStringList());
    EXPECT_EQ(nomi().size(), 2) << "nothing ran";

    // The menu refuses before its warning; nothing opens and the open window is left alone.
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    boxes.clear();
    QTest::mouseClick(c<QPushButton>(m, "Command5"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({SoloAmministratori}));
    EXPECT_EQ(finestra("FrmEseguiQuery"), f);
    f->close();
    boxes.clear();
    QTest::mouseClick(c<QPushButton>(m, "Command5"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({SoloAmministratori}));
    EXPECT_EQ(finestra("FrmEseguiQuery"), nullptr);
}

} // namespace
} // namespace tiv::manutenzione::test
