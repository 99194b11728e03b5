// The closing through its real window: the vault entry by the notes figure, the load's refusals and
// questions, the date changes, two closings on one date, a failing write, another workstation between the
// load and the save, and the advances entry started from the window.

#include "extensions/cashday/annullamenti.h"
#include "extensions/cashday/frmchiusura.h"
#include "extensions/cashday/tests/cassafixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/data/connection.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"
#include "tools/installation.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tiv::conteggi::test {
namespace {

// A fixed day, so that the expected texts can spell the date out, such as 2024-03-14 for the day
// itself and 2024-03-13 for the day before.
const QDate Oggi(2024, 3, 14);
const QString GiaSalvata = QStringLiteral("Attenzione!! chiusura già salvata, vuoi vedere l'ultima?");
const QString NonPreChiusa =
    QStringLiteral("Prima di creare una chiusura bisogna effettuare la prechiusura di cassa!");
const QString NoAcconti = QStringLiteral("Acconti non presenti!Vuoi inserirli?");
const QString Conferma = QStringLiteral("Confermi la chiusura?");
// The texts are compared letter for letter with what the window shows, spelling included.
const QString Fatto = QStringLiteral("Salvataggio efettuato");
const QString Cambiate = QStringLiteral(
    "Sono state registrate altre operazioni dopo l'apertura della finestra: i totali sono stati "
    "aggiornati. Verificare e salvare di nuovo.");

// The figure labels, in the order of the window.
const char* const Figure[] = {"MonetaPrechiusura", "MonetaAcconti", "TotMoneta", "BanconoteGiorno",
                              "PosGiorno",         "IncassoTotale", "lblCaveau"};

// Each test prepares a day and its advances in the database, opens the real window with apri(),
// presses its button with salva() and then reads both the labels and the tables. Questions are
// answered from a queue in boxes, which must be filled before the action that raises them.
class Chiusura : public CassaTest {
protected:
    // The venue and the two accounts are what the load asks for: 01.01.01 is the hall cash and
    // 01.01.14 the vault. Without either row the load shows a message, as two tests below check by
    // deleting them.
    void SetUp() override {
        CassaTest::SetUp();
        valori.Applicazione = object.get();
        run(QStringLiteral("insert into AnagraficaLocali (codlocale) values ('L7')"));
        run(QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaCaveau) values ('01.01.01', "
                           "'01.01.14')"));
    }
    // The window goes first because it works on the application that the base class takes down.
    void TearDown() override {
        finestra.reset();
        CassaTest::TearDown();
    }
    // A pre-closed day: coins and notes counted, its fund, its card payments.
    qint64 preChiusa(QDate data, const QString& moneta, const QString& denaro, const QString& fondo,
                     const QString& pos = QStringLiteral("40")) {
        const qint64 id = giorno(data, true, false);
        // The amounts are spliced into the statement as they are and so need a decimal point. The
        // first arg call fills %1 to %4 in one pass, and the id then takes %5.
        run(QStringLiteral("update chiusure set ChiusuraMoneteContate = %1, ChiusuraDenaroContato = %2, "
                           "FondoCassa = %3, valorePos = %4 where id = %5")
                .arg(moneta, denaro, fondo, pos)
                .arg(id));
        return id;
    }
    // An open advance has Chiuso 0 and Import 0, which stato() reads as "0/0". A closing turns
    // this into "1/" and the id of the closed day.
    qint64 acconto(QDate data, const QString& importo) {
        return testa(QStringLiteral("ACC"), data, 0, 0, 0, 0, importo);
    }
    // Loads the window; false when its load closed it.
    bool apri() {
        // The old window is destroyed before the new one loads, so that two of them never work on
        // the same day.
        finestra.reset();
        comandi.clear();
        // The load runs inside the constructor, so its questions need their answers queued before
        // apri() is called. The callback takes the place of the launcher and only notes the
        // command and its code, for example "Acconti|1".
        finestra = std::make_unique<FrmChiusura>(valori, [this](const QString& c, const QVariant& codice) {
            comandi << c + u'|' + codice.toString();
        });
        // A load that refused the day has already closed the window, and showing it would bring it
        // back. The object is still kept until the next apri() or the end of the test.
        if (finestra->scaricata())
            return false;
        finestra->show();
        return true;
    }
    QString testo(const char* nome) const {
        auto* l = finestra->findChild<QLabel*>(QString::fromLatin1(nome));
        return l ? l->text() : QStringLiteral("<none>");
    }
    QString figure() const {
        QStringList f;
        for (const char* n : Figure)
            f << testo(n);
        return f.join(u'|');
    }
    QPushButton* salvaBtn() const { return finestra->findChild<QPushButton*>(QStringLiteral("CmdSalva")); }
    QDateEdit* picker() const { return finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura")); }
    // The defaults fit a save that goes through: Yes to the confirmation, Ok to the final message.
    // Other courses pass their own answers, in the order in which the boxes appear.
    void salva(std::initializer_list<int> risposte = {ui::Yes, ui::Ok}) {
        boxes.answer(risposte);
        QTest::mouseClick(salvaBtn(), Qt::LeftButton);
    }
    // The closing's vault headers: "id|Import|Chiuso|CodLocale".
    QStringList teste() {
        return righe(QStringLiteral("select id, Import, Chiuso, CodLocale from NoteTeste where CodCausale = "
                                    "'CAV' order by id"));
    }
    // A header's lines: "Riga|Descrizione|CodConto|Dare|Avere|CodLocale".
    QStringList linee(const QString& idTesta) {
        return righe(
            QStringLiteral("select Riga, Descrizione, CodConto, Dare, Avere, CodLocale from NoteRighe "
                           "where IdTesta = %1 order by Riga")
                .arg(idTesta));
    }
    QString caveau(QDate finoA = Oggi) {
        // The balance is read from the journal and not from the window, so it can confirm the
        // label independently. A balance that cannot be read becomes -1 and is not mistaken for an
        // empty vault.
        giornale::Giornale g(app(), QStringLiteral("TivConteggi"));
        return g.saldoCaveau(finoA).value_or(Money::fromDouble(-1)).toText();
    }

    // A reference to values that live outside the fixture, which is why SetUp writes the
    // application into them again for each test.
    toolkit::ValoriEstensione& valori = toolkit::valoriEstensione(QStringLiteral("TivChiusuraProva"));
    std::unique_ptr<FrmChiusura> finestra;
    QStringList comandi;
};

TEST_F(Chiusura, TheLoadFillsTheFiguresOfThePreClosedDayAndItsOpenAdvances) {
    const qint64 id = preChiusa(Oggi, QStringLiteral("120"), QStringLiteral("800"), QStringLiteral("500"));
    acconto(Oggi.addDays(-1), QStringLiteral("30"));
    acconto(Oggi, QStringLiteral("12.5"));
    // Dated after the closing day, this advance must stay out of the total; so must the next one,
    // which day 77 has already closed.
    acconto(Oggi.addDays(1), QStringLiteral("1000"));
    testa(QStringLiteral("ACC"), Oggi, 1, 77, 0, 0, QStringLiteral("9"));
    ASSERT_TRUE(apri());
    EXPECT_EQ(finestra->windowTitle(), QStringLiteral("..:: Chiusura ::.."));
    EXPECT_EQ(boxes.texts(), QStringList());
    // Coins 120; advances 30 + 12,5 = 42,5; coins in all 162,5; notes 800 - 500 = 300; cards 40;
    // takings 300 + 40 = 340; and a vault that is still empty.
    EXPECT_EQ(figure(), QStringLiteral("120|42,5|162,5|300|40|340|0"));
    EXPECT_EQ(testo("LabId"), QString::number(id));
    EXPECT_EQ(testo("LabAgente"), QStringLiteral("Operatore:> Cassiere"));
    EXPECT_EQ(picker()->date(), Oggi);
    EXPECT_TRUE(salvaBtn()->isEnabled());
    for (const char* n : Figure)
        EXPECT_TRUE(finestra->findChild<QLabel*>(QString::fromLatin1(n))->alignment() & Qt::AlignRight) << n;
}

// The vault entry by the notes figure: the header and its two lines, the log row, the vault's value.
TEST_F(Chiusura, TheSavePostsTheNotesIntoTheVaultByTheirSign) {
    // One row gives the counted notes and the fund, then what the save must leave in the journal,
    // the log and the vault. A null riga1 means that no entry is expected.
    struct Caso {
        const char* denaro;
        const char* fondo;
        const char* riga1; // Dare|Avere on the hall cash
        const char* riga2; // Dare|Avere on the vault
        const char* importo1;
        const char* caveau;
        const char* caveauPrima = nullptr; // what the vault held before, put in by an entry of its own
    };
    // With 800 counted and a fund of 500, 300 leaves the hall cash (Avere) and enters the vault
    // (Dare). With 450 the difference is -50: the sides change over and both amounts stay
    // positive, taking the vault from 100 to 50. With 500 nothing moves. The last row shows that
    // the journal lines hold two decimals, 300,12, while the log keeps 300,125.
    const Caso casi[] = {
        {"800", "500", "0|300", "300|0", "300", "300"},
        {"450", "500", "50|0", "0|50", "-50", "50", "100"},
        {"500", "500", nullptr, nullptr, nullptr, "0"},
        {"300,125", "0", "0|300,12", "300,12|0", "300,125", "300,12"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.denaro);
        // Each case starts from empty tables, since days, entries and vault balances left by the
        // case before would change its figures.
        for (const char* t : {"chiusure", "NoteTeste", "NoteRighe", "LogOperazioni"})
            run(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // The earlier balance is a debit on the vault account, dated the day before, so the
        // journal counts it in both before and after the closing.
        if (c.caveauPrima)
            run(QStringLiteral(
                    "insert into NoteRighe (IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto) "
                    "values (%1, 1, %2, 'Caveau', %3, 0, '01.01.14')")
                    .arg(testa(QStringLiteral("INI"), Oggi.addDays(-1)))
                    .arg(giornale::sql::data(Oggi.addDays(-1)), QLatin1String(c.caveauPrima)));
        boxes.clear();
        // The table writes decimals with a comma, as the labels and Money::parse have them,
        // whereas the SQL statement needs a point.
        const qint64 id =
            preChiusa(Oggi, QStringLiteral("100"), QString::fromLatin1(c.denaro).replace(u',', u'.'),
                      QString::fromLatin1(c.fondo));
        // Two advances around the limit: the one of the closing day must be closed with it, the
        // one of the next day must stay open.
        const qint64 acc = acconto(Oggi, QStringLiteral("25"));
        const qint64 dopo = acconto(Oggi.addDays(1), QStringLiteral("5"));
        ASSERT_TRUE(apri());
        salva();
        EXPECT_EQ(boxes.texts(), (QStringList{Conferma, Fatto}));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Conferma"));
        EXPECT_EQ(boxes.box(0).defaultAnswer, ui::Yes);
        EXPECT_EQ(boxes.box(1).title, QStringLiteral("Salvato"));
        EXPECT_EQ(boxes.box(1).icon, ui::Information);
        // After a save the window stays open to be read, but the button is off so that the same
        // day is not closed twice.
        EXPECT_FALSE(salvaBtn()->isEnabled());
        EXPECT_TRUE(finestra->isVisible());
        EXPECT_EQ(stato(acc), "1/" + QString::number(id));
        EXPECT_EQ(stato(dopo), QStringLiteral("0/0"));
        // The closed flag is stored as -1, and AperturaCassaforte holds the signed difference
        // between notes and fund, such as -50, with all its decimals.
        EXPECT_EQ(
            righe(QStringLiteral("select Chiusura, ValoreAcconti, AperturaCassaforte, DataChiusura from "
                                 "chiusure")),
            QStringList{QStringLiteral("-1|25|%1|2024-03-14")
                            .arg((Money::parse(QString::fromLatin1(c.denaro)).value() -
                                  Money::parse(QString::fromLatin1(c.fondo)).value())
                                     .toText())});
        // The label has to follow the save without a reload, and the journal must give the same
        // balance.
        EXPECT_EQ(testo("lblCaveau"), QString::fromLatin1(c.caveau));
        EXPECT_EQ(caveau(), QString::fromLatin1(c.caveau));
        // With no difference the day is still closed and its advances with it, but neither a vault
        // header nor a log row is written, so the checks on them are skipped.
        if (!c.riga1) {
            EXPECT_EQ(teste(), QStringList());
            EXPECT_EQ(conta(QStringLiteral("select count(*) as n from LogOperazioni")), 0);
            continue;
        }
        const QStringList cav = teste();
        ASSERT_EQ(cav.size(), 1);
        // The header's Import holds the id of the closed day and not an amount; this is what ties
        // a vault entry to its closing.
        EXPECT_EQ(cav.first().section(u'|', 1), QString::number(id) + QStringLiteral("|0|L7"));
        EXPECT_EQ(righe(QStringLiteral("select DataRegistrazione, CodiceAzienda, IdOperatore from NoteTeste "
                                       "where CodCausale = 'CAV'")),
                  QStringList{QStringLiteral("2024-03-14|Ludora|Cassiere")});
        EXPECT_EQ(linee(cav.first().section(u'|', 0, 0)),
                  (QStringList{
                      QStringLiteral("1|Variazione caveau|01.01.01|%1|L7").arg(QString::fromLatin1(c.riga1)),
                      QStringLiteral("2|Variazione Importo Caveau|01.01.14|%1|L7")
                          .arg(QString::fromLatin1(c.riga2))}));
        // The log keeps the sign that the two journal lines express by their sides, so a
        // withdrawal from the vault reads -50 here.
        EXPECT_EQ(righe(QStringLiteral("select importo1, Descrizione, IdOperatore from LogOperazioni")),
                  QStringList{QString::fromLatin1(c.importo1) +
                              QStringLiteral("|Variazione Valore Caveau|Cassiere")});
    }
}

TEST_F(Chiusura, AnAdvanceAfterTheDateIsLeftAndMovingBeforeTheOnlyOneAsksAgain) {
    preChiusa(Oggi, QStringLiteral("100"), QStringLiteral("600"), QStringLiteral("500"));
    const qint64 acc = acconto(Oggi, QStringLiteral("25"));
    ASSERT_TRUE(apri());
    EXPECT_EQ(testo("MonetaAcconti"), QStringLiteral("25"));
    // back before the only advance: the question again; No shows the figures without it
    boxes.answer(ui::No);
    // Changing the date loads the figures again within this call, so the answer had to be queued
    // first. On 13 March the advance of the 14th does not count yet.
    picker()->setDate(Oggi.addDays(-1));
    EXPECT_EQ(boxes.texts(), QStringList{NoAcconti});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Acconti"));
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::Yes);
    EXPECT_EQ(testo("MonetaAcconti"), QStringLiteral("0"));
    EXPECT_EQ(testo("TotMoneta"), QStringLiteral("100"));
    salva();
    // The advance stays open for a later closing, and the day is closed under the date in the
    // picker, not under the one it was opened with.
    EXPECT_EQ(stato(acc), QStringLiteral("0/0"));
    EXPECT_EQ(valore(QStringLiteral("select DataChiusura from chiusure")), QStringLiteral("2024-03-13"));
    // after the save a new date finds no open day: "già salvata"; Yes shows the last one read-only
    boxes.clear();
    boxes.answer(ui::Yes);
    picker()->setDate(Oggi);
    EXPECT_EQ(boxes.texts(), QStringList{GiaSalvata});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Già chiusa"));
    // The figures of the closing just saved: coins 100 and no advances, notes 600 - 500 = 100,
    // cards 40, takings 140, and the 100 that the save put into the vault.
    EXPECT_EQ(figure(), QStringLiteral("100|0|100|100|40|140|100"));
    EXPECT_FALSE(picker()->isEnabled());
    // The window puts the picker back to the date of the closing it shows. That change must not
    // start another load, which the count of one box below confirms.
    EXPECT_EQ(picker()->date(), Oggi.addDays(-1));
    EXPECT_FALSE(salvaBtn()->isEnabled());
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(Chiusura, YesToTheAdvancesStartsTheirEntryAndClosesTheWindow) {
    preChiusa(Oggi, QStringLiteral("100"), QStringLiteral("600"), QStringLiteral("500"));
    boxes.answer(ui::Yes);
    EXPECT_FALSE(apri());
    EXPECT_EQ(boxes.texts(), QStringList{NoAcconti});
    EXPECT_EQ(comandi, QStringList{QStringLiteral("Acconti|1")});
    // Going off to enter the advances leaves the day open.
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from chiusure where Chiusura <> 0")), 0);
}

// The toolkit's launcher behind that Yes: the extension registered as "Acconti" is started with Codice 1;
// with no such row the Yes only closes the window.
TEST_F(Chiusura, TheAdvancesEntryIsTheExtensionRegisteredAsAcconti) {
    preChiusa(Oggi, QStringLiteral("100"), QStringLiteral("600"), QStringLiteral("500"));
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_TEST_PLUGIN_DIR "/TivProvaEstensione.so"), false),
              com::registration::Done);
    const std::unique_ptr<QObject> prova(com::createObject(QStringLiteral("TivProvaEstensione.Configura")));
    ASSERT_NE(prova, nullptr);
    com::setProperty(prova.get(), QStringLiteral("Modale"), QString());
    // The extension's record is emptied first, so that whatever it holds later comes from this
    // test's launches.
    com::call(prova.get(), QStringLiteral("AzzeraRegistro"));
    // The installation's own row goes to the advances library; here the test extension takes its place.
    app::test::sql(inst(), QString::fromLatin1(tools::menuDatabase),
                   QStringLiteral("delete from estensioni where codice = 'Acconti'"));
    boxes.answer(ui::Yes);
    // No callback is passed here, so the window uses the toolkit's own launcher. The answer was
    // queued above because the question comes up in the constructor.
    FrmChiusura senza(valori);
    EXPECT_TRUE(senza.scaricata());
    EXPECT_EQ(boxes.texts(), QStringList{NoAcconti});
    EXPECT_EQ(com::getProperty(prova.get(), QStringLiteral("Registro")).toString(), QString());

    // With the row in place, the same day is loaded again; it is still open, as the first Yes only
    // closed the window.
    app::test::sql(
        inst(), QString::fromLatin1(tools::menuDatabase),
        QStringLiteral("insert into estensioni (codice, esecuzione, programma) values ('Acconti', 1, "
                       "'TivProvaEstensione.Configura')"));
    boxes.clear();
    boxes.answer(ui::Yes);
    FrmChiusura con(valori);
    EXPECT_TRUE(con.scaricata());
    const QString registro = com::getProperty(prova.get(), QStringLiteral("Registro")).toString();
    EXPECT_TRUE(registro.contains(QStringLiteral("Codice=1"))) << registro.toStdString();
    EXPECT_TRUE(registro.contains(QStringLiteral("Start"))) << registro.toStdString();
    // The started extension leaves its window open, and it is removed here so that later tests do
    // not find it. The loop runs over a copy of the list, so deleting does not disturb it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmProva"))
            delete w;
}

