// The template's toolbar, its enabling by mode and rights, the clearing of a form with every prefix and the
// combo of texts and codes.

#include "toolkit/recordform/modulorecord.h"

#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/ui/toolbar.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/extension/tests/appfinta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

namespace tiv::toolkit::recordform {
namespace {

// The stand-in application object, noting the order in which the rights are read.
class AppOrdine : public test::AppFinta {
public:
    // Names of the rights in the order they were asked for, with repeats kept; a right read twice
    // would show up twice.
    QStringList lette;
    // Each override takes its answer from AppFinta and passes it through nota, so the recording
    // never changes a right.
    bool UserInserimento() override { return nota("UserInserimento", AppFinta::UserInserimento()); }
    bool UserModifica() override { return nota("UserModifica", AppFinta::UserModifica()); }
    bool UserCancellazione() override { return nota("UserCancellazione", AppFinta::UserCancellazione()); }
    bool UserStampa() override { return nota("UserStampa", AppFinta::UserStampa()); }
    bool UserRicerca() override { return nota("UserRicerca", AppFinta::UserRicerca()); }
    // Noted as well although no expected list contains it: if AbilitaControlli read this right,
    // the comparison would fail.
    bool UserRicerchePers() override { return nota("UserRicerchePers", AppFinta::UserRicerchePers()); }

private:
    bool nota(const char* nome, bool valore) {
        lette << QString::fromLatin1(nome);
        return valore;
    }
};

// Positions count from 1, as in the toolbar's own calls. Separators are not filtered out, so they
// appear in the result whenever they are enabled.
QList<int> abilitate(const ui::ToolBar& barra) {
    QList<int> r;
    for (int p = 1; p <= barra.count(); ++p)
        if (barra.isButtonEnabled(p))
            r << p;
    return r;
}

// The fifteen buttons of the table and the five separators checked at the end cover all twenty
// positions between them.
TEST(BarraBase, HasTheTwentyPositionsWithTheirKeysAndTooltips) {
    QWidget form;
    ui::ToolBar* barra = creaBarraBase(&form);
    EXPECT_EQ(barra->objectName(), QStringLiteral("BarraBase"));
    ASSERT_NE(barra->imageList(), nullptr);
    EXPECT_EQ(barra->imageList()->objectName(), QStringLiteral("BarraMenu"));
    ASSERT_EQ(barra->count(), 20);
    const struct {
        int posizione;
        const char* chiave;
        const char* suggerimento;
    } casi[] = {
        {1, "nuovo", "Inserisci nuova anagrafica"},
        {2, "APRI", "Modifica l'anagrafica selezionata"},
        {4, "Salva", "Salva Modifiche"},
        {5, "annulla", "Annulla Modifiche"},
        {7, "Trova", "Trova Documento"},
        {8, "Elimina", "Elimina anagrafica"},
        {9, "Taglia", "Taglia"},
        {10, "Stampa", "Stampa il documento"},
        {12, "Primo", "Vai al primo record"},
        {13, "indietro", "Vai al record precedente"},
        {14, "avanti", "Vai al record successivo"},
        {15, "ultimo", "Vai all'ultimo record"},
        {17, "CERCA", "Ricerca mirata"},
        {18, "configura", "Salva Parametri Visualizzazione"},
        {20, "chiudi", "Chiudi Finestra"},
    };
    for (const auto& c : casi) {
        // Looks the position up from the key, so a key that is missing or sits on another button
        // fails here under its own name.
        EXPECT_EQ(barra->position(QString::fromLatin1(c.chiave)), c.posizione) << c.chiave;
        EXPECT_EQ(barra->toolTipOf(c.posizione), QString::fromUtf8(c.suggerimento)) << c.chiave;
    }
    for (int separatore : {3, 6, 11, 16, 19})
        EXPECT_EQ(barra->kind(separatore), ui::ToolBar::Kind::Separator) << separatore;
}

const QSet<QString> Tutti = {"UserInserimento", "UserModifica", "UserCancellazione", "UserStampa",
                             "UserRicerca"};

TEST(AbilitaControlliRecord, SetsTheTemplateToolbarByModeAndRights) {
    // Works on a copy of the full set, so each case lacks exactly one right and shows which button
    // depends on it.
    const auto senza = [](const char* diritto) {
        QSet<QString> d = Tutti;
        d.remove(QString::fromLatin1(diritto));
        return d;
    };
    // In browsing each right governs one button: UserInserimento 1, UserModifica 2,
    // UserCancellazione 8, UserStampa 10 and UserRicerca 17. Moving between records and closing
    // need none. Positions 7, 9, 16 and 18 are enabled in no case. While editing only 4 and 5
    // remain, save and cancel, whatever the rights; even the close button is off.
    const struct {
        const char* nome;
        bool inModifica;
        QSet<QString> diritti;
        QList<int> abilitate;
    } casi[] = {
        {"browsing, every right", false, Tutti, {1, 2, 3, 6, 8, 10, 11, 12, 13, 14, 15, 17, 19, 20}},
        {"browsing, no rights", false, {}, {3, 6, 11, 12, 13, 14, 15, 19, 20}},
        {"browsing without UserInserimento",
         false,
         senza("UserInserimento"),
         {2, 3, 6, 8, 10, 11, 12, 13, 14, 15, 17, 19, 20}},
        {"browsing without UserModifica",
         false,
         senza("UserModifica"),
         {1, 3, 6, 8, 10, 11, 12, 13, 14, 15, 17, 19, 20}},
        {"browsing without UserCancellazione",
         false,
         senza("UserCancellazione"),
         {1, 2, 3, 6, 10, 11, 12, 13, 14, 15, 17, 19, 20}},
        {"browsing without UserStampa",
         false,
         senza("UserStampa"),
         {1, 2, 3, 6, 8, 11, 12, 13, 14, 15, 17, 19, 20}},
        {"browsing without UserRicerca",
         false,
         senza("UserRicerca"),
         {1, 2, 3, 6, 8, 10, 11, 12, 13, 14, 15, 19, 20}},
        {"editing, every right", true, Tutti, {4, 5}},
        {"editing, no rights", true, {}, {4, 5}},
    };
    for (const auto& c : casi) {
        QWidget form;
        ui::ToolBar* barra = creaBarraBase(&form);
        // A new application object for each case, so its list of reads starts empty.
        AppOrdine app;
        app.diritti = c.diritti;
        ValoriEstensione valori;
        valori.Applicazione = &app;
        valori.InModifica = c.inModifica;
        AbilitaControlli(barra, &form, valori);
        EXPECT_EQ(abilitate(*barra), c.abilitate) << c.nome;
        // The rights are expected to be read in editing too, where the result does not depend on
        // them.
        EXPECT_EQ(app.lette, QStringList({"UserInserimento", "UserModifica", "UserCancellazione",
                                          "UserStampa", "UserRicerca"}))
            << "each right read once, in order: " << c.nome;
    }
}

// Per control name: enabled after a call in browsing and in editing, each started from both states.
TEST(AbilitaControlliRecord, SetsTheControlsByTheirPrefix) {
    // 'E' enabled while editing, '0' always disabled, 'U' left alone.
    const QMap<QString, char> regole = {
        {"txtNome", 'E'},      {"TXCColore", '0'},    {"TxcColore", '0'}, {"txConfermaP", '0'},
        {"txeZona", 'E'},      {"cmbCategoria", 'E'}, {"cmgZona", 'E'},   {"CmGZona", 'E'},
        {"cmiTipologia", 'E'}, {"cmdCalcola", 'E'},   {"chkAttiva", 'E'}, {"CheTutti", 'E'},
        {"EtiNota", 'U'},      {"CmAnnulla", 'U'},    {"optUno", 'U'},    {"lisElenco", 'U'},
        {"axtAltro", 'E'},     {"amdAltro", 'E'},     {"ahkAltro", 'E'},  {"atiAltro", 'U'},
    };
    // Starting from both states tells a control that is left alone from one that is set: a 'U'
    // control must end as it began, while the others must end the same from either start.
    for (bool inModifica : {false, true})
        for (bool iniziale : {false, true}) {
            QWidget form;
            ui::ToolBar* barra = creaBarraBase(&form);
            for (auto it = regole.cbegin(); it != regole.cend(); ++it) {
                // Every control is a push button whatever its name says, so only the name can
                // decide the outcome. The names with an altered first letter, such as axtAltro or
                // amdAltro, show that the rule does not depend on that letter.
                auto* w = new QPushButton(&form);
                w->setObjectName(it.key());
                w->setEnabled(iniziale);
            }
            test::AppFinta app;
            ValoriEstensione valori;
            valori.Applicazione = &app;
            valori.InModifica = inModifica;
            AbilitaControlli(barra, &form, valori);
            for (auto it = regole.cbegin(); it != regole.cend(); ++it) {
                // While editing, cmdCalcola is expected enabled and txConfermaP disabled; in
                // browsing both are disabled. EtiNota keeps its initial state in both modes.
                const bool atteso = it.value() == 'U' ? iniziale : it.value() == 'E' && inModifica;
                EXPECT_EQ(form.findChild<QWidget*>(it.key())->isEnabled(), atteso)
                    << it.key().toStdString() << " editing " << inModifica << " from " << iniziale;
            }
        }
}

// Every control starts with something other than its cleared state, so a control that was skipped
// cannot pass for a cleared one.
TEST(PulisciCampi, ClearsAFormWithEveryPrefix) {
    QWidget form;
    const auto testo = [&](const char* nome) {
        auto* t = new QLineEdit(QStringLiteral("scritto"), &form);
        t->setObjectName(QString::fromLatin1(nome));
        return t;
    };
    // The second entry is selected, so both an index of -1 and an empty text are real changes.
    const auto combo = [&](const char* nome, bool modificabile) {
        auto* c = new QComboBox(&form);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(modificabile);
        c->addItems({QStringLiteral("a"), QStringLiteral("b")});
        c->setCurrentIndex(1);
        return c;
    };
    const auto spunta = [&](const char* nome) {
        auto* c = new QCheckBox(&form);
        c->setObjectName(QString::fromLatin1(nome));
        c->setChecked(true);
        return c;
    };
    const auto etichetta = [&](const char* nome) {
        auto* l = new QLabel(QStringLiteral("12"), &form);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    QLineEdit* txt = testo("txtNome");
    QLineEdit* txc = testo("TXCColore");
    QLineEdit* conferma = testo("txConfermaP");
    QLineEdit* txe = testo("txeZona");
    QLineEdit* altro = testo("xyzNome");
    QComboBox* cmb = combo("cmbCategoria", false);
    QComboBox* cmi = combo("cmiTipologia", false);
    QComboBox* cmg = combo("cmgZona", true);
    QCheckBox* chk = spunta("chkAttiva");
    QCheckBox* che = spunta("CheTutti");
    QLabel* eti = etichetta("EtiId");
    QLabel* lab = etichetta("labNome");

    PulisciCampi(&form);
    // The four names cover different prefixes and spellings. TXCColore and txConfermaP are emptied
    // too, although AbilitaControlli never enables them.
    for (QLineEdit* t : {txt, txc, conferma, txe})
        EXPECT_EQ(t->text(), QString()) << t->objectName().toStdString();
    // A text box whose prefix is not known keeps its contents.
    EXPECT_EQ(altro->text(), QStringLiteral("scritto"));
    // The two fixed lists end with no entry selected; the editable combo is checked by its text.
    EXPECT_EQ(cmb->currentIndex(), -1);
    EXPECT_EQ(cmi->currentIndex(), -1);
    EXPECT_EQ(cmg->currentText(), QString());
    EXPECT_FALSE(chk->isChecked());
    EXPECT_TRUE(che->isChecked()) << "an unbound check box is left alone";
    // A label with the Eti prefix goes back to "0" rather than to an empty text, while one with
    // the lab prefix is not touched.
    EXPECT_EQ(eti->text(), QStringLiteral("0"));
    EXPECT_EQ(lab->text(), QStringLiteral("12"));
}

// A recordset over an in-memory table of (text, key) rows; a null QVariant is a Null.
std::shared_ptr<data::Recordset> righe(const QList<std::pair<QVariant, QVariant>>& valori) {
    // The random connection name keeps each call apart: a second connection under the same name
    // would replace the first, and an in-memory SQLite database belongs to its own connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QUuid::createUuid().toString());
    db.setDatabaseName(QStringLiteral(":memory:"));
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    EXPECT_TRUE(
        q.exec(QStringLiteral("create table t (id integer primary key, Descrizione text, codice real)")));
    for (const auto& [testo, chiave] : valori) {
        // The values are bound, so a null QVariant reaches the table as a real Null and the keys
        // keep their numeric type.
        q.prepare(QStringLiteral("insert into t (Descrizione, codice) values (?, ?)"));
        q.addBindValue(testo);
        q.addBindValue(chiave);
        EXPECT_TRUE(q.exec());
    }
    // Ordering by id gives the rows in the order the caller listed them.
    const QString sql = QStringLiteral("select Descrizione, codice from t order by id");
    return data::Recordset::open(db, data::Dialect::Access, sql, sql, QString());
}

// A recordset without rows leaves the combo as it was. One with rows replaces the old entries:
// after the second call "vecchia" is gone and the count is three, not four.
TEST(CaricaCombo, EmptyKeepsTheEntriesAndThreeRowsGiveExactlyThreeWithTheirCodes) {
    QComboBox c;
    c.addItems({QStringLiteral("vecchia")});
    CaricaCombo(*righe({}), QStringLiteral("Descrizione"), &c, QStringLiteral("codice"));
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.itemText(0), QStringLiteral("vecchia"));

    auto rs = righe(
        {{QStringLiteral("Nessuna"), 0}, {QStringLiteral("Furgone"), 4}, {QStringLiteral("Sala"), 6.5}});
    // The cursor is put on the last row first. Getting all three entries shows that CaricaCombo
    // goes back to the beginning itself.
    rs->MoveLast();
    // The field names are written in another case than the columns and must still be found.
    CaricaCombo(*rs, QStringLiteral("descrizione"), &c, QStringLiteral("CODICE"));
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.itemText(1), QStringLiteral("Furgone"));
    EXPECT_EQ(c.itemData(0), QVariant(0));
    EXPECT_EQ(c.itemData(1), QVariant(4));
    // 6.5 lies exactly between two integers and goes to the even one, 6; ordinary rounding up
    // would give 7.
    EXPECT_EQ(c.itemData(2), QVariant(6)) << "rounded half to even";
    // The recordset is left past its last row, so a caller has to move it before reading again.
    EXPECT_TRUE(rs->isEOF());
}

// The bad row stands between two good ones. The error must reach the caller, with the number 94
// for an invalid use of Null or 6 for an overflow.
TEST(CaricaCombo, ABadRowStopsTheFillingWithTheEntriesAddedSoFar) {
    const struct {
        const char* nome;
        QVariant testo, chiave;
        int errore;
    } casi[] = {
        {"null text", QVariant(), 2, 94},
        {"null key", QStringLiteral("Due"), QVariant(), 94},
        {"key beyond 64 bits", QStringLiteral("Due"), 9223372036854775808.0, 6},
    };
    for (const auto& c : casi) {
        QComboBox combo;
        try {
            CaricaCombo(*righe({{QStringLiteral("Uno"), 1}, {c.testo, c.chiave}, {QStringLiteral("Tre"), 3}}),
                        QStringLiteral("Descrizione"), &combo, QStringLiteral("codice"));
            // Reached only when nothing was thrown; without it a bad row that was accepted would
            // go unnoticed.
            ADD_FAILURE() << "no error: " << c.nome;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.errore) << c.nome;
        }
        // The first row was complete before the error, so its text and code stay in the combo:
        // nothing is rolled back.
        EXPECT_EQ(combo.itemText(0), QStringLiteral("Uno")) << c.nome;
        EXPECT_EQ(combo.itemData(0), QVariant(1)) << c.nome;
    }
}

} // namespace
} // namespace tiv::toolkit::recordform
