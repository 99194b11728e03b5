// The card deposits through their window on a test company (SQLite, or the test MariaDB): the postings
// column by column, the types and amounts as a table, the corrections loaded by Cerca (with a recording
// search component), the refusals, a failing line, the layout at the design size and huge input.

#include "extensions/cashdesk/pos/frmpos1.h"
#include "extensions/cashdesk/tests/tastierafixture.h"
#include "platform/com/objects.h"
#include "platform/ui/caption.h"
#include "toolkit/keypadform/pianta.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tiv::pos::test {
namespace {

using namespace apparecchigiorno::test;

// The time the tests expect in iddata on rows the form writes. Giorno is the same day at midnight,
// because the registration date carries no time.
const QString Ora = QStringLiteral("2024-05-20 09:30:15");
const QString Giorno = QStringLiteral("2024-05-20 00:00:00");

// The fixture for these tests. They drive the window and then read headers and lines back as text,
// one string per row with the columns separated by |, so a wrong value in any selected column
// fails the comparison. testa and due build the expected rows in the same column order as the two
// selects.
class PosTest : public cassa::test::TastieraTest {
protected:
    // The confirmation box is set after Load, so the test's choice prevails over a stored setting.
    // It is off by default, which lets Salva post without a question.
    std::unique_ptr<FrmPos1> apri(bool conferma = false) {
        auto f = std::make_unique<FrmPos1>(valori(Libreria));
        f->Load();
        f->chkConferma()->setChecked(conferma);
        f->show();
        return f;
    }
    // Ordered by id, so with two headers the one posted later is at index 1.
    QStringList teste() {
        return righe(QStringLiteral(
            "select DataRegistrazione, Descrizione, Annotazioni, CodLocale, CodCausale, "
            "CodiceAzienda, IdOperatore, Chiuso, Import, Pos, iddata from NoteTeste order by id"));
    }
    QStringList linee() {
        return righe(
            QStringLiteral("select IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto, CodLocale, "
                           "iddata, IdOperatore from NoteRighe order by IdTesta, Riga"));
    }
    // The highest id, taken as the header just inserted; call it before another insert.
    qint64 ultima() { return valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong(); }
    // Follows the columns of teste. The two zeros are Chiuso and Import, and pos is written with a
    // decimal comma, as in "125,5".
    static QString testa(const QString& tipo, const QString& pos, const QString& data = Giorno,
                         const QString& locale = Locale) {
        return data + QStringLiteral("|Giroconto POS|") + tipo + u'|' + locale +
               QStringLiteral("|POS|Ludora|Cassiere|0|0|") + pos + u'|' + Ora;
    }
    static QStringList due(qint64 id, const QString& tipo, const QString& pos, const QString& data = Giorno,
                           const QString& locale = Locale) {
        const QString s = QString::number(id);
        return {s + QStringLiteral("|1|") + data + u'|' + tipo + QStringLiteral("|0|") + pos +
                    QStringLiteral("|01.01.01|") + locale + u'|' + Ora + QStringLiteral("|Cassiere"),
                s + QStringLiteral("|2|") + data + QStringLiteral("|Versamento ") + tipo + u'|' + pos +
                    QStringLiteral("|0|01.01.20|") + locale + u'|' + Ora + QStringLiteral("|Cassiere")};
    }
    // A POS header of the day, written as the form writes it; gives its id.
    qint64 posta(const QString& annotazioni, const char* pos, int chiuso = 0) {
        // Writes a header without lines, under another operator and with iddata at midnight, so a
        // later correction shows which columns it keeps. %3 is used twice: chiuso fills both
        // Chiuso and Import. The date literal is month first, and L''1 is the hall code L'1.
        run(QStringLiteral(
                "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Descrizione, "
                "Annotazioni, Pos, Chiuso, Import, iddata, IdOperatore, CodiceAzienda) values ('POS', "
                "#05-20-2024#, 'L''1', 'Giroconto POS', '%1', %2, %3, %3, #05-20-2024#, 'Altro', "
                "'Ludora')")
                .arg(annotazioni, QLatin1String(pos))
                .arg(chiuso));
        return ultima();
    }
    // The recording search component answers with this property, so the id has to be set before
    // the click. The form then loads that header as if it had been picked from the list.
    void cerca(FrmPos1& f, qint64 id) {
        qApp->setProperty("ricercaFintaRisposta", QString::number(id));
        f.cmdTrova()->click();
    }
};

// Follows one deposit from opening to rest. Salva completes the pending sum, 100 + 25,5 = 125,5,
// and that figure appears in the header, in both lines and in the day's total.
TEST_F(PosTest, ACardPaymentIsOneHeaderAndTwoLinesAndTheDayTotal) {
    auto f = apri(true);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: POS   versamenti con carte di credito/debito ::.."));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Riepilogo Pos Odierni  -> Nessun POS caricato"));
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#2"}));
    EXPECT_EQ(ui::caption(f->labApparecchio()),
              QStringLiteral("Inserire l'importo del versamento effettuato\rTipo di carta :  PostePay"));
    EXPECT_EQ(f->cmdApparecchio(2)->palette().color(QPalette::Button), f->coloreScelto());
    // The answer is queued before the keys because the confirmation is raised while Salva is being
    // pressed.
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"1", "0", "0", "+", "2", "5", ",", "5", "Salva"}));
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salvo?"));
    const qint64 id = ultima();
    EXPECT_EQ(teste(), QStringList{testa(QStringLiteral("PostePay"), QStringLiteral("125,5"))});
    EXPECT_EQ(linee(), due(id, QStringLiteral("PostePay"), QStringLiteral("125,5")));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Pos del 20/05/2024 -> €  125,5"));
    EXPECT_EQ(f->cmdApparecchio(2)->palette().color(QPalette::Button), f->coloreSalvato());
    EXPECT_EQ(ui::caption(f->labApparecchio()), QStringLiteral("Selezionare una carta"));
    EXPECT_FALSE(f->RegistrazioneAperta());
    // The chosen index returns to 0, which is also the first type's index. Whether an entry is
    // open is told by RegistrazioneAperta, not by this number.
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(f->tastierino()->tastoDi(QStringLiteral("5"))->isEnabled());
}