// The installation's own row: the Yes opens the advances form of the built advances library.
TEST_F(Chiusura, YesToTheMissingAdvancesOpensTheAdvancesForm) {
    preChiusa(Oggi, QStringLiteral("100"), QStringLiteral("600"), QStringLiteral("500"));
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivAcconti.so"), false),
              com::registration::Done);
    boxes.answer(ui::Yes);
    FrmChiusura chiusura(valori);
    EXPECT_TRUE(chiusura.scaricata());
    // Only the first text is compared, since the advances form may show messages of its own after
    // the question.
    EXPECT_EQ(boxes.texts().value(0), NoAcconti);
    QWidget* acconti = nullptr;
    // The form belongs to another library and is reached only by its object name among the
    // top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmAccont") && w->isVisible())
            acconti = w;
    ASSERT_TRUE(acconti) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(acconti->windowTitle(), QStringLiteral("..:: Gestione Acconti ::.."));
    acconti->close();
}

TEST_F(Chiusura, WithoutAVenueTheHallCodeIsOne) {
    run(QStringLiteral("delete from AnagraficaLocali"));
    preChiusa(Oggi, QStringLiteral("0"), QStringLiteral("700"), QStringLiteral("500"));
    // An advance of any amount is enough to keep the question about missing advances out of the
    // expected boxes.
    acconto(Oggi, QStringLiteral("1"));
    ASSERT_TRUE(apri());
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "Attenzione!! Bisogna aver impostato un locale prima di procedere.!")});
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivConteggi"));
    boxes.clear();
    // The missing venue is only a warning: the day can still be closed, and both the header and
    // its lines then carry the code 1.
    salva();
    EXPECT_EQ(boxes.texts(), (QStringList{Conferma, Fatto}));
    EXPECT_EQ(teste().first().section(u'|', 3), QStringLiteral("1"));
    EXPECT_EQ(righe(QStringLiteral("select distinct CodLocale from NoteRighe")),
              QStringList{QStringLiteral("1")});
}

