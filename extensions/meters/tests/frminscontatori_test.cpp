// The batch meter entry on a company of three active machines of collection type 6 (orders 1, 0 and 2, the
// order-1 machine with two readings on the date), an inactive machine and a change machine: the list, the
// save, the layouts, the bad input typed into the grid and a save refused by the database. Built twice: on
// SQLite and on the test MariaDB.

#include "appobject/tests/appfixture.h"
#include "extensions/meters/frminscontatori.h"
#include "extensions/meters/stato.h"
#include "platform/com/objects.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Drives the entry window as a user would and checks three things: the list on screen, the rows
// that reach Contatori and the message boxes raised. The fixture logs in and seeds a small
// company. A test then opens the window with apri, presses toolbar buttons with premi, types into
// cells with digita, and reads the outcome back through elenco, salvate and conta. Message boxes
// are scripted in boxes, so an answer must be queued before the button that asks for it is
// pressed. The last test goes through the launcher and a loaded plugin instead of building the
// window itself.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::contatori::test {
namespace {

// The same day as the working date given to the application in SetUp and as the date part of the
// AAMS1 readings; the expected texts repeat it as 2024-03-14, so all of them have to change
// together.
const QDate Giorno(2024, 3, 14);
// Handed to the window as the library name and expected back as the title of the missing-venue
// box.
const QString Titolo = QStringLiteral("TivContatori");

class InsContatoriTest : public app::test::AppTest {
protected:
    // Logs in first, because the operator is taken from the session and the inserts run on its
    // connection. The rows are chosen so that each reason to leave one out occurs: machine 13 has
    // the right collection type but is not active, machine 14 is active but has type 2, and the
    // AAMS0 and AAMS2 readings fall one second before and exactly at the end of the day.
    void SetUp() override {
        AppTest::SetUp();
#ifdef TIV_INSCONTATORI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        // A fatal assertion inside a helper only leaves that helper; the wrapper makes SetUp stop
        // as well, so nothing is seeded without a login.
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_inscontatori")));
#else
        ASSERT_NO_FATAL_FAILURE(login());
#endif
        // The window takes its opening date from here: txtData is expected to show this day before
        // any button is pressed.
        app().setData(QStringLiteral("14/03/2024"));
        statoLibreria().operatore = app().User();
        valori.libreria = Titolo;
        valori.Applicazione = object.get();
        valori.InModifica = false;
        esegui(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('L7', 1)"));
        // idscheda, Idapparecchio, name, internal code, AAMS code, collection type, order, active
        macchina(11, 101, "Uno", "C1", "'AAMS1'", 6, 1, 1);
        macchina(10, 100, "Zero", "C0", "'AAMS0'", 6, 0, 1);
        macchina(12, 102, "Due", "C2", "'AAMS2'", 6, 2, 1);
        macchina(13, 103, "Spenta", "C3", "'AAMS3'", 6, 3, 0);
        macchina(14, 104, "Cambia", "C4", "'AAMS4'", 2, 4, 1);
        lettura("AAMS1", "#03/14/2024#", "100", "50");
        lettura("AAMS1", "#03/14/2024 10:30:00#", "200", "150");
        // the day before and the day after do not count
        lettura("AAMS0", "#03/13/2024 23:59:59#", "7", "7");
        lettura("AAMS2", "#03/15/2024#", "8", "8");
        // Drops whatever was said during login and seeding, so that box 0 in a test is the first
        // one the window raised.
        boxes.clear();
    }
    // The clock and the view preferences are reached through static or free functions, not through
    // the fixture, so a clock fixed by one test or the views read for OP1 would otherwise carry
    // over into the next.
    void TearDown() override {
        sys::Clock::reset();
        vistePreferenze().reset();
    }

public:
    // Public because the case tables call it through an InsContatoriTest reference, and a class
    // derived by TEST_F may not use a protected member through a reference to its base. A failed
    // statement marks the test as failed but returns only from here; the caller goes on.
    void esegui(const QString& sql) {
        ASSERT_TRUE(app().Execute(sql)) << sql.toStdString();
    }
    // The AAMS code is put into the statement as given, so callers pass it with its SQL quotes, as
    // in "'AAMS1'"; the name and the internal code get theirs here.
    void macchina(int scheda, int apparecchio, const char* nome, const char* interno, const char* aams,
                  int tipo, int ordine, int attiva) {
        esegui(
            QStringLiteral("insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, CodiceInterno, "
                           "CodiceAAMS, TipologiaIncasso, OrdineIncasso, attiva) values (%1, %2, '%3', '%4', "
                           "%5, %6, %7, %8)")
                .arg(scheda)
                .arg(apparecchio)
                .arg(QString::fromLatin1(nome), QString::fromLatin1(interno), QString::fromLatin1(aams))
                .arg(tipo)
                .arg(ordine)
                .arg(attiva));
    }
    // Readings are seeded with type Vosko, while the entry stores Ludora, and that difference is
    // how salvate and conta tell the window's rows from the seeded ones. The date comes with its #
    // marks, and the two meters go in as bare numbers.
    void lettura(const char* aams, const char* data, const char* in, const char* out) {
        esegui(QStringLiteral("insert into Contatori (CodCausale, TipoContatore, CodiceAAMS, DataContatore, "
                              "CnTotIn, CnTotOut) values ('Contatore', 'Vosko', '%1', %2, %3, %4)")
                   .arg(QString::fromLatin1(aams), QString::fromLatin1(data), QString::fromLatin1(in),
                        QString::fromLatin1(out)));
    }

    // Form_Load is called by hand, before the window is shown. Activation and the event round
    // matter to digita, which finds the cell editor through the application's focus widget. The
    // caller owns the window, and it closes when the pointer goes.
    std::unique_ptr<FrmInsContatori> apri() {
        auto f = std::make_unique<FrmInsContatori>(valori);
        f->Form_Load();
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }
    // Requires the button to be enabled, so every use also checks the toolbar's state at that
    // moment. On a disabled button the test is marked failed and the click is skipped, but the
    // caller continues.
    static void premi(ui::ToolBar& barra, const char* chiave) {
        const int p = barra.positionOf(QString::fromLatin1(chiave));
        ASSERT_TRUE(barra.isButtonEnabled(p)) << chiave;
        barra.click(p);
        QApplication::processEvents();
    }
    static void premi(FrmInsContatori& f, const char* chiave) {
        premi(*f.BarraBase, chiave);
    }
    // The work list: name, AAMS code, order, IN and OUT per row.
    static QStringList elenco(const FrmInsContatori& f) {
        return elenco(f.lista().get());
    }
    // Takes a bare recordset so that the launcher test can pass the grid's own. A missing list and
    // one without rows both give an empty result. Fields are found by name, so their order in the
    // recordset does not matter, but the case of the names does. A row reads like
    // "Uno|AAMS1|1|100|50".
    static QStringList elenco(const data::Recordset* l) {
        QStringList out;
        if (!l || l->RecordCount() <= 0)
            return out;
        const QStringList campi = l->fieldNames();
        const auto v = [&](qint64 r, const char* c) {
            return l->valueAt(r, int(campi.indexOf(QString::fromLatin1(c)))).toString();
        };
        for (qint64 r = 0; r < l->RecordCount(); ++r)
            out << QStringList{v(r, "Apparecchio"), v(r, "CodiceAAMS"), v(r, "Ordine"), v(r, "ContatoreIn"),
                               v(r, "ContatoreOut")}
                       .join(u'|');
        return out;
    }
    // The readings the entry stored, in id order.
    QStringList salvate() {
        // One text per row, for instance "AAMS0|2024-03-14 00:00:00|0|0|L7". Ids grow with each
        // insert, so the order is also the order in which the save wrote the rows.
        return righe(QStringLiteral("select CodiceAAMS, DataContatore, CnTotIn, CnTotOut, CodLocale from "
                                    "Contatori where TipoContatore='Ludora' order by id"));
    }
    // The argument is a complete where condition and replaces the default one, so a caller who
    // still wants only the entry's rows has to repeat the Ludora test. The count comes back as
    // text and is compared with strings such as "0".
    QString conta(const QString& dove = QStringLiteral("TipoContatore='Ludora'")) {
        return valore(QStringLiteral("select count(*) from Contatori where ") + dove);
    }
    // Opens the cell's editor, types the text and, with `invio`, confirms it with Enter; false when the cell
    // gives no editor.
    static bool digita(FrmInsContatori& f, int riga, const char* campo, const QString& testo, bool invio) {
        return digita(*f.Apparecchi, riga, campo, testo, invio);
    }
    // The click makes the cell current and F2 asks the grid to edit it. Without `invio` the editor
    // is left open with the text not yet confirmed, which is how the tests show that Salva takes
    // in a pending edit.
    static bool digita(ui::DataGrid& g, int riga, const char* campo, const QString& testo, bool invio) {
        const QModelIndex cella = g.model()->index(riga, g.column(QString::fromLatin1(campo))->index());
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(cella).center());
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // In a locked column no editor opens and the focus stays on a widget that is not a line
        // edit. The ancestor check also rules out a line edit that has the focus elsewhere in the
        // window.
        if (!editor || !g.viewport()->isAncestorOf(editor))
            return false;
        // With the old content selected, the first key replaces it; otherwise the typed text would
        // be added to the 0 already in the cell.
        editor->selectAll();
        QTest::keyClicks(editor, testo);
        if (invio)
            QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }

