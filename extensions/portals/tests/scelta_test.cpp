// The machine selection window end to end against the test portal over https: launched from the meter
// menu's "Lettura da Concessionario" (the hall) and from the shell's launcher (an operator installation),
// its timers then made ten times faster; or made with a fast time scale for its rules and the portal's
// failures. Built twice: over an SQLite company and over a company of the test MariaDB.

#include "extensions/portals/core/registrazione.h"
#include "extensions/portals/forms/frmtivscelta.h"
#include "extensions/portals/tests/provaportale.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/sys/runtime.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

// Lets GoogleTest print a QString as quoted text when a comparison fails. It must stay in the
// global namespace, where QString lives, because GoogleTest finds it by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::gestori::test {
namespace {

// The time the fixture gives the clock. It comes back as iddata in each saved reading, 2026-12-27
// 21:15:30 in the expected rows.
const QDateTime Adesso(QDate(2026, 12, 27), QTime(21, 15, 30));
// The order of these columns is the order of the fields in the expected rows of letture(), so a
// column added or moved here changes those texts too.
const QString Colonne = QStringLiteral(
    "CodCausale, TipoContatore, CodiceAAMS, Modello, Denominazione, CodConcessionario, DataContatore, "
    "CnTotIn, CnTotOut, iddata, idOperatore, CodLocale, LinkApparecchio, LinkScheda, PercPagGlobale, "
    "PercPagParziale");

// A grid row read back from the window: the texts of its columns 0 and 2 to 6 and its colour.
QString riga(QWidget* f, int r) {
    auto* g = f->findChild<QTableWidget*>(QStringLiteral("flxgriglia"));
    // Rows are counted as the window counts them, with the header as row 0, so row r is the
    // widget's row r - 1. A missing grid or row gives a text instead of a crash, which lets a wait
    // poll a row that isn't there yet.
    if (!g || r - 1 >= g->rowCount())
        return QStringLiteral("(no row %1)").arg(r);
    QStringList s;
    for (int c : {0, 2, 3, 4, 5, 6})
        s << (g->item(r - 1, c) ? g->item(r - 1, c)->text() : QString());
    const QColor colore = g->item(r - 1, 0) ? g->item(r - 1, 0)->background().color() : QColor();
    return s.join(u'|') + QStringLiteral(" ") + colore.name();
}

// Counts the header as a row, which QTableWidget::rowCount() leaves out, so the result is on the
// same scale as the row numbers of riga().
int righeGriglia(QWidget* f) {
    return f->findChild<QTableWidget*>(QStringLiteral("flxgriglia"))->rowCount() + 1;
}

// The tree's texts from the top down, each parent before its children, so the root comes first.
// Only a full tick gets the mark: a partly ticked node reads like an unticked one.
QStringList nodi(QWidget* f) {
    QStringList s;
    for (QTreeWidgetItemIterator it(f->findChild<QTreeWidget*>(QStringLiteral("Tree"))); *it; ++it)
        s << (*it)->text(0) + ((*it)->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QString());
    return s;
}

// The node at position i in the same order as nodi(), so 0 is the root. Past the last node the
// iterator gives null, which the callers don't check.
QTreeWidgetItem* nodo(QWidget* f, int i) {
    QTreeWidgetItemIterator it(f->findChild<QTreeWidget*>(QStringLiteral("Tree")));
    for (; *it && i > 0; --i)
        ++it;
    return *it;
}

QString stato(QWidget* f) {
    return f->findChild<QLabel*>(QStringLiteral("lblstato"))->text();
}

QTimer* timer(QWidget* f, const char* nome) {
    return f->findChild<QTimer*>(QLatin1String(nome));
}

// The portal's actions since the count `da`.
QStringList eventi(qsizetype da) {
    // The portal's log only grows while a test runs, so a test takes eventiFinora() just before an
    // action and passes it here to see that action's events alone.
    QStringList s;
    const QJsonArray e = contatori().value(QLatin1String("eventi")).toArray();
    for (qsizetype i = da; i < e.size(); ++i)
        s << e.at(i).toString();
    return s;
}

QString grab(const QString& nome) {
    // The folder has to exist first: QPixmap::save doesn't create it and would merely return
    // false.
    QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/grabs"));
    return QStringLiteral(TIV_BUILD_DIR "/grabs/") + nome;
}

qsizetype eventiFinora() {
    return contatori().value(QLatin1String("eventi")).toArray().size();
}

// The fixture of the selection window. It starts each test from emptied tables, two venues and a
// fixed clock, and leaves accounts, machines and the portal's script to the test. A window comes
// either from lancia(), as a user opens it, or from finestra(), where the test reaches its
// controls directly. Both load what is in the tables at that moment, so accounts and machines must
// go in first.
class Scelta : public ProvaPortale {
protected:
    void SetUp() override {
        ProvaPortale::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the lines below would run with no company or portal behind them.
        if (IsSkipped() || HasFatalFailure())
            return;
        sys::Clock::setFixed(Adesso);
        app().setUser(QStringLiteral("Mario"));
        for (const char* t : {"Apparecchi", "MagSchede", "AnagraficaLocali", "MagProdottoDistinta",
                              "Contatori", "AnagraficaAziendeConcessionari"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        run(QStringLiteral("insert into AnagraficaLocali (CodLocale, insegna, citta, sospeso) values ('L1', "
                           "'Bar Sport', 'Roma', 0)"));
        run(QStringLiteral("insert into AnagraficaLocali (CodLocale, insegna, citta, sospeso) values ('L2', "
                           "'Bar Centrale', 'Rieti', 0)"));
    }
    // Windows opened through lancia() stay open after the test's body, so they are found by name
    // and deleted while the application object still exists. The clock goes back to the real time,
    // or the tests after this one in the same process would run on the fixed date.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmTivSceltaApp") ||
                w->objectName() == QLatin1String("FrmArchivi"))
                delete w;
        sys::Clock::reset();
        AppTest::TearDown();
    }
    // The assertion leaves only run() itself: after a failed statement the test goes on, with the
    // failure and the texts of the message boxes on record.
    void run(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement))
            << statement.toStdString() << boxes.texts().join(u'|').toStdString();
    }
    // Each machine gets the same two ids, both too large for 32 bits. They come back as
    // LinkApparecchio and LinkScheda in the saved rows, so a link squeezed into an int on the way
    // would show.
    void apparecchio(const QString& codice, const char* locale = "L1") {
        run(QStringLiteral("insert into Apparecchi (CodiceAAMS, NomeScheda, CodiceInterno, codlocale, "
                           "Idapparecchio, idscheda) values ('%1', 'Scheda %1', 'I-%1', '%2', 8000000003, "
                           "9000000004)")
                .arg(codice, QLatin1String(locale)));
    }
    QStringList letture() {
        return righe(QStringLiteral("select ") + Colonne + QStringLiteral(" from Contatori order by id"));
    }
    // The launched window's timers ten times faster.
    static void accelera(QWidget* f) {
        // Call it once for a window, and before the reading starts: each call divides the current
        // intervals by ten again.
        for (QTimer* t : f->findChildren<QTimer*>())
            t->setInterval(t->interval() / 10);
    }
    // The direct window, hall or operator, with a fast time scale.
    std::unique_ptr<FrmTivSceltaApp> finestra(bool sala = true) {
        // The text in the second argument makes it the hall's window, an empty one the operator's.
        // The last argument shortens the window's waits to a tenth, so accelera() isn't needed
        // here.
        return std::make_unique<FrmTivSceltaApp>(app(), object.get(),
                                                 sala ? QStringLiteral("ludora") : QString(), 0.1);
    }
    void trigger() {
#ifdef TIV_GESTORI_SU_MARIADB
        // Uses a connection of its own, straight to the test server. The old trigger is dropped
        // first, because creating one that exists is an error. SQLSTATE 45000 is the general code
        // for a condition raised by the user, and its text reaches the client.
        data::Connection cn(server_.connectionString(QStringLiteral("tiv_gestori_letture")));
        cn.open();
        cn.execute(QStringLiteral("drop trigger if exists rifiuta"));
        cn.execute(QStringLiteral("create trigger rifiuta before insert on Contatori for each row begin "
                                  "signal sqlstate '45000' set message_text = 'lettura rifiutata'; end"));
#else
        // The same refusal in SQLite: raise(abort) fails the insert and undoes what the statement
        // did. The text must equal the one of the MariaDB branch, since the test looks for it in
        // the message box.
        app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                       QStringLiteral("create trigger rifiuta before insert on Contatori begin select "
                                      "raise(abort, 'lettura rifiutata'); end"));