TEST_F(Chiusura, WithoutTheAccountAssociationNothingCanBeSaved) {
    run(QStringLiteral("delete from TabAssociazioneConti"));
    const qint64 id = preChiusa(Oggi, QStringLiteral("0"), QStringLiteral("700"), QStringLiteral("500"));
    const qint64 acc = acconto(Oggi, QStringLiteral("1"));
    ASSERT_TRUE(apri());
    ASSERT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Attenzione mancano le associazioni conti, effettuare una "
                                         "sincronizzazione con la sede prima di procedere.")});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    // The load stops before it takes up the day, so the id label still shows 0 although an open,
    // pre-closed day exists.
    EXPECT_EQ(testo("LabId"), QStringLiteral("0"));
    EXPECT_FALSE(salvaBtn()->isEnabled());
    EXPECT_TRUE(finestra->isVisible());
    // even a click that reached the save writes nothing and claims nothing
    boxes.clear();
    // The button is forced on to get past the first barrier, so the checks below concern the save
    // itself. Which message it shows is left open, as long as it does not report success.
    salvaBtn()->setEnabled(true);
    salva();
    EXPECT_FALSE(boxes.texts().contains(Fatto));
    EXPECT_EQ(stato(acc), QStringLiteral("0/0"));
    EXPECT_EQ(giorni(), QStringList{QStringLiteral("P-")});
    EXPECT_EQ(teste(), QStringList());
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from LogOperazioni")), 0);
    Q_UNUSED(id);
}

