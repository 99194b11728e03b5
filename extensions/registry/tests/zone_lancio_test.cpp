// End to end: the launcher's "ARCHIVI", the menu's "Modifica &Zone ", and the real zone form of the plugin:
// new zones with a colour chosen in the colour dialog, the checks of the save, the empty table, bad and
// huge input. Built twice: over an SQLite company and over a company of the test MariaDB.

#include "extensions/registry/tests/archivilancio.h"

#include <QColorDialog>
#include <QDate>
#include <QLineEdit>
#include <QTimer>

namespace tiv::archivi::test {
namespace {

class ZoneLancioTest : public ArchiviLancio {
protected:
    void SetUp() override {
        ArchiviLancio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from LudoraArea")));
    }
    QWidget* apri() { return apriDalMenu("Command3", "FrmZone"); }
    static QLineEdit* t(QWidget* form, const char* nome) { return c<QLineEdit>(form, nome); }
    // Answers the colour dialog that the next click opens: a colour, or a cancel when it is invalid.
    static void scegliColore(QWidget* form, const QColor& colore) {
        QTimer::singleShot(0, [colore] {
            auto* dialogo = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialogo)
                return;
            if (!colore.isValid()) {
                dialogo->reject();
                return;
            }
            dialogo->setCurrentColor(colore);
            dialogo->accept();
        });
        QTest::mouseClick(c<QPushButton>(form, "CmdColore"), Qt::LeftButton);
    }
    static QColor sfondo(QWidget* w) { return w->palette().color(QPalette::Base); }
    app::RecordsetPtr zone() {
        return app().OpenRecordSet(QStringLiteral("select * from LudoraArea order by id"));
    }
    // INS, code and description typed, an optional colour, F12.
    void nuova(QWidget* form, const QString& codice, const QString& descrizione, const QColor& colore = {}) {
        QTest::keyClick(form, Qt::Key_Insert);
        QTest::keyClicks(t(form, "txtCodiceArea"), codice);
        QTest::keyClicks(t(form, "txtDescrizioneArea"), descrizione);
        if (colore.isValid())
            scegliColore(form, colore);
        QTest::keyClick(t(form, "txtCodiceArea"), Qt::Key_F12);
    }
};

TEST_F(ZoneLancioTest, AnEmptyTableOpensWithNoRowAndTheFormsFrame) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("..:: Anagrafica Zone ::.."));
    EXPECT_EQ(stato(form), QStringLiteral("Totale record selezionati 0"));
    EXPECT_EQ(c<QLabel>(form, "EtiId")->text(), QStringLiteral("0"));
    auto* barra = c<ui::ToolBar>(form, "BarraBase");
    EXPECT_EQ(barra->key(9), QStringLiteral("Taglia"));
    EXPECT_EQ(barra->toolTipOf(18), QStringLiteral("Salva Parametri Visualizzazione"));
    EXPECT_EQ(c<QPushButton>(form, "CmdColore")->text(), QStringLiteral("&Cambia Colore"));
    EXPECT_FALSE(c<QPushButton>(form, "CmdColore")->isEnabled()) << "browse mode";
    EXPECT_EQ(t(form, "txtDescrizioneArea")->maxLength(), 40);
    for (const char* nome : {"CmAnnulla", "CmdTastiera", "MenuBar", "StatusBar"})
        EXPECT_NE(c(form, nome), nullptr) << nome;
    QTest::keyClick(form, Qt::Key_Insert);
    EXPECT_TRUE(c<QPushButton>(form, "CmdColore")->isEnabled());
    EXPECT_FALSE(t(form, "txcColore")->isEnabled()) << "never open to typing";
    EXPECT_TRUE(t(form, "txtCodiceArea")->hasFocus() || !form->isActiveWindow());
    fotografa(form, QStringLiteral("FrmZone_nuova"));
}

