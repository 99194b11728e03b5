// The zone-style build of the template's save and refresh, on a test form over a table with a column of
// every kind that build tells apart, on a laid SQLite installation.

#include "toolkit/recordform/formrecord.h"

#include "appobject/tests/appfixture.h"
#include "platform/data/recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// In the global namespace like QString itself, otherwise GoogleTest would not find it when it
// prints a mismatch.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::toolkit::recordform::test {
namespace {

// Carries the prefixes the zone style treats in its own way: txc for a colour, cmg for a position
// in a list, and txe and cmi, which this style saves without showing again.
class FormZona : public FormRecord {
public:
    // altro names one more label, or is null for none. The tests pass names whose refresh has to
    // fail.
    FormZona(ValoriEstensione& valori, const char* altro)
        : FormRecord(valori, definizione()) {
        for (const char* n :
             {"txtSingolo", "txtPiccolo", "txtTesto", "txcColore", "txcColoreTesto", "txeCodice"})
            (new QLineEdit(pagina()))->setObjectName(QString::fromLatin1(n));
        if (altro)
            (new QLabel(pagina()))->setObjectName(QString::fromLatin1(altro));
        auto* gruppo = new QComboBox(pagina());
        gruppo->setObjectName(QStringLiteral("cmgGruppo"));
        // No codes are attached, because cmg stores the position: "uno" is 1, "due" 2 and "tre" 3.
        gruppo->addItems({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")});
        auto* tipo = new QComboBox(pagina());
        tipo->setObjectName(QStringLiteral("cmiTipo"));
        for (int i : {3, 5})
            tipo->addItem(QStringLiteral("Tipo %1").arg(i), i);
        (new QCheckBox(pagina()))->setObjectName(QStringLiteral("chkSpunta"));
        (new QLabel(pagina()))->setObjectName(QStringLiteral("etiTesto"));
    }
    template <typename T = QLineEdit> T* c(const char* nome) {
        return findChild<T*>(QString::fromLatin1(nome));
    }

private:
    static DefinizioneForm definizione() {
        DefinizioneForm d;
        d.nome = QStringLiteral("FrmZona");
        d.dimensioni = {9000, 6000};
        d.tabella = QStringLiteral("Zona");
        d.queryTutte = QStringLiteral("select * from Zona order by id");
        d.parolaPosizione = QStringLiteral("Banca ");
        // The setting that chooses the zone style; the rest of the definition only describes the
        // form and its table.
        d.stile = StileLegame::Zone;
        return d;
    }
};

class LegameZona : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        login();
        // Colore and ColoreTesto differ in type so that the same txc prefix can be tried on a
        // number and on a text. The size 12 of Testo comes back as the box's length limit.
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "create table Zona (id integer primary key autoincrement, Singolo single, Piccolo smallint, "
            "Testo varchar(12), Colore integer, ColoreTesto varchar(20), Codice varchar(50), Gruppo integer, "
            "Tipo integer, Spunta integer, iddata datetime, idOperatore varchar(50))")));
        // Codice, Singolo, Piccolo and ColoreTesto stay Null in this row; the error test relies on
        // Codice being so.
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "insert into Zona (Testo, Colore, Spunta, Tipo, Gruppo) values ('prima', 255, 1, 5, 2)")));
        valori.libreria = QStringLiteral("TivProvaZona");
        valori.Applicazione = object.get();
        boxes.clear();
    }
    // The form's first refresh happens in here, so boxes it raises are already recorded when this
    // returns.
    std::unique_ptr<FormZona> apri(const char* altro = nullptr) {
        auto f = std::make_unique<FormZona>(valori, altro);
        f->Form_Load();
        return f;
    }
    app::RecordsetPtr ultima() {
        auto rs = app().OpenRecordSet(QStringLiteral("select * from Zona order by id"));
        rs->MoveLast();
        return rs;
    }

    ValoriEstensione valori;
};

