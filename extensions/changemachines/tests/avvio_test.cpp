// The change-machine library started from the shell's launcher by the menu code "CAMBIAMONETE" of the test
// company's installation (SQLite, or the test MariaDB): the menu, the balances window over the active change
// machines and the movement list of a touched machine, through the built plugin.

#include "extensions/changemachines/frmarchivi.h"
#include "extensions/changemachines/stato.h"
#include "extensions/changemachines/tests/lanciofixture.h"
#include "platform/com/objects.h"
#include "platform/sys/dates.h"
#include "platform/ui/caption.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace tiv::cambiamonete::test {
namespace {

// Flattens the list to one string per row, the cells joined by "|", so that a test can compare a
// whole list with a QStringList in one check. A list without rows gives an empty QStringList,
// which is how the tests state that no movement is shown.
QStringList linee(QTreeWidget* lista) {
    QStringList out;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QStringList celle;
        for (int c = 0; c < lista->columnCount(); ++c)
            celle << lista->topLevelItem(i)->text(c);
        out << celle.join(u'|');
    }
    return out;
}

// The first line of each machine button's caption.
QStringList prime(QWidget* saldo) {
    // A caption keeps its lines apart with "\r", and section 0 is the text before the first one:
    // "M11\rCambio 11\r\r€  150" gives "M11". An empty button adds an empty string, so the result
    // has 16 entries on every page and can be compared with QStringList(16, QString()).
    QStringList out;
    for (int i = 0; i < 16; ++i)
        out << ui::caption(pulsante(saldo, QStringLiteral("CmdApparecchio(%1)").arg(i))).section(u'\r', 0, 0);
    return out;
}

