// The meter record form over a fixture of readings on a laid SQLite installation: its opening modes, the
// display and the save by prefix, the required check, the filter bar, the date boxes, the keyboard, the
// close timer and a save that meets another workstation's change; then the form opened from the shell's
// launcher through the meter menu, with the look-up box and the search window of the real libraries. Built
// twice: over an SQLite company and over a company of the test MariaDB.

#include "extensions/meters/frmcontatori.h"

#include "appobject/tests/appfixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/process.h"
#include "platform/sys/settings.h"
#include "platform/ui/sidebar.h"
#include "platform/ui/toolbar.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Tests the reading form from two sides. FrmContatoriTest builds it directly: SetUp stores twelve
// readings, apri() puts the contract values into valori and calls Carica(), and the checks compare
// recordset, boxes, stored rows and messages. FrmContatoriDalMenu also registers the meter library
// and reaches the form through launcher and menu, then works it by keys and toolbar. Expected ids
// follow the order of insertion, 1 to 12, so the fixture's rows must keep their places.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::contatori::test {
namespace {

using toolkit::ValoriEstensione;

// Three machine codes over two years. Row 5 has no meters; row 6 a reading kind that ContatoriLettura
// lacks; row 3 is stored at 23:59 on the competence date and row 4 the day after.
struct Lettura {
    const char* aams;
    const char* data; // mm-dd-yyyy hh:nn:ss
    const char* tipo;
    // Both amounts are pasted into the statement without quotes, so they are SQL literals: a dot
    // as decimal mark, and Null for a missing value.
    const char* in;
    const char* out;
};
// A row's place gives its id, starting from 1. A row put in the middle would shift the ids in all
// the expected lists; a new one belongs at the end, and the counts of 12 change with it.
constexpr Lettura Letture[] = {
    {"GA0001", "06-01-2023 00:00:00", "Vosko", "100.5", "50"},
    {"GA0001", "01-01-2024 00:00:00", "Vosko", "200", "80"},
    {"GA0001", "03-14-2024 23:59:00", "Ludora", "300", "90"},
    {"GA0001", "03-15-2024 00:00:00", "Vosko", "310", "95"},
    {"GA0002", "02-10-2024 00:00:00", "Vosko", "Null", "Null"},
    {"GA'01", "02-11-2024 00:00:00", "Telefono", "7", "3"},
    {"GA0003", "12-31-2023 00:00:00", "Manuale", "11", "5"},
    {"GA0002", "05-05-2023 00:00:00", "Vosko", "12", "6"},
    {"GA0003", "04-04-2023 00:00:00", "Vosko", "13", "7"},
    {"GA0002", "03-03-2023 00:00:00", "Vosko", "14", "8"},
    {"GA0003", "02-02-2023 00:00:00", "Vosko", "15", "9"},
    {"GA0002", "01-15-2023 00:00:00", "Vosko", "16", "10"},
};
// The ids by falling DataContatore: 4 is 15 March 2024, 3 the evening before, 6 and 5 February, 2
// New Year's Day, 7 the last day of 2023, and so on down to 12 in January 2023.
const QList<qint64> NuoviPrima = {4, 3, 6, 5, 2, 7, 1, 8, 9, 10, 11, 12};

// Sends the event straight to the widget, so a box can lose a focus it never had, even on a form
// that was never shown.
void perdeFuoco(QWidget* w) {
    QFocusEvent evento(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &evento);
}

// The ids of a recordset in its order, once every row has arrived.
QList<qint64> ids(data::Recordset* rs) {
    QList<qint64> elenco;
    if (!rs)
        return elenco;
    // Rows arrive while the event loop runs, so the count is complete only after the fetch. The
    // wait ends after 500 turns of 10 ms, about 5 seconds.
    for (int giri = 0; rs->fetching() && giri < 500; ++giri)
        QTest::qWait(10);
    const int colonna = static_cast<int>(rs->fieldNames().indexOf(QStringLiteral("id")));
    for (qint64 i = 0; i < rs->RecordCount(); ++i)
        elenco << rs->valueAt(i, colonna).toLongLong();
    return elenco;
}

class FrmContatoriTest : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Registered before a form is built, because its look-up box and the search window come
        // from these libraries.
        for (const char* libreria : {"txtTivRicerca", "TivUpRicerca"})
            ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/%1.so").arg(libreria), false),
                      com::registration::Done);
#ifdef TIV_CONTATORI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_frmcontatori")));
#else
        login();