// One row of the table: the steps, then the type text and the amount expected in the stored rows.
struct Caso {
    const char* nome;
    QStringList passi;
    QString tipo;
    QString pos;
};

// Salva resolves a pending product, 4 X 2,5 = 10, and keeps a third decimal. An entry left at 0 is
// posted as well, with its header and two lines. The credit card case checks that the stored text
// is used and not the button's caption.
TEST_F(PosTest, TypesAndAmountsAsTyped) {
    const Caso casi[] = {
        {"three decimals kept", {"#0", "1", "2", ",", "1", "2", "5", "Salva"}, "Bancomat", "12,125"},
        {"0 posts a header and two lines of 0", {"#3", "Salva"}, "Assegno Bancario", "0"},
        {"the credit card's stored text", {"#1", "7", "Salva"}, "Carta di credito", "7"},
        {"a pending product", {"#2", "4", "X", "2", ",", "5", "Salva"}, "PostePay", "10"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Both tables are emptied before each case, so that the single header and pair of lines
        // found belong to the case being run.
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(premi(*f, c.passi));
        EXPECT_EQ(teste(), QStringList{testa(c.tipo, c.pos)});
        EXPECT_EQ(linee(), due(ultima(), c.tipo, c.pos));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// With an amount on the display, touching another type means saving on the first one. No to the
// confirmation writes nothing and keeps type 0 open with its 12,50. Yes posts 12,5 as Bancomat and
// leaves button 3 unchosen, so it has to be touched again to start an entry.
TEST_F(PosTest, AnotherTypeTouchedSavesTheAmountOnTheFirstAndChoosesNothing) {
    auto f = apri(true);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#0", "1", "2", ",", "5", "0"}));
    boxes.answer(ui::No);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#3"}));
    EXPECT_TRUE(teste().isEmpty());
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#3"}));
    EXPECT_EQ(teste(), QStringList{testa(QStringLiteral("Bancomat"), QStringLiteral("12,5"))});
    EXPECT_FALSE(f->RegistrazioneAperta());
    EXPECT_EQ(f->cmdApparecchio(3)->palette().color(QPalette::Button), f->coloreLibero());
    EXPECT_EQ(f->cmdApparecchio(0)->palette().color(QPalette::Button), f->coloreSalvato());
}

// Two headers are posted so that a correction reaching the wrong row would show: altra must still
// hold 3 at the end.
TEST_F(PosTest, ACorrectionRewritesTheHeaderAndItsTwoLinesFromWhatTheFormShows) {
    const qint64 altra = posta(QStringLiteral("PostePay"), "3");
    const qint64 id = posta(QStringLiteral("Carta di credito"), "40");
    auto f = apri();
    cerca(*f, id);
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_EQ(f->labId()->text(), QString::number(id));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("40"));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("1"));
    EXPECT_EQ(f->cmdApparecchio(1)->palette().color(QPalette::Button), f->coloreScelto());
    // The total covers both headers of the day, 3 + 40 = 43, including the one being corrected.
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Pos del 20/05/2024 -> €  43"));
    f->txtData()->setDate(QDate(2024, 5, 21));
    // Moving the date to the 21st recomputes the total for that day. It is empty because the
    // header is still stored on the 20th until Salva.
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Riepilogo Pos Odierni  -> Nessun POS caricato"));
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"Del", "Del", "5", "5", "Salva"}));
    const QString nuovo = QStringLiteral("2024-05-21 00:00:00");
    const QStringList t = teste();
    ASSERT_EQ(t.size(), 2);
    // The correction changes date and amount but keeps the header's operator, Altro, and its
    // iddata. The lines checked next carry Cassiere and the current time, and they exist although
    // the header was posted without any.
    EXPECT_EQ(t.at(1),
              QStringLiteral("2024-05-21 00:00:00|Giroconto POS|Carta di credito|L'1|POS|Ludora|Altro|0|0|55|"
                             "2024-05-20 00:00:00"));
    EXPECT_EQ(linee(), due(id, QStringLiteral("Carta di credito"), QStringLiteral("55"), nuovo));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Pos del 21/05/2024 -> €  55"));
    EXPECT_EQ(f->labId()->text(), QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste where id=%1").arg(altra)),
              QStringLiteral("3"));
}

