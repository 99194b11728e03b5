// The vault deposits through their window on the hall-cash deposits' test company (SQLite, or the test
// MariaDB): the posting column by column, the vault's value as a table of journals, a pending operation, two
// deposits spending one vault, corrections counting their own amount back, the hidden types, the question on
// a type touched while an entry is open, Cerca through a recording stand-in and Stampa through the real
// search window, the missing vault account, huge input, the layout of the empty lower row and a grab.

#include "appobject/tests/avvisifuori.h"
#include "extensions/deposits/hallcash/tests/versamentifixture.h"
#include "extensions/deposits/vault/frmversamenti.h"
#include "platform/com/objects.h"
#include "platform/ui/caption.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"
#include "toolkit/keypadform/pianta.h"
#include "toolkit/machineform/voce.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tiv::caveau::test {
namespace {

using namespace versamenti::test;

// The values are the positions of the types in varianteCaveau, used both for the buttons and for
// the posting.
enum Tipo { Contanti = 0, Moneta = 1, CassaBar = 2, GrattaEVinci = 3 };

// The value is the text as the box shows it, with a decimal comma and no padding, such as "200" or
// "-20".
QString avviso(const QString& valore) {
    return QStringLiteral("Attenzione!Valore del caveau di ") + valore + QStringLiteral(" €");
}

class CaveauTest : public VersamentiTest {
protected:
    // A form loaded and shown; `conferma` leaves the question before each save.
    std::unique_ptr<FrmVersamenti> apri(bool conferma = false) {
        // The check box is set after Load, so that the test and not the state Load leaves decides
        // whether the question comes up.
        auto f = std::make_unique<FrmVersamenti>(valori(Libreria));
        f->Load();
        f->chkConferma()->setChecked(conferma);
        f->show();
        return f;
    }
    // The type touched, the keys typed and Salva pressed.
    static void versa(FrmVersamenti& f, int tipo, const QStringList& nomi) {
        // The click opens the entry, without which the keypad's keys are off. An empty key list
        // saves the 0,00 a new entry starts with.
        f.cmdApparecchio(tipo)->click();
        ASSERT_TRUE(f.RegistrazioneAperta());
        ASSERT_NO_FATAL_FAILURE(tasti(f, nomi + QStringList{QStringLiteral("Salva")}));
    }
    // The vault form's headers (those with a type text), as the fixture shows the VER headers.
    QStringList depositi() {
        // Counting from 0, field 2 of id|Descrizione|Annotazioni is the type text; hall-cash day
        // headers have it empty and drop out.
        QStringList r;
        for (const QString& t : teste())
            if (!t.section(u'|', 2, 2).isEmpty())
                r << t;
        return r;
    }
    // A header of the code dated `giorni` from today with one line on the account.
    void riga(const QString& causale, int giorni, const QString& conto, const QString& dare,
              const QString& avere) {
        // Pos stays 0 because the vault's value is drawn from the lines and not from the headers'
        // amounts.
        const qint64 id = intestazione(causale, Oggi.addDays(giorni), {}, QStringLiteral("0"));
        linea(id, QStringLiteral("Movimento"), conto, dare, avere);
    }
    void cerca(FrmVersamenti& f, qint64 id) {
        ASSERT_NO_FATAL_FAILURE(rispondi(QString::number(id)));
        f.CmdTrova_Click();
    }
    static QColor colore(const QPushButton* b) { return b->palette().color(QPalette::Button); }
    // The refusal of the vault check: its box, nothing written since `prima`, the entry open on `importo`.
    void rifiutato(FrmVersamenti& f, const QString& valore, const QString& importo,
                   const QStringList& prima) {
        // Checked first because taking the last element of an empty list is not allowed.
        ASSERT_FALSE(boxes.boxes().isEmpty());
        const auto box = boxes.boxes().last();
        EXPECT_EQ(box.text, avviso(valore));
        EXPECT_EQ(box.title, QStringLiteral("Caveau"));
        EXPECT_EQ(box.icon, ui::Critical);
        EXPECT_EQ(depositi(), prima);
        EXPECT_TRUE(f.RegistrazioneAperta());
        EXPECT_EQ(f.labValore()->text(), importo);
        // Salva still on means that the operator can mend the amount and try again without
        // starting over.
        EXPECT_TRUE(f.tastierino()->tastoDi(QStringLiteral("Salva"))->isEnabled());
    }
};

TEST_F(CaveauTest, ADepositIsAHeaderOfItsOwnWithTwoLinesAndCountsInTheDayTotal) {
    // The money is laid on the day before, so it already counts on the deposit's date.
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    intestazione(QStringLiteral("VER"), Oggi, {}, QStringLiteral("100")); // the hall-cash day header
    auto f = apri(true);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Versamenti in banca ::.."));
    EXPECT_EQ(f->objectName(), QStringLiteral("FrmVersamenti"));
    EXPECT_EQ(ui::caption(f->labApparecchio()), QStringLiteral("Selezionare un tipo di Versamento"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Versamenti del 20/05/2024 -> €  100"));
    // The hall-cash header has a Pos of 100 but no line, so it raises the day total above and
    // leaves the vault at its full 1000.
    EXPECT_EQ(f->ValoreCaveau(), Money::fromUnits(1000 * Money::Scale));
    EXPECT_EQ(f->ValNullo(QVariant()), QVariant(0));
    f->cmdApparecchio(Contanti)->click();
    EXPECT_EQ(ui::caption(f->labApparecchio()),
              QStringLiteral("Inserire l'importo del versamento effettuato\rTipo di versamento :  Contanti"));
    EXPECT_EQ(f->testoBottone()->text(), QStringLiteral("Contanti"));
    EXPECT_EQ(colore(f->cmdApparecchio(Contanti)), f->coloreScelto());
    // The answer is given before the keys, because the question opens and closes within the click
    // on Salva.
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"1", "2", ",", "5", "0", "Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});

    const qint64 id = ultimaTesta();
    EXPECT_EQ(
        righe(QStringLiteral("select DataRegistrazione, Descrizione, Annotazioni, CodLocale, CodCausale, "
                             "CodiceAzienda, IdOperatore, Chiuso, Import, Pos, iddata from NoteTeste "
                             "where id = %1")
                  .arg(id)),
        QStringList{QStringLiteral("2024-05-20 00:00:00|Giroconto Versamento|Contanti|L'1|VER|Ludora|"
                                   "Cassiere|0|0|12,5|2024-05-20 09:30:15")});
    // Both lines begin with the new header's id, which the database assigns, so the expected rows
    // are built from it.
    const QString s = QString::number(id);
    EXPECT_EQ(
        righe(QStringLiteral("select IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto, CodLocale, "
                             "iddata, IdOperatore from NoteRighe where IdTesta = %1 order by Riga")
                  .arg(id)),
        (QStringList{s + "|1|2024-05-20 00:00:00|Contanti|0|12,5|01.01.14|L'1|2024-05-20 09:30:15|Cassiere",
                     s + "|2|2024-05-20 00:00:00|Versamento Contanti|12,5|0|01.01.20|L'1|2024-05-20 "
                         "09:30:15|Cassiere"}));
    EXPECT_EQ(ui::caption(f->labApparecchio()), QStringLiteral("Selezionare un tipo di versamento"));
    EXPECT_EQ(colore(f->cmdApparecchio(Contanti)), f->coloreSalvato());
    EXPECT_FALSE(f->RegistrazioneAperta());
    // After a save the digits are off until a type is touched again, so no amount can be typed
    // without an entry.
    EXPECT_FALSE(f->tastierino()->tastoDi(QStringLiteral("5"))->isEnabled());

    // A second deposit is a second header; the day total counts both writers' headers.
    f->chkConferma()->setChecked(false);
    // With the question switched off the save runs straight through and needs no answer.
    ASSERT_NO_FATAL_FAILURE(versa(*f, Moneta, {"3"}));
    EXPECT_EQ(depositi().size(), 2);
    EXPECT_EQ(depositi().at(1).section(u'|', 2), QStringLiteral("Moneta|L'1|Cassiere|0|0|3"));
    EXPECT_EQ(linee(ultimaTesta()), (QStringList{QStringLiteral("Moneta|0|3|01.01.14"),
                                                 QStringLiteral("Versamento Moneta|3|0|01.01.20")}));
    // The hall-cash 100 plus 12,5 and 3 from this form make 115,5.
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Versamenti del 20/05/2024 -> €  115,5"));
    // 1000 - 12,5 - 3 leaves 984,5, written as 9845 tenths to stay in whole numbers.
    EXPECT_EQ(f->ValoreCaveau(), Money::fromUnits(9845 * Money::Scale / 10));
}

// Each case lays its own journal, types an amount and expects either a written deposit or the
// refusal with the value found.
TEST_F(CaveauTest, TheVaultValueIsTheBalanceOfTheVaultAccountUpToTheDate) {
    struct Linea {
        const char* causale;
        int giorni; // from the deposit's date
        const char* conto;
        const char* dare;
        const char* avere;
    };
    // The keys leave out Salva, which versa adds.
    struct Caso {
        const char* nome;
        QList<Linea> linee;
        QStringList tasti;
        QString mostra;  // the display, completed by "=" before the check
        QString rifiuto; // the value the refusal shows; empty when the deposit is written
    };
    // The limit is strict: an amount equal to the value passes and one cent more is refused. Hence
    // 15 passes against 10 + 5, 41 fails against 40 because the 500 is dated a day later, and even
    // 0 fails against -20, being above it.
    const Caso casi[] = {
        {"1000 in the vault takes 1000",
         {{"CAV", -1, "01.01.14", "1000", "0"}},
         {"1", "0", "0", "0"},
         "1000",
         {}},
        {"1000,01 is above 1000",
         {{"CAV", -1, "01.01.14", "1000", "0"}},
         {"1", "0", "0", "0", ",", "0", "1"},
         "1000,01",
         "1000"},
        {"an empty vault takes 0", {}, {}, "0,00", {}},
        {"an empty vault refuses 0,01", {}, {",", "0", "1"}, "0,01", "0"},
        {"the day's own lines count, later ones do not",
         {{"CAV", 0, "01.01.14", "40", "0"}, {"CAV", 1, "01.01.14", "500", "0"}},
         {"4", "1"},
         "41",
         "40"},
        {"a closing's vault decrease lowers the value",
         {{"CAV", -2, "01.01.14", "1000", "0"}, {"CAV", -1, "01.01.14", "0", "300"}},
         {"7", "0", "0", ",", "0", "1"},
         "700,01",
         "700"},
        {"the hall-cash deposits' vault line lowers it",
         {{"CAV", -1, "01.01.14", "1000", "0"}, {"VER", 0, "01.01.14", "0", "50"}},
         {"9", "5", "1"},
         "951",
         "950"},
        {"any header counts, and a Null side counts 0",
         {{"CAI", -1, "01.01.14", "10", "0"}, {"CAV", -1, "01.01.14", "5", "null"}},
         {"1", "5"},
         "15",
         {}},
        {"other accounts do not count", {{"CAV", -1, "01.01.01", "500", "0"}}, {"1"}, "1", "0"},
        {"an overdrawn vault refuses 0", {{"CAV", -1, "01.01.14", "null", "20"}}, {}, "0,00", "-20"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one company, so the journal is emptied before each one; rows left over
        // would change the next vault value.
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
        for (const Linea& l : c.linee)
            riga(QString::fromLatin1(l.causale), l.giorni, QString::fromLatin1(l.conto),
                 QString::fromLatin1(l.dare), QString::fromLatin1(l.avere));
        boxes.clear();
        auto f = apri();
        // Taken after the case's rows are laid, so that the comparison shows just what the save
        // itself did.
        const QStringList prima = depositi();
        ASSERT_NO_FATAL_FAILURE(versa(*f, Contanti, c.tasti));
        if (c.rifiuto.isEmpty()) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
            ASSERT_EQ(depositi().size(), prima.size() + 1);
            // The last field is Pos. The display text is turned into an amount and back, so that
            // "0,00" matches the stored "0".
            EXPECT_EQ(depositi().last().section(u'|', -1), apparecchigiorno::importoDi(c.mostra)->toText());
            EXPECT_FALSE(f->RegistrazioneAperta());
        } else {
            // One box and no more: a refusal by the form does not go on to the posting, which
            // would report it a second time.
            EXPECT_EQ(boxes.boxes().size(), 1);
            ASSERT_NO_FATAL_FAILURE(rifiutato(*f, c.rifiuto, c.mostra, prima));
        }
    }
}

TEST_F(CaveauTest, APendingOperationIsCompletedBeforeTheCheckAndTheRefusedEntryStaysOpen) {
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    auto f = apri();
    // Salva first completes 100 + 950 into 1050, which is above 1000. A check on the 950 last
    // typed would have let the deposit through.
    ASSERT_NO_FATAL_FAILURE(versa(*f, Contanti, {"1", "0", "0", "+", "9", "5", "0"}));
    ASSERT_NO_FATAL_FAILURE(rifiutato(*f, QStringLiteral("1000"), QStringLiteral("1050"), {}));
    // The pending operation is used up by the refused save, so the next Salva does not add the 100
    // again.
    EXPECT_FALSE(f->labConto()->isVisible());
    EXPECT_TRUE(f->labOperazione()->text().isEmpty());
    // The operator mends the amount and saves it.
    boxes.clear();
    // Four Del take away the digits of 1050; the new 950 is within the 1000.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Del", "Del", "Del", "Del", "9", "5", "0", "Salva"}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    ASSERT_EQ(depositi().size(), 1);
    EXPECT_TRUE(depositi().at(0).endsWith(QStringLiteral("|950")));
}

// Runs once with the usual vault account and once with another, to show that the check and the
// written line both follow the association and not a fixed code.
TEST_F(CaveauTest, TwoDepositsOf800FromAVaultOf1000RefuseTheSecondWhateverTheVaultAccount) {
    for (const char* conto : {"01.01.14", "09.09.09"}) {
        SCOPED_TRACE(conto);
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
        // Set before the form opens, and the 1000 is then laid on this same account.
        run(QStringLiteral("update TabAssociazioneConti set CassaCaveau = '%1'").arg(QLatin1String(conto)));
        riga(QStringLiteral("CAV"), -1, QString::fromLatin1(conto), QStringLiteral("1000"),
             QStringLiteral("0"));
        // Another account holds more: only the association's vault account counts.
        riga(QStringLiteral("CAV"), -1, conto == QLatin1String("01.01.14") ? "01.01.01" : "01.01.14",
             QStringLiteral("5000"), QStringLiteral("0"));
        boxes.clear();
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(versa(*f, Contanti, {"8", "0", "0"}));
        ASSERT_EQ(depositi().size(), 1);
        // The first line is the vault side, so it has to carry the account that the association
        // names in this turn.
        EXPECT_EQ(linee(ultimaTesta()).value(0), QStringLiteral("Contanti|0|800|") + QLatin1String(conto));
        const QStringList prima = depositi();
        // 1000 - 800 leaves 200, so the second 800 is refused although it fitted before the first.
        ASSERT_NO_FATAL_FAILURE(versa(*f, Moneta, {"8", "0", "0"}));
        ASSERT_NO_FATAL_FAILURE(rifiutato(*f, QStringLiteral("200"), QStringLiteral("800"), prima));

        // The posting itself checks again under the registration lock, and tells of the refusal only once
        // the lock is given back.
        tiv::test::AvvisiFuoriTransazione avvisi(app().prConn());
        // Calling the posting directly goes past the form's own check, so the refusal here can
        // come from the posting alone.
        versamenti::PostaVersamento posta(app(), varianteCaveau().registrazione);
        // The leading 0 asks for a new header; another id there would name the one to correct.
        EXPECT_EQ(posta.SalvaRegistrazione({0, Oggi, Moneta, Money::fromUnits(800 * Money::Scale),
                                            apparecchigiorno::test::Locale}),
                  versamenti::Esito::Fallita);
        EXPECT_EQ(avvisi.texts(), QStringList{avviso(QStringLiteral("200"))});
        // A box waits for the operator, and shown inside the transaction it would keep the other
        // workstations waiting too.
        EXPECT_EQ(avvisi.inTransazione, QList<bool>{false});
        EXPECT_EQ(depositi(), prima);
        // Exactly the 200 that are left are accepted, which empties the vault.
        EXPECT_EQ(posta.SalvaRegistrazione({0, Oggi, Moneta, Money::fromUnits(200 * Money::Scale),
                                            apparecchigiorno::test::Locale}),
                  versamenti::Esito::Registrata);
        EXPECT_EQ(posta.saldo(Oggi), Money());
    }
}

// A header loaded for correction is going to be replaced, so its amount must not stand against the
// new one.
TEST_F(CaveauTest, ACorrectionCountsItsOwnAmountBack) {
    ASSERT_NO_FATAL_FAILURE(standIn());
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(versa(*f, Contanti, {"8", "0", "0"}));
    const qint64 id = ultimaTesta();
    ASSERT_NO_FATAL_FAILURE(cerca(*f, id));
    // The label holds the id of the loaded header, which makes the next save a correction and not
    // a new deposit.
    ASSERT_EQ(f->labId()->text(), QString::number(id));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("800"));
    // The lines give 1000 - 800 = 200, and the 800 of the loaded header come back on top.
    EXPECT_EQ(f->ValoreCaveau(), Money::fromUnits(1000 * Money::Scale));
    // Without its own 800 counted back the vault would hold 200.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Del", "Del", "Del", "1", "0", "0", "0", ",", "0", "1", "Salva"}));
    // The box names 1000 and not 200, so the posted amount is counted back in the message as well;
    // the stored deposit is still the one of 800.
    ASSERT_NO_FATAL_FAILURE(rifiutato(*f, QStringLiteral("1000"), QStringLiteral("1000,01"), depositi()));
    // Three Del remove ",01" and leave 1000, which is exactly the value.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Del", "Del", "Del", "Salva"}));
    ASSERT_EQ(depositi().size(), 1);
    EXPECT_TRUE(depositi().at(0).endsWith(QStringLiteral("|1000")));
    // Still two lines under the same id: the correction replaces the old amounts and adds no
    // second pair.
    EXPECT_EQ(linee(id), (QStringList{QStringLiteral("Contanti|0|1000|01.01.14"),
                                      QStringLiteral("Versamento Contanti|1000|0|01.01.20")}));
    // With the entry saved and closed nothing is counted back any more, so 1000 - 1000 gives 0.
    EXPECT_EQ(f->ValoreCaveau(), Money());
}

// Checks the query that Cerca passes on, then loads each header in turn to see which button its
// type text selects.
TEST_F(CaveauTest, CercaListsOnlyTheVaultHeadersAndChoosesTheButtonByTheTypeText) {
    ASSERT_NO_FATAL_FAILURE(standIn());
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    // Neither of these two has a type text, so they must be missing from the 6 rows counted below.
    intestazione(QStringLiteral("VER"), Oggi, {}, QStringLiteral("180")); // hall-cash day headers
    intestazione(QStringLiteral("VER"), Oggi, QStringLiteral(""), QStringLiteral("5"));
    struct Caso {
        const char* annotazioni;
        int bottone;
    };
    // Upper and lower case make no difference to the match, and a text that fits no type, such as
    // "Assegno", falls to the first button.
    const Caso casi[] = {{"Contanti", Contanti},           {"MONETA", Moneta},
                         {"cassa bar", CassaBar},          {"Cassa Bar", CassaBar},
                         {"Gratta e Vinci", GrattaEVinci}, {"Assegno", Contanti}};
    QList<qint64> ids;
    for (const Caso& c : casi)
        ids << intestazione(QStringLiteral("VER"), Oggi, QString::fromLatin1(c.annotazioni),
                            QStringLiteral("7"));
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(cerca(*f, 0));
    // One note to a line, read with value() so that a line that is not there compares as empty
    // instead of ending the test.
    const QStringList note = registro().split(u'\n');
    EXPECT_EQ(note.value(1), QStringLiteral("Modulo=VER"));
    EXPECT_EQ(note.value(2), QStringLiteral("Caption=Elenco Versamenti"));
    // The variant's condition stands in brackets after the causale, so that it narrows the VER
    // headers as a whole.
    EXPECT_EQ(note.value(3), QStringLiteral("Recordset=select * from noteteste where codcausale='VER' and "
                                            "(Annotazioni is not null and Annotazioni <> '') order by "
                                            "dataregistrazione desc [6 righe, filtro '']"));
    EXPECT_EQ(note.value(6), QStringLiteral("CampoRicerca=id"));
    EXPECT_FALSE(f->RegistrazioneAperta());

    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(casi[i].annotazioni);
        ASSERT_NO_FATAL_FAILURE(cerca(*f, ids.at(i)));
        EXPECT_TRUE(f->RegistrazioneAperta());
        EXPECT_EQ(f->labId()->text(), QString::number(ids.at(i)));
        // These headers have no lines, so the 7 shown comes from Pos.
        EXPECT_EQ(f->labValore()->text(), QStringLiteral("7"));
        EXPECT_EQ(f->bottone()->text(), QString::number(casi[i].bottone));
        EXPECT_EQ(colore(f->cmdApparecchio(casi[i].bottone)), f->coloreScelto());
        // Closes the loaded entry, so that the next search starts from the idle form.
        ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Annulla"}));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Hidden buttons cannot be touched, yet a header of such a type must keep it when corrected and
// not turn into a Contanti deposit.
TEST_F(CaveauTest, AHiddenTypeLoadedByCercaIsRewrittenWithItsOwnTexts) {
    ASSERT_NO_FATAL_FAILURE(standIn());
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    struct Caso {
        const char* annotazioni;
        QStringList linee;
    };
    // The stored text is in another case on purpose: the save must write the type's own spelling,
    // "Cassa bar" for "CASSA BAR".
    const Caso casi[] = {
        {"CASSA BAR", {"Cassa bar|0|40|01.01.14", "Versamento Cassa Bar|40|0|01.01.20"}},
        {"gratta e vinci", {"Gratta e vinci|0|40|01.01.14", "Versamento Gratta e Vinci|40|0|01.01.20"}},
    };
    auto f = apri();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.annotazioni);
        const qint64 id = intestazione(QStringLiteral("VER"), Oggi, QString::fromLatin1(c.annotazioni),
                                       QStringLiteral("30"));
        // A single line with an old description, which the save has to replace by the type's two
        // lines.
        linea(id, QStringLiteral("vecchia"), QStringLiteral("01.01.14"), QStringLiteral("0"),
              QStringLiteral("30"));
        ASSERT_NO_FATAL_FAILURE(cerca(*f, id));
        // Two Del clear the loaded 30 before 40 is typed.
        ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Del", "Del", "4", "0", "Salva"}));
        EXPECT_EQ(linee(id), c.linee);
        // Annotazioni and the vault line take the same text, so the expected line's first field
        // serves for both.
        EXPECT_EQ(valore(QStringLiteral("select Annotazioni from NoteTeste where id = %1").arg(id)),
                  c.linee.at(0).section(u'|', 0, 0));
        // Dare, Avere and Pos agree at 40, so nothing of the old 30 is left in the lines or the
        // header.
        EXPECT_EQ(bilancio(id), QStringLiteral("40|40|40"));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Answers No first and Yes next, and checks after each that no deposit has been written.
TEST_F(CaveauTest, ATypeTouchedWhileAnEntryIsOpenAlwaysAsksAndNeverSaves) {
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    auto f = apri();
    f->cmdApparecchio(Contanti)->click();
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"5", "0"}));
    // After No the form must look untouched: same type, same 50, same colour.
    boxes.answer(ui::No);
    f->cmdApparecchio(Moneta)->click();
    ASSERT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Attenzione è gia aperta una registrazione non salvata, "
                                         "annullo l'operazione?")});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_TRUE(depositi().isEmpty());
    // The label holds the index of the type in use, 0 for Contanti and 1 for Moneta.
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("50"));
    EXPECT_EQ(colore(f->cmdApparecchio(Contanti)), f->coloreScelto());

    // Yes drops the 50 and opens an entry of the touched type at 0,00, with the old button back to
    // its free colour.
    boxes.answer(ui::Yes);
    f->cmdApparecchio(Moneta)->click();
    EXPECT_TRUE(depositi().isEmpty());
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("1"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(colore(f->cmdApparecchio(Contanti)), f->coloreLibero());
    EXPECT_EQ(colore(f->cmdApparecchio(Moneta)), f->coloreScelto());
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"6", "Salva"}));
    ASSERT_EQ(depositi().size(), 1);
    // Just the 6 typed after the change is written, under the new type.
    EXPECT_TRUE(depositi().at(0).endsWith(QStringLiteral("|Moneta|L'1|Cassiere|0|0|6")));

    // Annulla goes back to the idle prompt.
    f->cmdApparecchio(Contanti)->click();
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Annulla"}));
    EXPECT_EQ(ui::caption(f->labApparecchio()), QStringLiteral("Selezionare un tipo di Versamento"));
    EXPECT_EQ(colore(f->cmdApparecchio(Contanti)), f->coloreLibero());
    // Both boxes are the questions on the touched types; Annulla drops its entry without asking.
    EXPECT_EQ(boxes.boxes().size(), 2);
}