#endif
        // The competence date. The filter's default range ends on it, and the "e" typed into a
        // date box stands for it.
        app().setData(QStringLiteral("14/03/2024"));
        // The quote in GA'01 is doubled for the SQL text. The values go into one arg() call, which
        // replaces all the places in a single pass and so never reads a value as a placeholder.
        for (const Lettura& l : Letture)
            ASSERT_TRUE(app().Execute(
                QStringLiteral("insert into Contatori (CodiceAAMS, DataContatore, CodCausale, TipoContatore, "
                               "CnTotIn, CnTotOut) values ('%1', #%2#, 'Contatore', '%3', %4, %5)")
                    .arg(QString::fromUtf8(l.aams).replace(u'\'', QStringLiteral("''")),
                         QString::fromLatin1(l.data), QString::fromLatin1(l.tipo), QString::fromLatin1(l.in),
                         QString::fromLatin1(l.out))));
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "insert into AnagraficaLocali (codlocale, insegna, citta, sospeso) values ('L01', 'Bar Sport', "
            "'Roma', 0)")));
        valori.libreria = QStringLiteral("TivContatori");
        valori.Applicazione = object.get();
        valori.CodiceStampa = QStringLiteral("Contatori");
        // From here on the boxes recorded belong to the test itself.
        boxes.clear();
    }
    void TearDown() override {
        // The interval is set on the class and not on one form, so a value left by a test would
        // hold for the forms of the next one.
        toolkit::TimerChiusura::impostaIntervallo(0);
        AppTest::TearDown();
    }

    // The form works on the fixture's valori and writes InModifica and Risposta back to it, which
    // is how the tests see them. Each call sets the four search values anew and leaves the others
    // as SetUp made them; the default code "0" asks for all readings.
    std::unique_ptr<FrmContatori> apri(const QString& codice = QStringLiteral("0"),
                                       const QString& parametri = {}, const QString& campo = {},
                                       const QString& risposta = {}) {
        valori.Codice = codice;
        valori.Parametri = parametri;
        valori.CampoRicerca = campo;
        valori.Risposta = risposta;
        auto f = std::make_unique<FrmContatori>(valori);
        f->Carica();
        return f;
    }
    // The child must match both in name and in type, with QLineEdit as the default. A missing one
    // is reported by its name.
    template <typename T = QLineEdit> static T* c(QWidget* f, const char* nome) {
        T* w = f->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Fills every required box of a new reading.
    static void compila(QWidget* f) {
        // One amount has a decimal comma and the other a dot, so each save covers both marks. The
        // look-up box of the venue is left empty on purpose.
        const std::pair<const char*, const char*> testi[] = {
            {"txtCodiceAAMS", "GA0004"},    {"txtCodEsercente", "E1"},          {"txtDenominazione", "Bar"},
            {"txtNomeFile", "letture.csv"}, {"txtDataContatore", "14/03/2024"}, {"txtCnTotIn", "1234,56"},
            {"txtCnTotOUT", "1234.5"}};
        for (const auto& [nome, testo] : testi)
            c(f, nome)->setText(QString::fromUtf8(testo));
        // In a list that cannot be edited, setCurrentText selects an existing entry and does
        // nothing for an unknown text, so both values must be among the entries.
        c<QComboBox>(f, "cmbcodCausale")->setCurrentText(QStringLiteral("Contatore"));
        c<QComboBox>(f, "CmbTipoContatore")->setCurrentText(QStringLiteral("Ludora"));
    }
    // Returns the count as text, enough to see that nothing was written; a test that calculates
    // with it converts it first.
    QString conta() {
        return valore(QStringLiteral("select count(*) from Contatori"));
    }

    ValoriEstensione valori;
};

TEST_F(FrmContatoriTest, TheOpeningChoosesTheReadingsByTheContractValues) {
    // codice is an id unless parametri names a column to compare it with; blanks in it are
    // dropped, so " 1 2" opens 12. campo and risposta look for a value instead: GA0003 keeps all
    // rows and stops at 7, the newest of 7, 9 and 11, while ZZ, found nowhere, leaves the form
    // without rows.
    const struct {
        const char *codice, *parametri, *campo, *risposta;
        QList<qint64> righe;
        // The id shown after the opening; 0 stands for no reading, and the label then reads "0".
        qint64 corrente;
        const char* didascalia;
        bool errore;
    } casi[] = {
        {"0", "", "", "", NuoviPrima, 4, "..:: Contatori ::..", false},
        {"12", "", "", "", {12}, 12, "..:: Contatori ::..", false},
        {" 1 2", "", "", "", {12}, 12, "..:: Contatori ::..", false},
        {"GA'01", "CodiceAAMS", "", "", {6}, 6, "..:: CodiceAAMS -> GA'01 ::..", false},
        {"GA", "1=1 --", "", "", {}, 0, "..:: Contatori ::..", true},
        {"0", "", "CodiceAAMS", "GA0003", NuoviPrima, 7, "..:: Contatori ::..", false},
        {"0", "", "CodiceAAMS", "ZZ", {}, 0, "..:: Contatori ::..", false},
        {"0", "", "x; drop", "GA0003", NuoviPrima, 4, "..:: Contatori ::..", false},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(std::string(k.codice) + " / " + k.parametri + " / " + k.campo + " / " + k.risposta);
        boxes.clear();
        // The form of the previous turn is already destroyed, so resetting valori here cannot
        // touch an open one.
        auto f = apri(QString::fromUtf8(k.codice), QString::fromUtf8(k.parametri), QString::fromUtf8(k.campo),
                      QString::fromUtf8(k.risposta));
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(k.didascalia));
        EXPECT_EQ(ids(f->recordset()), k.righe);
        EXPECT_EQ(f->EtiId->text(), QString::number(k.corrente));
        // "1=1 --" is no column name: the opening fails with a single message and the caption
        // stays the general one. Only the start of the text is compared, as the rest depends on
        // the error.
        if (k.errore) {
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_TRUE(boxes.box(0).text.startsWith(
                QStringLiteral("Si è verificato un errore durante l'apertura del recordset\r")));
            EXPECT_EQ(boxes.box(0).icon, ui::Critical);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList());
            EXPECT_EQ(f->testoStato(), QStringLiteral("Totale record selezionati %1").arg(k.righe.size()));
        }
        if (k.corrente == 0) {
            EXPECT_EQ(c(f.get(), "txtCodiceAAMS")->text(), QString());
        }
        // "x; drop" names no column: Risposta keeps what it was.
        if (QString::fromUtf8(k.campo) == QLatin1String("x; drop")) {
            EXPECT_EQ(valori.Risposta, QStringLiteral("GA0003"));
        }
    }
}