// A stored type that matches none of the four loads as the first one, Bancomat. Saving therefore
// replaces the unknown text with Bancomat.
TEST_F(PosTest, CercaOnAnUnknownTypeGivesBancomatAndATypeTouchedAtZeroAsks) {
    const qint64 id = posta(QStringLiteral("Buono pasto"), "9");
    auto f = apri();
    cerca(*f, id);
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    // Deletes the only digit and brings the display to 0. With nothing to save, touching another
    // type asks whether to give the entry up instead of saving it.
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"Del"}));
    // 0 on the display: the question; No keeps the correction.
    boxes.answer(ui::No);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#2"}));
    ASSERT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Attenzione è gia aperta una registrazione non salvata, "
                                         "annullo l'operazione per farla sulla carta selezionata?")});
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    // After No the correction is still open, so the 8 rewrites the same header instead of adding
    // one.
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"8", "Salva"}));
    EXPECT_EQ(teste(), QStringList{QStringLiteral(
                           "2024-05-20 00:00:00|Giroconto POS|Bancomat|L'1|POS|Ludora|Altro|0|0|8|"
                           "2024-05-20 00:00:00")});
    EXPECT_EQ(linee(), due(id, QStringLiteral("Bancomat"), QStringLiteral("8")));
    // Yes gives the correction up: a new registration.
    cerca(*f, id);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"Del"}));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#2", "6", "Salva"}));
    // After Yes the link to the loaded header is gone: the 6 becomes a second header, and the
    // first keeps its 8.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("2"));
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste where id=%1").arg(id)), QStringLiteral("8"));
    EXPECT_EQ(teste().at(1), testa(QStringLiteral("PostePay"), QStringLiteral("6")));
}