TEST_F(Chiusura, NoOpenDayOffersTheLastClosingAndADayNotPreClosedIsRefused) {
    // an empty table: the question; Yes shows no figure
    boxes.answer(ui::Yes);
    ASSERT_TRUE(apri());
    EXPECT_EQ(boxes.texts(), QStringList{GiaSalvata});
    // Six blank labels and the vault, whose balance does not depend on any day and is shown as 0.
    EXPECT_EQ(figure(), QStringLiteral("||||||0"));
    EXPECT_FALSE(salvaBtn()->isEnabled());
    EXPECT_FALSE(picker()->isEnabled());
    // No closes the window
    boxes.clear();
    boxes.answer(ui::No);
    // The same empty table with the other answer: No unloads the window, where Yes kept it open
    // without a save or a date to change.
    EXPECT_FALSE(apri());
    EXPECT_EQ(boxes.texts(), QStringList{GiaSalvata});
    // a day open but not pre-closed
    giorno(Oggi, false, false);
    boxes.clear();
    // No answer is queued, because this refusal is an error message and not a question.
    EXPECT_FALSE(apri());
    EXPECT_EQ(boxes.texts(), QStringList{NonPreChiusa});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Errore"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
}

// Close, cancel the closing, close again, then a second day on the same date: each closed day keeps its
// own vault header with its own two lines, and the vault holds their sum.
TEST_F(Chiusura, TwoClosingsOnOneDateKeepTheirOwnVaultHeaders) {
    const qint64 primo = preChiusa(Oggi, QStringLiteral("0"), QStringLiteral("800"), QStringLiteral("500"));
    acconto(Oggi, QStringLiteral("1"));
    ASSERT_TRUE(apri());
    salva();
    ASSERT_EQ(teste().size(), 1);
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    // Cancelling removes the vault header together with its lines and opens the advance again. The
    // second closing depends on that: otherwise its load would ask about missing advances, and the
    // boxes checked after it would not be just two.
    Annullamenti(app()).AnnullaChiusura();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Eliminazione effettuata"));
    EXPECT_EQ(teste(), QStringList());
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe")), 0);
    boxes.clear();
    ASSERT_TRUE(apri());
    salva();
    ASSERT_EQ(boxes.texts(), (QStringList{Conferma, Fatto}));

    // The first day is closed, so the load must take this one although both have the same date.
    const qint64 secondo = preChiusa(Oggi, QStringLiteral("0"), QStringLiteral("650"), QStringLiteral("500"));
    acconto(Oggi, QStringLiteral("2"));
    boxes.clear();
    ASSERT_TRUE(apri());
    EXPECT_EQ(testo("LabId"), QString::number(secondo));
    // Before the second save the vault already shows the 300 of the first closing, which has the
    // same date.
    EXPECT_EQ(testo("lblCaveau"), QStringLiteral("300"));
    salva();
    ASSERT_EQ(boxes.texts(), (QStringList{Conferma, Fatto}));
    const QStringList cav = teste();
    ASSERT_EQ(cav.size(), 2);
    EXPECT_EQ(cav.at(0).section(u'|', 1, 1), QString::number(primo));
    EXPECT_EQ(cav.at(1).section(u'|', 1, 1), QString::number(secondo));
    EXPECT_EQ(linee(cav.at(0).section(u'|', 0, 0)).size(), 2);
    // The second entry carries only its own 650 - 500 = 150; together with the first the vault
    // comes to 450.
    EXPECT_EQ(linee(cav.at(1).section(u'|', 0, 0)).at(1),
              QStringLiteral("2|Variazione Importo Caveau|01.01.14|150|0|L7"));
    EXPECT_EQ(caveau(), QStringLiteral("450"));
    EXPECT_EQ(testo("lblCaveau"), QStringLiteral("450"));
    // cancelling the later closing deletes only its own
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    // Both headers have the same date, so only the day's id in Import tells which one to delete.
    // The vault goes back from 450 to 300.
    Annullamenti(app()).AnnullaChiusura();
    EXPECT_EQ(teste().size(), 1);
    EXPECT_EQ(teste().first().section(u'|', 1, 1), QString::number(primo));
    EXPECT_EQ(caveau(), QStringLiteral("300"));
}