TEST_F(FrmContatoriTest, AReadingBeyondTheRowsFetchedIsReopenedAlone) {
    // 1100 newer readings come first: the ones asked for are not among the rows fetched at the opening.
    QSqlDatabase db = app().prConn()->database();
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.prepare(QStringLiteral("insert into Contatori (CodiceAAMS, DataContatore) values ('GA0009', ?)")));
    for (int i = 0; i < 1100; ++i) {
        // Gives each row a minute of its own: i = 61 becomes 01:01 and the last, i = 1099, becomes
        // 18:19. All of them are newer than any reading of the fixture.
        q.addBindValue(QStringLiteral("2025-01-01 %1:%2:00")
                           .arg(i / 60 % 24, 2, 10, QChar(u'0'))
                           .arg(i % 60, 2, 10, QChar(u'0')));
        ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(db.commit());
    // The same search keeps all rows when the match is among those already fetched; here the form
    // has to ask again for GA0003 alone.
    auto f = apri(QStringLiteral("0"), {}, QStringLiteral("CodiceAAMS"), QStringLiteral("GA0003"));
    EXPECT_EQ(ids(f->recordset()), (QList<qint64>{7, 9, 11})) << "newest first";
    EXPECT_EQ(f->EtiId->text(), QStringLiteral("7"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmContatoriTest, TheDisplaySizesTheBoxesAndKeepsACodeTheListLacks) {
    auto f = apri();
    EXPECT_EQ(c(f.get(), "txtCodiceAAMS")->maxLength(), 50) << "the text column's size";
    EXPECT_EQ(c(f.get(), "txtDataContatore")->maxLength(), 10);
    // 32767 is the limit a QLineEdit has when none is set.
    EXPECT_EQ(c(f.get(), "txtCnTotIn")->maxLength(), 32767) << "a money column takes no limit";
    EXPECT_EQ(c(f.get(), "txtDataContatore")->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(f->testoStato(), QStringLiteral("Totale record selezionati 12"));
    // The opening shows the total; the position appears in its place once the user moves.
    f->PrimoRecord();
    EXPECT_EQ(f->testoStato(), QStringLiteral("Banca 1 di 12"));
    auto* tipo = c<QComboBox>(f.get(), "CmbTipoContatore");
    EXPECT_EQ(tipo->count(), 4);
    // Telefono is missing from the list, so showing row 6 adds a fifth entry, and the next row
    // takes it away again. Row 5 has Null amounts and shows an empty box; 100.5 appears with a
    // comma.
    const struct {
        qint64 id;
        const char *in, *tipo;
        int voci;
    } mostrate[] = {
        {3, "300", "Ludora", 4}, {6, "7", "Telefono", 5}, {5, "", "Vosko", 4}, {1, "100,5", "Vosko", 4}};
    for (const auto& r : mostrate) {
        // Back to the first row, so that the search covers the whole recordset wherever the
        // previous turn left it.
        f->recordset()->MoveFirst();
        f->recordset()->Find(QStringLiteral("id=%1").arg(r.id));
        f->AggiornaVideo();
        EXPECT_EQ(c(f.get(), "txtCnTotIn")->text(), QString::fromLatin1(r.in)) << r.id;
        EXPECT_EQ(tipo->currentText(), QString::fromUtf8(r.tipo)) << r.id;
        EXPECT_EQ(tipo->count(), r.voci) << r.id;
    }
    EXPECT_EQ(boxes.texts(), QStringList());

    // The kind the list lacks goes back unchanged with a save.
    f->recordset()->MoveFirst();
    f->recordset()->Find(QStringLiteral("id=6"));
    f->AggiornaVideo();
    f->ModificaRecord();
    c(f.get(), "txtStato")->setText(QStringLiteral("ok"));
    // Queued before the save, because the question is asked and answered inside that call: this
    // reading leaves optional boxes empty.
    boxes.answer(ui::Yes);
    f->SalvaRecord();
    EXPECT_EQ(righe(QStringLiteral("select TipoContatore, Stato from Contatori where id=6")),
              QStringList{QStringLiteral("Telefono|ok")});
}

TEST_F(FrmContatoriTest, ANewReadingIsWrittenByPrefix) {
    auto f = apri();
    f->NuovoRecord();
    // The id is given by the database, so a new reading has none until it is saved.
    EXPECT_EQ(f->EtiId->text(), QString());
    compila(f.get());
    QWidget* locale = c<QWidget>(f.get(), "txeCodLocale");
    // The look-up box is set through its Text property, which holds the venue's code and not its
    // name.
    com::setProperty(locale, QStringLiteral("Text"), QStringLiteral("L01"));
    f->SalvaRecord();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_FALSE(valori.InModifica);
    // Ids grow with each insertion, so the highest is the reading just saved.
    const QString id = valore(QStringLiteral("select max(id) from Contatori"));
    EXPECT_EQ(f->EtiId->text(), id);
    // Besides the boxes filled in, the telematic amount left empty is stored as 0 and Stato comes
    // back empty. iddata is the computer's current day, not the competence date, and idOperatore
    // is the user logged in.
    EXPECT_EQ(
        righe(QStringLiteral("select CodiceAAMS, CodCausale, TipoContatore, CnTotIn, CnTotOut, "
                             "CNTotInTelematica, Stato, CodLocale, DataContatore, iddata, idOperatore "
                             "from Contatori where id=") +
              id),
        QStringList{QStringLiteral("GA0004|Contatore|Ludora|1234,56|1234,5|0||L01|2024-03-14 00:00:00|") +
                    QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                    QStringLiteral(" 00:00:00|Administrator")});
}

TEST_F(FrmContatoriTest, AValueTheColumnRefusesWritesNothingAndKeepsTheEdit) {
    // Blanks alone, a word, two commas, a thousands dot, an exponent, a day that February lacks
    // and a fraction. "1.234,56" is refused although the same amount without the dot is accepted.
    const struct {
        const char *casella, *testo;
    } casi[] = {{"txtCnTotIn", "   "},       {"txtCnTotIn", "dieci"}, {"txtCnTotOUT", "1,2,3"},
                {"txtCnTotIn", "1.234,56"},  {"txtCNTINMov", "1e5"},  {"txtDataContatore", "31/02/2024"},
                {"txtMancataLettura", "2,5"}};
    auto f = apri();
    const QString prima = conta();
    for (const auto& k : casi) {
        SCOPED_TRACE(std::string(k.casella) + " = " + k.testo);
        boxes.clear();
        f->NuovoRecord();
        compila(f.get());
        // Written over a complete form, so that this box is the only possible cause of the
        // refusal.
        c(f.get(), k.casella)->setText(QString::fromUtf8(k.testo));
        f->SalvaRecord();
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral("Errore durante il salvataggio!\r")));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("errore Salvataggio"));
        EXPECT_EQ(conta(), prima);
        // A refused save must leave the form editing with the text as typed, so that the user can
        // correct it.
        EXPECT_TRUE(valori.InModifica);
        EXPECT_EQ(c(f.get(), k.casella)->text(), QString::fromUtf8(k.testo));
        // Ends the edit by hand, because the form is used again and the next turn must start a new
        // reading without being asked about this one.
        valori.InModifica = false;
    }
}

