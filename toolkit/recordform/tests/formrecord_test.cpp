// The binding of the template's save and refresh by prefix and column type, on a test form over a table
// with a column of every kind the binding tells apart, on a laid SQLite installation.

#include "toolkit/recordform/formrecord.h"
#include "toolkit/recordform/modulorecord.h"

#include "appobject/tests/appfixture.h"
#include "platform/data/recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// GoogleTest finds this by argument-dependent lookup, so it has to sit in QString's own global
// namespace. With it a failed comparison prints readable text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::toolkit::recordform::test {
namespace {

// The binding knows the controls only by their object names, a three-letter prefix and the column,
// so the form keeps no pointers to them and the tests fetch them by name too.
class FormProva : public FormRecord {
public:
    FormProva(ValoriEstensione& valori, bool conColonnaMancante)
        : FormRecord(valori, definizione()) {
        for (const char* n : {"txtDoppio", "txtPiccolo", "txtIntero", "txtTesto", "txtData", "txeCodice"})
            (new QLineEdit(pagina()))->setObjectName(QString::fromLatin1(n));
        // The table has no column Foo, so this box is the one the binding cannot resolve.
        if (conColonnaMancante)
            (new QLineEdit(pagina()))->setObjectName(QStringLiteral("txtFoo"));
        auto* nome = new QComboBox(pagina());
        nome->setObjectName(QStringLiteral("cmbNome"));
        nome->setEditable(true);
        auto* tipo = new QComboBox(pagina());
        tipo->setObjectName(QStringLiteral("cmiTipo"));
        // The codes differ from the indexes: a stored 5 is the entry at index 1, so a refresh that
        // took the value for an index would show the wrong text.
        for (int i : {3, 5})
            tipo->addItem(QStringLiteral("Tipo %1").arg(i), i);
        auto* spunta = new QCheckBox(pagina());
        spunta->setObjectName(QStringLiteral("chkSpunta"));
        // Without this a user could not reach the grey state that the save test stores.
        spunta->setTristate(true);
        (new QLabel(pagina()))->setObjectName(QStringLiteral("etiTesto"));
        (new QLabel(pagina()))->setObjectName(QStringLiteral("labTesto"));
        (new QRadioButton(pagina()))->setObjectName(QStringLiteral("optTesto"));
    }
    // Gives null when the name is unknown or the control is of another class, so a combo, label or
    // check box needs its type named.
    template <typename T = QLineEdit> T* c(const char* nome) {
        return findChild<T*>(QString::fromLatin1(nome));
    }

private:
    // Static because it is called for the base class's argument, before the form itself exists.
    static DefinizioneForm definizione() {
        DefinizioneForm d;
        d.nome = QStringLiteral("FrmProva");
        d.dimensioni = {9000, 6000};
        d.tabella = QStringLiteral("Prova");
        d.queryTutte = QStringLiteral("select * from Prova order by id");
        d.parolaPosizione = QStringLiteral("Riga ");
        return d;
    }
};

class LegameForm : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        login();
        // A fatal assertion: without the table the tests would fail later for reasons that say
        // nothing about the binding.
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "create table Prova (id integer primary key autoincrement, Doppio double, Piccolo smallint, "
            "Intero integer, Testo varchar(50), Data datetime, Codice varchar(50), Nome varchar(50), "
            "Tipo integer, Spunta integer, iddata datetime, idOperatore varchar(50))")));
        // The row each test starts from. Columns not listed here are Null; Spunta -1 and Tipo 5
        // are the values the refresh test expects to see as a tick and as "Tipo 5".
        ASSERT_TRUE(
            app().Execute(QStringLiteral("insert into Prova (Testo, Spunta, Tipo) values ('prima', -1, 5)")));
        valori.libreria = QStringLiteral("TivProvaModello");
        valori.Applicazione = object.get();
        // Drops the boxes recorded during the set-up, so that a test counts only those of its own
        // forms.
        boxes.clear();
    }
    // Each form gets the fixture's one valori, so an edit flag left on by one form is still on for
    // the next.
    std::unique_ptr<FormProva> apri(bool conColonnaMancante = false) {
        auto f = std::make_unique<FormProva>(valori, conColonnaMancante);
        f->Form_Load();
        return f;
    }
    // Opens a recordset of its own, so the checks read what is stored and not what the form holds.
    // Ids grow with each insertion, so the last row is the newest one.
    app::RecordsetPtr ultima() {
        auto rs = app().OpenRecordSet(QStringLiteral("select * from Prova order by id"));
        rs->MoveLast();
        return rs;
    }

    ValoriEstensione valori;
};