TEST_F(Chiusura, AFailingWriteRollsBackTheWholeSave) {
    // The day is prepared before the trigger exists, because preparing it updates the very table
    // whose updates the trigger refuses.
    preChiusa(Oggi, QStringLiteral("0"), QStringLiteral("800"), QStringLiteral("500"));
    const qint64 acc = acconto(Oggi, QStringLiteral("3"));
#ifdef TIV_CASSA_SU_MARIADB
    run(QStringLiteral(
        "create trigger rifiuta before update on chiusure for each row signal sqlstate '45000' "
        "set message_text = 'scrittura rifiutata'"));
#else
    app::test::sql(
        inst(), QStringLiteral("database/base.mdb"),
        QStringLiteral("create trigger rifiuta before update on chiusure begin select raise(abort, "
                       "'scrittura rifiutata'); end"));
#endif
    // The load only reads that table, so it goes through; the refusal comes at the save.
    ASSERT_TRUE(apri());
    salva();
    const QStringList testi = boxes.texts();
    ASSERT_EQ(testi.size(), 2);
    // The database's message may come wrapped in other text, so only the trigger's own words are
    // looked for.
    EXPECT_TRUE(testi.at(1).contains(QStringLiteral("scrittura rifiutata"))) << testi.at(1).toStdString();
    // Whatever the save wrote before the refused update must be gone as well: no header, no lines,
    // no log row, and the advance and the day still open.
    EXPECT_EQ(teste(), QStringList());
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from LogOperazioni")), 0);
    EXPECT_EQ(stato(acc), QStringLiteral("0/0"));
    EXPECT_EQ(giorni(), QStringList{QStringLiteral("P-")});
    EXPECT_TRUE(finestra->isVisible());
    // The button stays on, so the same window can try again; once the trigger is dropped, the
    // second save goes through without a new load.
    EXPECT_TRUE(salvaBtn()->isEnabled());
    run(QStringLiteral("drop trigger rifiuta"));
    boxes.clear();
    salva();
    EXPECT_EQ(boxes.texts(), (QStringList{Conferma, Fatto}));
    EXPECT_EQ(teste().size(), 1);
}

