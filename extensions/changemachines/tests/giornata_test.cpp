// One cash day with the change machines, from the shell's launcher on SQLite: the cash menu's opening, a
// fund set-up, a variation and an unloading from the change-machine menu, then the cash menu's pre-closing,
// which counts the CAM headers the wizards posted and closes them.

#include "extensions/changemachines/tests/lanciofixture.h"
#include "toolkit/journal/giornalesql.h"

#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace tiv::cambiamonete::test {
namespace {

const QDate Ieri(2024, 3, 13);

// The visible top-level window of that name holding the control `figlio`.
QWidget* finestra(const char* nome, const char* figlio) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible() &&
            w->findChild<QWidget*>(QString::fromLatin1(figlio)))
            return w;
    return nullptr;
}

void premi(QWidget* w, const QString& nome) {
    QPushButton* b = pulsante(w, nome);
    ASSERT_NE(b, nullptr) << nome.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks the keys and controls of a sequence written with blanks; a digit is a key of keypad `pad`.
void clic(QWidget* w, int pad, const char* sequenza) {
    for (const QString& t : QString::fromLatin1(sequenza).split(u' ', Qt::SkipEmptyParts))
        premi(w, t.size() == 1 && t[0].isDigit() ? QStringLiteral("Cmd%1(%2)").arg(t).arg(pad) : t);
}

class GiornataCambiamonete : public AvvioTest {
protected:
    void SetUp() override {
        AvvioTest::SetUp();
        static const int conteggi =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivConteggi.so"), false);
        ASSERT_EQ(conteggi, com::registration::Done);
        app().setData(QStringLiteral("14/03/2024"));
        // Yesterday's cash day, closed with its CAM header; machine 12 holds 200 from it.
        run(QStringLiteral(
                "insert into chiusure (Data, PreChiusura, Chiusura, OperatoreApertura, ValoreAcconti, "
                "ChiusuraMoneteContate, DataChiusura) values (%1, -1, -1, 'Altro', 0, 0, %1)")
                .arg(giornale::sql::data(Ieri)));
        ieri = valore(QStringLiteral("select max(id) from chiusure")).toLongLong();
        run(QStringLiteral("insert into FondoCassa (DataVariazione, FondoCassa) values (%1, 500)")
                .arg(giornale::sql::data(Ieri.addDays(-30))));
        run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, "
                           "cambiamonete) values ('CAM', %1, 'L7', 1, %2, 200)")
                .arg(giornale::sql::data(Ieri))
                .arg(ieri));
        movimento(12, Ieri, "200", ultimaTesta());
        run(QStringLiteral("update NoteCambiamonete set IdChiusura = %1").arg(ieri));
    }
    void cassa() {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("CASSA"), 1, 1, QString());
    }
    // A change-machine wizard from its menu: the machine, the keys, the summary and "Salvataggio".
    void salva(const char* tasto, const char* finestraProcedura, const char* macchina, int pad,
               const char* sequenza) {
        boxes.clear();
        boxes.answer(ui::Yes);
        QWidget* menu = aperta("FrmArchivi");
        if (!menu || !menu->findChild<QWidget*>(QStringLiteral("CmdSvuoto")))
            menu = lancia();
        ASSERT_TRUE(menu);
        modale(pulsante(menu, QString::fromLatin1(tasto)), finestraProcedura, [&](QWidget* w) {
            premi(w, QString::fromLatin1(macchina));
            clic(w, pad, sequenza);
            auto* tab = w->findChild<QTabWidget*>(QStringLiteral("Tab1"));
            while (tab->currentIndex() < tab->count() - 1)
                premi(w, QStringLiteral("CmdAvanti1"));
            premi(w, QStringLiteral("CmdAvanti1"));
        });
        EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Salvataggio effettuato"}))
            << tasto;
        menu->close();
    }
    QString stato(qint64 id) {
        return righe(QStringLiteral("select Chiuso, Import from NoteTeste where id = %1").arg(id)).join(u',');
    }
    qint64 ieri = 0;
};

