// The options dialog on an installation's company: the selections read from the settings of "Tivora III",
// the company list of AnagraficaAziende, and what confirming writes.
#include "appobject/tests/appfixture.h"
#include "collector/shell/frmconfigura.h"
#include "collector/shell/globali.h"
#include "platform/sys/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tiv;
using namespace tiv::collector;

namespace {

// Settings, saved choices and clean-up in these tests all go through this one application name.
const QString Tivora = QStringLiteral("Tivora III");

class Opzioni : public app::test::AppTest {
protected:
    // Both settings sections are removed before each test, because stored values outlive the
    // dialog and would otherwise pass for defaults. A failed login stops the setup at once. The
    // globals only receive a raw pointer here; ownership stays with the fixture's object.
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(login());
        sys::UserSettings::remove(Tivora, QStringLiteral("Esporta"));
        sys::UserSettings::remove(Tivora, QStringLiteral("Import"));
        g_.Applicazione = object.get();
    }
    // The name is put between single quotes as it is, so it must not contain an apostrophe. A
    // failed insert ends this helper and marks the test as failed, but the calling test goes on.
    void aziende(std::initializer_list<std::pair<qint64, const char*>> righe) {
        for (const auto& [id, nome] : righe)
            ASSERT_TRUE(app().Execute(
                QStringLiteral("insert into AnagraficaAziende (ID, ragionesociale) values (%1, '%2')")
                    .arg(id)
                    .arg(QLatin1String(nome))));
    }
    // Most keys belong to "Esporta"; the third argument is needed for "Zero", which is read from
    // "Import".
    static void imposta(const char* chiave, const char* valore, const char* sezione = "Esporta") {
        sys::UserSettings::save(Tivora, QLatin1String(sezione), QLatin1String(chiave), QLatin1String(valore));
    }
    // The stored values of the two sections, "key=value" sorted.
    static QStringList salvate() {
        // The section is not part of the resulting string, so a key present in both would appear
        // twice. Sorting makes the list independent of the storage order and puts capitals first,
        // which is why "idDitta" comes after "Zero".
        QStringList r;
        for (const char* sezione : {"Esporta", "Import"})
            for (const QString& k : sys::UserSettings::keys(Tivora, QLatin1String(sezione)))
                r << k + u'=' + sys::UserSettings::get(Tivora, QLatin1String(sezione), k);
        r.sort();
        return r;
    }
    // Gathers the checked radio buttons of all groups in one sorted list, so a group with no
    // selection shows as a missing name. ChkIncasso and ChkInterno are radio buttons in spite of
    // their prefix; ChkZero is a check box and has to be looked up separately.
    static QStringList selezionate(QWidget* f) {
        QStringList r;
        for (auto* b : f->findChildren<QRadioButton*>())
            if (b->isChecked())
                r << b->objectName();
        if (f->findChild<QCheckBox*>(QStringLiteral("ChkZero"))->isChecked())
            r << QStringLiteral("ChkZero");
        r.sort();
        return r;
    }
    // The click is handled before this returns, including the boxes it raises, so an answer must
    // be queued beforehand.
    static void conferma(QWidget* f) {
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("CmdConferma")), Qt::LeftButton);
    }
    static QComboBox* ditte(QWidget* f) { return f->findChild<QComboBox*>(QStringLiteral("CmbDitta")); }

    // The dialog changes these globals in place when it is confirmed, so the tests can read the
    // effect here afterwards.
    Globali g_;
};

} // namespace