// The collector's advances of a venue stand beside the hall's: the closing neither counts nor closes them.
TEST_F(Chiusura, TheCollectorsVenueAdvancesStayOutOfTheClosing) {
    const qint64 id = preChiusa(Oggi, QStringLiteral("0"), QStringLiteral("800"), QStringLiteral("500"));
    const qint64 sala = acconto(Oggi, QStringLiteral("10"));
    // This advance has the date and the open state of the hall's and differs by its venue L9, so
    // the date alone must not decide what the closing takes.
    run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, "
                       "Acconto) values ('ACC', #03-14-2024#, 'L9', 0, 0, 70)"));
    const qint64 venue = valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong();
    ASSERT_TRUE(apri());
    // The total is 10 and not 80, and the save below must close exactly the advance that was
    // counted here.
    EXPECT_EQ(testo("MonetaAcconti"), QStringLiteral("10"));
    salva();
    EXPECT_EQ(boxes.texts(), (QStringList{Conferma, Fatto}));
    EXPECT_EQ(stato(sala), "1/" + QString::number(id));
    EXPECT_EQ(stato(venue), QStringLiteral("0/0"));
    EXPECT_EQ(valore(QStringLiteral("select ValoreAcconti from chiusure")), QStringLiteral("10"));
}

// Another workstation between the load and the save.
TEST_F(Chiusura, TheSaveClosesWhatItCountedOrNothing) {
    const qint64 id = preChiusa(Oggi, QStringLiteral("0"), QStringLiteral("800"), QStringLiteral("500"));
    const qint64 acc = acconto(Oggi, QStringLiteral("10"));
    // A second connection to the same database plays the other workstation; its writes reach the
    // tables without the window hearing of them.
    data::Connection altra(app().prConn()->connectionString());
    altra.open();
    ASSERT_TRUE(apri());
    // The window has already counted 10 when this advance of 7 arrives, so a save that went ahead
    // would close the day with a wrong total.
    altra.execute(
        QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, "
                       "Acconto) values ('ACC', '2024-03-14 00:00:00', 'L7', 0, 0, 7)"));
    const qint64 nuovo = valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong();
    salva({ui::Yes, ui::Ok});
    EXPECT_EQ(boxes.texts(), (QStringList{Conferma, Cambiate}));
    // The save finds 17 instead of the 10 it showed, writes nothing, refreshes the label and
    // leaves the button on. Only a second confirmation closes the day, now with both advances.
    EXPECT_EQ(testo("MonetaAcconti"), QStringLiteral("17"));
    EXPECT_EQ(stato(acc), QStringLiteral("0/0"));
    EXPECT_EQ(teste(), QStringList());
    EXPECT_TRUE(salvaBtn()->isEnabled());
    boxes.clear();
    salva();
    EXPECT_EQ(boxes.texts(), (QStringList{Conferma, Fatto}));
    EXPECT_EQ(stato(acc), "1/" + QString::number(id));
    EXPECT_EQ(stato(nuovo), "1/" + QString::number(id));
    EXPECT_EQ(valore(QStringLiteral("select ValoreAcconti from chiusure")), QStringLiteral("17"));

    // a withdrawal after the commit goes into a new open header, for the next day's closing
    giornale::Giornale g(app(), QStringLiteral("TivConteggi"));
    std::optional<qint64> dopo;
    // Both advances of the day are closed by now, so the journal must not add to either of them
    // and has to start a header of its own.
    ASSERT_TRUE(g.registra([&] {
        dopo = g.salvaTestaGiorno({giornale::causale::Acc, Oggi, 0, {}, {}});
        return dopo.has_value();
    }));
    EXPECT_NE(*dopo, acc);
    EXPECT_NE(*dopo, nuovo);
    EXPECT_EQ(stato(*dopo), QStringLiteral("0/0"));

    // the other workstation closes the day first: nothing written, the window meets "già salvata"
    run(QStringLiteral("delete from NoteTeste where id = %1").arg(*dopo));
    run(QStringLiteral("update chiusure set Chiusura = 0"));
    run(QStringLiteral("update NoteTeste set Chiuso = 0, Import = 0 where CodCausale = 'ACC'"));
    run(QStringLiteral("delete from NoteRighe"));
    run(QStringLiteral("delete from NoteTeste where CodCausale = 'CAV'"));
    boxes.clear();
    ASSERT_TRUE(apri());
    // The day is closed elsewhere after this window has loaded it, and the vault header below is
    // the one that closing would leave, with the day's id in Import.
    altra.execute(QStringLiteral("update chiusure set Chiusura = -1 where id = %1").arg(id));
    altra.execute(
        QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import) "
                       "values ('CAV', '2024-03-14 00:00:00', '1', 0, %1)")
            .arg(id));
    // The first Yes confirms the save; the second answers the offer to show the closing that got
    // there first.
    salva({ui::Yes, ui::Yes});
    EXPECT_EQ(boxes.texts(), (QStringList{Conferma, GiaSalvata}));
    // The one header is the other workstation's. It was inserted without lines, so any line found
    // would have come from this window.
    EXPECT_EQ(teste().size(), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe")), 0);
    EXPECT_EQ(stato(acc), QStringLiteral("0/0"));
    EXPECT_FALSE(salvaBtn()->isEnabled());
}