TEST_F(GiornataCambiamonete, ThePreClosingCountsTheWizardsHeadersAndClosesThem) {
    // The opening: the counted coins, today's date, the save.
    cassa();
    QWidget* menuCassa = finestra("FrmArchivi", "CmdChiusura");
    ASSERT_TRUE(menuCassa);
    premi(menuCassa, QStringLiteral("CmdApertura"));
    QTRY_VERIFY(finestra("FrmApertura", "CmdAvanti") != nullptr);
    QWidget* apertura = finestra("FrmApertura", "CmdAvanti");
    premi(apertura, QStringLiteral("CmdAvanti"));
    for (const char* k : {"Cmd1", "Cmd5", "Cmd0"})
        premi(apertura, QString::fromLatin1(k));
    apertura->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->setDate(Oggi);
    premi(apertura, QStringLiteral("CmdAvanti"));
    boxes.answer({ui::Yes, ui::Ok});
    premi(apertura, QStringLiteral("CmdAvanti"));
    ASSERT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    QTRY_VERIFY(finestra("FrmApertura", "CmdAvanti") == nullptr);
    const qint64 oggi = valore(QStringLiteral("select max(id) from chiusure")).toLongLong();
    ASSERT_NE(oggi, ieri);
    menuCassa->close();

    // A set-up of machine 11, a variation of it and the unloading of machine 12.
    salva("CmdApertura", "FrmOperazione", "CmdApparecchio(0)", 0, "1 0 0 cmdInsBanconote 2 0 CmdInsMonete");
    const qint64 fondo = ultimaTesta();
    salva("cmdVariazione", "FrmOperazione", "CmdApparecchio(0)", 0, "3 0 CmdInsMonete");
    EXPECT_EQ(ultimaTesta(), fondo);
    salva("CmdSvuoto", "FrmScarico", "CmdApparecchio(1)", 1,
          "1 5 0 cmdRitBanconote CmdIndietro 3 0 cmdRitMonete");
    const qint64 scarico = ultimaTesta();
    EXPECT_EQ(
        righe(QStringLiteral("select cambiamonete from NoteTeste where id >= %1 order by id").arg(fondo)),
        (QStringList{"120", "-150"}));
    EXPECT_EQ(valore(QStringLiteral("select Ammanchi from NoteIncassi where IdTesta = %1").arg(scarico)),
              QStringLiteral("-20"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteCambiamonete where IdTesta = 0")),
              QStringLiteral("0"));

    // The pre-closing: -30 of change machines, and its save closes both headers with the day.
    boxes.clear();
    cassa();
    menuCassa = finestra("FrmArchivi", "CmdChiusura");
    ASSERT_TRUE(menuCassa);
    premi(menuCassa, QStringLiteral("CmdPreChiusura"));
    QWidget* pre = finestra("FrmPreChiusura", "CmdAvanti");
    ASSERT_TRUE(pre) << boxes.texts().join(u'|').toStdString();
    for (int i = 0; i < 3; ++i)
        premi(pre, QStringLiteral("CmdAvanti"));
    EXPECT_EQ(pre->findChild<QLabel*>(QStringLiteral("VersamentoCambiamonete"))->text(),
              QStringLiteral("-30"));
    pre->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/cambiamonete-prechiusura.png"));
    boxes.answer({ui::Yes, ui::Ok});
    premi(pre, QStringLiteral("CmdAvanti"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"))
        << boxes.texts().join(u'|').toStdString();
    QTRY_VERIFY(finestra("FrmPreChiusura", "CmdAvanti") == nullptr);
    const QString chiuso = QStringLiteral("1,%1").arg(oggi);
    EXPECT_EQ(stato(fondo).replace(u'|', u','), chiuso);
    EXPECT_EQ(stato(scarico).replace(u'|', u','), chiuso);
    EXPECT_EQ(valore(QStringLiteral("select valoreCambiamonete from chiusure where id = %1").arg(oggi)),
              QStringLiteral("-30"));
    menuCassa->close();

    // An unloading after the pre-closing: a new open header.
    salva("CmdSvuoto", "FrmScarico", "CmdApparecchio(0)", 1, "1 0 cmdRitBanconote");
    EXPECT_GT(ultimaTesta(), scarico);
    EXPECT_EQ(stato(ultimaTesta()).replace(u'|', u','), QStringLiteral("0,0"));
}

} // namespace
} // namespace tiv::cambiamonete::test