TEST_F(AvvioTest, TheMenuOpensWithItsCaptionsColoursAndPlaces) {
    QWidget* menu = lancia();
    // A null menu ends the test here, before the pointer is used, and the failure prints the texts
    // of the message boxes shown so far.
    ASSERT_TRUE(menu) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("..:: GESTIONE CAMBIAMONETE ::.."));
    // The launch leaves Modale unset here; the test that sets it to "1" expects the opposite.
    EXPECT_FALSE(menu->isModal());
    EXPECT_EQ(menu->size(), QSize(1051, 657));
    EXPECT_EQ(menu->palette().color(QPalette::Window), QColor(0, 64, 64));
    EXPECT_FALSE(menu->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(menu->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The buttons are looked up by object name, so the mixed upper and lower case of these names
    // has to be kept as it stands.
    const struct {
        const char* nome;
        const char* didascalia;
        QRect posto;
        QColor colore;
    } pulsanti[] = {
        {"CmdApertura", "&Imposta Fondo Cambiamonete", QRect(8, 8, 341, 281), QColor(128, 255, 128)},
        {"cmdVariazione", "&Variazione", QRect(356, 8, 341, 281), QColor(255, 255, 128)},
        {"cmdChiusura", "&Chiusura conteggio", QRect(704, 8, 341, 281), QColor(255, 128, 128)},
        {"CmdSvuoto", "Scaric&o", QRect(8, 368, 341, 281), QColor(255, 255, 255)},
        {"CmdSaldo", "&Saldo/Movimenti", QRect(356, 368, 341, 281), QColor(192, 255, 255)},
        {"Command4", "&Chiudi", QRect(704, 368, 341, 281), QColor(255, 255, 255)},
    };
    for (const auto& p : pulsanti) {
        QPushButton* b = pulsante(menu, QString::fromLatin1(p.nome));
        ASSERT_TRUE(b) << p.nome;
        EXPECT_EQ(ui::caption(b), QString::fromLatin1(p.didascalia));
        EXPECT_EQ(b->geometry(), p.posto) << p.nome;
        EXPECT_EQ(b->palette().color(QPalette::Button), p.colore) << p.nome;
        EXPECT_EQ(b->font().pointSizeF(), 13.5);
        EXPECT_FALSE(b->icon().isNull());
    }
    // The picture is only stored for a person to look at; no check depends on it or on whether it
    // could be written.
    QImage grab = menu->grab().toImage();
    grab.save(QStringLiteral(TIV_BUILD_DIR "/tests/cambiamonete-menu.png"));
    // The QPointer turns null if closing destroys the menu, so the check below holds for a menu
    // that was deleted as well as for one that was only hidden. A plain pointer would dangle in
    // the first case.
    QPointer<QWidget> guardia(menu);
    pulsante(menu, QStringLiteral("Command4"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(!guardia || !guardia->isVisible());
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Twenty machines over sixteen buttons make one full page, M11 to M26, and a second one with M27
// to M30 and twelve empty buttons. The test walks both pages, then changes the date and the
// caption mode and follows what the amounts do.
TEST_F(AvvioTest, TheModeButtonsWriteTheModeAndSaldoOpensTheBalancesOverTwentyChangeMachines) {
    venti();
    movimento(11, QDate(2024, 3, 1), "150");
    movimento(12, QDate(2024, 3, 2), "12.50");
    // Machine 14 takes in 30 on 10 March and gives out 45 on 12 March, so its balance is 30 - 45 =
    // -15. A date between the two movements leaves only the 30, which the date checks below rely
    // on.
    movimento(14, QDate(2024, 3, 10), "30");
    movimento(14, QDate(2024, 3, 12), "0", 900, "45");
    QWidget* menu = lancia();
    ASSERT_TRUE(menu);
    QPushButton* saldo = pulsante(menu, QStringLiteral("CmdSaldo"));
    modale(saldo, "frmSaldo", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Saldi Cambiamonete"));
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        // Ids 11 to 26 are sixteen machines, exactly one page of buttons.
        QStringList attese;
        for (int id = 11; id <= 26; ++id)
            attese << QStringLiteral("M%1").arg(id);
        EXPECT_EQ(prime(w), attese);
        // The caption is read again at every call, because paging, the date and the caption modes
        // rewrite the same sixteen buttons.
        const auto cap = [&](int i) {
            return ui::caption(pulsante(w, QStringLiteral("CmdApparecchio(%1)").arg(i)));
        };
        EXPECT_EQ(cap(0), QString::fromUtf8("M11\rCambio 11\r\r€  150"));
        // Trailing zeros are dropped, so 12.50 reads "12,5", and a machine without movements, like
        // M13 below, still shows a balance of 0.
        EXPECT_EQ(cap(1), QString::fromUtf8("M12\rCambio 12\r\r€  12,5"));
        EXPECT_EQ(cap(2), QString::fromUtf8("M13\rCambio 13\r\r€  0"));
        EXPECT_EQ(cap(3), QString::fromUtf8("M14\rCambio 14\r\r€  -15"));
        EXPECT_EQ(pulsante(w, QStringLiteral("CmdApparecchio(0)"))->palette().color(QPalette::Button),
                  QColor(0, 192, 0));
        w->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/cambiamonete-saldo.png"));

        QPushButton* avanti = pulsante(w, QStringLiteral("CmdAvanti"));
        QPushButton* dietro = pulsante(w, QStringLiteral("CmdDietro"));
        avanti->click();
        QStringList seconda{QStringLiteral("M27"), QStringLiteral("M28"), QStringLiteral("M29"),
                            QStringLiteral("M30")};
        // Buttons 4 to 15 have no machine on the second page and must lose the captions of the
        // first.
        for (int i = 4; i < 16; ++i)
            seconda << QString();
        EXPECT_EQ(prime(w), seconda);
        // An emptied button also goes back to the application's own button colour, while a button
        // with a machine is green.
        EXPECT_EQ(pulsante(w, QStringLiteral("CmdApparecchio(4)"))->palette().color(QPalette::Button),
                  QApplication::palette().color(QPalette::Button));
        // Going forward from the last page leaves that page in place instead of showing an empty
        // one.
        avanti->click();
        EXPECT_EQ(prime(w), seconda);
        dietro->click();
        EXPECT_EQ(prime(w), attese);

        // A date before a movement changes nothing until a caption mode fills the page again.
        w->findChild<QDateEdit*>(QStringLiteral("txtData"))->setDate(QDate(2024, 3, 11));
        EXPECT_EQ(cap(3), QString::fromUtf8("M14\rCambio 14\r\r€  -15"));
        QTest::mouseClick(pulsante(w, QStringLiteral("Opt2")), Qt::LeftButton);
        // Filled again for 11 March, machine 14 counts the 30 of the day before but not yet the 45
        // of 12 March.
        EXPECT_EQ(cap(3), QString::fromUtf8("Cambio 14\rM14 AAMS14\r\r€  30"));
        EXPECT_EQ(cap(0), QString::fromUtf8("Cambio 11\rM11 AAMS11\r\r€  150"));
        // The widest dates the picker takes.
        auto* data = w->findChild<QDateEdit*>(QStringLiteral("txtData"));
        data->setDate(data->maximumDate());
        QTest::mouseClick(pulsante(w, QStringLiteral("Opt3")), Qt::LeftButton);
        // With the latest date both movements count again, 30 - 45 = -15, and this mode shows only
        // the AAMS code above the amount.
        EXPECT_EQ(cap(3), QString::fromUtf8("AAMS14\r\r€  -15"));
        data->setDate(data->minimumDate());
        QTest::mouseClick(pulsante(w, QStringLiteral("Opt1")), Qt::LeftButton);
        // At the earliest date no movement has happened yet, so even machine 11 with its 150 reads
        // 0.
        EXPECT_EQ(cap(0), QString::fromUtf8("M11\rCambio 11\r\r€  0"));
    });
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The menu of the library compiled into the test, whose operation mode the test reads.
TEST_F(AvvioTest, EachModeButtonWritesItsModeWhichStaysAfterTheMenuCloses) {
    toolkit::ValoriEstensione& valori = toolkit::valoriEstensione(QStringLiteral("TivCambiamonete"));
    // The application object goes into the library's values before the menu is built, because the
    // menu receives those values in its constructor.
    valori.Applicazione = object.get();
    // The mode belongs to the library and not to a window, so this holds only while nothing
    // earlier in the process has left a mode behind.
    EXPECT_EQ(stato().TipoOperazione, QString());
    auto* menu = new FrmArchivi(valori);
    // The menu is made with new and has no owner, so it deletes itself on closing; the end of the
    // test checks that it did.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    // Three modes share the window FrmOperazione and differ only in the mode text, while "SCARICO"
    // has a window of its own. The title of the opened window must equal the mode.
    const struct {
        const char* nome;
        const char* modo;
        const char* finestra;
    } modi[] = {{"CmdApertura", "APERTURA", "FrmOperazione"},
                {"cmdVariazione", "VARIAZIONE", "FrmOperazione"},
                {"cmdChiusura", "CHIUSURA", "FrmOperazione"},
                {"CmdSvuoto", "SCARICO", "FrmScarico"}};
    for (const auto& m : modi) {
        // The mode is written before the window loads, whose caption reads it.
        modale(pulsante(menu, QString::fromLatin1(m.nome)), m.finestra, [&](QWidget* w) {
            EXPECT_EQ(stato().TipoOperazione, QString::fromLatin1(m.modo));
            EXPECT_EQ(w->windowTitle(), QString::fromLatin1(m.modo));
        });
        // Checked once more after the window has closed: closing it must not reset the mode.
        EXPECT_EQ(stato().TipoOperazione, QString::fromLatin1(m.modo));
    }
    // After another mode the balances window is the same, and the mode reads "SALDO".
    modale(pulsante(menu, QStringLiteral("CmdSaldo")), "frmSaldo", [](QWidget*) {});
    EXPECT_EQ(stato().TipoOperazione, QStringLiteral("SALDO"));
    QPointer<QWidget> m(menu);
    pulsante(menu, QStringLiteral("Command4"))->click();
    QApplication::processEvents();
    // Here the menu must really be gone, not just hidden, since it was created to delete itself.
    // The mode read afterwards shows that the value does not depend on the menu.
    EXPECT_TRUE(m.isNull());
    EXPECT_EQ(stato().TipoOperazione, QStringLiteral("SALDO"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The list opens on the range from the first of the current month to today, which the expected
// dates put at 14 March 2024. The movements are chosen around the two ends of that range.
TEST_F(AvvioTest, ATouchedMachineListsItsMovementsOfTheMonthAndADateChangeRefills) {
    // Machine 11 has one movement before the range, one on its first day, one on its last day and
    // one after it. The movement of machine 12 lies inside the range and must still stay out of
    // the list.
    movimento(11, QDate(2024, 2, 29), "5");
    movimento(11, QDate(2024, 3, 1), "150");
    movimento(11, QDate(2024, 3, 14), "0", 900, "20");
    movimento(11, QDate(2024, 3, 15), "7");
    movimento(12, QDate(2024, 3, 5), "99");
    // The row of 1 March gets 50 of notes put in and a null for the notes taken out, so the list
    // has to show a null amount as 0.
    run(QStringLiteral("update NoteCambiamonete set CaricoCarta = 50, ScaricoCarta = null where "
                       "LinkCambiamonete = 11 and CaricoMonete = 150"));
    QWidget* menu = lancia();
    ASSERT_TRUE(menu);
    // The checks are nested like the windows: the list belongs to the balances window and is
    // examined while that window is still open.
    modale(pulsante(menu, QStringLiteral("CmdSaldo")), "frmSaldo", [&](QWidget* saldo) {
        QPushButton* primo = pulsante(saldo, QStringLiteral("CmdApparecchio(0)"));
        modale(primo, "frmlista", [&](QWidget* lista) {
            // The title takes over the whole caption of the touched button, line breaks and
            // balance included.
            EXPECT_EQ(lista->windowTitle(), QStringLiteral("LISTA MOVIMENTAZIONI ->  ") + ui::caption(primo));
            auto* da = lista->findChild<QDateEdit*>(QStringLiteral("dtDaData"));
            auto* a = lista->findChild<QDateEdit*>(QStringLiteral("DtAData"));
            EXPECT_EQ(da->date(), QDate(2024, 3, 1));
            EXPECT_EQ(a->date(), QDate(2024, 3, 14));
            auto* mov = lista->findChild<QTreeWidget*>(QStringLiteral("ListaMov"));
            QStringList intestazioni;
            // Header text and column width are joined, as in "Data:100", so that one comparison
            // covers the order, the names and the widths of the columns.
            for (int c = 0; c < mov->columnCount(); ++c)
                intestazioni << mov->headerItem()->text(c) + u':' + QString::number(mov->columnWidth(c));
            EXPECT_EQ(intestazioni, (QStringList{"Data:100", "Moneta Inserita:133", "Carta Inserita:133",
                                                 "Moneta Ritirata:133", "Carta Ritirata:133"}));
            // Both ends of the range count. The 5 of 29 February, the 7 of 15 March and the 99 of
            // machine 12 are missing, and the date cell ends with a blank.
            EXPECT_EQ(linee(mov), (QStringList{"01/03/2024 |150|50|0|0", "14/03/2024 |0|0|20|0"}));
            lista->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/cambiamonete-lista.png"));
            // Moving the end date refills the list at once, without another button: the 7 of 15
            // March becomes the third row.
            a->setDate(QDate(2024, 3, 15));
            EXPECT_EQ(linee(mov).size(), 3);
            // The start now lies after the end, 16 against 15 March; such a range gives an empty
            // list and no message.
            da->setDate(QDate(2024, 3, 16));
            EXPECT_EQ(linee(mov), QStringList());
            // The widest dates the pickers take.
            da->setDate(da->minimumDate());
            a->setDate(a->maximumDate());
            // All four movements of machine 11 are listed, the one of February too, but still not
            // the one of machine 12.
            EXPECT_EQ(linee(mov).size(), 4);
            EXPECT_EQ(boxes.texts(), QStringList());
        });
        // The touched button keeps its colour after the list closed.
        EXPECT_EQ(primo->palette().color(QPalette::Button), QColor(192, 192, 0));
        // Button 9 has no machine on it, so the title ends after the arrow and the list has no
        // rows.
        modale(pulsante(saldo, QStringLiteral("CmdApparecchio(9)")), "frmlista", [&](QWidget* lista) {
            EXPECT_EQ(lista->windowTitle(), QStringLiteral("LISTA MOVIMENTAZIONI ->  "));
            EXPECT_EQ(linee(lista->findChild<QTreeWidget*>(QStringLiteral("ListaMov"))), QStringList());
        });
    });
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(AvvioTest, OnTheFirstOfAMonthTheListShowsThatDayAndModaleOneMakesTheMenuModal) {
    // On the first of April the start of the month and today are the same day, so the range
    // shrinks to one day. The clock is fixed before any window opens and reads it.
    sys::Clock::setFixed(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
    movimento(11, QDate(2024, 3, 31), "1");
    movimento(11, QDate(2024, 4, 1), "2");
    movimento(11, QDate(2024, 4, 2), "3");
    // The contract object is driven by hand here, because Modale has to be set before Start opens
    // the menu.
    std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivCambiamonete.Configura")));
    ASSERT_TRUE(contratto);
    contratto->setProperty("Modale", QStringLiteral("1"));
    QMetaObject::invokeMethod(contratto.get(), "Applicazione", Q_ARG(QObject*, object.get()));
    // A failed ASSERT inside the timer's lambda leaves only the lambda. This flag then stays false
    // and makes the test fail after Start as well.
    bool visto = false;
    // Start does not return while the modal menu is open, so the checks are queued beforehand and
    // run from the menu's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* menu = aperta("FrmArchivi");
        ASSERT_TRUE(menu);
        visto = menu->isModal();
        modale(pulsante(menu, QStringLiteral("CmdSaldo")), "frmSaldo", [&](QWidget* saldo) {
            modale(pulsante(saldo, QStringLiteral("CmdApparecchio(0)")), "frmlista", [&](QWidget* lista) {
                EXPECT_EQ(lista->findChild<QDateEdit*>(QStringLiteral("dtDaData"))->date(),
                          QDate(2024, 4, 1));
                // Of the movements on 31 March, 1 April and 2 April only the middle one falls on
                // the single day shown.
                EXPECT_EQ(linee(lista->findChild<QTreeWidget*>(QStringLiteral("ListaMov"))),
                          QStringList{QStringLiteral("01/04/2024 |2|0|0|0")});
            });
        });
        // Closing the menu is what lets the Start call below return.
        pulsante(menu, QStringLiteral("Command4"))->click();
    });
    QVariant r;
    QMetaObject::invokeMethod(contratto.get(), "Start", Q_RETURN_ARG(QVariant, r));
    EXPECT_TRUE(visto);
    EXPECT_EQ(boxes.texts(), QStringList());
    // The launch values are the library's: the next launch would find Modale "1" still there.
    contratto->setProperty("Modale", QString());
}

TEST_F(AvvioTest, AFailingBalanceIsToldOnceAndAListThatCannotOpenLeavesEmptyButtons) {
    // With the movements table renamed the balances cannot be read, while the machines still can,
    // so captions and amounts fail separately.
    run(QStringLiteral("alter table NoteCambiamonete rename to AltriMovimenti"));
    QWidget* menu = lancia();
    ASSERT_TRUE(menu);
    modale(pulsante(menu, QStringLiteral("CmdSaldo")), "frmSaldo", [&](QWidget* w) {
        // The page shows more than one machine, yet the failing balance is reported by a single
        // box and not by one for every button.
        EXPECT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral("Errore nella funzione TivoraApplicazione")));
        // The machine keeps its code and description; only the amount is left out.
        EXPECT_EQ(ui::caption(pulsante(w, QStringLiteral("CmdApparecchio(1)"))),
                  QStringLiteral("M12\rCambio 12\r"));
        // The list of a touched machine stays empty after its message.
        modale(pulsante(w, QStringLiteral("CmdApparecchio(0)")), "frmlista", [&](QWidget* lista) {
            EXPECT_EQ(linee(lista->findChild<QTreeWidget*>(QStringLiteral("ListaMov"))), QStringList());
        });
        // The second box comes from the list, whose own reading of the movements fails too.
        EXPECT_EQ(boxes.boxes().size(), 2);
    });
    // Now the machines cannot be read either. The boxes are cleared so that the counts below start
    // again from zero.
    run(QStringLiteral("alter table Apparecchi rename to AltriApparecchi"));
    boxes.clear();
    modale(pulsante(menu, QStringLiteral("CmdSaldo")), "frmSaldo", [&](QWidget* w) {
        EXPECT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(prime(w), QStringList(16, QString()));
        pulsante(w, QStringLiteral("CmdAvanti"))->click();
        pulsante(w, QStringLiteral("CmdDietro"))->click();
        // Paging over a list that could not be opened adds no further message to the one shown on
        // loading.
        EXPECT_EQ(boxes.boxes().size(), 1);
    });
}

TEST_F(AvvioTest, WithoutChangeMachinesBackAndACaptionModeReportTheFailingMove) {
    // The table stays readable but has no rows, unlike the renamed table of the test above, so
    // loading the page is no failure.
    run(QStringLiteral("delete from Apparecchi"));
    QWidget* menu = lancia();
    ASSERT_TRUE(menu);
    modale(pulsante(menu, QStringLiteral("CmdSaldo")), "frmSaldo", [&](QWidget* w) {
        EXPECT_EQ(prime(w), QStringList(16, QString()));
        pulsante(w, QStringLiteral("CmdAvanti"))->click();
        EXPECT_EQ(boxes.texts(), QStringList());
        pulsante(w, QStringLiteral("CmdDietro"))->click();
        QTest::mouseClick(pulsante(w, QStringLiteral("Opt3")), Qt::LeftButton);
        // Going forward was silent, while going back and the caption mode showed one box each. The
        // count is asserted before the first box is read by its index.
        ASSERT_EQ(boxes.boxes().size(), 2);
        EXPECT_EQ(boxes.box(0).flags, ui::OkOnly);
        EXPECT_FALSE(boxes.box(0).text.isEmpty());
        EXPECT_EQ(prime(w), QStringList(16, QString()));
        // An empty button lists the machine "0".
        modale(pulsante(w, QStringLiteral("CmdApparecchio(0)")), "frmlista", [&](QWidget* lista) {
            EXPECT_EQ(lista->windowTitle(), QStringLiteral("LISTA MOVIMENTAZIONI ->  "));
        });
    });
}

} // namespace
} // namespace tiv::cambiamonete::test