// The closed flag is checked twice. Cerca refuses a header that is already closed, and Salva
// checks again because another workstation can close or delete it while the correction is open.
TEST_F(PosTest, AClosedHeaderIsNotLoadedAndOneClosedOrDeletedBeforeTheSaveIsNotWritten) {
    const qint64 chiusa = posta(QStringLiteral("Bancomat"), "5", 1);
    auto f = apri();
    cerca(*f, chiusa);
    ASSERT_EQ(boxes.texts(),
              QStringList{QStringLiteral("La registrazione selezionata è già stata chiusa dalla cassa "
                                         "e non può essere modificata.")});
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    EXPECT_FALSE(f->RegistrazioneAperta());
    EXPECT_EQ(f->labId()->text(), QStringLiteral("0"));

    // The two changes made between loading and saving: the header is closed, or it is deleted.
    // Both must end in the same message with nothing written.
    for (const char* altrove :
         {"update NoteTeste set Chiuso=1, Import=7 where id=%1", "delete from NoteTeste where id=%1"}) {
        SCOPED_TRACE(altrove);
        boxes.clear();
        const qint64 id = posta(QStringLiteral("PostePay"), "20");
        // Gives the header a line of its own, so the comparison would also catch a save that
        // rewrote or removed lines before noticing the header's state.
        run(QStringLiteral(
                "insert into NoteRighe (IdTesta, Riga, Descrizione, Dare, Avere) values (%1, 1, 'x', 0, 20)")
                .arg(id));
        cerca(*f, id);
        ASSERT_TRUE(f->RegistrazioneAperta());
        ASSERT_NO_FATAL_FAILURE(premi(*f, {"3"}));
        run(QString::fromLatin1(altrove).arg(id));
        // Taken after the outside change, so the comparison below isolates what Salva does.
        const QStringList prima = teste() + linee();
        ASSERT_NO_FATAL_FAILURE(premi(*f, {"Salva"}));
        EXPECT_EQ(boxes.texts(),
                  QStringList{QStringLiteral("La registrazione selezionata è stata chiusa o eliminata da "
                                             "un'altra postazione: nulla è stato salvato.")});
        EXPECT_EQ(teste() + linee(), prima);
        // Unlike a failed posting, this refusal closes the entry and resets the id, since the
        // loaded header can no longer be corrected. The same form is then ready for the next
        // round.
        EXPECT_FALSE(f->RegistrazioneAperta());
        EXPECT_EQ(f->labId()->text(), QStringLiteral("0"));
        EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    }
}

TEST_F(PosTest, WithoutTheHallCashAccountNothingIsWritten) {
    for (const char* conti :
         {"delete from TabAssociazioneConti", "update TabAssociazioneConti set CassaLudora=''"}) {
        SCOPED_TRACE(conti);
        // The table is rebuilt with a valid account on each round, because the previous round has
        // altered it; the statement under test then breaks it again.
        run(QStringLiteral("delete from TabAssociazioneConti"));
        run(QStringLiteral("insert into TabAssociazioneConti (CassaLudora) values ('01.01.01')"));
        run(QString::fromLatin1(conti));
        boxes.clear();
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(premi(*f, {"#0", "5", "Salva"}));
        const QString avviso = QStringLiteral("Attenzione mancano le associazioni conti, effettuare una "
                                              "sincronizzazione con la sede prima di procedere.");
        // Looks at the last box, so a box raised earlier, during the opening, does not disturb the
        // check.
        EXPECT_EQ(boxes.texts().last(), avviso);
        EXPECT_EQ(boxes.boxes().last().title, QStringLiteral("Attenzione!!"));
        EXPECT_TRUE(teste().isEmpty());
        EXPECT_TRUE(f->RegistrazioneAperta());
        EXPECT_EQ(f->labValore()->text(), QStringLiteral("5"));
    }
}

