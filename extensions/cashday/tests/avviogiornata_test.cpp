// One whole cash day from the shell: the start's opening check opens the opening, a withdrawal through the
// maintenance menu and the other writers' entries, the pre-closing and the closing from the cash menu, then
// the three undo paths back to the day before. The tables and the vault are checked after every step. Then
// the day's fund typed at the opening, counted by the pre-closing and the closing, and a closing refused
// because it would take more notes out of the vault than it holds.

#include "appobject/tests/avvisifuori.h"
#include "extensions/cashday/frmfondocassa.h"
#include "extensions/cashday/tests/aperturafixture.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/ui/messages.h"
#include "shell/shell.h"
#include "shell/window/frmmenuprincipale.h"
#include "tests/support/ritiroguidato.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tiv::conteggi::test {
namespace {

// Drives the cash windows by their real buttons and checks what each step leaves in the database.
// The fixture registers the maintenance library, fills the shell's state and a few tables, and
// closes over helpers that launch a menu, save an opening and reduce the tables to short strings.
// A test clicks, answers the message boxes from a script queued beforehand, then compares those
// strings with the expected ones. Steps build on each other: the pre-closing needs the opened day,
// the closing needs the pre-closed one, and the undo steps run in reverse.
const QDate Ieri(2024, 3, 13);
const QDate Oggi(2024, 3, 14);

// The visible top-level window of that name holding the control `figlio`.
QWidget* aperta(const char* nome, const char* figlio = nullptr) {
    // Two different menus share the object name FrmArchivi, so the name alone is ambiguous. The
    // child tells them apart: CmdChiusura sits on the cash menu, CmdAltro on the maintenance menu.
    // Hidden windows are skipped, so a window that was closed but not yet destroyed counts as
    // gone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible() &&
            (!figlio || w->findChild<QWidget*>(QString::fromLatin1(figlio))))
            return w;
    return nullptr;
}