// Covers both ways the account can be missing: no association row at all, and a row whose vault
// account is empty.
TEST_F(CaveauTest, WithoutTheVaultAccountNothingIsWritten) {
    for (const char* conti :
         {"delete from TabAssociazioneConti", "update TabAssociazioneConti set CassaCaveau=''"}) {
        SCOPED_TRACE(conti);
        // The row is rebuilt on each turn, since the statement of the turn before has removed or
        // emptied it.
        run(QStringLiteral("delete from TabAssociazioneConti"));
        run(QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaCaveau) values ('01.01.01', "
                           "'01.01.14')"));
        run(QString::fromLatin1(conti));
        // The vault lines are there, so it is the missing account and not a lack of money that
        // stops the deposit.
        caveau(Oggi.addDays(-1), QStringLiteral("1000"));
        boxes.clear();
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(versa(*f, Contanti, {"5"}));
        EXPECT_EQ(boxes.texts().last(), apparecchigiorno::test::AvvisoAssociazioni);
        EXPECT_EQ(boxes.boxes().last().title, QStringLiteral("Attenzione!!"));
        EXPECT_TRUE(depositi().isEmpty());
        // The entry and its amount outlive the refusal, so the operator can save again once the
        // accounts are set.
        EXPECT_TRUE(f->RegistrazioneAperta());
        EXPECT_EQ(f->labValore()->text(), QStringLiteral("5"));
    }
}