TEST_F(FrmContatoriTest, TheRequiredCheckStopsTheSave) {
    auto f = apri();
    const QString prima = conta();
    f->NuovoRecord();
    compila(f.get());
    // An amount is strictly required: its absence gives a message that offers no way to go on,
    // unlike the operator code emptied further down.
    c(f.get(), "txtCnTotIn")->clear();
    f->SalvaRecord();
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "Attenzione!: i campi evidenziati in rosso devono essere compilati.")});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Campi obbligatori non compilati"));
    EXPECT_EQ(c(f.get(), "txtCnTotIn")->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(conta(), prima);

    // Only "Codice Esercente" is left: the empty look-up box, required too, is not counted.
    boxes.clear();
    compila(f.get());
    c(f.get(), "txtCodEsercente")->clear();
    // The answer is to whether to save in spite of the missing box; No must write nothing and keep
    // the edit open.
    boxes.answer(ui::No);
    f->SalvaRecord();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(
        boxes.box(0).text.contains(QStringLiteral("non compilati ( 1 ) \rSi desidera procedere comunque?")));
    EXPECT_EQ(conta(), prima);
    EXPECT_TRUE(valori.InModifica);
    // Being left out of the count, the look-up box must not be marked either, and keeps the
    // window's colour.
    EXPECT_EQ(c<QWidget>(f.get(), "txeCodLocale")->property("BackColor").toLongLong(),
              toolkit::ColoreFinestra);
}