// etiTesto and labTesto name the same column, but only the first is filled: the prefix decides
// whether a label is bound.
TEST_F(LegameForm, TheRefreshShowsEachPrefixAndLimitsDateBoxes) {
    auto f = apri();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(f->testoStato(), QStringLiteral("Totale record selezionati 1"));
    EXPECT_EQ(f->c("txtTesto")->text(), QStringLiteral("prima"));
    EXPECT_EQ(f->c<QLabel>("etiTesto")->text(), QStringLiteral("prima"));
    EXPECT_EQ(f->c<QLabel>("labTesto")->text(), QString());
    EXPECT_EQ(f->c<QCheckBox>("chkSpunta")->checkState(), Qt::Checked) << "a stored -1 is ticked";
    EXPECT_EQ(f->c<QComboBox>("cmiTipo")->currentText(), QStringLiteral("Tipo 5"));
    // Ten characters are exactly a date such as 05/03/2026; 32767 below is QLineEdit's own
    // default, so the text box was left without a limit.
    EXPECT_EQ(f->c("txtData")->maxLength(), 10);
    EXPECT_EQ(f->c("txtTesto")->maxLength(), 32767);
}

TEST_F(LegameForm, AColumnTheRecordsetLacksIsSkippedOnSaveAndReportedOnRefresh) {
    auto f = apri(true);
    // The refresh that Form_Load runs has already reported the column once.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Si è verificato un errore nella sub aggiornaVideo ->Foo\r3265 - ")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    f->NuovoRecord();
    f->c("txtFoo")->setText(QStringLiteral("niente"));
    f->c("txtTesto")->setText(QStringLiteral("seconda"));
    // Cleared after NuovoRecord, so that what is counted comes from SalvaRecord alone.
    boxes.clear();
    f->SalvaRecord();
    ASSERT_EQ(boxes.texts().size(), 1) << "only the refresh after the save reports it";
    EXPECT_TRUE(boxes.box(0).text.contains(QStringLiteral("aggiornaVideo ->Foo")));
    // The unknown column did not hold back the others: the new row is stored with its text.
    EXPECT_EQ(ultima()->value(QStringLiteral("Testo")).toString(), QStringLiteral("seconda"));
}

TEST_F(LegameForm, TheSaveWritesEachPrefixByTheColumnsType) {
    struct Caso {
        const char* controllo;
        QString testo;
        const char* colonna;
        QVariant scritto; // invalid: Null
        QString mostrato;
    };
    // The column's type decides what an emptied box writes: 0 for Doppio and Intero, Null for
    // Piccolo, Testo and Codice. Typed text loses its outer blanks, so " 42 " is stored and shown
    // again as 42.
    const Caso casi[] = {
        {"txtDoppio", QStringLiteral("12,5"), "Doppio", 12.5, QStringLiteral("12,5")},
        {"txtDoppio", QString(), "Doppio", 0, QStringLiteral("0")},
        {"txtIntero", QString(), "Intero", 0, QStringLiteral("0")},
        {"txtIntero", QStringLiteral(" 42 "), "Intero", 42, QStringLiteral("42")},
        {"txtPiccolo", QString(), "Piccolo", QVariant(), QString()},
        {"txtPiccolo", QStringLiteral("7"), "Piccolo", 7, QStringLiteral("7")},
        {"txtTesto", QString(), "Testo", QVariant(), QString()},
        {"txtTesto", QStringLiteral("  ab "), "Testo", QStringLiteral("ab"), QStringLiteral("ab")},
        {"txeCodice", QString(), "Codice", QVariant(), QString()},
        {"txeCodice", QStringLiteral(" x "), "Codice", QStringLiteral("x"), QStringLiteral("x")},
        {"txtData", QStringLiteral("05/03/2026"), "Data", QDate(2026, 3, 5), QStringLiteral("05/03/2026")},
    };
    // Each case opens a new form and adds a row, so no value typed by an earlier case can be taken
    // for this one's.
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.controllo) + " <- " + k.testo.toStdString());
        auto f = apri();
        f->NuovoRecord();
        f->c(k.controllo)->setText(k.testo);
        f->SalvaRecord();
        EXPECT_EQ(boxes.texts(), QStringList());
        const QVariant v = ultima()->value(QString::fromLatin1(k.colonna));
        if (!k.scritto.isValid()) {
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        } else if (k.scritto.typeId() == QMetaType::QDate) {
            // Only the day is compared, whatever time the datetime column gives back with it.
            EXPECT_EQ(v.toDate(), k.scritto.toDate());
        } else {
            // Compared as text, so that 42 matches whichever integer type the driver returns.
            EXPECT_EQ(v.toString(), k.scritto.toString());
        }
        EXPECT_EQ(f->c(k.controllo)->text(), k.mostrato);
        // After the save the form stands on the row just added and shows the id the database gave
        // it.
        EXPECT_EQ(f->EtiId->text(), ultima()->value(QStringLiteral("id")).toString());
    }
    // The combos and the check box.
    auto f = apri();
    f->NuovoRecord();
    f->c<QComboBox>("cmbNome")->setEditText(QStringLiteral(" n "));
    // Qt numbers this state 1, yet the column receives 2. On the refresh that follows, 2 is shown
    // as a plain tick, so the grey state does not survive a save.
    f->c<QCheckBox>("chkSpunta")->setCheckState(Qt::PartiallyChecked);
    f->SalvaRecord();
    auto r = ultima();
    EXPECT_EQ(r->value(QStringLiteral("Nome")).toString(), QStringLiteral(" n "))
        << "a combo's text is not trimmed";
    EXPECT_EQ(r->value(QStringLiteral("Tipo")).toInt(), 0) << "no code chosen";
    EXPECT_EQ(r->value(QStringLiteral("Spunta")).toInt(), 2) << "the grey state";
    EXPECT_EQ(f->c<QCheckBox>("chkSpunta")->checkState(), Qt::Checked);
}