// The vault holds far less than the amount, yet the single message is the overflow: it comes
// before the vault check and ends the save.
TEST_F(CaveauTest, SeventeenDigitsAreRefusedAsTheKeypadsOverflow) {
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    auto f = apri();
    f->cmdApparecchio(Moneta)->click();
    for (int i = 0; i < 17; ++i)
        ASSERT_NO_FATAL_FAILURE(tasti(*f, {"9"}));
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("OverFlow")});
    EXPECT_TRUE(depositi().isEmpty());
    EXPECT_TRUE(f->RegistrazioneAperta());
}

TEST_F(CaveauTest, ChiudiStoresTheSharedSettingOnlyWithNoEntryOpen) {
    // The "?" is the default handed to the read, so it tells a setting that was never stored from
    // a stored "0".
    const auto letto = [this] {
        return app()
            .LeggiSettaggio(QStringLiteral("VER"), QStringLiteral("Salvataggio"), QStringLiteral("?"))
            .toString();
    };
    auto f = apri();
    f->cmdApparecchio(Contanti)->click();
    // Closing with an entry open asks first; Yes closes the window, and the setting must remain
    // unstored.
    boxes.answer(ui::Yes);
    f->cmdChiudi()->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(letto(), QStringLiteral("?"));
    // A fresh form without an entry, with the confirmation off, stores "0" as it closes.
    auto g = apri();
    g->cmdChiudi()->click();
    EXPECT_EQ(letto(), QStringLiteral("0"));
    // Opened without apri, which sets the check box itself and would hide what Load does with the
    // stored setting.
    auto h = std::make_unique<FrmVersamenti>(valori(Libreria));
    h->Load();
    EXPECT_FALSE(h->chkConferma()->isChecked());
}