TEST_F(PosTest, AFailingSecondLineLeavesNothingAndKeepsTheEntry) {
#ifdef TIV_GIORNO_SU_MARIADB
    run(QStringLiteral("alter table NoteRighe add constraint rifiuta check (Riga <> 2)"));
#else
    // SQLite gets a trigger that aborts with a known text, which the box must contain. The MariaDB
    // branch uses a check constraint whose message is not compared.
    app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                   QStringLiteral("create trigger rifiuta before insert on NoteRighe when new.Riga = 2 begin "
                                  "select raise(abort, 'scrittura rifiutata'); end"));
#endif
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#1", "3", "0", "Salva"}));
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.texts().join(u'|').toStdString();
#ifndef TIV_GIORNO_SU_MARIADB
    EXPECT_TRUE(boxes.box(0).text.contains(QStringLiteral("scrittura rifiutata")))
        << boxes.box(0).text.toStdString();
#endif
    EXPECT_TRUE(teste().isEmpty());
    EXPECT_TRUE(linee().isEmpty());
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("30"));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("1"));
}

// The missing hall is reported once at the opening, yet the form can still be used: header and
// lines then carry code 1. Giorno is passed explicitly because the hall is the last default
// argument of both helpers.
TEST_F(PosTest, WithoutAVenueEveryRowCarriesHallCodeOne) {
    run(QStringLiteral("delete from AnagraficaLocali"));
    auto f = apri();
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "Attenzione!! Bisogna aver impostato un locale prima di procedere.!")});
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#0", "4", "Salva"}));
    EXPECT_EQ(teste(), QStringList{testa(QStringLiteral("Bancomat"), QStringLiteral("4"), Giorno,
                                         QStringLiteral("1"))});
    EXPECT_EQ(linee(),
              due(ultima(), QStringLiteral("Bancomat"), QStringLiteral("4"), Giorno, QStringLiteral("1")));
}

// The total is 10 + 2,5 + 7 = 19,5. The closed header and the one of another hall count; the 100
// of the day before and the 1000 under another causale do not.
TEST_F(PosTest, TheDayTotalCountsEveryPosHeaderOfTheDate) {
    posta(QStringLiteral("Bancomat"), "10");
    posta(QStringLiteral("Bancomat"), "2.5", 1);
    for (const char* riga : {"'POS', #05-20-2024#, 'altra', 7", "'POS', #05-19-2024#, 'L''1', 100",
                             "'VER', #05-20-2024#, 'L''1', 1000"})
        run(QStringLiteral(
                "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Pos) values (%1)")
                .arg(QLatin1String(riga)));
    auto f = apri();
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Pos del 20/05/2024 -> €  19,5"));
}