// 5000000000 is above 4294967296, the count of 32-bit values; cut to 32 bits anywhere on the way
// it would arrive as 705032704.
TEST_F(LegameForm, ACodeBeyond32BitsChosenInAFilledComboIsSaved) {
    ASSERT_TRUE(app().Execute(QStringLiteral("create table Tipi (codice bigint, Descrizione varchar(50))")));
    ASSERT_TRUE(
        app().Execute(QStringLiteral("insert into Tipi (codice, Descrizione) values (4, 'Piccolo')")));
    ASSERT_TRUE(app().Execute(
        QStringLiteral("insert into Tipi (codice, Descrizione) values (5000000000, 'Grande')")));
    auto f = apri();
    auto* tipo = f->c<QComboBox>("cmiTipo");
    // The temporary recordset lives until the end of this statement, which is enough because the
    // combo keeps texts and codes of its own. The codes 3 and 5 from the constructor are cleared,
    // and the ordering puts 'Grande' at index 1.
    CaricaCombo(*app().OpenRecordSet(QStringLiteral("select codice, Descrizione from Tipi order by codice")),
                QStringLiteral("Descrizione"), tipo, QStringLiteral("codice"));
    ASSERT_EQ(tipo->count(), 2);
    f->NuovoRecord();
    tipo->setCurrentIndex(1);
    f->SalvaRecord();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(ultima()->value(QStringLiteral("Tipo")).toLongLong(), 5000000000LL);
}

TEST_F(LegameForm, AValueTheColumnRefusesWritesNothingAndKeepsTheEdit) {
    struct Caso {
        const char* controllo;
        const char* testo;
        int numero;
    };
    // Error 13 stands for text that does not read as the column's type, such as blanks or 31
    // February; error 6 for a number the column cannot hold, here decimals in a smallint. Blanks
    // are refused where an emptied box would give 0.
    const Caso casi[] = {{"txtDoppio", "  ", 13}, {"txtPiccolo", "12,5", 6}, {"txtData", "31/02/2026", 13}};
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.controllo);
        auto f = apri();
        f->ModificaRecord();
        // A valid change in another column: it must not be stored either, which shows that the row
        // is written whole or not at all.
        f->c("txtTesto")->setText(QStringLiteral("cambiata"));
        f->c(k.controllo)->setText(QString::fromLatin1(k.testo));
        boxes.clear();
        f->SalvaRecord();
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.box(0).text.startsWith(
            QStringLiteral("Errore durante il salvataggio!\r%1 - ").arg(k.numero)))
            << boxes.box(0).text.toStdString();
        EXPECT_TRUE(valori.InModifica);
        EXPECT_EQ(f->c(k.controllo)->text(), QString::fromLatin1(k.testo));
        EXPECT_EQ(ultima()->value(QStringLiteral("Testo")).toString(), QStringLiteral("prima"));
        // Two states part here: the form is still in edit mode with the typed text, while the
        // recordset has no edit open.
        EXPECT_FALSE(f->recordset()->editing());
        // The flag lives in the fixture, so without this the next case's form would start in edit
        // mode.
        valori.InModifica = false;
    }
}

} // namespace
} // namespace tiv::toolkit::recordform::test