TEST_F(Chiusura, HugeFiguresGoThroughTheWindow) {
    // The fund is negative, so notes minus fund adds the two amounts up to 1800000000000000.
    preChiusa(Oggi, QStringLiteral("900000000000000"), QStringLiteral("900000000000000"),
              QStringLiteral("-900000000000000"));
    acconto(Oggi, QStringLiteral("1"));
    ASSERT_TRUE(apri());
    // notes minus fund beyond the money type: the load ends there, nothing is claimed
    EXPECT_TRUE(finestra->isVisible());
    boxes.clear();
    salva();
    // Whether the click reaches the save or meets a disabled button is left open; the day must
    // stay pre-closed and no success may be reported.
    EXPECT_FALSE(boxes.texts().contains(Fatto));
    EXPECT_EQ(giorni(), QStringList{QStringLiteral("P-")});
}

TEST_F(Chiusura, TheWindowLooksAsItShould) {
    preChiusa(Oggi, QStringLiteral("120"), QStringLiteral("800"), QStringLiteral("500"));
    // The advance keeps the question about missing advances away, so the window is grabbed with
    // its figures filled in.
    acconto(Oggi, QStringLiteral("42.5"));
    ASSERT_TRUE(apri());
    const QImage grab = finestra->grab().toImage();
    EXPECT_FALSE(grab.isNull());
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        if (w->isVisible()) {
            // Each widget's corner is mapped into the window's coordinates, because a nested
            // widget's own position is relative to its parent. One that sticks out is named in the
            // failure.
            EXPECT_TRUE(finestra->rect().contains(QRect(w->mapTo(finestra.get(), QPoint()), w->size())))
                << w->objectName().toStdString();
        }
    }
    // The picture is kept in the build directory for a look by eye; the test checks only that it
    // could be written.
    EXPECT_TRUE(grab.save(QStringLiteral(TIV_BUILD_DIR "/tests/frmchiusura.png")));
}

} // namespace
} // namespace tiv::conteggi::test