    toolkit::ValoriEstensione valori;
};

// What the seeded company must give. Rows follow the collection order 0, 1, 2 and not the order of
// insertion. AAMS1 appears twice because the readings at midnight and at 10:30 both belong to the
// day. Zero and Due have readings only on neighbouring days, so they get one row each with 0 in
// both meters.
const QStringList ListaDelGiorno = {"Zero|AAMS0|0|0|0", "Uno|AAMS1|1|100|50", "Uno|AAMS1|1|200|150",
                                    "Due|AAMS2|2|0|0"};

TEST_F(InsContatoriTest, NuovoListsTheActiveMachinesByOrderWithTheDaysReadings) {
    auto f = apri();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Inserimento Contatori ::.."));
    EXPECT_EQ(f->codLocale(), QStringLiteral("L7"));
    EXPECT_EQ(f->txtData->date(), Giorno);
    EXPECT_FALSE(f->txtData->isEnabled());
    EXPECT_FALSE(f->inModifica());
    premi(*f, "Nuovo");
    EXPECT_TRUE(f->inModifica());
    EXPECT_TRUE(f->txtData->isEnabled());
    EXPECT_EQ(elenco(*f), ListaDelGiorno);
    // Data control, grid and lista() must share one recordset object; that is why a value typed
    // into the grid can be read back through elenco.
    EXPECT_EQ(f->DbApparecchi->recordset(), f->lista());
    EXPECT_EQ(f->Apparecchi->recordset(), f->lista().get());
    // the work table is only the list's template: nothing reaches it
    EXPECT_EQ(valore(QStringLiteral("select count(*) from TempCaricoDati")), "0");
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(InsContatoriTest, SalvaStoresEveryRowWithExactlyTheEntrysColumns) {
    // Two days after the reading date, with a time of its own, so a save that mixed up
    // DataContatore and IdData would show in the comparison.
    sys::Clock::setFixed(QDateTime(QDate(2024, 3, 16), QTime(9, 41, 7)));
    auto f = apri();
    premi(*f, "Nuovo");
    // typed into the first row's IN cell and saved with the cell still open
    ASSERT_TRUE(digita(*f, 0, "ContatoreIn", QStringLiteral("1234,5"), false));
    premi(*f, "Salva");
    EXPECT_FALSE(f->inModifica());
    EXPECT_FALSE(f->txtData->isEnabled());
    EXPECT_EQ(elenco(*f).value(0), "Zero|AAMS0|0|1234,5|0");
    EXPECT_EQ(f->Apparecchi->recordset(), f->lista().get());

    // No row has id -1, so this yields only the column names, in the table's own order. The
    // expected rows are built on that order and need no fixed column list.
    const app::RecordsetPtr rs = app().OpenRecordSet(QStringLiteral("select * from Contatori where id=-1"));
    ASSERT_TRUE(rs);
    const QStringList colonne = rs->fieldNames();
    // Builds a whole expected row. A column without an entry in `pieni` comes out empty, so a save
    // that filled any further column would fail the comparison. The keys are in lower case because
    // the column name is lowered before the lookup, and the id becomes * since its value depends
    // on the rows inserted before.
    const auto riga = [&](const char* aams, const char* in, const char* out, int apparecchio, int scheda) {
        const QHash<QString, QString> pieni = {{"codcausale", "Contatore"},
                                               {"tipocontatore", "Ludora"},
                                               {"codiceaams", aams},
                                               {"datacontatore", "2024-03-14 00:00:00"},
                                               {"cntotin", in},
                                               {"cntotout", out},
                                               {"linkapparecchio", QString::number(apparecchio)},
                                               {"linkscheda", QString::number(scheda)},
                                               {"codlocale", "L7"},
                                               {"idoperatore", "Administrator"},
                                               {"iddata", "2024-03-16 09:41:07"},
                                               {"sincronizzato", "0"}};
        QStringList valori;
        for (const QString& c : colonne)
            valori << (c.toLower() == u"id" ? QStringLiteral("*") : pieni.value(c.toLower()));
        return valori.join(u'|');
    };
    QStringList scritte;
    for (QString r :
         righe(QStringLiteral("select * from Contatori where TipoContatore='Ludora' order by id"))) {
        // The id is masked in the same way as in the expected rows; the other fields are compared
        // as they were read.
        QStringList campi = r.split(u'|');
        campi[int(colonne.indexOf(QStringLiteral("id")))] = QStringLiteral("*");
        scritte << campi.join(u'|');
    }
    EXPECT_EQ(scritte,
              (QStringList{riga("AAMS0", "1234,5", "0", 100, 10), riga("AAMS1", "100", "50", 101, 11),
                           riga("AAMS1", "200", "150", 101, 11), riga("AAMS2", "0", "0", 102, 12)}));

    // the next Nuovo lists each stored reading
    premi(*f, "Nuovo");
    // the readings of a machine in the order they were stored
    EXPECT_EQ(elenco(*f), (QStringList{"Zero|AAMS0|0|1234,5|0", "Uno|AAMS1|1|100|50", "Uno|AAMS1|1|200|150",
                                       "Uno|AAMS1|1|100|50", "Uno|AAMS1|1|200|150", "Due|AAMS2|2|0|0"}));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(InsContatoriTest, EdgeCasesOfTheListAndTheSave) {
    // One row is one run on a freshly opened window: `prima` changes the company, `azioni` presses
    // the buttons, and the remaining fields are the state expected afterwards. `modifica` stands
    // for both the edit mode and the enabled date field, which have to agree.
    struct Caso {
        const char* nome;
        std::function<void(InsContatoriTest&)> prima; // on the company, before the window opens
        std::function<void(FrmInsContatori&, ui::ScriptedMessages&)> azioni;
        QStringList messaggi;
        bool modifica;
        QStringList lista;
        QStringList salvate;
    };
    const Caso casi[] = {
        {"orders 1 and 0 without readings",
         [](InsContatoriTest& t) { t.esegui(QStringLiteral("delete from Contatori")); },
         [](FrmInsContatori& f, ui::ScriptedMessages&) {
             // With no reading at all each machine still gets one row at 0, and the save stores
             // those zeros rather than skipping them.
             premi(f, "Nuovo");
             premi(f, "Salva");
         },
         {},
         false,
         {"Zero|AAMS0|0|0|0", "Uno|AAMS1|1|0|0", "Due|AAMS2|2|0|0"},
         {"AAMS0|2024-03-14 00:00:00|0|0|L7", "AAMS1|2024-03-14 00:00:00|0|0|L7",
          "AAMS2|2024-03-14 00:00:00|0|0|L7"}},
        {"saving twice then Nuovo",
         {},
         [](FrmInsContatori& f, ui::ScriptedMessages&) {
             // Every save adds rows instead of replacing them, so the list grows. The first Nuovo
             // gives 1+2+1 = 4 rows, and saving them leaves AAMS1 with 4 readings. The second
             // Nuovo gives 1+4+1 = 6 rows, and saving those leaves it with 8. The third gives
             // 2+8+2 = 12 rows, while the two saves have stored 4+6 = 10.
             premi(f, "Nuovo");
             premi(f, "Salva");
             premi(f, "Nuovo");
             premi(f, "Salva");
             premi(f, "Nuovo");
         },
         {},
         true,
         // each machine once per stored reading, a machine's readings in the order they were stored
         {"Zero|AAMS0|0|0|0", "Zero|AAMS0|0|0|0", "Uno|AAMS1|1|100|50", "Uno|AAMS1|1|200|150",
          "Uno|AAMS1|1|100|50", "Uno|AAMS1|1|200|150", "Uno|AAMS1|1|100|50", "Uno|AAMS1|1|200|150",
          "Uno|AAMS1|1|100|50", "Uno|AAMS1|1|200|150", "Due|AAMS2|2|0|0", "Due|AAMS2|2|0|0"},
         {"AAMS0|2024-03-14 00:00:00|0|0|L7", "AAMS1|2024-03-14 00:00:00|100|50|L7",
          "AAMS1|2024-03-14 00:00:00|200|150|L7", "AAMS2|2024-03-14 00:00:00|0|0|L7",
          "AAMS0|2024-03-14 00:00:00|0|0|L7", "AAMS1|2024-03-14 00:00:00|100|50|L7",
          "AAMS1|2024-03-14 00:00:00|200|150|L7", "AAMS1|2024-03-14 00:00:00|100|50|L7",
          "AAMS1|2024-03-14 00:00:00|200|150|L7", "AAMS2|2024-03-14 00:00:00|0|0|L7"}},
        {"the date changed after Nuovo",
         {},
         [](FrmInsContatori& f, ui::ScriptedMessages&) {
             premi(f, "Nuovo");
             // Changing the date does not reload the list: the rows are still those of the 14th,
             // and the save stamps them with the date shown at that moment, the 20th.
             f.txtData->setDate(QDate(2024, 3, 20));
             premi(f, "Salva");
         },
         {},
         false,
         ListaDelGiorno,
         {"AAMS0|2024-03-20 00:00:00|0|0|L7", "AAMS1|2024-03-20 00:00:00|100|50|L7",
          "AAMS1|2024-03-20 00:00:00|200|150|L7", "AAMS2|2024-03-20 00:00:00|0|0|L7"}},
        {"no venue",
         [](InsContatoriTest& t) { t.esegui(QStringLiteral("delete from AnagraficaLocali")); },
         [](FrmInsContatori& f, ui::ScriptedMessages&) {
             // The missing venue is reported but does not block the work: the list is built, the
             // save goes through, and the rows carry 1 as CodLocale instead of L7.
             premi(f, "Nuovo");
             premi(f, "Salva");
         },
         {"Attenzione!! Bisogna aver impostato un locale prima di procedere.!"},
         false,
         ListaDelGiorno,
         {"AAMS0|2024-03-14 00:00:00|0|0|1", "AAMS1|2024-03-14 00:00:00|100|50|1",
          "AAMS1|2024-03-14 00:00:00|200|150|1", "AAMS2|2024-03-14 00:00:00|0|0|1"}},
        {"Annulla answered No",
         {},
         [](FrmInsContatori& f, ui::ScriptedMessages& b) {
             premi(f, "Nuovo");
             // The answer is queued first because the question is asked while the click is being
             // handled. No keeps the edit mode on.
             b.answer(ui::No);
             premi(f, "Annulla");
         },
         {"Confermi l'annullamento delle modifiche?"},
         true,
         ListaDelGiorno,
         {}},
        {"Annulla answered Yes",
         {},
         [](FrmInsContatori& f, ui::ScriptedMessages& b) {
             premi(f, "Nuovo");
             // Yes ends the edit mode and stores nothing, yet the rows stay in the list.
             b.answer(ui::Yes);
             premi(f, "Annulla");
         },
         {"Confermi l'annullamento delle modifiche?"},
         false,
         ListaDelGiorno,
         {}},
        {"an empty list saved",
         [](InsContatoriTest& t) { t.esegui(QStringLiteral("update Apparecchi set TipologiaIncasso=2")); },
         [](FrmInsContatori& f, ui::ScriptedMessages&) {
             // With every machine moved to type 2 none qualifies. Nuovo and Salva must cope with a
             // list without rows: no message, nothing stored, and edit mode off at the end.
             premi(f, "Nuovo");
             premi(f, "Salva");
         },
         {},
         false,
         {},
         {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Runs before `prima`, so each case starts without rows stored by the one before it. The
        // seeded Vosko readings are untouched.
        esegui(QStringLiteral("delete from Contatori where TipoContatore='Ludora'"));
        // A case written with {} has an empty function, and calling that would throw.
        if (c.prima)
            c.prima(*this);
        // Cleared before the window opens, so a message raised while it loads counts against the
        // case too.
        boxes.clear();
        auto f = apri();
        c.azioni(*f, boxes);
        EXPECT_EQ(boxes.texts(), c.messaggi);
        EXPECT_EQ(f->inModifica(), c.modifica);
        EXPECT_EQ(f->txtData->isEnabled(), c.modifica);
        EXPECT_EQ(elenco(*f), c.lista);
        EXPECT_EQ(salvate(), c.salvate);
        if (!c.messaggi.isEmpty()) {
            // The kind of box expected is picked by the case's name: names starting with "Annulla"
            // expect the confirmation question, any other case with a message expects the critical
            // box. Renaming a case can therefore change what is checked.
            const bool annulla = QString::fromLatin1(c.nome).startsWith(u"Annulla");
            EXPECT_EQ(boxes.box(0).title, annulla ? QStringLiteral("Richiesta") : Titolo);
            EXPECT_EQ(boxes.box(0).icon, annulla ? ui::Information : ui::Critical);
            if (annulla) {
                EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
            }
        }
        // The window goes before its tables are put back, so it is not open while the statements
        // below change the company.
        f.reset();
        // put back what the case took away
        esegui(QStringLiteral("update Apparecchi set TipologiaIncasso=6 where idscheda<>14"));
        // Venue and readings are put back only when they are gone, otherwise the following cases
        // would see a second venue or doubled readings. The update above can run every time: it
        // sets type 6 on all machines but number 14, which is what they had.
        if (valore(QStringLiteral("select count(*) from AnagraficaLocali")) == "0")
            esegui(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('L7', 1)"));
        if (conta(QStringLiteral("TipoContatore='Vosko'")) == "0") {
            lettura("AAMS1", "#03/14/2024#", "100", "50");
            lettura("AAMS1", "#03/14/2024 10:30:00#", "200", "150");
        }
    }
}

// All cases work on the first row of a single open window, so each finds the values left by those
// before it.
TEST_F(InsContatoriTest, TheGridRefusesBadMetersAndReadOnlyColumns) {
    struct Caso {
        const char* campo;
        const char* testo;
        bool editore;
        QString mostrato; // the list's value afterwards
        // A refused value costs exactly one message and leaves the cell as it was. A locked column
        // gives no message either, since its editor never opens.
        bool rifiutato;
    };
    // The order counts. The refused entries come first and expect the cells still at 0; -5 and
    // "1234,5" are then accepted and stay. A refused case for ContatoreIn placed after -5 would
    // have to expect -5.
    const Caso casi[] = {
        {"ContatoreIn", "abc", true, "0", true},
        {"ContatoreOut", "12,5,3", true, "0", true},
        {"ContatoreIn", "999999999999999999999999", true, "0", true},
        {"ContatoreIn", "-5", true, "-5", false},
        {"ContatoreOut", "1234,5", true, "1234,5", false},
        {"Apparecchio", "Altro", false, "Zero", false},
        {"CodiceAAMS", "X", false, "AAMS0", false},
    };
    auto f = apri();
    premi(*f, "Nuovo");
    const QStringList campi = f->lista()->fieldNames();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        boxes.clear();
        EXPECT_EQ(digita(*f, 0, c.campo, QString::fromLatin1(c.testo), true), c.editore);
        // A refusal can leave the editor open with the bad text in it. Escape discards that, so
        // the next case starts from a closed cell.
        if (QWidget* aperto = QApplication::focusWidget();
            aperto && f->Apparecchi->viewport()->isAncestorOf(aperto))
            QTest::keyClick(aperto, Qt::Key_Escape);
        EXPECT_EQ(f->lista()->valueAt(0, int(campi.indexOf(QString::fromLatin1(c.campo)))).toString(),
                  c.mostrato);
        EXPECT_EQ(boxes.texts().size(), c.rifiutato ? 1 : 0) << boxes.texts().join(u'|').toStdString();
    }
    premi(*f, "Salva");
    // Both accepted values sit in the same row, and the refused texts have left no trace in what
    // is stored.
    EXPECT_EQ(salvate().value(0), "AAMS0|2024-03-14 00:00:00|-5|1234,5|L7");
}

TEST_F(InsContatoriTest, AFailedSaveKeepsEditModeAndTheListAndWritesNothing) {
    // the trigger is one statement of the engine's own, run on the company connection as it stands
    QSqlQuery q(app().prConn()->database());
#ifdef TIV_INSCONTATORI_SU_MARIADB
    // The trigger lets two entry rows through and refuses the third: when that insert comes, the
    // count of Ludora rows is already 2. The list has four rows, so the failure falls in the
    // middle of the save.
    ASSERT_TRUE(
        q.exec(QStringLiteral("create trigger terza before insert on Contatori for each row begin if "
                              "(select count(*) from Contatori where TipoContatore='Ludora') >= 2 then "
                              "signal sqlstate '45000' set message_text = 'terza rifiutata'; end if; end")))
        << q.lastError().text().toStdString();
#else
    // The same rule in SQLite's syntax. An abort raised here undoes only the statement that
    // failed, so the two rows already inserted vanish only if the save rolls back its own
    // transaction.
    ASSERT_TRUE(
        q.exec(QStringLiteral("create trigger terza before insert on Contatori when (select count(*) from "
                              "Contatori where TipoContatore='Ludora') >= 2 begin select raise(abort, "
                              "'terza rifiutata'); end")))
        << q.lastError().text().toStdString();
#endif
    auto f = apri();
    premi(*f, "Nuovo");
    premi(*f, "Salva");
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.texts().join(u'|').toStdString();
    // Only the start of the text is fixed. The engine's message follows, and each driver wraps it
    // in its own way, so the trigger's text is looked for anywhere in the box.
    EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral("Errore durante il salvataggio!\r")))
        << boxes.box(0).text.toStdString();
    EXPECT_TRUE(boxes.box(0).text.contains(QStringLiteral("terza rifiutata")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("errore Salvataggio"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    // Two inserts had succeeded before the refusal; a count of 0 shows that they were undone with
    // it.
    EXPECT_EQ(conta(), "0");
    EXPECT_TRUE(f->inModifica());
    EXPECT_EQ(elenco(*f), ListaDelGiorno);

    ASSERT_TRUE(q.exec(QStringLiteral("drop trigger terza"))) << q.lastError().text().toStdString();
    boxes.clear();
    // Saved again without a new Nuovo: the list kept after the failure must still be complete
    // enough to store its four rows, two of them for AAMS1.
    premi(*f, "Salva");
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_FALSE(f->inModifica());
    EXPECT_EQ(conta(), "4");
    EXPECT_EQ(conta(QStringLiteral("CodiceAAMS='AAMS1' and TipoContatore='Ludora'")), "2");
}

TEST_F(InsContatoriTest, TheLibrarysEditFlagIsLeftAlone) {
    // This flag belongs to the values handed to the window, while inModifica() is the window's own
    // state. Nuovo, Salva and a confirmed Annulla must not clear it, and with the flag off a Nuovo
    // must not set it either.
    valori.InModifica = true; // the record form is editing
    auto f = apri();
    EXPECT_FALSE(f->inModifica());
    premi(*f, "Nuovo");
    premi(*f, "Salva");
    EXPECT_TRUE(valori.InModifica);
    premi(*f, "Nuovo");
    boxes.answer(ui::Yes);
    premi(*f, "Annulla");
    EXPECT_TRUE(valori.InModifica);
    valori.InModifica = false;
    premi(*f, "Nuovo");
    EXPECT_FALSE(valori.InModifica);
}

// Calls pulsante directly instead of premi, because premi insists on an enabled button and these
// commands also have to be harmless when no list exists.
TEST_F(InsContatoriTest, TheMovesStayWithinTheList) {
    auto f = apri();
    // no list yet: nothing happens and nothing is said
    for (const char* k : {"primo", "indietro", "avanti", "ultimo"})
        f->pulsante(QString::fromLatin1(k));
    premi(*f, "Nuovo");
    const struct {
        const char* chiave;
        // Positions count from 1, and the list has four rows. From 4, "avanti" stays at 4 and
        // "indietro" goes to 3; from 1, "indietro" stays at 1 and "avanti" goes to 2.
        qint64 posizione;
    } passi[] = {{"ultimo", 4}, {"avanti", 4}, {"indietro", 3}, {"primo", 1}, {"indietro", 1}, {"avanti", 2}};
    for (const auto& p : passi) {
        f->pulsante(QString::fromLatin1(p.chiave));
        EXPECT_EQ(f->lista()->AbsolutePosition(), p.posizione) << p.chiave;
    }
    // None of these commands may close the window or raise a message here.
    for (const char* k : {"Apri", "Trova", "Elimina", "Taglia", "Stampa", "cerca"})
        f->pulsante(QString::fromLatin1(k));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(boxes.texts(), QStringList());
}

// --- layouts ---------------------------------------------------------------------------------------------

QStringList colonneGriglia(const ui::DataGrid& g) {
    // One text per column in grid order, made of field, caption, width and lock. A hidden column
    // shows -1 in place of its width, so "Id:Id:-1:L" is hidden and locked, and
    // "ContatoreIn:Contatore IN:1800:" is visible and open to editing.
    QStringList out;
    for (int c = 0; c < g.columnCount(); ++c) {
        const ui::GridColumn* col = g.column(c);
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(col->dataField(), col->caption())
                   .arg(col->visible() ? col->width() : -1)
                   .arg(col->locked() ? "L" : "");
    }
    return out;
}

TEST_F(InsContatoriTest, TheShippedBaseLayoutShapesTheGrid) {
    auto f = apri();
    premi(*f, "Nuovo");
    // Looked at after Nuovo, so it also shows that binding the list keeps the layout instead of
    // rebuilding the columns from the fields.
    EXPECT_EQ(f->Apparecchi->layoutName(), QStringLiteral("InsContatori"));
    EXPECT_EQ(colonneGriglia(*f->Apparecchi),
              (QStringList{"Ordine:Ordine:825:L", "CodiceInterno:Codice Interno:1500:L",
                           "Apparecchio:Apparecchio:2805:L", "CodiceAAMS:Codice AAMS:1995:L",
                           "ContatoreIn:Contatore IN:1800:", "ContatoreOut:Contatore OUT:1800:", "Id:Id:-1:L",
                           "LinkScheda:LinkScheda:-1:L", "LinkApparecchio:LinkApparecchio:-1:L"}));
    EXPECT_FALSE(f->Apparecchi->allowAddNew());
    EXPECT_FALSE(f->Apparecchi->allowDelete());
    EXPECT_TRUE(f->Apparecchi->allowUpdate());
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(InsContatoriTest, ThePreferredPersonalViewThenTheBaseOnAFailure) {
    const QString personale = path(QStringLiteral("pers/OP1Mia.grx"));
    // A throwaway grid writes the personal layout file that the window is to read. The layout's
    // name is the operator code followed by the view name, OP1 and Mia, and the file carries the
    // same name.
    ui::DataGrid modello;
    modello.addColumn(QStringLiteral("Apparecchio"), QStringLiteral("Gioco"));
    modello.addColumn(QStringLiteral("ContatoreIn"), QStringLiteral("IN"));
    modello.setLayoutFileName(personale);
    modello.addLayout(QStringLiteral("OP1Mia"));
    ASSERT_TRUE(app().ExecutePreferenze(QStringLiteral("insert into viste (codiceoperatore, codicericerca, "
                                                       "NomeVista, preferito) values ('OP1', 'InsContatori', "
                                                       "'Mia', -1)")));
    // another operator's and a not preferred view are not taken
    ASSERT_TRUE(app().ExecutePreferenze(QStringLiteral("insert into viste (codiceoperatore, codicericerca, "
                                                       "NomeVista, preferito) values ('OP2', 'InsContatori', "
                                                       "'Sua', -1)")));
    // SetUp copied the user into the library's state, so a change of operator has to be made in
    // both places, and before the window opens.
    statoLibreria().operatore = QStringLiteral("OP1");
    app().setUser(QStringLiteral("OP1"));
    {
        auto f = apri();
        EXPECT_EQ(boxes.texts(), QStringList());
        EXPECT_EQ(f->Apparecchi->layoutName(), QStringLiteral("OP1Mia"));
        // Just the two columns of the model, with their own captions, and neither locked at this
        // point, as Nuovo has not been pressed.
        EXPECT_EQ(colonneGriglia(*f->Apparecchi),
                  (QStringList{"Apparecchio:Gioco:1500:", "ContatoreIn:IN:1500:"}));
        // An unknown view gives false and one message, while the name "BASE:" brings the shipped
        // layout back.
        EXPECT_FALSE(f->ImpostaVistaPersonalizzata1(QStringLiteral("Assente"), f->Apparecchi));
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(f->ImpostaVistaPersonalizzata1(QStringLiteral("BASE:"), f->Apparecchi));
        EXPECT_EQ(f->Apparecchi->layoutName(), QStringLiteral("InsContatori"));
    }
    boxes.clear();
    {
        // The JSON breaks off inside the array, so the file exists but cannot be parsed. The inner
        // block matters: leaving it destroys the QFile, which writes the text out and closes the
        // file before the next window reads it.
        QFile rotto(personale);
        ASSERT_TRUE(rotto.open(QIODevice::WriteOnly | QIODevice::Truncate));
        rotto.write("{\"format\": \"tivorex-grid-layouts\", \"version\": 1, \"layouts\": {\"OP1Mia\": [");
    }
    // The preferred view is still registered for OP1, so the window tries the broken file, reports
    // it once and falls back to the shipped layout.
    auto f = apri();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Errore nella funzione visualizza layout personalizzato\r")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Errore"));
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    EXPECT_EQ(f->Apparecchi->layoutName(), QStringLiteral("InsContatori"));
    EXPECT_EQ(f->Apparecchi->column(0)->caption(), QStringLiteral("Ordine"));
}

TEST_F(InsContatoriTest, WithoutTheBaseFileTheGridShowsTheListsColumns) {
    // Removed before the window opens. A missing base file is not an error: no message is raised,
    // and the grid takes its columns from the list's fields, in their order.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("parametri/InsContatori.grx"))));
    auto f = apri();
    premi(*f, "Nuovo");
    EXPECT_EQ(boxes.texts(), QStringList());
    QStringList campi;
    for (int c = 0; c < f->Apparecchi->columnCount(); ++c)
        campi << f->Apparecchi->column(c)->dataField().toLower();
    EXPECT_EQ(campi, (QStringList{"id", "apparecchio", "codiceinterno", "ordine", "codiceaams", "linkscheda",
                                  "linkapparecchio", "contatorein", "contatoreout"}));
    // The locks do not depend on a layout file: even with columns made from the fields, only the
    // meters are meant to be typed.
    EXPECT_TRUE(f->Apparecchi->column(QStringLiteral("Ordine"))->locked());
    EXPECT_FALSE(f->Apparecchi->column(QStringLiteral("ContatoreIn"))->locked());
}

// Needs no company, so it uses a plain TEST with its own message script, which has to exist before
// BloccaColonne runs in order to catch the box.
TEST(BloccaColonne, AMissingNameIsToldOnceAndTheOthersAreLocked) {
    ui::ScriptedMessages boxes;
    ui::DataGrid g;
    // CodiceInterno is left out on purpose, and ContatoreIn is there to show that a column not
    // named in the list stays open.
    for (const char* c :
         {"Id", "CodiceAAMS", "Ordine", "Apparecchio", "LinkScheda", "LinkApparecchio", "ContatoreIn"})
        g.addColumn(QString::fromLatin1(c));
    BloccaColonne(g, QString::fromLatin1(ColonneBloccate));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("La colonna CodiceInterno non esiste nella griglia"));
    EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
    // Collected in grid order, so the result follows the addColumn calls above and not the order
    // of the names in ColonneBloccate.
    QStringList bloccate;
    for (int c = 0; c < g.columnCount(); ++c)
        if (g.column(c)->locked())
            bloccate << g.column(c)->dataField();
    EXPECT_EQ(bloccate,
              (QStringList{"Id", "CodiceAAMS", "Ordine", "Apparecchio", "LinkScheda", "LinkApparecchio"}));
}

// --- from the shell's launcher -----------------------------------------------------------------------------

TEST_F(InsContatoriTest, FromTheLauncherTheEntryIsModalOverTheMenuAndSaves) {
    // Without the registration the launcher's menu could not open the entry from the plugin built
    // with this tree.
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivContatori.so"), false),
              com::registration::Done);
    toolkit::lancio::eseguiComando({object.get(), app().Percorso(), QStringLiteral("base")},
                                   QStringLiteral("CONTATORI"), 0, 0, {});
    // The menu is looked up by object name among the visible top-level windows, since nothing
    // returned by the command is used to reach it.
    QWidget* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmArchivi") && w->isVisible())
            menu = w;
    ASSERT_TRUE(menu);
    bool visto = false;
    // Has to be queued before the menu button is clicked: the entry is modal, so click() returns
    // only once that window is closed. The timer fires inside the modal event loop, and the
    // captured locals are still alive because the test is waiting in that click.
    QTimer::singleShot(0, [&] {
        // The window of the plugin's own copy of the library: reached through its widgets.
        QWidget* f = QApplication::activeModalWidget();
        if (!f || f->objectName() != QLatin1String("FrmInsContatori")) {
            // Any modal window left open would keep the click from returning. It is closed, and
            // `visto` stays false, which fails the test further down.
            if (f)
                f->close();
            return;
        }
        visto = true;
        auto* barra = f->findChild<ui::ToolBar*>(QStringLiteral("BarraBase"));
        auto* data = f->findChild<QDateEdit*>(QStringLiteral("txtData"));
        auto* griglia = f->findChild<ui::DataGrid*>(QStringLiteral("Apparecchi"));
        // The same need to close applies when a control is missing; without it the test would hang
        // instead of failing.
        if (!barra || !data || !griglia) {
            ADD_FAILURE() << "the window lacks its controls";
            f->close();
            return;
        }
        EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Inserimento Contatori ::.."));
        EXPECT_EQ(f->parentWidget(), menu);
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(data->date(), Giorno);
        EXPECT_FALSE(data->isEnabled());
        f->activateWindow();
        premi(*barra, "Nuovo");
        EXPECT_TRUE(data->isEnabled());
        // Read from the grid's recordset, as lista() cannot be called on a plain QWidget.
        EXPECT_EQ(elenco(griglia->recordset()), ListaDelGiorno);
        EXPECT_TRUE(digita(*griglia, 0, "ContatoreIn", QStringLiteral("1234,5"), false));
        premi(*barra, "Salva");
        EXPECT_FALSE(data->isEnabled());
#ifndef TIV_INSCONTATORI_SU_MARIADB
        f->grab().save(QStringLiteral(TIV_BUILD_DIR "/inscontatori.png"));
#endif
        premi(*barra, "Chiudi");
        // Closes the window if Chiudi did not, so that the menu's click can return in any case.
        if (f->isVisible())
            f->close();
    });
    menu->findChild<QPushButton*>(QStringLiteral("CmdInserimento"))->click();
    // Proves that the timer's block really ran on the entry window; otherwise its checks could
    // have been skipped without notice.
    EXPECT_TRUE(visto);
    EXPECT_EQ(salvate(),
              (QStringList{"AAMS0|2024-03-14 00:00:00|1234,5|0|L7", "AAMS1|2024-03-14 00:00:00|100|50|L7",
                           "AAMS1|2024-03-14 00:00:00|200|150|L7", "AAMS2|2024-03-14 00:00:00|0|0|L7"}));
    EXPECT_EQ(boxes.texts(), QStringList());
    // The menu stays open after the entry closes, so the test removes it while the fixture is
    // still in place.
    delete menu;
}

} // namespace
} // namespace tiv::contatori::test