// No answer is prepared here, so Cerca returns without loading a header and no entry opens. The
// lists are compared with their order, and Stampa's caption is the text of the total label.
TEST_F(PosTest, CercaAndStampaHandTheSearchItsPropertiesInOrder) {
    auto f = apri();
    f->cmdTrova()->click();
    const QString percorso = app().Percorso();
    // The two calls differ in module, caption and search field: id for Cerca, because its answer
    // is a header's id, and dataincasso for Stampa.
    const auto attese = [&](const QString& modulo, const QString& caption, const QString& campo) {
        return QStringList{"User=Cassiere",
                           "Modulo=" + modulo,
                           "Caption=" + caption,
                           "Recordset",
                           "RecordsetOperatori",
                           "RecordsetViste",
                           "CampoRicerca=" + campo,
                           "PercorsoPers=" + percorso + "pers\\",
                           "Percorso=" + percorso,
                           "StatusBar=1",
                           "Toolbar=1",
                           "FilterBar=1",
                           "WindowsState=1",
                           "Ricerca"};
    };
    EXPECT_EQ(ricevuto(), attese(QStringLiteral("Pos"), QStringLiteral("Elenco Pos"), QStringLiteral("id")));
    EXPECT_FALSE(f->RegistrazioneAperta());
    f->cmdStampa()->click();
    EXPECT_EQ(ricevuto(), attese(QStringLiteral("PosGiorno"),
                                 QStringLiteral("Riepilogo Pos Odierni  -> Nessun POS caricato"),
                                 QStringLiteral("dataincasso")));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Seventeen nines are more than the money type holds. The refusal comes before anything is posted,
// and the entry stays open.
TEST_F(PosTest, HugeInputIsRefusedAsTheKeypadsOverflow) {
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#0"}));
    for (int i = 0; i < 17; ++i)
        ASSERT_NO_FATAL_FAILURE(premi(*f, {"9"}));
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("OverFlow")});
    EXPECT_TRUE(teste().isEmpty());
    EXPECT_TRUE(f->RegistrazioneAperta());
}

// Touching a type opens an entry even before a digit is typed, so Chiudi asks; Yes closes the
// window without storing the setting. With no entry open it stores the confirmation box, which
// apri left off, as 0. "-" is the default that marks a setting not stored yet.
TEST_F(PosTest, ChiudiStoresTheSettingOnlyWithNoEntryOpen) {
    const auto impostazione = [&] {
        return app()
            .LeggiSettaggio(QStringLiteral("POS"), QStringLiteral("Salvataggio"), QStringLiteral("-"))
            .toString();
    };
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#0"}));
    boxes.answer(ui::Yes);
    f->cmdChiudi()->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(impostazione(), QStringLiteral("-"));
    auto g = apri();
    g->cmdChiudi()->click();
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(impostazione(), QStringLiteral("0"));
}

#ifndef TIV_GIORNO_SU_MARIADB
// The buttons' frame is two columns of 4005 with a margin of 50 on both sides: 50 + 4005 + 4005 +
// 50 = 8110. In height, 50 + 3975 + 3975 + 50 = 8050. The window state is reset because the
// explicit size has to apply.
TEST_F(PosTest, TheFormIsLaidOutAtItsDesignSizeAsDesignedAndGrabbedMaximised) {
    auto f = apri();
    f->setWindowState(Qt::WindowNoState);
    f->resize(tastiera::pixel({0, 0, 13335, 10815}).size());
    const tastiera::Posti& p = f->posti();
    EXPECT_EQ(p.picture1, (tastiera::Posto{0, 0, 13335, 2715}));
    EXPECT_EQ(p.frmTastiera, (tastiera::Posto{8160, 2715, 5175, 8050}));
    EXPECT_EQ(p.frmApparecchi, (tastiera::Posto{0, 2715, 8110, 8050}));
    EXPECT_EQ(p.frmConto.left, 8120);
    EXPECT_EQ(p.image1.left, 6200);
    const float lefts[] = {50, 4055}, tops[] = {50, 4025};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(p.pulsanti.at(std::size_t(k)), (tastiera::Posto{lefts[k % 2], tops[k / 2], 4005, 3975}))
            << k;

    // Leaves button 1 saved and button 2 open with 12,5, so the picture shows the free, saved and
    // chosen colours together.
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#1", "4", "5", "Salva", "#2", "1", "2", ",", "5"}));
    f->resize(1920, 1080);
    QCoreApplication::processEvents();
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/grabs");
    QDir().mkpath(cartella);
    EXPECT_TRUE(f->grab().save(cartella + QStringLiteral("/FrmPos1.png")));
}
#endif

} // namespace
} // namespace tiv::pos::test