TEST_F(LegameZona, TheRefreshShowsTheZonePrefixes) {
    auto f = apri();
    EXPECT_EQ(boxes.texts(), QStringList());
    // Marks left in the controls before a second refresh. Were they shown by it, the stored Null
    // would empty this text and the stored 5 would move the combo from index 0 to 1.
    f->c("txeCodice")->setText(QStringLiteral("resta"));
    f->c<QComboBox>("cmiTipo")->setCurrentIndex(0);
    f->AggiornaVideo();
    EXPECT_EQ(f->testoStato(), QStringLiteral("Banca 1 di 1"));
    EXPECT_EQ(f->c("txcColore")->text(), QStringLiteral("255"));
    // Red is the lowest byte of the stored number, so 255 is pure red.
    EXPECT_EQ(f->c("txcColore")->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(f->c<QCheckBox>("chkSpunta")->checkState(), Qt::Checked) << "a stored 1 is ticked";
    EXPECT_EQ(f->c("txtTesto")->maxLength(), 12) << "the column's size";
    EXPECT_EQ(f->c("txeCodice")->text(), QStringLiteral("resta")) << "txe is not shown";
    EXPECT_EQ(f->c<QComboBox>("cmiTipo")->currentIndex(), 0) << "cmi is not shown";
    EXPECT_EQ(f->c<QLabel>("etiTesto")->text(), QStringLiteral("prima"));

    // A Null colour empties the text and leaves the background.
    ASSERT_TRUE(app().Execute(QStringLiteral("update Zona set Colore=Null")));
    // The update went past the form's recordset, which has to read its rows again before the
    // refresh can see the Null.
    f->recordset()->Requery();
    f->AggiornaVideo();
    EXPECT_EQ(f->c("txcColore")->text(), QString());
    EXPECT_EQ(f->c("txcColore")->palette().color(QPalette::Base), QColor(255, 0, 0));
}

TEST_F(LegameZona, RefreshErrorsNameNoColumnAndTheRefreshGoesOn) {
    struct Caso {
        const char* controllo;
        int numero;
    };
    // A control naming no column, and a label over an empty column.
    for (const Caso& k : {Caso{"etiFoo", 3265}, Caso{"etiCodice", 94}}) {
        SCOPED_TRACE(k.controllo);
        // Cleared before the form is opened, because the refresh under test is the one Form_Load
        // runs.
        boxes.clear();
        auto f = apri(k.controllo);
        ASSERT_EQ(boxes.texts().size(), 1);
        // The line break follows the word aggiornaVideo directly, with no "->" and column name as
        // in the other style.
        EXPECT_TRUE(boxes.box(0).text.startsWith(
            QStringLiteral("Si è verificato un errore nella sub aggiornaVideo\r%1 - ").arg(k.numero)))
            << boxes.box(0).text.toStdString();
        EXPECT_EQ(boxes.box(0).icon, ui::Information);
        EXPECT_EQ(f->c("txtTesto")->text(), QStringLiteral("prima")) << "the other controls are shown";
    }
}

TEST_F(LegameZona, TheSaveWritesTheZonePrefixesByTheColumnsType) {
    struct Caso {
        const char* controllo;
        QString testo;
        const char* colonna;
        QVariant scritto; // invalid: Null
    };
    // An emptied colour box follows the column's type like an ordinary box: 0 in the numeric
    // Colore, Null in the text ColoreTesto. 16711680 is 255 times 65536, a value that needs more
    // than 16 bits.
    const Caso casi[] = {
        {"txtSingolo", QStringLiteral("2,5"), "Singolo", 2.5},
        {"txtSingolo", QString(), "Singolo", 0},
        {"txtPiccolo", QString(), "Piccolo", QVariant()},
        {"txcColore", QString(), "Colore", 0},
        {"txcColore", QStringLiteral("16711680"), "Colore", 16711680},
        {"txcColoreTesto", QString(), "ColoreTesto", QVariant()},
        {"txcColoreTesto", QStringLiteral(" 255 "), "ColoreTesto", QStringLiteral("255")},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.controllo) + " <- " + k.testo.toStdString());
        auto f = apri();
        f->NuovoRecord();
        f->c("txtTesto")->setText(QStringLiteral("per eti")); // a Null would fail the label's refresh
        f->c(k.controllo)->setText(k.testo);
        f->SalvaRecord();
        EXPECT_EQ(boxes.texts(), QStringList());
        const QVariant v = ultima()->value(QString::fromLatin1(k.colonna));
        // The other cases are compared as numbers, which lets the text "255" of ColoreTesto share
        // one check with the numeric columns.
        if (!k.scritto.isValid())
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else
            EXPECT_EQ(v.toDouble(), k.scritto.toDouble()) << v.toString().toStdString();
    }
    // cmg: the 1-based position; with nothing chosen the column becomes 1 rather than Null or 0.
    auto f = apri();
    f->NuovoRecord();
    f->c("txtTesto")->setText(QStringLiteral("per eti"));
    f->SalvaRecord();
    EXPECT_EQ(ultima()->value(QStringLiteral("Gruppo")).toInt(), 1);
    // Edits the row just added, on which the save has left the form; the check below finds the new
    // value in that same last row.
    f->ModificaRecord();
    // Index 2 is the third entry, so 3 is stored.
    f->c<QComboBox>("cmgGruppo")->setCurrentIndex(2);
    f->SalvaRecord();
    EXPECT_EQ(ultima()->value(QStringLiteral("Gruppo")).toInt(), 3);
    EXPECT_EQ(boxes.texts(), QStringList());
}

} // namespace
} // namespace tiv::toolkit::recordform::test