// Clicks a button as a user would. A failed assert only leaves this helper and the caller carries
// on, so a caller that must stop has to check for it. The click is delivered synchronously: if it
// opens a modal window, this call does not return until that window closes.
void premi(QWidget* w, const QString& nome) {
    auto* b = w->findChild<QPushButton*>(nome);
    ASSERT_NE(b, nullptr) << nome.toStdString();
    // Qt drops a mouse click on a disabled button without a word, so the state is checked first.
    // Otherwise the failure would surface much later as a wrong table.
    ASSERT_TRUE(b->isEnabled()) << nome.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Adds the shell's state and the row helpers to the opening fixture. The tests compare whole
// strings rather than single fields, so an unexpected extra entry, log row or day also fails them.
class GiornataCassa : public AperturaTest {
protected:
    void SetUp() override {
        AperturaTest::SetUp();
        // The static makes the registration run once per process, while its result is still
        // checked before each test.
        static const int manutenzione =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivManutenzione.so"), false);
        ASSERT_EQ(manutenzione, com::registration::Done);
        // The shell's state is global to the process. It receives raw pointers to the fixture's
        // objects here, which is why TearDown resets it.
        shell::Dichiarazioni& s = shell::stato();
        s.applicazione = object.get();
        s.app = &app();
        s.PercorsoInstallazione = inst().path();
        s.AziendaCorrente = QStringLiteral("base");
        s.UtenteCorrente = QStringLiteral("Cassiere");
        run(QStringLiteral(
            "insert into AnagraficaLocali (codlocale, insegna, attiva) values ('L7', 'Sala', 1)"));
        // These account codes return in the expected lines further down: 01.01.01 is the till,
        // 01.01.14 the vault and 01.01.20 the bank.
        run(QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaAcconti, CassaCaveau, Banca) "
                           "values ('01.01.01', '01.01.11', '01.01.14', '01.01.20')"));
        run(QStringLiteral(
            "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, CodiceInterno, "
            "CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) values (101, 5001, "
            "'Slot 1', 'Mobile 1', 'M1', 'AAMS1', 6, 1, 'AWP', 1)"));
        // A standard fund of 500, dated well before either day so that it already applies to both.
        // With 800 counted in notes it leaves 300 for the vault.
        fondo(Ieri.addDays(-30), QStringLiteral("500"));
    }
    void TearDown() override {
        // Windows left over from a test, above all from a failed one, go first, while the objects
        // they were started with still exist. The shell's pointers are cleared next, and the base
        // fixture is taken down last.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmMenuPrincipale") ||
                w->objectName() == QLatin1String("FrmChiusura") ||
                w->objectName() == QLatin1String("FrmRitiro"))
                delete w;
        shell::stato() = shell::Dichiarazioni{};
        AperturaTest::TearDown();
    }
    void lancia(const char* comando, int codice) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QString::fromLatin1(comando), codice, codice, QString());
    }
    // The cash menu started as its menu entry starts it.
    QWidget* menuCassa() {
        // A menu that is already open is reused, so a test can call this at any point without
        // getting a second one. The result is null when the launch shows no such menu, and callers
        // assert on it.
        if (QWidget* m = aperta("FrmArchivi", "CmdChiusura"))
            return m;
        lancia("CASSA", 1);
        return aperta("FrmArchivi", "CmdChiusura");
    }
    // The opening shown, its coins 150 counted, dated today and saved.
    void salvaApertura(FrmApertura* apertura) {
        premi(apertura, QStringLiteral("CmdAvanti"));
        for (const char* nome : {"Cmd1", "Cmd5", "Cmd0"})
            premi(apertura, apertura->tastierino()->nomeDi(QString::fromLatin1(nome)));
        // The date is set by hand because the tests live on a fixed day; the entries and the vault
        // balance are all read for that same date.
        apertura->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->setDate(Oggi);
        premi(apertura, QStringLiteral("CmdAvanti"));
        boxes.clear();
        boxes.answer({ui::Yes, ui::Ok});
        premi(apertura, QStringLiteral("CmdAvanti"));
        ASSERT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
        // The window may go away only after the event loop has run, hence the retrying check
        // instead of a plain one.
        QTRY_VERIFY(aperta("FrmApertura") == nullptr);
    }
    // The journal: "code|Chiuso|Import" of every header by id, "=" after a header whose lines balance.
    QStringList giornale() {
        QStringList out;
        for (const QString& r :
             righe(QStringLiteral("select id, CodCausale, Chiuso, Import from NoteTeste order "
                                  "by id"))) {
            const QString id = r.section(u'|', 0, 0);
            const QString saldo =
                valore(QStringLiteral("select sum(Dare) - sum(Avere) as s from NoteRighe where IdTesta = %1")
                           .arg(id));
            // The lines are counted apart from the sum because a sum over no rows is null, not 0,
            // and a header without lines is a normal case here (HOP, REF, CAM).
            const int linee =
                conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1").arg(id));
            // Taking the section from index 1 drops the id, which the expected lists could not
            // know.
            out << r.section(u'|', 1).toUpper() + (linee == 0      ? QString()
                                                   : saldo == u"0" ? QStringLiteral(" =")
                                                                   : QStringLiteral(" !"));
        }
        return out;
    }
    // Reads the balance through the journal as of today, with a new Giornale each time. If no
    // balance comes back the text is -1, so a failed read cannot pass for an empty vault, which
    // reads 0.
    QString caveau() {
        giornale::Giornale g(app(), QStringLiteral("TivConteggi"));
        return g.saldoCaveau(Oggi).value_or(Money::fromDouble(-1)).toText();
    }
    // The other tables in one line: the cash days, the machine rows, the log rows, the pending movements'
    // pre-closing, the vault.
    QString resto() {
        return giorni().join(u',') + u'|' +
               QString::number(conta(QStringLiteral("select count(*) as n from NoteIncassi"))) + u'|' +
               QString::number(conta(QStringLiteral("select count(*) as n from LogOperazioni"))) + u'|' +
               righe(QStringLiteral("select IdChiusura from NoteCambiamonete")).join(u',') + u'|' + caveau();
    }
};