#endif
    }
};

TEST_F(Scelta, DalMenuDeiContatoriLaSalaLeggeTreMacchineESalvaUnaVolta) {
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    for (const char* c : {"C", "A", "B"})
        apparecchio(QString::fromLatin1(c));
    // A machine without a code can't be asked of the portal. The tree expected below has only the
    // other three.
    run(QStringLiteral("insert into Apparecchi (CodiceAAMS, NomeScheda) values ('', 'Senza codice')"));
    // Each code has its successive states. When the grid first changes, A and B have reached their
    // second entry, while C, with two waits, needs one more poll. That puts a finished, a refused
    // and a running machine on the grid together.
    configura(QJsonObject{
        {"account", QJsonObject{{"luigi", "segreta2"}}},
        {"richieste",
         QJsonObject{{"A", QJsonArray{"attesa", "ok|05/03/2013 09:07|123456|98765"}},
                     {"B", QJsonArray{"attesa", "ko|05/03/2013 09:07"}},
                     {"C", QJsonArray{"attesa", "attesa", "ok|06/03/2013 10:30:00|100000|90000"}}}}});
    QWidget* menu = lancia(QStringLiteral("CONTATORI"), "FrmArchivi");
    ASSERT_NE(menu, nullptr) << boxes.texts().join(u'|').toStdString();
    QTest::mouseClick(trovato<QPushButton>(menu, "cmdSincronizza"), Qt::LeftButton);
    QWidget* f = nullptr;
    // The click gives no pointer back, so the window is looked for by name among the visible
    // top-level ones.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("FrmTivSceltaApp"))
            f = w;
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Selezione Apparecchi"));
    EXPECT_TRUE(trovato<QGroupBox>(f, "FrameLocale")->isHidden());
    EXPECT_EQ(trovato<QComboBox>(f, "CmbAzienda")->currentText(), QStringLiteral("AZ1"));
    EXPECT_EQ(trovato<QLineEdit>(f, "txtUtente")->text(), QStringLiteral("luigi"));
    const QString vuoto(20, u' ');
    // The expected node: code, internal code and board name, each filled with blanks to 20
    // characters and joined by " - ", with the tick that each machine has from the start.
    const auto testo = [&](const char* c) {
        return QString::fromLatin1(c).leftJustified(20) + QStringLiteral(" - ") +
               QStringLiteral("I-%1").arg(QLatin1String(c)).leftJustified(20) + QStringLiteral(" - ") +
               QStringLiteral("Scheda %1").arg(QLatin1String(c)).leftJustified(20) + QStringLiteral(" [x]");
    };
    EXPECT_EQ(nodi(f), (QStringList{"Tutti gli apparecchi [x]", testo("A"), testo("B"), testo("C")}));
    EXPECT_EQ(boxes.texts(), QStringList());
    accelera(f);

    const qsizetype prima = eventiFinora();
    QTest::mouseClick(trovato<QPushButton>(f, "CmdEsegui"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList());
    // The login comes first, then the old requests are deleted, then the new ones go out. The
    // codes leave in the reverse of the tree's order, each closed by CR LF.
    EXPECT_EQ(eventi(prima), (QStringList{"Submit", "deleteAllRequest", "codeid=C\r\nB\r\nA\r\n"}));
    EXPECT_EQ(stato(f), QStringLiteral("LETTURA IN CORSO"));
    EXPECT_TRUE(timer(f, "tmrStato")->isActive());
    // The header, the three machines and one row more.
    EXPECT_EQ(righeGriglia(f), 5);
    EXPECT_EQ(riga(f, 1), QStringLiteral("A|LOTTOMATICA|IN ATTESA||| #ffffff"));

    // The first poll: A answered, B refused, C still running.
    ASSERT_TRUE(finche([&] { return riga(f, 1).contains(QLatin1String("|Letto|")); }, 30))
        << riga(f, 1).toStdString();
    // The portal's figures are in hundredths: 123456 shows as 1234,56. The date loses its leading
    // zeros, so 05/03/2013 09:07 becomes 5/3/2013 - 9:7. Green is read, red refused, yellow still
    // running.
    EXPECT_EQ(riga(f, 1), QStringLiteral("A|LOTTOMATICA|Letto|1234,56|987,65|5/3/2013 - 9:7 #00ff00"));
    EXPECT_EQ(riga(f, 2), QStringLiteral("B|LOTTOMATICA|Non Letto|0|0|5/3/2013 - 9:7 #ff0000"));
    EXPECT_EQ(riga(f, 3), QStringLiteral("C|LOTTOMATICA|In Attesa|0|0| #ffff00"));
    // Two machines are already finished, but saving stays off until the last one is.
    EXPECT_FALSE(trovato<QPushButton>(f, "cmdSalva")->isEnabled());
    f->grab().save(grab(QStringLiteral("scelta_sala_prima_risposta.png")));
    // The next one finishes C.
    ASSERT_TRUE(finche([&] { return stato(f) == QLatin1String("LETTURA COMPLETATA"); }, 30));
    EXPECT_EQ(riga(f, 3), QStringLiteral("C|LOTTOMATICA|Letto|1000|900|6/3/2013 - 10:30 #00ff00"));
    EXPECT_TRUE(trovato<QLabel>(f, "lblstato")->isVisible());
    EXPECT_FALSE(timer(f, "TimerRichiestaInCorso")->isActive());
    EXPECT_FALSE(timer(f, "tmrStato")->isActive());
    EXPECT_EQ(boxes.texts(), QStringList());

    QPushButton* salva = trovato<QPushButton>(f, "cmdSalva");
    ASSERT_TRUE(salva->isEnabled());
    QTest::mouseClick(salva, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QString::fromLatin1(SalvataggioEffettuato));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salva"));
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    // B was refused and leaves no row. DataContatore keeps the day and drops the hour. For A,
    // 987,65 / 1234,56 is 80,00016 per cent, stored as 80,0002 in PercPagGlobale and as 80 in
    // PercPagParziale; C gives 900 / 1000 = 90 in both.
    EXPECT_EQ(letture(), (QStringList{"SITO|Concessionario|A|Scheda A|Bar Sport|LOTTOMATICA|2013-03-05 "
                                      "00:00:00|1234,56|987,65|2026-12-27 21:15:30|Mario|L1|8000000003|"
                                      "9000000004|80,0002|80",
                                      "SITO|Concessionario|C|Scheda C|Bar Sport|LOTTOMATICA|2013-03-06 "
                                      "00:00:00|1000|900|2026-12-27 21:15:30|Mario|L1|8000000003|9000000004|"
                                      "90|90"}));
    // Saved once.
    EXPECT_FALSE(salva->isEnabled());
}

TEST_F(Scelta, DalLanciatoreLOperatoreSceglieDittaELocaleELeggeDueVolte) {
    // Without its parameter the launcher opens the operator's window, which shows the venue frame
    // that the hall's window hides.
    ASSERT_TRUE(
        app().ExecuteMenu(QStringLiteral("update estensioni set Parametri=NULL where codice='TivScelta'")));
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    account("LOTTOMATICA", "AZ2", "anna", "segreta3");
    // Five characters longer than the 20 that the tree shows. The cut code is also the one sent to
    // the portal, so the portal's script below is keyed by tagliato and not by lungo.
    const QString lungo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25 characters
    const QString tagliato = lungo.left(20);
    const std::pair<QString, const char*> schede[] = {
        {QStringLiteral("A2"), "L1"}, {lungo, "L1"}, {QStringLiteral("Z9"), "L2"}};
    // Ids beyond 32 bits again. A board's finished product is its id plus 1000, so the saved row
    // of A2 must carry 6000001001 and 6000000001, each in its own column.
    qint64 id = 6000000001;
    for (const auto& [codice, locale] : schede) {
        run(QStringLiteral("insert into MagSchede (id, CodiceAAMS, NomeGioco, CodiceInterno, codlocale, "
                           "CodiceAzienda, CodConcessionario) values (%1, '%2', 'Gioco %2', 'INT', '%3', "
                           "'AZ1', 'LOTTOMATICA')")
                .arg(id)
                .arg(codice, QLatin1String(locale)));
        run(QStringLiteral("insert into MagProdottoDistinta (linkScheda, IdProdottoFinito) values (%1, %2)")
                .arg(id)
                .arg(id + 1000));
        ++id;
    }
    // A board of another concessionaire, in the same venue and company as A2. It must not show:
    // the tree has the root and three boards, four nodes.
    run(QStringLiteral("insert into MagSchede (CodiceAAMS, codlocale, CodiceAzienda, CodConcessionario) "
                       "values ('K1', 'L1', 'AZ1', 'COGETECH')"));
    configura(QJsonObject{{"account", QJsonObject{{"luigi", "segreta2"}, {"anna", "segreta3"}}},
                          {"altroutente", true},
                          {"richieste", QJsonObject{{"A2", QJsonArray{"ok|05/03/2013 09:07|80000|75000"}},
                                                    {tagliato, QJsonArray{"ko|05/03/2013 09:07"}}}}});
    QWidget* f = lancia(QStringLiteral("TivScelta"), "FrmTivSceltaApp");
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(trovato<QGroupBox>(f, "FrameLocale")->isHidden());
    auto* aziende = trovato<QComboBox>(f, "CmbAzienda");
    EXPECT_EQ(aziende->count(), 2);
    // With two companies none is chosen at the load, and the user stays empty until one is picked;
    // picking it fills in user and password.
    EXPECT_EQ(aziende->currentIndex(), -1);
    EXPECT_EQ(trovato<QLineEdit>(f, "txtUtente")->text(), QString());
    EXPECT_EQ(nodi(f).size(), 4);
    aziende->setCurrentIndex(0);
    EXPECT_EQ(trovato<QLineEdit>(f, "txtUtente")->text(), QStringLiteral("luigi"));
    EXPECT_EQ(trovato<QLineEdit>(f, "txtPassword")->text(), QStringLiteral("segreta2"));

    // The venue L1: its two boards, the long code cut to 20.
    QWidget* locale = f->findChild<QWidget*>(QStringLiteral("txeCodLocale"));
    ASSERT_NE(locale, nullptr);
    // Sets the venue through the control's Text property. The tree is then filled again with the
    // boards of L1 only: the root and two nodes, with Z9 of L2 gone.
    com::setProperty(locale, QStringLiteral("Text"), QStringLiteral("L1"));
    const QStringList albero = nodi(f);
    ASSERT_EQ(albero.size(), 3) << albero.join(u'\n').toStdString();
    EXPECT_TRUE(albero[1].startsWith(QStringLiteral("A2") + QString(18, u' ') + QStringLiteral(" - INT")));
    EXPECT_TRUE(albero[2].startsWith(tagliato + QStringLiteral(" - INT"))) << albero[2].toStdString();
    accelera(f);
    f->grab().save(grab(QStringLiteral("scelta_operatore.png")));

    const qsizetype prima = eventiFinora();
    QTest::mouseClick(trovato<QPushButton>(f, "CmdEsegui"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList());
    // With altroutente on, the portal answers the first login with a session already open. The
    // window confirms through killSessionCheck and logs in again, hence the two Submit, before it
    // touches the requests.
    EXPECT_EQ(eventi(prima),
              (QStringList{"Submit", "killSessionCheck", "Submit", "deleteAllRequest",
                           QStringLiteral("codeid=") + tagliato + QStringLiteral("\r\nA2\r\n")}));
    ASSERT_TRUE(finche([&] { return stato(f) == QLatin1String("LETTURA COMPLETATA"); }, 30));
    EXPECT_EQ(riga(f, 2), tagliato + QStringLiteral("|LOTTOMATICA|Non Letto|0|0|5/3/2013 - 9:7 #ff0000"));
    QTest::mouseClick(trovato<QPushButton>(f, "cmdSalva"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromLatin1(SalvataggioEffettuato)});
    // Only A2 was read, the long code being refused. 750 / 800 is 93,75, and with no earlier
    // reading both percentages are the same.
    EXPECT_EQ(letture(), QStringList{"SITO|Concessionario|A2|Gioco A2|Bar Sport|LOTTOMATICA|2013-03-05 "
                                     "00:00:00|800|750|2026-12-27 21:15:30|Mario|L1|6000001001|6000000001|"
                                     "93,75|93,75"});

    // A second reading of A2: no new login, the old requests deleted, the percentages against the first.
    boxes.clear();
    // Position 2 is the long code, after the root and A2, so the second reading asks for A2 alone.
    nodo(f, 2)->setCheckState(0, Qt::Unchecked);
    configura(
        QJsonObject{{"account", QJsonObject{{"luigi", "segreta2"}}},
                    {"richieste", QJsonObject{{"A2", QJsonArray{"ok|06/03/2013 10:00|100000|90000"}}}}});
    const qsizetype seconda = eventiFinora();
    QTest::mouseClick(trovato<QPushButton>(f, "CmdEsegui"), Qt::LeftButton);
    EXPECT_EQ(eventi(seconda), (QStringList{"deleteAllRequest", "codeid=A2\r\n"}));
    ASSERT_TRUE(finche([&] { return trovato<QPushButton>(f, "cmdSalva")->isEnabled(); }, 30));
    QTest::mouseClick(trovato<QPushButton>(f, "cmdSalva"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromLatin1(SalvataggioEffettuato)});
    // The global percentage is on the meters as they stand, 900 / 1000 = 90. The partial one is on
    // the growth since the previous reading: (900 - 750) / (1000 - 800) = 150 / 200 = 75.
    EXPECT_EQ(righe(QStringLiteral("select CnTotIn, CnTotOut, PercPagGlobale, PercPagParziale from Contatori "
                                   "order by id")),
              (QStringList{"800|750|93,75|93,75", "1000|900|90|75"}));
}

TEST_F(Scelta, LeRegoleDellaScelta) {
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    // One machine over the limit of twenty. The numbers are filled to two digits so that the order
    // of the texts is the order of the numbers: M20 is on row 20.
    for (int i = 1; i <= 21; ++i)
        apparecchio(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')));
    {
        // One company: chosen at the load.
        const auto f = finestra();
        EXPECT_EQ(f->CmbAzienda->currentText(), QStringLiteral("AZ1"));
        EXPECT_EQ(f->txtPassword->text(), QStringLiteral("segreta2"));
        // Loading fills in the credentials but doesn't log in.
        EXPECT_FALSE(f->Connesso);
    }
    account("LOTTOMATICA", "AZ2", "anna", "segreta3");
    const auto f = finestra();
    EXPECT_EQ(f->CmbAzienda->currentIndex(), -1);
    EXPECT_EQ(f->txtUtente->text(), QString());
    ASSERT_EQ(f->Tree->topLevelItemCount(), 1);
    ASSERT_EQ(f->Tree->topLevelItem(0)->childCount(), 21);
    EXPECT_EQ(f->TextMatrix(0, 6), QStringLiteral("Data"));

    // spunte changes the ticks before the click, testi are the boxes expected after it and righe
    // the grid's rows with the header counted.
    struct Caso {
        const char* nome;
        std::function<void()> spunte;
        QStringList testi;
        int righe; // of the grid afterwards
    };
    QTreeWidgetItem* root = f->Tree->topLevelItem(0);
    const QString informazioni = QStringLiteral("Informazioni");
    // The cases build on each other and must keep this order: each starts from the ticks the one
    // before left. Unticking the root clears all the machines, ticking it again brings back all
    // 21. An accepted choice gives 1 + 20 + 1 = 22 rows; a refused one leaves the grid at 2.
    const Caso casi[] = {
        {"21 spuntate", [] {}, {QString::fromUtf8(AlMassimoVenti)}, 2},
        {"20 spuntate",
         [&] { root->child(20)->setCheckState(0, Qt::Unchecked); },
         // Accepted: the grid filled, then the login asks for a company.
         {QString::fromUtf8(SelezionareUnaDitta)},
         22},
        {"la radice tolta",
         [&] { root->setCheckState(0, Qt::Unchecked); },
         {QString::fromUtf8(AlmenoUnApparecchio)},
         2},
        {"la radice rimessa",
         [&] { root->setCheckState(0, Qt::Checked); },
         {QString::fromUtf8(AlMassimoVenti)},
         2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        boxes.clear();
        c.spunte();
        // Switched on by hand, so that finding it off afterwards proves that the click does it,
        // even when the choice is refused.
        f->cmdSalva->setEnabled(true);
        f->CmdEsegui->click();
        EXPECT_EQ(boxes.texts(), c.testi);
        if (c.righe == 2) {
            EXPECT_EQ(boxes.box(0).title, informazioni);
        }
        EXPECT_EQ(f->Rows(), c.righe);
        if (c.righe > 2) {
            EXPECT_EQ(f->TextMatrix(1, 0), QStringLiteral("M01"));
            EXPECT_EQ(f->TextMatrix(20, 0), QStringLiteral("M20"));
        }
        EXPECT_FALSE(f->cmdSalva->isEnabled());
    }
    EXPECT_EQ(root->child(3)->checkState(0), Qt::Checked);
}

TEST_F(Scelta, IlLoginRiprovaDopoICampiInRitardoEUnRifiutoNonConnette) {
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    apparecchio(QStringLiteral("A"));
    // The first login page is late: logout, then a login that connects.
    configura(QJsonObject{{"account", QJsonObject{{"luigi", "segreta2"}}},
                          {"ritardologin", 3},
                          {"lentifino", contatore("paginelogin") + 1}});
    // The portal's counters run on from earlier use, so the test compares with the value read just
    // before. For the same reason lentifino is the current count of login pages plus one: only the
    // next page is late.
    int logout = contatore("logout");
    {
        const auto f = finestra();
        f->cmdLogIn->click();
        EXPECT_EQ(boxes.texts(), QStringList());
        EXPECT_TRUE(f->Connesso);
        EXPECT_EQ(f->lblstato->text(), QStringLiteral("CONNESSO"));
        EXPECT_EQ(contatore("logout"), logout + 1);
    }
    // Always late: three time-outs, then the reading is given up.
    configura(QJsonObject{{"account", QJsonObject{{"luigi", "segreta2"}}}, {"ritardologin", 3}});
    logout = contatore("logout");
    {
        const auto f = finestra();
        // Not connected yet, so the reading logs in by itself first. Each time-out ends with a
        // logout, which makes three more on the counter.
        f->CmdEsegui->click();
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(LetturaAnnullata)});
        EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
        EXPECT_FALSE(f->Connesso);
        EXPECT_EQ(f->lblstato->text(), QString());
        EXPECT_EQ(contatore("logout"), logout + 3);
    }
    // A refused password: not connected, no request.
    boxes.clear();
    // The portal now expects another password than the one stored for luigi.
    configura(QJsonObject{{"account", QJsonObject{{"luigi", "altra"}}}});
    const qsizetype prima = eventiFinora();
    const auto f = finestra();
    f->CmdEsegui->click();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(AccessoNonRiuscito)});
    EXPECT_FALSE(f->Connesso);
    EXPECT_EQ(f->lblstato->text(), QString());
    // The login was sent once and nothing after it: a refusal isn't tried again, and no request is
    // deleted or made.
    EXPECT_EQ(eventi(prima), QStringList{"Submit"});
    EXPECT_TRUE(f->cmdLogIn->isEnabled());
}