TEST_F(CaveauTest, StampaOpensAndClosesTheRealSearchWindow) {
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivUpRicerca.so"), false),
              com::registration::Done);
    intestazione(QStringLiteral("VER"), Oggi, QStringLiteral("Contanti"), QStringLiteral("9"));
    auto f = apri();
    QStringList visti;
    // Arranged before the click, because Stampa does not return until the search window is closed.
    // The -1 picks no row, and visti collects the texts seen.
    toolkit::apparecchi::test::scegliNellaRicerca(-1, visti);
    f->CmdStampa_Click();
    ASSERT_FALSE(visti.isEmpty());
    EXPECT_EQ(visti.value(0), QStringLiteral("Totale Versamenti del 20/05/2024 -> €  9"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(f->RegistrazioneAperta());
}

#ifndef TIV_GIORNO_SU_MARIADB
// The four places are laid out as a grid of two by two even though two buttons are hidden, so the
// visible ones keep their size.
TEST_F(CaveauTest, TheHiddenTypesLeaveTheLowerRowOfTheGridEmpty) {
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    auto f = apri();
    // A maximised window would not keep the size set next, so it goes back to normal first.
    f->setWindowState(Qt::WindowNoState);
    f->resize(tastiera::pixel({0, 0, 12570, 10275}).size());
    // Lets the resize reach the layout before the places are read.
    QCoreApplication::processEvents();
    const tastiera::Posti& p = f->posti();
    EXPECT_EQ(p.frmApparecchi, (tastiera::Posto{0, 2715, 7345, 7510}));
    EXPECT_EQ(p.image1.top, -60);
    // Column k % 2 and row k / 2 pick the place, so k = 3 lies at 3672.5, 3755. The buttons touch:
    // 50 + 3622.5 = 3672.5 across and 50 + 3705 = 3755 down, with a margin of 50 left at the
    // frame's far edges.
    const float lefts[] = {50, 3672.5f}, tops[] = {50, 3755};
    const QStringList didascalie = {"Contanti", "Moneta", "Cassa Bar", "Gratta e Vinci"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.pulsanti.at(std::size_t(k)), (tastiera::Posto{lefts[k % 2], tops[k / 2], 3622.5f, 3705}));
        EXPECT_EQ(f->cmdApparecchio(k)->text(), didascalie.at(k));
        EXPECT_EQ(f->cmdApparecchio(k)->property("Tag").toString(), QString::number(k + 1));
        EXPECT_EQ(f->cmdApparecchio(k)->isVisible(), k < 2);
    }

    // Maximised at 1920 x 1080: the upper row's two buttons fill it; in the lower row the frame shows
    // through.
    f->resize(1920, 1080);
    // One deposit saved and one left open put the two visible buttons in different colours, which
    // the picture has to show.
    ASSERT_NO_FATAL_FAILURE(versa(*f, Contanti, {"2", "5"}));
    f->cmdApparecchio(Moneta)->click();
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"1", "2", ",", "5"}));
    QCoreApplication::processEvents();
    const QImage foto = f->grab().toImage();
    EXPECT_EQ(foto.size(), QSize(1920, 1080));
    // A button's geometry is relative to the frame, so the frame's position is added to find the
    // point in the picture. The geometry is there for hidden buttons too.
    const auto punto = [&](int k) {
        const QRect r = f->cmdApparecchio(k)->geometry().translated(f->frmApparecchi()->pos());
        return foto.pixelColor(r.left() + r.width() / 5, r.top() + r.height() / 5);
    };
    EXPECT_EQ(punto(Contanti), f->coloreSalvato());
    EXPECT_EQ(punto(Moneta), f->coloreScelto());
    // Both hidden places must show the same background, and the loop below rules out each of the
    // three button colours.
    EXPECT_EQ(punto(CassaBar), punto(GrattaEVinci));
    for (const QColor& c : {f->coloreLibero(), f->coloreScelto(), f->coloreSalvato()})
        EXPECT_NE(punto(CassaBar), c);
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/grabs");
    // Saving a picture does not create folders, so the path is made first.
    QDir().mkpath(cartella);
    EXPECT_TRUE(foto.save(cartella + QStringLiteral("/frmversamenti-caveau-1920x1080.png")));
}
#endif

} // namespace
} // namespace tiv::caveau::test