TEST_F(GiornataCassa, OneWholeCashDayAndBackFromTheShell) {
    // Yesterday, closed, is the day the last undo must land on; its id is compared again at the
    // very end.
    const qint64 ieri = chiusa(Ieri, QStringLiteral("0"), QStringLiteral("0"), Ieri);

    // the start's check: no open day, Yes opens the opening from the cash menu's timer
    boxes.answer(ui::Yes);
    {
        shell::FrmMenuPrincipale principale;
        // With the timer stopped, the check runs just once, by the direct call below, and the
        // single scripted Yes is enough.
        principale.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        principale.VerificaApertura();
    }
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Vuoi effettuare l'apertura?")});
    // The menu window is already destroyed here. The opening comes up later from the event loop,
    // so it has to be waited for.
    QTRY_VERIFY(aperta("FrmApertura") != nullptr);
    auto* apertura = static_cast<FrmApertura*>(aperta("FrmApertura"));
    ASSERT_NO_FATAL_FAILURE(salvaApertura(apertura));
    // The new day has the highest id. The assert below proves that a row was added and that
    // yesterday's was not reused.
    const qint64 oggi = valore(QStringLiteral("select max(id) as n from chiusure")).toLongLong();
    ASSERT_NE(oggi, ieri);
    const QStringList dopoApertura = giornale();
    // the opening posts no journal entry and no log row
    EXPECT_EQ(dopoApertura, QStringList());
    EXPECT_EQ(resto(), QStringLiteral("PC,--|0|0||0"));
    // Closed so that a later menuCassa launches a fresh menu instead of finding this one.
    aperta("FrmArchivi", "CmdChiusura")->close();

    // a withdrawal from the maintenance menu: an advance and a hopper
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    bool guidato = false;
    // Queued before the launch because the menu may hold control until it is closed; the timer
    // then fires inside its event loop. The lambdas refer to locals of the test, which therefore
    // waits for them below before going on.
    QTimer::singleShot(0, [&] {
        QWidget* menu = aperta("FrmArchivi", "CmdAltro");
        ASSERT_NE(menu, nullptr);
        // The same trick one level down: the steps for the withdrawal window are queued before the
        // click that opens it.
        QTimer::singleShot(0, [&] {
            QWidget* ritiro = aperta("FrmRitiro");
            ASSERT_NE(ritiro, nullptr);
            tiv::test::digitaRitiro(ritiro);
            ritiro->findChild<QDateEdit*>(QStringLiteral("txtDataRitiro"))->setDate(Oggi);
            premi(ritiro, QStringLiteral("CmdAvanti1"));
            // Set last. An assert that fails inside a lambda only leaves the lambda, so the flag
            // stays false and the wait below reports the failure.
            guidato = true;
        });
        premi(menu, QStringLiteral("CmdAltro"));
    });
    lancia("MANUTENZIONE", 0);
    QTRY_VERIFY_WITH_TIMEOUT(guidato, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(aperta("FrmRitiro") == nullptr, 10000);
    ASSERT_EQ(boxes.texts(), QStringList({"Confermi il salvataggio?", "Ritiro effettuato con successo"}));
    if (QWidget* m = aperta("FrmArchivi", "CmdAltro"))
        m->close();
    // The advance has balanced lines, the hopper is a header alone. Both are still open: Chiuso 0
    // and no day in Import.
    EXPECT_EQ(giornale(), dopoApertura + QStringList({"ACC|0|0 =", "HOP|0|0"}));

    // the other writers' entries, each a registration of its own
    giornale::Giornale g(app(), QStringLiteral("TivConteggi"));
    // Posts one header with the amount in the named column and, if asked, two balancing lines. For
    // POS 50 these are 50 in Dare on the bank 01.01.20 and 50 in Avere on the till 01.01.01. A
    // false from the inner function, from either the header or the lines, makes the assert on the
    // registration fail.
    const auto posta = [&](const QString& causale, const char* colonna, int importo, bool linee) {
        ASSERT_TRUE(g.registra([&] {
            const auto id =
                g.salvaTestaGiorno({causale, Oggi, 0, {{QString::fromLatin1(colonna), importo}}, {}});
            return id &&
                   (!linee || g.sostituisciRighe(*id, Oggi,
                                                 {{QStringLiteral("Pos"), QStringLiteral("01.01.20"),
                                                   Money::fromUnits(importo * Money::Scale), Money()},
                                                  {QStringLiteral("Cassa"), QStringLiteral("01.01.01"),
                                                   Money(), Money::fromUnits(importo * Money::Scale)}}));
        }));
    };
    posta(giornale::causale::Pos, "Pos", 50, true);
    posta(giornale::causale::Ref, "RefillNoleggiatore", 20, false);
    // This 30 goes into the same Pos column as the 50 above but under another code. The closing
    // must still show 50 for the POS, so the figure has to depend on the code and not on the
    // column alone.
    posta(giornale::causale::Ver, "Pos", 30, true);
    posta(giornale::causale::Cam, "cambiamonete", 10, false);
    ASSERT_TRUE(g.registra([&] {
        // The date literal is month first, so this is 14 March. IdChiusura is not given and reads
        // 0 until a pre-closing takes the row.
        return app().Execute(QStringLiteral("insert into NoteCambiamonete (DataOperazione, LinkCambiamonete, "
                                            "CaricoCarta) values (#03-14-2024#, 1, 5)"));
    }));
    const QStringList aperto =
        dopoApertura + QStringList({"ACC|0|0 =", "HOP|0|0", "POS|0|0 =", "REF|0|0", "VER|0|0 =", "CAM|0|0"});
    EXPECT_EQ(giornale(), aperto);
    // the withdrawal's two log rows
    const QString log = QStringLiteral("2");
    EXPECT_EQ(resto(), QStringLiteral("PC,--|2|%1|0|0").arg(log));

    // the pre-closing from the cash menu: coins 200, notes 800
    QWidget* menu = menuCassa();
    ASSERT_NE(menu, nullptr);
    premi(menu, QStringLiteral("CmdPreChiusura"));
    QWidget* pre = aperta("FrmPreChiusura");
    ASSERT_NE(pre, nullptr);
    premi(pre, QStringLiteral("CmdAvanti"));
    // The number in brackets picks the keypad: the keys ending in (0) type the coins, those ending
    // in (1) the notes.
    for (const char* k : {"Cmd2", "Cmd0", "Cmd0"})
        premi(pre, QString::fromLatin1(k) + QStringLiteral("(0)"));
    premi(pre, QStringLiteral("CmdAvanti"));
    for (const char* k : {"Cmd8", "Cmd0", "Cmd0"})
        premi(pre, QString::fromLatin1(k) + QStringLiteral("(1)"));
    premi(pre, QStringLiteral("CmdAvanti"));
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(pre, QStringLiteral("CmdAvanti"));
    ASSERT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    QTRY_VERIFY(aperta("FrmPreChiusura") == nullptr);
    const QString giorno = QString::number(oggi);
    // The pre-closing marks POS, REF, VER and CAM as closed and writes the day's id into Import.
    // The advance and the hopper stay open.
    QStringList prechiuso =
        dopoApertura + QStringList({"ACC|0|0 =", "HOP|0|0", "POS|1|" + giorno + " =", "REF|1|" + giorno,
                                    "VER|1|" + giorno + " =", "CAM|1|" + giorno});
    EXPECT_EQ(giornale(), prechiuso);
    // The change machine movement now carries the day's id. The vault is untouched and no log row
    // is added.
    EXPECT_EQ(resto(), QStringLiteral("PC,P-|2|%1|%2|0").arg(log, giorno));

    // the closing: the notes over the fund into the vault, the advance closed
    premi(menu, QStringLiteral("CmdChiusura"));
    QWidget* chiusura = aperta("FrmChiusura");
    ASSERT_NE(chiusura, nullptr);
    // The closing is not modal, so the click returned with the window open and the test can go on
    // working on it directly.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const auto figura = [&](const char* nome) {
        return chiusura->findChild<QLabel*>(QString::fromLatin1(nome))->text();
    };
    // Coins: 200 counted plus 125,5 of advances make 325,5. Notes: 800 counted less the fund of
    // 500 make 300. The total takes 300 plus 50 of POS, so 350, and leaves the coins out. The
    // vault still shows 0, since nothing moves before the save.
    EXPECT_EQ(figura("MonetaPrechiusura"), QStringLiteral("200"));
    EXPECT_EQ(figura("MonetaAcconti"), QStringLiteral("125,5"));
    EXPECT_EQ(figura("TotMoneta"), QStringLiteral("325,5"));
    EXPECT_EQ(figura("BanconoteGiorno"), QStringLiteral("300"));
    EXPECT_EQ(figura("PosGiorno"), QStringLiteral("50"));
    EXPECT_EQ(figura("IncassoTotale"), QStringLiteral("350"));
    EXPECT_EQ(figura("lblCaveau"), QStringLiteral("0"));
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(chiusura, QStringLiteral("CmdSalva"));
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi la chiusura?", "Salvataggio efettuato"}));
    // The window stays open after saving and its vault label shows the new balance.
    EXPECT_EQ(figura("lblCaveau"), QStringLiteral("300"));
    QStringList chiuso = prechiuso;
    // The advance is the first entry after those of the opening, so its index is the size of that
    // list. The closing marks it closed and appends the vault entry, which holds the day's id but
    // keeps Chiuso 0; the hopper is left as it was.
    chiuso[dopoApertura.size()] = "ACC|1|" + giorno + " =";
    EXPECT_EQ(giornale(), chiuso + QStringList{"CAV|0|" + giorno + " ="});
    // The closing adds one log row. The undo steps below leave it in place, so the count stays at
    // this value to the end.
    const QString log1 = QString::number(log.toInt() + 1);
    EXPECT_EQ(resto(), QStringLiteral("PC,PC|2|%1|%2|300").arg(log1, giorno));
    // The 300 moved into the vault is also kept on the day's row, in AperturaCassaforte, along
    // with the advances taken in.
    EXPECT_EQ(
        righe(QStringLiteral("select ValoreAcconti, AperturaCassaforte, DataChiusura from chiusure where "
                             "id = %1")
                  .arg(oggi)),
        QStringList{QStringLiteral("125,5|300|2024-03-14")});
    chiusura->close();

    // and back: the closing, the pre-closing, the opening
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    // Undoing the closing removes the vault entry, reopens the advance and brings the vault back
    // to 0, so the journal equals the list taken before the closing.
    premi(menu, QStringLiteral("Command4"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Eliminazione effettuata"));
    EXPECT_EQ(giornale(), prechiuso);
    EXPECT_EQ(resto(), QStringLiteral("PC,P-|2|%1|%2|0").arg(log1, giorno));

    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    // Undoing the pre-closing frees its four entries and the change machine row: Chiuso, Import
    // and IdChiusura all go back to 0.
    premi(menu, QStringLiteral("CmdAnnullaPreChiusura"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Eliminazione effettuata"));
    EXPECT_EQ(giornale(), aperto);
    EXPECT_EQ(resto(), QStringLiteral("PC,--|2|%1|0|0").arg(log1));

    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    // Undoing the opening removes the day's row alone. The entries posted during the day stay open
    // in the journal, and yesterday is the last day again.
    premi(menu, QStringLiteral("CmdEliminaApertura"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Eliminazione apertura effettuata"));
    EXPECT_EQ(giornale(), aperto);
    EXPECT_EQ(resto(), QStringLiteral("PC|2|%1|0|0").arg(log1));
    EXPECT_EQ(g.ultimoGiorno()->id, ieri);
    menu->close();
}

TEST_F(GiornataCassa, TheFundTypedAtTheOpeningIsTheDaysFundInThePreClosingAndTheClosing) {
    // No standard fund: the day's 500 is typed in the opening's fund dialog.
    run(QStringLiteral("delete from FondoCassa"));
    chiusa(Ieri, QStringLiteral("0"), QStringLiteral("0"), Ieri);
    // The base class name is needed here: the fixture's own caveau() without arguments hides the
    // one that puts money into the vault.
    AperturaTest::caveau(Ieri, QStringLiteral("1000"));
    QWidget* menu = menuCassa();
    ASSERT_NE(menu, nullptr);
    premi(menu, QStringLiteral("CmdApertura"));
    auto* apertura = static_cast<FrmApertura*>(aperta("FrmApertura"));
    ASSERT_NE(apertura, nullptr);
    bool digitato = false;
    // The click on CmdFondoCassa does not return while the dialog is open, so the typing is queued
    // first and runs inside that click. The flag checked right after it proves that the dialog was
    // really driven.
    QTimer::singleShot(0, [&] {
        auto* dialogo = static_cast<FrmFondoCassa*>(aperta("FrmFondoCassa"));
        ASSERT_NE(dialogo, nullptr);
        for (const char* nome : {"Cmd5", "Cmd0", "Cmd0", "CmdSalva"})
            premi(dialogo, dialogo->tastierino()->nomeDi(QString::fromLatin1(nome)));
        digitato = true;
    });
    premi(apertura, QStringLiteral("CmdFondoCassa"));
    ASSERT_TRUE(digitato);
    EXPECT_EQ(apertura->findChild<QLabel*>(QStringLiteral("FondoCassa"))->text(), QStringLiteral("500"));
    ASSERT_NO_FATAL_FAILURE(salvaApertura(apertura));
    const qint64 oggi = valore(QStringLiteral("select max(id) as n from chiusure")).toLongLong();
    // The typed fund is stored in AperturaFondoCassa, while FondoCassa stays 0 for want of a
    // standard one. The later windows must therefore take the day's fund from the first column to
    // show 500.
    EXPECT_EQ(
        righe(QStringLiteral("select AperturaFondoCassa, FondoCassa from chiusure where id = %1").arg(oggi)),
        QStringList{QStringLiteral("500|0")});

    // the pre-closing: coins 150 as opened, notes 300: 200 short of the fund
    premi(menu, QStringLiteral("CmdPreChiusura"));
    QWidget* pre = aperta("FrmPreChiusura");
    ASSERT_NE(pre, nullptr);
    // A missing label gives "(none)", so the comparison fails with a readable text instead of a
    // crash on a null pointer.
    const auto testoDi = [](QWidget* w, const char* nome) {
        const auto* l = w->findChild<QLabel*>(QString::fromLatin1(nome));
        return l ? l->text() : QStringLiteral("(none)");
    };
    EXPECT_EQ(testoDi(pre, "FondoCassa"), QStringLiteral("500"));
    // The picture is only for looking at; the result of the save is not checked.
    pre->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/prechiusura_fondo.png"));
    premi(pre, QStringLiteral("CmdAvanti"));
    for (const char* k : {"Cmd1", "Cmd5", "Cmd0"})
        premi(pre, QString::fromLatin1(k) + QStringLiteral("(0)"));
    premi(pre, QStringLiteral("CmdAvanti"));
    for (const char* k : {"Cmd3", "Cmd0", "Cmd0"})
        premi(pre, QString::fromLatin1(k) + QStringLiteral("(1)"));
    // Notes 300 less the fund of 500 give -200. The coins equal the 150 of the opening, so the
    // whole variation is -200 too.
    EXPECT_EQ(testoDi(pre, "LabDifferenza(1)"), QStringLiteral("-200"));
    premi(pre, QStringLiteral("CmdAvanti"));
    EXPECT_EQ(testoDi(pre, "Variazione"), QStringLiteral("-200"));
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(pre, QStringLiteral("CmdAvanti"));
    ASSERT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    QTRY_VERIFY(aperta("FrmPreChiusura") == nullptr);
    EXPECT_EQ(
        righe(QStringLiteral("select ChiusuraDenaroContato, ChiusuraVariazione from chiusure where id = %1")
                  .arg(oggi)),
        QStringList{QStringLiteral("300|-200")});

    // the closing: the 200 the till lacks of its fund come out of the vault
    boxes.clear();
    // This day has no advances, so the closing asks about them before it shows; without a queued
    // No the click would find no answer.
    boxes.answer(ui::No); // no advances to enter
    premi(menu, QStringLiteral("CmdChiusura"));
    QWidget* chiusura = aperta("FrmChiusura");
    ASSERT_NE(chiusura, nullptr);
    EXPECT_EQ(testoDi(chiusura, "FondoCassa"), QStringLiteral("500"));
    // A negative figure means that notes leave the vault. There is no POS entry, so the total is
    // the same -200.
    EXPECT_EQ(testoDi(chiusura, "BanconoteGiorno"), QStringLiteral("-200"));
    EXPECT_EQ(testoDi(chiusura, "IncassoTotale"), QStringLiteral("-200"));
    EXPECT_EQ(testoDi(chiusura, "lblCaveau"), QStringLiteral("1000"));
    chiusura->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/chiusura_fondo.png"));
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(chiusura, QStringLiteral("CmdSalva"));
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi la chiusura?", "Salvataggio efettuato"}));
    EXPECT_EQ(testoDi(chiusura, "lblCaveau"), QStringLiteral("800"));
    // Money going from the vault to the till: 200 in Dare on 01.01.01 and 200 in Avere on
    // 01.01.14. The lines are positive, and the direction lies in the side they are on. The entry
    // is found by the day's id in Import.
    EXPECT_EQ(
        righe(QStringLiteral("select r.CodConto, r.Dare, r.Avere from NoteRighe r inner join NoteTeste t on "
                             "r.IdTesta = t.id where t.CodCausale = 'CAV' and t.Import = %1 order by r.Riga")
                  .arg(oggi)),
        (QStringList{QStringLiteral("01.01.01|200|0"), QStringLiteral("01.01.14|0|200")}));
    // On the day's row the same movement keeps its sign, -200, and a closed day has -1 in
    // Chiusura.
    EXPECT_EQ(
        righe(QStringLiteral("select AperturaCassaforte, Chiusura from chiusure where id = %1").arg(oggi)),
        QStringList{QStringLiteral("-200|-1")});
    chiusura->close();
    menu->close();
}

TEST_F(GiornataCassa, AClosingTakingMoreNotesOutOfTheVaultThanItHoldsIsRefusedAndWritesNothing) {
    chiusa(Ieri, QStringLiteral("0"), QStringLiteral("0"), Ieri);
    // A pre-closed day of a fund of 500 whose till holds 480 in notes; the vault is empty.
    const qint64 oggi = giorno(Oggi, true, false);
    run(QStringLiteral(
            "update chiusure set AperturaFondoCassa = 500, FondoCassa = 500, AperturaMoneta = 0, "
            "ChiusuraMoneteContate = 100, ChiusuraDenaroContato = 480, valorePos = 0, DataChiusura = "
            "%1 where id = %2")
            .arg(giornale::sql::data(Oggi))
            .arg(oggi));
    // Covers the headers, the lines, the log and the state of the days, so a refusal that left
    // even a half-written entry or a log row behind would show.
    const auto scritto = [&] {
        return QString::number(conta(QStringLiteral("select count(*) as n from NoteTeste"))) + u'|' +
               QString::number(conta(QStringLiteral("select count(*) as n from NoteRighe"))) + u'|' +
               QString::number(conta(QStringLiteral("select count(*) as n from LogOperazioni"))) + u'|' +
               giorni().join(u',');
    };
    // Taken before the closing window opens, so opening it must not write anything either.
    const QString prima = scritto();
    QWidget* menu = menuCassa();
    ASSERT_NE(menu, nullptr);
    boxes.clear();
    boxes.answer(ui::No); // no advances to enter
    premi(menu, QStringLiteral("CmdChiusura"));
    QWidget* chiusura = aperta("FrmChiusura");
    ASSERT_NE(chiusura, nullptr);
    const auto figura = [&](const char* nome) {
        return chiusura->findChild<QLabel*>(QString::fromLatin1(nome))->text();
    };
    // Notes 480 less the fund of 500 give -20, and the vault holds 0: the save would bring it to
    // -20.
    EXPECT_EQ(figura("BanconoteGiorno"), QStringLiteral("-20"));
    EXPECT_EQ(figura("lblCaveau"), QStringLiteral("0"));
    {
        // Besides answering, this records for each box whether the connection was inside a
        // transaction. It lives in its own block because the steps after it are answered through
        // boxes again.
        tiv::test::AvvisiFuoriTransazione avvisi(app().prConn());
        avvisi.answer({ui::Yes, ui::Ok});
        premi(chiusura, QStringLiteral("CmdSalva"));
        EXPECT_EQ(avvisi.texts(), (QStringList{"Confermi la chiusura?",
                                               QStringLiteral("Attenzione!Valore del caveau di 0 €")}));
        // Box 0 is the question, box 1 the refusal. A box shown inside the transaction would keep
        // the registration locked for as long as the cashier leaves it unanswered.
        EXPECT_EQ(avvisi.box(1).title, QStringLiteral("Caveau"));
        EXPECT_EQ(avvisi.box(1).icon, ui::Critical);
        // the refusal is told once the registration lock is given back
        EXPECT_EQ(avvisi.inTransazione, (QList<bool>{false, false}));
    }
    EXPECT_EQ(scritto(), prima);
    // The refused closing must stay usable, since the retry below presses Save in this same
    // window.
    EXPECT_TRUE(chiusura->isVisible());
    EXPECT_TRUE(chiusura->findChild<QPushButton*>(QStringLiteral("CmdSalva"))->isEnabled());

    // 20 put into the vault meanwhile: the same closing empties it exactly
    AperturaTest::caveau(Ieri, QStringLiteral("20"));
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(chiusura, QStringLiteral("CmdSalva"));
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi la chiusura?", "Salvataggio efettuato"}));
    EXPECT_EQ(figura("lblCaveau"), QStringLiteral("0"));
    EXPECT_EQ(caveau(), QStringLiteral("0"));
    EXPECT_EQ(
        righe(QStringLiteral("select Chiusura, AperturaCassaforte from chiusure where id = %1").arg(oggi)),
        QStringList{QStringLiteral("-1|-20")});
    chiusura->close();
    menu->close();
}

} // namespace
} // namespace tiv::conteggi::test