TEST_F(FrmContatoriTest, TheFilterBarNarrowsToOneCodeAndTheCompetenceYear) {
    auto f = apri();
    f->show();
    // The range starts on the first of January of the competence year and ends on the competence
    // date.
    EXPECT_EQ(f->tttDallaData->text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(f->tttAllaData->text(), QStringLiteral("14/03/2024"));
    EXPECT_TRUE(f->PicFiltro->isHidden());
    // The button opens the bar and also filters at once, by the code of the reading shown: the
    // form stood on reading 4, so GA0001.
    f->BarraBase2->click(1);
    EXPECT_FALSE(f->PicFiltro->isHidden());
    EXPECT_EQ(f->tttCodiceAAMS->text(), QStringLiteral("GA0001"));
    // Of the four GA0001 rows, 4 falls on 15 March, a day too late, and 1 in 2023. Row 3 at 23:59
    // shows that the upper limit takes in the whole day.
    EXPECT_EQ(ids(f->recordset()), (QList<qint64>{3, 2})) << "both ends included, 23:59 on the last day";
    EXPECT_EQ(f->testoStato(), QStringLiteral("Banca 1 di 2"));

    // A box that holds no date: the message, no query, the rows as they were.
    data::Recordset* righe = f->recordset();
    f->tttAllaData->setText(QStringLiteral("32/13/2024"));
    perdeFuoco(f->tttAllaData);
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Inserire una data valida (gg/mm/aaaa).")});
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivContatori"));
    // The same recordset object is still in place, so no new query replaced it.
    EXPECT_EQ(f->recordset(), righe);
    EXPECT_EQ(c(f.get(), "txtCodiceAAMS")->text(), QStringLiteral("GA0001"));

    boxes.clear();
    f->tttAllaData->setText(QStringLiteral("31/12/2024"));
    f->tttCodiceAAMS->setText(QStringLiteral("O'Hara"));
    // Return applies the filter just as leaving the box does. The quote in the code must reach the
    // query as text and give an empty list, not an error.
    QTest::keyClick(f->tttCodiceAAMS, Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(ids(f->recordset()), QList<qint64>());
    EXPECT_EQ(c(f.get(), "txtCodiceAAMS")->text(), QString());
    f->tttCodiceAAMS->setText(QStringLiteral("GA000"));
    perdeFuoco(f->tttCodiceAAMS);
    // The code matches as a beginning: GA000 takes GA0001 and GA0002 but not GA'01 of row 6,
    // although its date is in range. Row 7 is one day before the range.
    EXPECT_EQ(ids(f->recordset()), (QList<qint64>{4, 3, 5, 2}));

    // Hidden: all readings again, the code emptied, the dates kept.
    f->BarraBase2->click(1);
    EXPECT_TRUE(f->PicFiltro->isHidden());
    EXPECT_EQ(ids(f->recordset()), NuoviPrima);
    EXPECT_EQ(f->tttCodiceAAMS->text(), QString());
    EXPECT_EQ(f->tttDallaData->text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(f->tttAllaData->text(), QStringLiteral("31/12/2024"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmContatoriTest, TheSixDateBoxesAreNormalisedWhenTheyLoseTheFocus) {
    auto f = apri();
    f->ModificaRecord();
    for (const char* nome : {"txtDataContatore", "txtDataAttivazione", "txtDataLetturaTelematica",
                             "txtUltimaMovimentazione", "txtInizioBlocco", "txtFineBlocco"}) {
        SCOPED_TRACE(nome);
        QLineEdit* t = c(f.get(), nome);
        // "e" becomes the competence date, not the computer's day, and six digits are read as day,
        // month and two-digit year.
        const std::pair<const char*, const char*> casi[] = {{"e", "14/03/2024"}, {"311205", "31/12/2005"}};
        for (const auto& [digitato, atteso] : casi) {
            t->setText(QString::fromLatin1(digitato));
            perdeFuoco(t);
            EXPECT_EQ(t->text(), QString::fromLatin1(atteso));
        }
        boxes.clear();
        // Text that gives no date is reported once and the box is emptied, so it cannot reach the
        // save.
        t->setText(QStringLiteral("ieri"));
        perdeFuoco(t);
        EXPECT_EQ(boxes.texts().size(), 1);
        EXPECT_EQ(t->text(), QString());
    }
    boxes.clear();
    // The counter-check: this box holds a date by its name but is not among the six, so "e" stays
    // as typed and nothing is said.
    QLineEdit* nullaosta = c(f.get(), "txtDataNullaosta");
    nullaosta->setText(QStringLiteral("e"));
    perdeFuoco(nullaosta);
    EXPECT_EQ(nullaosta->text(), QStringLiteral("e"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmContatoriTest, RispostaFollowsEveryReadingShown) {
    auto f = apri(QStringLiteral("0"), {}, QStringLiteral("CodiceAAMS"), {});
    // The answer is set already at the opening, from reading 4, although none was passed in.
    EXPECT_EQ(valori.Risposta, QStringLiteral("GA0001"));
    // Two steps in the order newest first: from 4 to 3 and then to 6.
    f->RecordSuccessivo();
    f->RecordSuccessivo();
    EXPECT_EQ(f->EtiId->text(), QStringLiteral("6"));
    EXPECT_EQ(valori.Risposta, QStringLiteral("GA'01"));
    f->UltimoRecord();
    EXPECT_EQ(valori.Risposta, QStringLiteral("GA0002"));
    EXPECT_EQ(f->testoStato(), QStringLiteral("Banca 12 di 12"));
}

TEST_F(FrmContatoriTest, TheKeyboardIsReplacedAndEndedWithTheForm) {
    // The setting holds the command that the button starts. A sleep of 30 seconds outlasts the
    // test, so a process found ended was ended by the form.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"), QStringLiteral("sleep 30"));
    qint64 seconda = 0;
    {
        auto f = apri();
        auto* b = c<QPushButton>(f.get(), "CmmTastiera");
        EXPECT_EQ(b->parentWidget(), f.get()) << "under the tabs";
        b->click();
        // The id of the running process, read before the second click replaces it; 0 would mean
        // that none was started.
        const qint64 prima = f->tastiera();
        b->click();
        seconda = f->tastiera();
        ASSERT_NE(prima, 0);
        EXPECT_NE(seconda, prima);
        EXPECT_FALSE(sys::Processes::isRunning(prima));
        EXPECT_TRUE(sys::Processes::isRunning(seconda));
        f->close();
        // Checked while the form object still exists, so it is the closing that ends the keyboard
        // and not the destructor.
        EXPECT_FALSE(sys::Processes::isRunning(seconda));
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmContatoriTest, TheCloseTimerClosesAnEditingFormWithoutAQuestion) {
    // Set before the form is built, with a short interval so that the test need not wait long.
    toolkit::TimerChiusura::impostaIntervallo(30);
    auto f = apri();
    f->show();
    f->NuovoRecord();
    // The application's request to close all windows, which the form's timer looks at. A form
    // closed by hand in this state would ask about the unsaved reading.
    app().setChiudiFinestre(true);
    // Stops as soon as the form is gone, and after about 2 seconds at the latest.
    for (int giri = 0; f->isVisible() && giri < 200; ++giri)
        QTest::qWait(10);
    // Withdrawn before the checks, so that a failed one does not leave the request standing.
    app().setChiudiFinestre(false);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(valori.InModifica);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmContatoriTest, ASaveMeetingAnotherChangeWritesNothingAndKeepsTheEdit) {
    auto f = apri();
    f->ModificaRecord();
    c(f.get(), "txtStato")->setText(QStringLiteral("primo"));
    // Another workstation, on a connection of its own, changes the reading first.
    {
        // The clone has a connection name of its own, so its change is one the form's connection
        // knows nothing of.
        QSqlDatabase altra =
            QSqlDatabase::cloneDatabase(app().prConn()->database(), QStringLiteral("altra_postazione"));
        ASSERT_TRUE(altra.open()) << altra.lastError().text().toStdString();
        QSqlQuery q(altra);
        ASSERT_TRUE(q.exec(QStringLiteral("update Contatori set Stato='altro' where id=4")));
    }
    // Qt wants no query or handle left on a connection that is removed, hence the block above,
    // which ends both first.
    QSqlDatabase::removeDatabase(QStringLiteral("altra_postazione"));
    boxes.answer(ui::Yes);
    f->SalvaRecord();
    // The first box is the question about optional boxes, answered Yes; only then does the save
    // run and meet the changed row, which gives the second.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral("Alcuni campi")));
    EXPECT_TRUE(boxes.box(1).text.startsWith(QStringLiteral("Errore durante il salvataggio!\r")));
    EXPECT_EQ(valore(QStringLiteral("select Stato from Contatori where id=4")), QStringLiteral("altro"));
    EXPECT_TRUE(valori.InModifica);
    EXPECT_EQ(c(f.get(), "txtStato")->text(), QStringLiteral("primo"));
}

// The real libraries: the shell's launcher starts the meter library, whose menu opens the form.
class FrmContatoriDalMenu : public FrmContatoriTest {
protected:
    void SetUp() override {
        // The base logs in and stores the readings first; the meter library comes on top.
        FrmContatoriTest::SetUp();
        ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivContatori.so"), false),
                  com::registration::Done);
    }
    void TearDown() override {
        // A form kept open outlives its menu; a form still inside its menu goes with it.
        QList<QPointer<QWidget>> finestre;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmArchivi") ||
                w->objectName() == QLatin1String("FrmContatori"))
                finestre << w;
        for (const QPointer<QWidget>& w : finestre)
            delete w.data();
        // Last, so that no window outlives the application object it works with.
        FrmContatoriTest::TearDown();
    }
    static QWidget* visibile(const char* nome) {
        // Searches all widgets and keeps only real windows, so a form that is visible inside
        // another window is not taken for one.
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String(nome) && w->isWindow() && w->isVisible())
                return w;
        return nullptr;
    }
    static void tasto(QWidget* f, Qt::Key k, Qt::KeyboardModifiers m = {}) {
        // Keys go to the box that has the focus inside the form, as with a real keyboard, or to
        // the form itself when none has it.
        QWidget* dove = f->focusWidget() ? f->focusWidget() : f;
        QTest::keyClick(dove, k, m);
    }
};

TEST_F(FrmContatoriDalMenu, TheMenuOpensTheFormAndItsCommandsWork) {
    toolkit::lancio::eseguiComando({object.get(), app().Percorso(), QStringLiteral("base")},
                                   QStringLiteral("CONTATORI"), 0, 0, {});
    QWidget* menu = visibile("FrmArchivi");
    ASSERT_NE(menu, nullptr);
    auto* manutenzione = menu->findChild<QPushButton*>(QStringLiteral("Command1"));
    manutenzione->click();
    QWidget* f = visibile("FrmContatori");
    ASSERT_NE(f, nullptr);
    manutenzione->click();
    EXPECT_EQ(visibile("FrmContatori"), f) << "one form per library";
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Contatori ::.."));
    auto* tab = f->findChild<QTabWidget*>(QStringLiteral("Tab1"));
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(QStringList({tab->tabText(0), tab->tabText(1), tab->tabText(2)}),
              (QStringList{QStringLiteral("Dati Contatori"), QStringLiteral("Altri Dati"),
                           QStringLiteral("Informazioni")}));
    auto* stato = f->findChild<QLabel*>(QStringLiteral("Panel1"));
    EXPECT_EQ(stato->text(), QStringLiteral("Totale record selezionati 12"));
    auto* barra = f->findChild<ui::ToolBar*>(QStringLiteral("BarraBase"));
    // The button is found by its key, so the test does not depend on the order of the toolbar.
    barra->click(barra->position(QStringLiteral("primo")));
    EXPECT_EQ(stato->text(), QStringLiteral("Banca 1 di 12"));
    auto* id = f->findChild<QLabel*>(QStringLiteral("EtiId"));
    EXPECT_EQ(id->text(), QStringLiteral("4"));
    f->activateWindow();
    f->setFocus();

    // INS, the boxes by name, the venue through the look-up box, F12.
    tasto(f, Qt::Key_Insert);
    compila(f);
    QWidget* locale = f->findChild<QWidget*>(QStringLiteral("txeCodLocale"));
    auto* risultato = locale->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    ASSERT_NE(risultato, nullptr);
    // Only one venue has this name, so Return puts its code in without opening the search window;
    // the next test covers the case of several.
    risultato->setText(QStringLiteral("Bar Sport"));
    QTest::keyClick(risultato, Qt::Key_Return);
    EXPECT_EQ(com::getProperty(locale, QStringLiteral("Text")).toString(), QStringLiteral("L01"));
    tasto(f, Qt::Key_F12);
    const QString nuovo = valore(QStringLiteral("select max(id) from Contatori"));
    EXPECT_EQ(id->text(), nuovo);
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS, CnTotIn, CodLocale from Contatori where id=") + nuovo),
              QStringList{QStringLiteral("GA0004|1234,56|L01")});

    // Ctrl+INS and F12 change the reading shown.
    tasto(f, Qt::Key_Insert, Qt::ControlModifier);
    f->findChild<QLineEdit*>(QStringLiteral("txtStato"))->setText(QStringLiteral("rivisto"));
    tasto(f, Qt::Key_F12);
    EXPECT_EQ(valore(QStringLiteral("select Stato from Contatori where id=") + nuovo),
              QStringLiteral("rivisto"));

    // CANC and Yes: gone, the previous reading shown.
    boxes.answer(ui::Yes);
    tasto(f, Qt::Key_Delete);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from Contatori where id=") + nuovo),
              QStringLiteral("0"));
    EXPECT_FALSE(id->text().isEmpty());
    EXPECT_NE(id->text(), nuovo);

    // F2: the search window; a double click on its second row moves the form there.
    QStringList visti;
    // Called before F2, as the search window holds the test until it closes. The row index starts
    // from 0, so 1 is the second row, and visti receives what the helper saw.
    toolkit::apparecchi::test::scegliNellaRicerca(1, visti);
    tasto(f, Qt::Key_F2);
    ASSERT_FALSE(visti.isEmpty());
    EXPECT_EQ(visti.value(0), QStringLiteral("Contatori"));
    EXPECT_EQ(id->text(), QStringLiteral("3")) << "the second reading, newest first";

    // Esc and Yes: the stored values again.
    tasto(f, Qt::Key_Insert, Qt::ControlModifier);
    f->findChild<QLineEdit*>(QStringLiteral("txtCodiceAAMS"))->setText(QStringLiteral("cambiato"));
    boxes.answer(ui::Yes);
    tasto(f, Qt::Key_Escape);
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("txtCodiceAAMS"))->text(), QStringLiteral("GA0001"));

    // Closing the menu while the form edits asks; No keeps the form editing.
    tasto(f, Qt::Key_Insert, Qt::ControlModifier);
    boxes.clear();
    boxes.answer(ui::No);
    menu->close();
    EXPECT_TRUE(
        boxes.texts().contains(QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?")));
    EXPECT_TRUE(f->isVisible());
    // The save button is enabled only while editing, so it shows that the refused close changed
    // nothing.
    EXPECT_TRUE(barra->isButtonEnabled(barra->position(QStringLiteral("Salva"))));
    QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/grabs"));
    f->grab().save(QStringLiteral(TIV_BUILD_DIR "/grabs/frmcontatori.png"));
}

// One Esc closes the search window that the look-up box opened for two matching venues; its release then
// reaches the record form, which did not see the press and leaves the new reading alone. A whole Esc on the
// form still asks.
TEST_F(FrmContatoriDalMenu, TheEscThatClosesTheSearchWindowDoesNotReachTheForm) {
    // Each entry supplies two values, code and sign. Both signs begin with Roma, so that word
    // alone cannot settle on one venue and the search window has to open.
    for (const char* riga : {"'L02', 'Roma Centro'", "'L03', 'Roma Nord'"})
        ASSERT_TRUE(app().Execute(
            QStringLiteral("insert into AnagraficaLocali (codlocale, insegna, citta, sospeso) values (%1, "
                           "'Roma', 0)")
                .arg(QLatin1String(riga))));
    toolkit::lancio::eseguiComando({object.get(), app().Percorso(), QStringLiteral("base")},
                                   QStringLiteral("CONTATORI"), 0, 0, {});
    QWidget* menu = visibile("FrmArchivi");
    ASSERT_NE(menu, nullptr);
    menu->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QWidget* f = visibile("FrmContatori");
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    f->setFocus();
    tasto(f, Qt::Key_Insert);
    compila(f);
    QWidget* locale = f->findChild<QWidget*>(QStringLiteral("txeCodLocale"));
    auto* risultato = locale->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    ASSERT_NE(risultato, nullptr);
    risultato->setFocus();
    risultato->setText(QStringLiteral("Roma"));
    boxes.clear();
    bool chiusa = false;
    // A function object, because it queues itself again until the window appears: 500 turns of 10
    // ms give it about 5 seconds.
    std::function<void(int)> esc = [&](int giri) {
        // The counter is copied because the parameter is gone when the timer fires; the other
        // names are references to the test's own variables.
        QTimer::singleShot(10, [&, giri] {
            QWidget* ricerca = visibile("FrmRicerca");
            // The view configurator that the search opens first for a search without views goes unchanged.
            if (auto* vista = qobject_cast<QDialog*>(visibile("FrmConfigura")))
                vista->reject();
            if (!ricerca) {
                if (giri > 0)
                    esc(giri - 1);
                return;
            }
            ricerca->grab().save(QStringLiteral(TIV_BUILD_DIR "/grabs/frmcontatori-roma.png"));
            // Press and release are sent apart: the press closes the search window and the release
            // goes to the box below, where the focus would be by then.
            QTest::keyPress(ricerca, Qt::Key_Escape);
            chiusa = !ricerca->isVisible();
            QTest::keyRelease(risultato, Qt::Key_Escape);
        });
    };
    QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/grabs"));
    // Started before Return, since that key press does not come back until the search window is
    // closed.
    esc(500);
    QTest::keyClick(risultato, Qt::Key_Return);
    QTest::qWait(20);
    ASSERT_TRUE(chiusa) << "the search window opened and closed on the press";
    EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Confermi l'annullamento delle modifiche?")))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(c(f, "txtCodiceAAMS")->text(), QStringLiteral("GA0004"));
    auto* barra = f->findChild<ui::ToolBar*>(QStringLiteral("BarraBase"));
    // Still enabled: the stray release neither asked anything nor ended the new reading.
    EXPECT_TRUE(barra->isButtonEnabled(barra->position(QStringLiteral("Salva"))));

    boxes.clear();
    boxes.answer(ui::No);
    // Press and release together on the form do ask, which shows that the silence above came from
    // the missing press and not from a key that does nothing.
    tasto(f, Qt::Key_Escape);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi l'annullamento delle modifiche?")});
    EXPECT_EQ(c(f, "txtCodiceAAMS")->text(), QStringLiteral("GA0004"));
}

// The batch entry keeps an edit flag of its own: a list saved there leaves the record form editing, with its
// save key and its close question.
TEST_F(FrmContatoriDalMenu, TheBatchEntryLeavesTheRecordFormEditing) {
    // The only machine in the table, so the list proposed by the batch entry has one line and its
    // save adds one reading.
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, CodiceInterno, CodiceAAMS, "
        "TipologiaIncasso, OrdineIncasso, attiva) values (10, 100, 'Uno', 'C1', 'GA0001', 6, 1, 1)")));
    toolkit::lancio::eseguiComando({object.get(), app().Percorso(), QStringLiteral("base")},
                                   QStringLiteral("CONTATORI"), 0, 0, {});
    QWidget* menu = visibile("FrmArchivi");
    ASSERT_NE(menu, nullptr);
    menu->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QWidget* f = visibile("FrmContatori");
    ASSERT_NE(f, nullptr);
    auto* barra = f->findChild<ui::ToolBar*>(QStringLiteral("BarraBase"));
    barra->click(barra->position(QStringLiteral("primo")));
    // Kept to find the edited reading at the end, since the batch entry adds another row in
    // between.
    const QString id = f->findChild<QLabel*>(QStringLiteral("EtiId"))->text();
    f->activateWindow();
    f->setFocus();
    tasto(f, Qt::Key_Insert, Qt::ControlModifier);
    c(f, "txtStato")->setText(QStringLiteral("durante la lista"));
    const QString prima = conta();

    bool vista = false;
    // Queued before the button is clicked, because the click returns only when the modal window
    // has closed.
    QTimer::singleShot(0, [&] {
        QWidget* g = QApplication::activeModalWidget();
        // Any other modal window is closed as well, or the click would never return; vista then
        // stays false and the test fails below.
        if (!g || g->objectName() != QLatin1String("FrmInsContatori")) {
            if (g)
                g->close();
            return;
        }
        vista = true;
        auto* lista = g->findChild<ui::ToolBar*>(QStringLiteral("BarraBase"));
        for (const char* chiave : {"Nuovo", "Salva"}) {
            lista->click(lista->positionOf(QString::fromLatin1(chiave)));
            // Lets the window finish what each button queued before the next one is pressed.
            QApplication::processEvents();
        }
        g->close();
    });
    menu->findChild<QPushButton*>(QStringLiteral("CmdInserimento"))->click();
    ASSERT_TRUE(vista);
    EXPECT_EQ(conta().toInt(), prima.toInt() + 1) << "the list's one machine stored";

    EXPECT_TRUE(barra->isButtonEnabled(barra->position(QStringLiteral("Salva"))));
    f->activateWindow();
    f->setFocus();
    boxes.answer(ui::Yes); // the fixture's reading leaves some optional boxes empty
    tasto(f, Qt::Key_F12);
    // The edit begun before the batch entry is saved to its own row, so the flag cleared by the
    // list's save was not the form's.
    EXPECT_EQ(valore(QStringLiteral("select Stato from Contatori where id=") + id),
              QStringLiteral("durante la lista"));

    // A second edit, left unsaved, to check the other half: the form still knows that it is
    // editing and asks before it closes.
    tasto(f, Qt::Key_Insert, Qt::ControlModifier);
    boxes.clear();
    boxes.answer(ui::No);
    f->close();
    EXPECT_TRUE(
        boxes.texts().contains(QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?")));
    EXPECT_TRUE(f->isVisible());
}

} // namespace
} // namespace tiv::contatori::test