TEST_F(Opzioni, WithNoSettingsTheDefaultsAreSelectedAndConfirmingWritesSevenKeys) {
    // Starts opposite to the default "Spostamenti=Si", so that the true value found after
    // confirming can only come from the confirmation.
    g_.GestioneSpostamenti = false;
    FrmConfigura f(g_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..:: Parametri Configurazione ::.."));
    EXPECT_EQ(selezionate(&f),
              (QStringList{"ChkIncasso", "GsmTotale", "OptDitte", "OptNome", "OptSiAtt", "OptSpostamenti"}));
    // No company row: the list stays empty.
    EXPECT_EQ(ditte(&f)->count(), 0);
    boxes.answer(ui::Yes);
    conferma(&f);
    ASSERT_EQ(boxes.texts(), QStringList{"Confermi il salvataggio?"});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Parametri"));
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);
    // There is no "idDitta" because all companies are selected, while the cleared check box is
    // still written, as "Zero=No".
    EXPECT_EQ(salvate(), (QStringList{"Apparecchi=Incasso", "Attrezzatura=Si", "Ditta=Tutte", "GSM=Totale",
                                      "Locali=Nome", "Spostamenti=Si", "Zero=No"}));
    EXPECT_TRUE(g_.GestioneSpostamenti);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(Opzioni, TheStoredValuesAreReadWithoutCaseAndWrittenBack) {
    // The second ID does not fit in 32 bits, so a narrowed value would fail both the selection and
    // the write-back.
    aziende({{7, "Prima"}, {5000000000LL, "Seconda"}});
    imposta("Locali", "soprannome");
    imposta("Ditta", "singola");
    imposta("idDitta", "5000000000");
    imposta("GSM", "parziale");
    imposta("Spostamenti", "NO");
    imposta("Apparecchi", "codiceinterno");
    imposta("Attrezzatura", "no");
    imposta("Zero", "SI", "Import");
    g_.GestioneSpostamenti = false;
    FrmConfigura f(g_);
    EXPECT_EQ(selezionate(&f), (QStringList{"ChkInterno", "ChkZero", "GsmParziale", "OptNoAtt",
                                            "OptSoloDitta", "OptSoprannome", "OptSpostamentiNo"}));
    // Index 1 is the company whose ID was stored; each entry carries its ID as item data, and that
    // is compared apart from the visible name.
    ASSERT_EQ(ditte(&f)->count(), 2);
    EXPECT_EQ(ditte(&f)->currentText(), QStringLiteral("Seconda"));
    EXPECT_EQ(ditte(&f)->itemData(1).toLongLong(), 5000000000LL);
    f.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/collettore-frmconfigura.png"));

    // The movements option reaches the globals as it is saved.
    f.findChild<QRadioButton*>(QStringLiteral("OptSpostamenti"))->setChecked(true);
    boxes.answer(ui::Yes);
    conferma(&f);
    EXPECT_TRUE(g_.GestioneSpostamenti);
    // Values seeded as "soprannome" or "SI" come back in the dialog's own spelling. A single
    // "Zero" entry shows that the seeded one in "Import" was replaced and no second one was added
    // to "Esporta".
    EXPECT_EQ(salvate(),
              (QStringList{"Apparecchi=CodiceInterno", "Attrezzatura=No", "Ditta=Singola", "GSM=Parziale",
                           "Locali=Soprannome", "Spostamenti=Si", "Zero=Si", "idDitta=5000000000"}));
}

// Each case seeds its own rows and settings, confirms once, and then compares the boxes, the
// stored values and whether the dialog is still open.
TEST_F(Opzioni, TheEdgeCasesOfTheCompanyAndTheOrder) {
    struct Caso {
        const char* nome;
        QList<std::pair<qint64, const char*>> righe;
        QList<std::pair<const char*, const char*>> impostazioni;
        bool sceltaSingola; // "Esporta solo ditta da elenco" chosen before confirming
        int risposta;       // to "Confermi il salvataggio?", 0 when no such box is expected
        QStringList testi;
    };
    const QString Ditta = QStringLiteral("Selezionare una ditta dall'elenco o cambiare opzione");
    const QString Conferma = QStringLiteral("Confermi il salvataggio?");
    // With a single company the list stays empty, so choosing "single company" is refused. In the
    // second case ID 9 matches neither row, so two entries are listed and none is current. The
    // last case stores an order the dialog has no button for; confirming must keep "Casuale"
    // instead of replacing it with a default.
    const Caso casi[] = {
        {"one company", {{1, "Sola"}}, {}, true, 0, {Ditta}},
        {"no matching company",
         {{1, "Una"}, {2, "Due"}},
         {{"Ditta", "Singola"}, {"idDitta", "9"}},
         false,
         0,
         {Ditta}},
        {"No", {}, {{"Locali", "Soprannome"}}, false, ui::No, {Conferma}},
        {"an unknown order", {}, {{"Apparecchi", "Casuale"}}, false, ui::Yes, {Conferma}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // All cases share one database and one settings store, so rows and sections are emptied at
        // the start of each.
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from AnagraficaAziende")));
        for (const auto& [id, nome] : c.righe)
            ASSERT_TRUE(app().Execute(
                QStringLiteral("insert into AnagraficaAziende (ID, ragionesociale) values (%1, '%2')")
                    .arg(id)
                    .arg(QLatin1String(nome))));
        sys::UserSettings::remove(Tivora, QStringLiteral("Esporta"));
        sys::UserSettings::remove(Tivora, QStringLiteral("Import"));
        for (const auto& [k, v] : c.impostazioni)
            imposta(k, v);
        // Taken after the seeding, so an unconfirmed dialog is compared with what the case stored
        // and not with an empty list.
        const QStringList prima = salvate();
        boxes.clear();
        FrmConfigura f(g_);
        // The dialog must be shown first, otherwise its being hidden after the click would prove
        // nothing.
        f.show();
        if (c.sceltaSingola)
            f.findChild<QRadioButton*>(QStringLiteral("OptSoloDitta"))->setChecked(true);
        if (c.risposta)
            boxes.answer(c.risposta);
        conferma(&f);
        EXPECT_EQ(boxes.texts(), c.testi);
        // Only a Yes writes and closes. A No and a refused company both leave the settings
        // untouched and the dialog open for another try.
        if (c.risposta == ui::Yes) {
            EXPECT_TRUE(salvate().contains(QStringLiteral("Apparecchi=Casuale")));
            EXPECT_FALSE(f.isVisible());
        } else {
            EXPECT_EQ(salvate(), prima);
            EXPECT_TRUE(f.isVisible());
        }
        if (!c.testi.isEmpty() && c.testi.front() == Ditta) {
            // One row gives zero entries and two rows give two; in both cases no entry is current,
            // which is what raises the request to select a company.
            EXPECT_EQ(ditte(&f)->count(), c.righe.size() > 1 ? 2 : 0);
            EXPECT_EQ(ditte(&f)->currentIndex(), -1);
        }
    }
}
