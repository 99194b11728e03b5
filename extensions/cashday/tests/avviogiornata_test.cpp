// One whole cash day from the shell: the start's opening check opens the opening, a withdrawal through the
// maintenance menu and the other writers' entries, the pre-closing and the closing from the cash menu, then
// the three undo paths back to the day before. The tables and the vault are checked after every step.

#include "extensions/cashday/tests/aperturafixture.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/ui/messages.h"
#include "shell/shell.h"
#include "shell/window/frmmenuprincipale.h"
#include "toolkit/journal/giornale.h"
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

const QDate Ieri(2024, 3, 13);
const QDate Oggi(2024, 3, 14);

// The visible top-level window of that name holding the control `figlio`.
QWidget* aperta(const char* nome, const char* figlio = nullptr) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible() &&
            (!figlio || w->findChild<QWidget*>(QString::fromLatin1(figlio))))
            return w;
    return nullptr;
}

void premi(QWidget* w, const QString& nome) {
    auto* b = w->findChild<QPushButton*>(nome);
    ASSERT_NE(b, nullptr) << nome.toStdString();
    ASSERT_TRUE(b->isEnabled()) << nome.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

class GiornataCassa : public AperturaTest {
protected:
    void SetUp() override {
        AperturaTest::SetUp();
        static const int manutenzione =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivManutenzione.so"), false);
        ASSERT_EQ(manutenzione, com::registration::Done);
        shell::Dichiarazioni& s = shell::stato();
        s.applicazione = object.get();
        s.app = &app();
        s.PercorsoInstallazione = inst().path();
        s.AziendaCorrente = QStringLiteral("base");
        s.UtenteCorrente = QStringLiteral("Cassiere");
        run(QStringLiteral(
            "insert into AnagraficaLocali (codlocale, insegna, attiva) values ('L7', 'Sala', 1)"));
        run(QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaAcconti, CassaCaveau, Banca) "
                           "values ('01.01.01', '01.01.11', '01.01.14', '01.01.20')"));
        run(QStringLiteral(
            "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, CodiceInterno, "
            "CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) values (101, 5001, "
            "'Slot 1', 'Mobile 1', 'M1', 'AAMS1', 6, 1, 'AWP', 1)"));
        fondo(Ieri.addDays(-30), QStringLiteral("500"));
    }
    void TearDown() override {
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
        if (QWidget* m = aperta("FrmArchivi", "CmdChiusura"))
            return m;
        lancia("CASSA", 1);
        return aperta("FrmArchivi", "CmdChiusura");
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
            const int linee =
                conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1").arg(id));
            out << r.section(u'|', 1).toUpper() + (linee == 0      ? QString()
                                                   : saldo == u"0" ? QStringLiteral(" =")
                                                                   : QStringLiteral(" !"));
        }
        return out;
    }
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
    const qint64 ieri = chiusa(Ieri, QStringLiteral("0"), QStringLiteral("0"), Ieri);

    // the start's check: no open day, Yes opens the opening from the cash menu's timer
    boxes.answer(ui::Yes);
    {
        shell::FrmMenuPrincipale principale;
        principale.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        principale.VerificaApertura();
    }
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Vuoi effettuare l'apertura?")});
    QTRY_VERIFY(aperta("FrmApertura") != nullptr);
    auto* apertura = static_cast<FrmApertura*>(aperta("FrmApertura"));
    premi(apertura, QStringLiteral("CmdAvanti"));
    for (const char* nome : {"Cmd1", "Cmd5", "Cmd0"})
        premi(apertura, apertura->tastierino()->nomeDi(QString::fromLatin1(nome)));
    apertura->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->setDate(Oggi);
    premi(apertura, QStringLiteral("CmdAvanti"));
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(apertura, QStringLiteral("CmdAvanti"));
    ASSERT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    QTRY_VERIFY(aperta("FrmApertura") == nullptr);
    const qint64 oggi = valore(QStringLiteral("select max(id) as n from chiusure")).toLongLong();
    ASSERT_NE(oggi, ieri);
    const QStringList dopoApertura = giornale();
    // the opening posts no journal entry and no log row
    EXPECT_EQ(dopoApertura, QStringList());
    EXPECT_EQ(resto(), QStringLiteral("PC,--|0|0||0"));
    aperta("FrmArchivi", "CmdChiusura")->close();

    // a withdrawal from the maintenance menu: an advance and a hopper
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    bool guidato = false;
    QTimer::singleShot(0, [&] {
        QWidget* menu = aperta("FrmArchivi", "CmdAltro");
        ASSERT_NE(menu, nullptr);
        QTimer::singleShot(0, [&] {
            QWidget* ritiro = aperta("FrmRitiro");
            ASSERT_NE(ritiro, nullptr);
            premi(ritiro, QStringLiteral("CmdApparecchio(0)"));
            premi(ritiro, QStringLiteral("CmdAvanti1"));
            const auto digita = [&](int k, QStringList tasti) {
                auto* pad = ritiro->findChild<QWidget*>(QStringLiteral("Tastierino(%1)").arg(k));
                ASSERT_NE(pad, nullptr);
                for (const QString& t : tasti << QStringLiteral("CmdSalva"))
                    premi(pad, t);
            };
            digita(0, {"Cmd1", "Cmd2", "Cmd5", "cmdVirgola", "Cmd5"});
            digita(1, {"Cmd4", "Cmd0"});
            digita(2, {"Cmd1", "Cmd00", "Cmd0"});
            digita(3, {"Cmd8", "Cmd00"});
            ritiro->findChild<QDateEdit*>(QStringLiteral("txtDataRitiro"))->setDate(Oggi);
            premi(ritiro, QStringLiteral("CmdAvanti1"));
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
    EXPECT_EQ(giornale(), dopoApertura + QStringList({"ACC|0|0 =", "HOP|0|0"}));

    // the other writers' entries, each a registration of its own
    giornale::Giornale g(app(), QStringLiteral("TivConteggi"));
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
    posta(giornale::causale::Ver, "Pos", 30, true);
    posta(giornale::causale::Cam, "cambiamonete", 10, false);
    ASSERT_TRUE(g.registra([&] {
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
    QStringList prechiuso =
        dopoApertura + QStringList({"ACC|0|0 =", "HOP|0|0", "POS|1|" + giorno + " =", "REF|1|" + giorno,
                                    "VER|1|" + giorno + " =", "CAM|1|" + giorno});
    EXPECT_EQ(giornale(), prechiuso);
    EXPECT_EQ(resto(), QStringLiteral("PC,P-|2|%1|%2|0").arg(log, giorno));

    // the closing: the notes over the fund into the vault, the advance closed
    premi(menu, QStringLiteral("CmdChiusura"));
    QWidget* chiusura = aperta("FrmChiusura");
    ASSERT_NE(chiusura, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const auto figura = [&](const char* nome) {
        return chiusura->findChild<QLabel*>(QString::fromLatin1(nome))->text();
    };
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
    EXPECT_EQ(figura("lblCaveau"), QStringLiteral("300"));
    QStringList chiuso = prechiuso;
    chiuso[dopoApertura.size()] = "ACC|1|" + giorno + " =";
    EXPECT_EQ(giornale(), chiuso + QStringList{"CAV|0|" + giorno + " ="});
    const QString log1 = QString::number(log.toInt() + 1);
    EXPECT_EQ(resto(), QStringLiteral("PC,PC|2|%1|%2|300").arg(log1, giorno));
    EXPECT_EQ(
        righe(QStringLiteral("select ValoreAcconti, AperturaCassaforte, DataChiusura from chiusure where "
                             "id = %1")
                  .arg(oggi)),
        QStringList{QStringLiteral("125,5|300|2024-03-14")});
    chiusura->close();

    // and back: the closing, the pre-closing, the opening
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(menu, QStringLiteral("Command4"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Eliminazione effettuata"));
    EXPECT_EQ(giornale(), prechiuso);
    EXPECT_EQ(resto(), QStringLiteral("PC,P-|2|%1|%2|0").arg(log1, giorno));

    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(menu, QStringLiteral("CmdAnnullaPreChiusura"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Eliminazione effettuata"));
    EXPECT_EQ(giornale(), aperto);
    EXPECT_EQ(resto(), QStringLiteral("PC,--|2|%1|0|0").arg(log1));

    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(menu, QStringLiteral("CmdEliminaApertura"));
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Eliminazione apertura effettuata"));
    EXPECT_EQ(giornale(), aperto);
    EXPECT_EQ(resto(), QStringLiteral("PC|2|%1|0|0").arg(log1));
    EXPECT_EQ(g.ultimoGiorno()->id, ieri);
    menu->close();
}

} // namespace
} // namespace tiv::conteggi::test