TEST_F(ZoneLancioTest, AChosenColourReachesTheRowOnlyOnSaveAndShowsAgainAsBackground) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    nuova(form, QStringLiteral("R1"), QStringLiteral("Sala rossa"), QColor(255, 0, 0));
    EXPECT_EQ(boxes.texts(), QStringList());
    auto rs = zone();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("Colore")).toLongLong(), 255);
    EXPECT_EQ(rs->value(QStringLiteral("CodiceArea")).toString(), QStringLiteral("R1"));
    EXPECT_EQ(rs->value(QStringLiteral("idOperatore")).toString(), QStringLiteral("Administrator"));
    EXPECT_EQ(rs->value(QStringLiteral("iddata")).toDate(), QDate::currentDate());
    EXPECT_EQ(c<QLabel>(form, "EtiId")->text(), rs->value(QStringLiteral("id")).toString());
    EXPECT_EQ(stato(form), QStringLiteral("Banca 1 di 1"));
    EXPECT_EQ(t(form, "txcColore")->text(), QStringLiteral("255"));
    EXPECT_EQ(sfondo(t(form, "txcColore")), QColor(255, 0, 0));
    fotografa(form, QStringLiteral("FrmZone_rossa"));

    // Pure blue on an edit; before the save the row keeps its red.
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    scegliColore(form, QColor(0, 0, 255));
    EXPECT_EQ(t(form, "txcColore")->text(), QStringLiteral("16711680"));
    EXPECT_EQ(zone()->value(QStringLiteral("Colore")).toLongLong(), 255);
    // A cancelled dialog changes neither the number nor the background.
    scegliColore(form, QColor());
    EXPECT_EQ(t(form, "txcColore")->text(), QStringLiteral("16711680"));
    EXPECT_EQ(sfondo(t(form, "txcColore")), QColor(0, 0, 255));
    QTest::keyClick(t(form, "txtCodiceArea"), Qt::Key_F12);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(zone()->value(QStringLiteral("Colore")).toLongLong(), 16711680);
    EXPECT_EQ(sfondo(t(form, "txcColore")), QColor(0, 0, 255));
}

TEST_F(ZoneLancioTest, TheChecksOfTheSaveAndWhatTheyLetThrough) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    // An empty code: the red-field message, nothing written, still editing.
    nuova(form, QString(), QStringLiteral("Senza codice"));
    EXPECT_EQ(
        boxes.texts(),
        QStringList({QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati.")}));
    EXPECT_EQ(zone()->RecordCount(), 0);
    EXPECT_TRUE(t(form, "txtCodiceArea")->isEnabled());
    EXPECT_EQ(sfondo(t(form, "txtCodiceArea")), QColor(255, 0, 0));
    fotografa(form, QStringLiteral("FrmZone_obbligatorio"));

    // A code without a description: the question of one field, answered by its default No.
    boxes.clear();
    t(form, "txtCodiceArea")->setText(QStringLiteral("Z1"));
    t(form, "txtDescrizioneArea")->clear();
    QTest::keyClick(t(form, "txtCodiceArea"), Qt::Key_F12);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Alcuni campi di natura importante se pur non obbligatori "
                             "risultano non compilati ( 1 ) \rSi desidera procedere comunque?"));
    EXPECT_TRUE(boxes.box(0).unscripted);
    EXPECT_EQ(zone()->RecordCount(), 0);
    EXPECT_TRUE(t(form, "txtCodiceArea")->isEnabled());

    // Yes: saved with no description and, without a colour, Colore 0.
    boxes.clear();
    boxes.answer(ui::Yes);
    QTest::keyClick(t(form, "txtCodiceArea"), Qt::Key_F12);
    ASSERT_EQ(zone()->RecordCount(), 1);
    EXPECT_EQ(zone()->value(QStringLiteral("Colore")).toLongLong(), 0);
    EXPECT_TRUE(zone()->value(QStringLiteral("DescrizioneArea")).isNull());

    // A second zone with the same code is saved too.
    boxes.clear();
    nuova(form, QStringLiteral("Z1"), QStringLiteral("Doppione"));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(
        app().OpenRecordSet(QStringLiteral("select * from LudoraArea where CodiceArea='Z1'"))->RecordCount(),
        2);
}

TEST_F(ZoneLancioTest, BadAndHugeInputThroughTheForm) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    // A huge description is held to the column's 40 characters, a huge code to the column's size after
    // the first refresh; quotes and SQL stay text.
    const QString enorme(5000, u'x');
    nuova(form, QStringLiteral("A'; drop table LudoraArea; --"), enorme);
    EXPECT_EQ(boxes.texts(), QStringList());
    auto rs = zone();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("CodiceArea")).toString(),
              QStringLiteral("A'; drop table LudoraArea; --"));
    EXPECT_EQ(rs->value(QStringLiteral("DescrizioneArea")).toString(), QString(40, u'x'));
    EXPECT_EQ(t(form, "txtCodiceArea")->maxLength(), 50);
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClicks(t(form, "txtCodiceArea"), QString(200, u'y'));
    EXPECT_EQ(t(form, "txtCodiceArea")->text().size(), 50);
    // A number typed into the colour box from outside (it is never open to typing) that no whole number
    // holds: the save refuses it with its message and writes nothing.
    t(form, "txcColore")->setText(QStringLiteral("12,5"));
    QTest::keyClick(t(form, "txtCodiceArea"), Qt::Key_F12);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Errore durante il salvataggio!\r")))
        << boxes.texts().at(0).toStdString();
    EXPECT_EQ(zone()->value(QStringLiteral("CodiceArea")).toString(),
              QStringLiteral("A'; drop table LudoraArea; --"));
    fotografa(form, QStringLiteral("FrmZone_enorme"));
}

} // namespace
} // namespace tiv::archivi::test
