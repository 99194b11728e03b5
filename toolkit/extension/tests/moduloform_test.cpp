/*
 * Runs the form helpers on real Qt widgets built in memory and compares the resulting text,
 * colours, enabled states and items with expected values. The helpers find controls by object
 * name, so the builders at the top set names, tags and contents, and the tests then read the same
 * widgets back. The toolbar cases start from a 20-position bar and describe a result as the list
 * of enabled positions. Control states are worked out by running the routine from two opposite
 * starting states, which tells a control that was set from one left alone. The combo tests read
 * from a throwaway in-memory database.
 */
#include "toolkit/extension/moduloform.h"
#include "toolkit/extension/tests/appfinta.h"

#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/ui/color.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolBar>
#include <QUuid>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::toolkit;

namespace {

// Base is the palette role that text boxes and lists paint behind their contents, so every colour
// check in these tests reads that one role.
QColor sfondo(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// Expected colours pass through a conversion with the application palette, because the constants
// are numbers and cannot be compared with a QColor directly.
QColor colore(qint64 bgr) {
    return ui::colorFromBgr(bgr, QApplication::palette());
}

// The form owns the box through the parent link, so callers keep a plain pointer. Without a tag
// the property is never set, which differs from a tag that is an empty string.
QLineEdit* casella(QWidget* form, const char* nome, const char* testo = "", const char* tag = nullptr) {
    auto* c = new QLineEdit(QString::fromUtf8(testo), form);
    c->setObjectName(QString::fromLatin1(nome));
    if (tag)
        c->setProperty(ProprietaTag, QString::fromUtf8(tag));
    return c;
}

// The index is set after the items, because adding items to an empty combo selects the first one.
// An index of -1 leaves nothing selected, which is how the cases make an empty combo.
QComboBox* combo(QWidget* form, const char* nome, int indice, const char* tag = nullptr) {
    auto* c = new QComboBox(form);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems({QStringLiteral("uno"), QStringLiteral("due")});
    c->setCurrentIndex(indice);
    if (tag)
        c->setProperty(ProprietaTag, QString::fromUtf8(tag));
    return c;
}

// Every control starts with contents that differ from the expected result, so a control that was
// skipped shows up as a failure. The names mix upper and lower case, as in "TxcColore" and
// "EtiId".
TEST(PulisciCampi, ClearsEachControlByItsPrefix) {
    QWidget form;
    // A control without what its prefix implies is passed over, and the clearing goes on.
    (new QWidget(&form))->setObjectName(QStringLiteral("txtSenzaTesto"));
    auto* txt = casella(&form, "txtNome", "Mario");
    auto* txc = casella(&form, "TxcColore", "255");
    auto* conferma = casella(&form, "txConfermaP", "segreto");
    auto* lbl = new QLabel(QStringLiteral("Nome"), &form);
    lbl->setObjectName(QStringLiteral("lblNome"));
    auto* eti = new QLabel(QStringLiteral("12"), &form);
    eti->setObjectName(QStringLiteral("EtiId"));
    auto* cmb = combo(&form, "cmbZona", 1);
    auto* ami = combo(&form, "amiTipo", 0);
    auto* cmg = combo(&form, "cmgColore", 1);
    // Only an editable combo can show text that is not among its items, so "rosso" needs this
    // first. The check afterwards reads the text and not the index.
    cmg->setEditable(true);
    cmg->setEditText(QStringLiteral("rosso"));
    auto* chk = new QCheckBox(&form);
    chk->setObjectName(QStringLiteral("chkAttivo"));
    chk->setChecked(true);
    // A colour set on purpose shows that the check box is unticked without being repainted.
    QPalette verde = chk->palette();
    verde.setColor(QPalette::Base, Qt::green);
    chk->setPalette(verde);
    auto* lis = new QListWidget(&form);
    lis->setObjectName(QStringLiteral("lisMacchine"));
    lis->addItems({QStringLiteral("a"), QStringLiteral("b")});
    // These three start in the mandatory colour, so finding the window colour later proves that
    // the clearing repainted them.
    for (QWidget* w : std::initializer_list<QWidget*>{txt, txc, cmb})
        impostaSfondo(w, ColoreObbligatorio);

    PulisciCampi(&form);

    EXPECT_EQ(txt->text(), QString());
    EXPECT_EQ(sfondo(txt), colore(ColoreFinestra));
    EXPECT_EQ(txc->text(), QString());
    EXPECT_EQ(sfondo(txc), colore(ColoreFinestra));
    EXPECT_EQ(conferma->text(), QString());
    EXPECT_EQ(cmb->currentIndex(), -1);
    EXPECT_EQ(sfondo(cmb), colore(ColoreFinestra));
    EXPECT_EQ(ami->currentIndex(), -1);
    EXPECT_EQ(cmg->currentText(), QString());
    EXPECT_FALSE(chk->isChecked());
    EXPECT_EQ(sfondo(chk), QColor(Qt::green)) << "check boxes keep their colour";
    // The two labels part ways by prefix: the "Eti" one goes back to "0", while the "lbl" one
    // keeps its caption.
    EXPECT_EQ(eti->text(), QStringLiteral("0"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Nome"));
    EXPECT_EQ(lis->count(), 0);
}

// One tagged control of a case: its prefix, tag and whether it is filled, and the colour it must end with.
struct Controllo {
    // The name decides which widget is built: "cmb" gives a combo and anything else a text box. A
    // null tag leaves the control untagged.
    const char* nome;
    const char* tag;
    bool pieno;
    qint64 colore; // -1: not painted
};

// The expected number is what ControllaCampi returns. It is not a plain count, since an empty
// mandatory text box yields a large negative value.
struct CasoConteggio {
    const char* nome;
    QList<Controllo> controlli;
    int atteso;
};

// Order matters in the result. An empty mandatory text box gives -999, and a later empty required
// one adds 1, making -998. In the opposite order the 1 already counted is lost and the result is
// -999. An empty mandatory combo only adds 1. Tags match in any letter case, and any other tag
// still counts as 1 with its own colour.
TEST(ControllaCampi, CountsAndPaintsTheTaggedControls) {
    const qint64 F = ColoreFinestra, R = ColoreObbligatorio, Y = ColoreImportante, W = ColoreAltroTag;
    const CasoConteggio casi[] = {
        {"all filled", {{"txtA", "Obbligatorio", true, F}, {"cmbB", "required", true, F}}, 0},
        {"only an empty mandatory combo",
         {{"txtA", "Obbligatorio", true, F}, {"cmbB", "Obbligatorio", false, R}},
         1},
        {"mandatory then required",
         {{"txtA", "Obbligatorio", false, R}, {"txtB", "required", false, Y}},
         -998},
        {"required then mandatory",
         {{"txtA", "required", false, Y}, {"txtB", "Obbligatorio", false, R}},
         -999},
        {"mandatory in lower case", {{"txtA", "obbligatorio", false, R}}, -999},
        {"any other tag", {{"txtA", "x", false, W}, {"cmbB", "REQUIRED", false, Y}}, 2},
        {"untagged and other prefixes",
         {{"txtA", nullptr, false, -1}, {"txeB", "Obbligatorio", false, -1}},
         0},
    };
    for (const CasoConteggio& caso : casi) {
        // A new form for each case keeps the controls of the previous case out of the count.
        QWidget form;
        QList<QWidget*> widget;
        for (const Controllo& c : caso.controlli) {
            // The cast gives both branches one type, since a combo pointer and a text box pointer
            // have no common type by themselves.
            QWidget* w = QByteArray(c.nome).startsWith("cmb")
                             ? static_cast<QWidget*>(combo(&form, c.nome, c.pieno ? 0 : -1, c.tag))
                             : casella(&form, c.nome, c.pieno ? "x" : "", c.tag);
            // Blue marks a control as not yet painted. A case with colour -1 expects to find it
            // still there, while filled tagged controls must turn to the window colour.
            QPalette blu = w->palette();
            blu.setColor(QPalette::Base, Qt::blue);
            w->setPalette(blu);
            widget << w;
        }
        EXPECT_EQ(ControllaCampi(&form), caso.atteso) << caso.nome;
        for (int i = 0; i < widget.size(); ++i) {
            // The widgets were appended in the order of the case's controls, so one index serves
            // both lists.
            const qint64 atteso = caso.controlli.at(i).colore;
            EXPECT_EQ(sfondo(widget.at(i)), atteso < 0 ? QColor(Qt::blue) : colore(atteso))
                << caso.nome << " " << caso.controlli.at(i).nome;
        }
    }
}

// The record-editor toolbar: 20 positions, separators at 3, 6, 11, 16 and 19.
void barraBase(QToolBar& barra, int posizioni = barra::Posizioni) {
    // A null entry stands for a separator. Index i is position i + 1, so the null at index 2 is
    // the separator at position 3. The length asked for must not exceed the 20 entries here.
    const char* chiavi[] = {"nuovo",   "apri",   nullptr,  "Salva",     "annulla", nullptr,    "trova",
                            "elimina", "taglia", "stampa", nullptr,     "primo",   "indietro", "avanti",
                            "ultimo",  nullptr,  "cerca",  "configura", nullptr,   "chiudi"};
    for (int i = 0; i < posizioni; ++i) {
        QAction* a = chiavi[i] ? barra.addAction(QString::fromLatin1(chiavi[i])) : barra.addSeparator();
        if (chiavi[i])
            a->setObjectName(QString::fromLatin1(chiavi[i]));
    }
}

// Positions count from 1, as in the expected lists. Separators are actions too and appear in the
// result while enabled, which is why 3, 6 and 11 occur in the browsing cases.
QList<int> posizioniAbilitate(const QToolBar& barra) {
    QList<int> abilitate;
    for (int i = 0; i < barra.actions().size(); ++i)
        if (barra.actions().at(i)->isEnabled())
            abilitate << i + 1;
    return abilitate;
}

// The controls of the form; the rules say what the routine does with each: 'E' enabled exactly while
// editing, 'B' exactly while browsing, '0' always disabled, 'U' left alone.
const char* const nomiControlli[] = {"txtNome",    "TxtCognome", "txlTotale",  "CCaCodice",
                                     "TXCColore",  "cmgZona",    "TDBGriglia", "lblNota",
                                     "cmdCalcola", "chkAttivo",  "amiTipo"};

// Per control after one call: '1' enabled, '0' disabled, 'U' left as it was (found by starting once from
// enabled and once from disabled).
QMap<QString, char> effetti(bool inModifica, const OpzioniAbilita& opzioni) {
    // Indexed by the starting state: element 0 holds the results from disabled controls, element 1
    // those from enabled ones.
    QMap<QString, bool> dopo[2];
    for (bool iniziale : {false, true}) {
        QWidget form;
        QToolBar barra;
        barraBase(barra);
        for (const char* nome : nomiControlli) {
            // Every control is a plain push button whatever its prefix, so differences between the
            // results come from the name and not from the widget class.
            auto* w = new QPushButton(&form);
            w->setObjectName(QString::fromLatin1(nome));
            w->setEnabled(iniziale);
        }
        test::AppFinta app;
        AbilitaControlli(&barra, &form, inModifica, app, opzioni);
        for (QPushButton* w : form.findChildren<QPushButton*>())
            dopo[iniziale][w->objectName()] = w->isEnabled();
    }
    QMap<QString, char> risultato;
    for (auto it = dopo[0].cbegin(); it != dopo[0].cend(); ++it) {
        // Equal results mean the routine set the state: both true gives '1', both false gives '0'.
        // A control that kept its start, false from false and true from true, gives 'U'. One that
        // flipped both times gives '?', which no rule expects, so the comparison fails.
        const bool daSpento = it.value(), daAcceso = dopo[1].value(it.key());
        risultato[it.key()] = daSpento == daAcceso ? (daSpento ? '1' : '0') : (daAcceso ? 'U' : '?');
    }
    return risultato;
}

// Turns the rules into the marks that effetti returns for one mode. For example 'B' becomes '0'
// while editing and '1' while browsing, and 'U' stays 'U' in both.
QMap<QString, char> attesi(const QMap<QString, char>& regole, bool inModifica) {
    QMap<QString, char> r;
    for (auto it = regole.cbegin(); it != regole.cend(); ++it) {
        const char regola = it.value();
        r[it.key()] = regola == 'U'   ? 'U'
                      : regola == 'E' ? (inModifica ? '1' : '0')
                      : regola == 'B' ? (inModifica ? '0' : '1')
                                      : '0';
    }
    return r;
}

// The full set of rights for the toolbar cases. Without any of them the toolkit browsing case
// loses positions 1, 2, 7, 8, 10 and 18.
const QSet<QString> tuttiIDiritti = {"UserInserimento", "UserModifica", "UserCancellazione",
                                     "UserStampa",      "UserRicerca",  "UserRicerchePers"};

// While editing only positions 4 and 5 stay on, even with every right. While browsing those two
// are off and the rights decide part of the rest: taking away UserCancellazione alone turns off
// position 8. The template options differ from the toolkit ones while browsing: 7, 16 and 18 go
// off and 17 comes on.
TEST(AbilitaControlli, SetsTheToolbarByModeAndRights) {
    struct Caso {
        const char* nome;
        OpzioniAbilita opzioni;
        bool inModifica;
        QSet<QString> diritti;
        QList<int> abilitate;
    };
    // With this flag position 1 stays off although the right to insert is present. The other
    // positions match the template browsing case.
    OpzioniAbilita sincronizzazione = OpzioniAbilita::modello();
    sincronizzazione.nuovoSempreSpento = true;
    QSet<QString> senzaCancellazione = tuttiIDiritti;
    senzaCancellazione.remove(QStringLiteral("UserCancellazione"));
    const Caso casi[] = {
        {"toolkit browsing",
         OpzioniAbilita::toolkit(),
         false,
         tuttiIDiritti,
         {1, 2, 3, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20}},
        {"toolkit browsing without UserCancellazione",
         OpzioniAbilita::toolkit(),
         false,
         senzaCancellazione,
         {1, 2, 3, 6, 7, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20}},
        {"toolkit browsing without rights",
         OpzioniAbilita::toolkit(),
         false,
         {},
         {3, 6, 11, 12, 13, 14, 15, 16, 19, 20}},
        {"toolkit editing", OpzioniAbilita::toolkit(), true, tuttiIDiritti, {4, 5}},
        {"template browsing",
         OpzioniAbilita::modello(),
         false,
         tuttiIDiritti,
         {1, 2, 3, 6, 8, 10, 11, 12, 13, 14, 15, 17, 19, 20}},
        {"template editing", OpzioniAbilita::modello(), true, tuttiIDiritti, {4, 5}},
        {"synchronisation browsing",
         sincronizzazione,
         false,
         tuttiIDiritti,
         {2, 3, 6, 8, 10, 11, 12, 13, 14, 15, 17, 19, 20}},
    };
    for (const Caso& c : casi) {
        QWidget form;
        QToolBar barra;
        barraBase(barra);
        test::AppFinta app;
        app.diritti = c.diritti;
        AbilitaControlli(&barra, &form, c.inModifica, app, c.opzioni);
        EXPECT_EQ(posizioniAbilitate(barra), c.abilitate) << c.nome;
    }
}

// The two option sets treat the same names differently: "txlTotale" is enabled only while browsing
// under the toolkit options but left alone under the template ones. "txtNome" and "TxtCognome"
// share a rule, so the case of the prefix does not matter.
TEST(AbilitaControlli, SetsTheControlsByTheirPrefix) {
    const QMap<QString, char> toolkit = {{"txtNome", 'E'},    {"TxtCognome", 'E'}, {"txlTotale", 'B'},
                                         {"CCaCodice", 'B'},  {"TXCColore", 'U'},  {"cmgZona", 'U'},
                                         {"TDBGriglia", 'E'}, {"lblNota", 'U'},    {"cmdCalcola", 'E'},
                                         {"chkAttivo", 'E'},  {"amiTipo", 'E'}};
    const QMap<QString, char> modello = {{"txtNome", 'E'},    {"TxtCognome", 'E'}, {"txlTotale", 'U'},
                                         {"CCaCodice", 'U'},  {"TXCColore", '0'},  {"cmgZona", 'E'},
                                         {"TDBGriglia", 'U'}, {"lblNota", 'U'},    {"cmdCalcola", 'E'},
                                         {"chkAttivo", 'E'},  {"amiTipo", 'E'}};
    for (bool inModifica : {false, true}) {
        // Whole maps are compared, so a missing or extra control fails as well as a wrong state.
        EXPECT_EQ(effetti(inModifica, OpzioniAbilita::toolkit()), attesi(toolkit, inModifica)) << inModifica;
        EXPECT_EQ(effetti(inModifica, OpzioniAbilita::modello()), attesi(modello, inModifica)) << inModifica;
    }
}

// The second call uses the same toolbar, form and application object, and only the right has
// changed. A result remembered from the first call would leave the button enabled.
TEST(AbilitaControlli, ReadsTheRightsAtEveryCall) {
    QWidget form;
    QToolBar barra;
    barraBase(barra);
    test::AppFinta app;
    AbilitaControlli(&barra, &form, false, app);
    // The constant counts from 1 and the action list from 0, hence the subtraction. A name before
    // "::" is looked up without regard to variables, so the local toolbar called barra does not
    // hide it.
    EXPECT_TRUE(barra.actions().at(barra::Elimina - 1)->isEnabled());
    app.diritti.remove(QStringLiteral("UserCancellazione"));
    AbilitaControlli(&barra, &form, false, app);
    EXPECT_FALSE(barra.actions().at(barra::Elimina - 1)->isEnabled());
}

// A browsing call would disable both "txtNome" and position 4. Finding both still enabled after
// the error shows that the toolbar length is checked before any state changes.
TEST(AbilitaControlli, AShortToolbarRaisesBeforeAnythingIsTouched) {
    QWidget form;
    auto* txt = casella(&form, "txtNome");
    QToolBar barra;
    barraBase(barra, 19);
    test::AppFinta app;
    try {
        AbilitaControlli(&barra, &form, false, app);
        // FAIL leaves the test by returning, not by throwing, so the catch below cannot swallow
        // it.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_TRUE(txt->isEnabled());
    EXPECT_TRUE(barra.actions().at(3)->isEnabled());
}

// A recordset over an in-memory table of the given values (a null QVariant is a Null).
std::shared_ptr<data::Recordset> recordset(const QVariantList& valori) {
    // Qt replaces an existing connection when a name is used twice, so each recordset gets its
    // own. The in-memory table lasts as long as its connection, which stays registered under this
    // name after the function returns.
    const QString nome = QUuid::createUuid().toString();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    db.setDatabaseName(QStringLiteral(":memory:"));
    // EXPECT is used because ASSERT can only stand in a function that returns nothing.
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("create table zone (id integer primary key, Descrizione text)")));
    for (const QVariant& v : valori) {
        q.prepare(QStringLiteral("insert into zone (Descrizione) values (?)"));
        q.addBindValue(v);
        EXPECT_TRUE(q.exec());
    }
    // Ordering by the automatic key returns the rows in the order of the given list, which the
    // item checks rely on.
    const QString sql = QStringLiteral("select Descrizione from zone order by id");
    return data::Recordset::open(db, data::Dialect::Access, sql, sql, QString());
}

// The cursor starts on the last row, yet both rows must appear, so the filling begins from the
// first row itself. It leaves the recordset past the end. The field name matches without regard to
// case.
TEST(RiempiCombo, ReplacesTheItemsWithTheFieldOfEveryRow) {
    QComboBox c;
    c.addItems({QStringLiteral("vecchia")});
    auto rs = recordset({QStringLiteral("Sala"), QStringLiteral("Bar")});
    rs->MoveLast();
    RiempiCombo(*rs, QStringLiteral("descrizione"), &c);
    ASSERT_EQ(c.count(), 2);
    EXPECT_EQ(c.itemText(0), QStringLiteral("Sala"));
    EXPECT_EQ(c.itemText(1), QStringLiteral("Bar"));
    EXPECT_TRUE(rs->isEOF());
}

// The old items go only once there is a row to read, so an empty recordset leaves "vecchia" in
// place. With a Null in the second row, "Sala" has already replaced the old item when error 94 is
// raised, and "Bar" is never reached.
TEST(RiempiCombo, AnEmptyRecordsetKeepsTheOldItemsAndANullStopsTheFilling) {
    QComboBox c;
    c.addItems({QStringLiteral("vecchia")});
    RiempiCombo(*recordset({}), QStringLiteral("Descrizione"), &c);
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.itemText(0), QStringLiteral("vecchia"));

    try {
        RiempiCombo(*recordset({QStringLiteral("Sala"), QVariant(), QStringLiteral("Bar")}),
                    QStringLiteral("Descrizione"), &c);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 94);
    }
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.itemText(0), QStringLiteral("Sala"));
}

} // namespace