TEST_F(Scelta, PagineDelPortaleCheNonSiLegganoLasciandoLaFinestraViva) {
    account("LOTTOMATICA", "AZ1", "luigi", "segreta2");
    for (const char* c : {"P1", "P2", "P3", "P4"})
        apparecchio(QString::fromLatin1(c));
    // Three lines that can't be read, each for its own reason: P1 has one figure instead of two,
    // P2 a figure with a letter in it, P3 a day that doesn't exist. P4 is the one that can finish.
    const QJsonObject richieste{{"P1", QJsonArray{"corta|05/03/2013 09:07|100"}},
                                {"P2", QJsonArray{"ok|05/03/2013 09:07|12a|100"}},
                                {"P3", QJsonArray{"ok|31/02/2013 09:07|100|200"}},
                                {"P4", QJsonArray{"attesa"}}};
    const QJsonObject conto{{"luigi", "segreta2"}};
    configura(QJsonObject{{"account", conto}, {"richieste", richieste}, {"senzafine", true}});
    // A page of 100 000 lines takes the browser some seconds to load and to write out.
    imposta(AttesaPortaleSecondi, QStringLiteral("30"));
    const auto f = finestra();
    f->CmdEsegui->click();
    ASSERT_EQ(boxes.texts(), QStringList());
    // Tables without their end: the polls go on and change nothing.
    const int attesa = 3 * f->TimerRichiestaInCorso->interval() + 1000;
    // qWait keeps the event loop running, so the window's timer fires during it; a plain sleep
    // would let no poll happen.
    QTest::qWait(attesa);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(riga(f.get(), r).section(u'|', 1), QStringLiteral("LOTTOMATICA|IN ATTESA||| #ffffff"));
    EXPECT_EQ(f->lblstato->text(), QStringLiteral("LETTURA IN CORSO"));

    // The end comes, P4 is answered, and 100 000 lines of other codes with it: the lines that do not read
    // change nothing.
    QJsonObject finite = richieste;
    // insert replaces the value of P4 in this copy; P1, P2 and P3 keep their unreadable lines.
    finite.insert(QStringLiteral("P4"), QJsonArray{"ok|05/03/2013 09:07|500|400"});
    configura(QJsonObject{{"account", conto}, {"richieste", finite}, {"righeextra", 100000}});
    ASSERT_TRUE(finche([&] { return f->lblstato->text() == QLatin1String("LETTURA COMPLETATA"); }, 60))
        << f->lblstato->text().toStdString() << "\n"
        << f->txtResponse->toPlainText().left(3000).toStdString();
    // The three rows still wait, yet the reading has closed: lines that don't read can't keep it
    // open for ever.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(riga(f.get(), r).section(u'|', 1), QStringLiteral("LOTTOMATICA|IN ATTESA||| #ffffff"));
    EXPECT_EQ(riga(f.get(), 4), QStringLiteral("P4|LOTTOMATICA|Letto|5|4|5/3/2013 - 9:7 #00ff00"));
    EXPECT_EQ(boxes.texts(), QStringList());

    // A save refused by the database: nothing stored, the error, no success, SALVA LETTURE still on.
    trigger();
    // The trigger is made after the reading is complete, so the refusal meets a window that really
    // has a reading to save.
    f->cmdSalva->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QLatin1String("lettura rifiutata")))
        << boxes.texts().first().toStdString();
    EXPECT_EQ(righe(QStringLiteral("select count(*) from Contatori")), QStringList{"0"});
    // The button stays on so that the same reading can be saved again once the database accepts
    // it.
    EXPECT_TRUE(f->cmdSalva->isEnabled());

    // A page without the request list: the reading stops and says so.
    boxes.clear();
    configura(QJsonObject{{"account", conto}, {"richieste", finite}, {"senzaelenco", true}});
    f->CmdEsegui->click();
    ASSERT_TRUE(finche([&] { return f->lblstato->text() == QLatin1String("LETTURA INTERROTTA"); }, 30));
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(ElencoAssente)});
    // Both timers must stop here, or the window would go on asking a page that has no list and
    // repeat the message.
    EXPECT_FALSE(f->tmrStato->isActive());
    EXPECT_FALSE(f->TimerRichiestaInCorso->isActive());
    EXPECT_FALSE(f->cmdSalva->isEnabled());
}

} // namespace
} // namespace tiv::gestori::test
