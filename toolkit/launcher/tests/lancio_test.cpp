/*
 * Runs launch commands against a temporary installation and checks what comes of them. A fixture
 * test inserts rows into the tables of launchable entries, calls esegui() and then looks in up to
 * three places: the record kept by the test extension, the arguments written down by a copy of the
 * recorder program, and the message boxes caught by `boxes`. The record and the boxes accumulate,
 * so a test that launches several times empties them in between or orders its cases accordingly.
 * The command parser is tested without an installation, and the last test launches a real program
 * of the build.
 */
#include "toolkit/launcher/lancio.h"

#include "appobject/applicazione.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"
#include "toolkit/launcher/tests/shellprova.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTest>

namespace tiv::toolkit::lancio::test {
namespace {

using lancio::Contesto;
using lancio::Opzioni;

const QString menu = QStringLiteral("parametri/menu.mdb");
const QString preferenze = QStringLiteral("parametri/Preferenze.mdb");
const QString pers = QStringLiteral("pers/Personalizzazioni.mdb");

// Writes a value as an SQL literal: null becomes a bare NULL, an int its digits, and anything else
// quoted text. Apostrophes are doubled, so L'Aquila becomes 'L''Aquila' instead of ending the
// literal early.
QString lit(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Int)
        return QString::number(v.toInt());
    return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A row for a table of launchable entries. The defaults describe a working start of the test
// extension, so a test spells out only the leading fields it cares about; the order of the fields
// matters because rows are written as positional initialisers. The QVariant columns can be null,
// which lit() stores as NULL.
struct Riga {
    QString codice;
    int esecuzione = 1;
    QVariant programma = QStringLiteral("TivShellProva.Configura");
    QVariant stampe = QStringLiteral("ST1");
    QVariant esportazioni = QStringLiteral("ES1");
    QVariant parametri = QStringLiteral("campo");
};

// Gives a test its own installation, a connected application object and an empty call record. The
// helpers below write rows, launch, and build the texts to compare with.
class LancioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::setProgramTitle(QStringLiteral("Ludora"));
        ASSERT_TRUE(inst.valida());
        ASSERT_EQ(com::registerLibrary(pluginProva(), false), com::registration::Done);
        connetti();
        // The call record outlives the object that wrote it: a new object empties it here and
        // another one reads it in registro(). Without Azzera, calls recorded by an earlier test of
        // the same process would turn up in this one.
        std::unique_ptr<QObject> prova(com::createObject(QStringLiteral("TivShellProva.Configura")));
        com::call(prova.get(), QStringLiteral("Azzera"));
    }

    // Replaces the application object with a freshly connected one. SetUp calls it once; a test
    // that adds a database afterwards calls it again, so that the launch works on an application
    // connected with that database in place.
    void connetti() {
        object = nuovaApplicazione();
        ASSERT_NE(app::applicazione(object.get()), nullptr);
        // The folder has to be set before Connetti, which takes no argument telling it which
        // installation to use.
        app::applicazione(object.get())->setPercorso(inst.percorso());
        app::applicazione(object.get())->Connetti();
        ASSERT_EQ(boxes.texts(), QStringList());
    }

    // Inserts the row into any table that has these six columns, in a file given relative to the
    // installation. The multi-argument arg() fills the places in one pass, so a percent sign
    // inside a value is not taken for a place; it accepts strings only, hence the conversion of
    // esecuzione.
    void aggiungi(const QString& file, const QString& tabella, const Riga& r) {
        ASSERT_TRUE(
            inst.sql(file, QStringLiteral("insert into %1 (codice, esecuzione, programma, codicestampe, "
                                          "codiceesportazioni, Parametri) values (%2, %3, %4, %5, %6, %7)")
                               .arg(tabella, lit(r.codice), QString::number(r.esecuzione), lit(r.programma),
                                    lit(r.stampe), lit(r.esportazioni), lit(r.parametri))));
    }
    void aggiungi(const Riga& r) { aggiungi(menu, QStringLiteral("estensioni"), r); }

    // Built anew for each launch, so it points at the present object even after connetti() has
    // replaced it.
    Contesto contesto() { return {object.get(), inst.percorso(), QStringLiteral("base")}; }
    void esegui(const QString& comando, const QVariant& codice = 0, int flag = 0,
                const QString& parametri = {}, const Opzioni& opzioni = {}) {
        lancio::eseguiComando(contesto(), comando, codice, flag, parametri, opzioni);
    }

    // The record entry expected for the application: the extension notes the class name of the
    // object it received, so a match shows that an object of the right class was handed over.
    QString applicazioneAttesa() const {
        return QStringLiteral("Applicazione=") + QLatin1String(object->metaObject()->className());
    }

    // The calls recorded since the last Azzera, oldest first, one entry per property set or method
    // called. The empty text is handled apart because split() would turn it into a list with one
    // empty entry, and "nothing recorded" could not be told from a call.
    QStringList registro() {
        std::unique_ptr<QObject> prova(com::createObject(QStringLiteral("TivShellProva.Configura")));
        const QString testo = com::getProperty(prova.get(), QStringLiteral("Registro")).toString();
        return testo.isEmpty() ? QStringList() : testo.split(u'|');
    }

    // The whole text expected in an error box. With an empty descrizione it ends after "429 - ",
    // which serves as a prefix for startsWith() when the wording of the error does not matter.
    QString errore(const QString& comando, int numero, const QString& descrizione) {
        return QStringLiteral("Si è verificato un errore nella funzione EseguiComando ->parametri:") +
               comando + QStringLiteral("\r\r") + QString::number(numero) + QStringLiteral(" - ") +
               descrizione;
    }

    // Members are destroyed in reverse order, so the application object goes before the
    // installation it is connected to, and the boxes go last.
    ui::ScriptedMessages boxes;
    InstallazioneProva inst;
    std::unique_ptr<QObject> object;
};

TEST(AnalizzaComando, ReadsCodeAndFlags) {
    struct Caso {
        const char* testo;
        const char* codice;
        double preferito;
        double personale;
        int errore; // 0: none
    };
    // "CASSA,1" has no second comma, so the favourite flag fails with error 5 and stays 0, while
    // the same "1" is then read as the personal flag. In "CASSA,x,1" the favourite flag fails with
    // error 13 and the personal flag is still read. A favourite flag of -1 comes back as 1, and an
    // empty command is no error.
    const Caso casi[] = {
        {"CASSA", "CASSA", 0, 0, 0},           {"CASSA,1,0", "CASSA", 1, 0, 0},
        {"CASSA,-1,1", "CASSA", 1, 1, 0},      {"CASSA,0,1", "CASSA", 0, 1, 0},
        {"CASSA,1", "CASSA", 0, 1, 5},         {"CASSA,x,1", "CASSA", 0, 1, 13},
        {"L'Aquila,0,0", "L'Aquila", 0, 0, 0}, {"", "", 0, 0, 0},
    };
    for (const Caso& c : casi) {
        // Collecting the numbers in a list checks the count as well: one error where one is
        // expected, an empty list otherwise.
        QList<int> errori;
        const lancio::Comando r = lancio::analizzaComando(QString::fromUtf8(c.testo),
                                                          [&](const Error& e) { errori << e.number(); });
        EXPECT_EQ(r.codice, QString::fromUtf8(c.codice)) << c.testo;
        EXPECT_EQ(r.preferito, c.preferito) << c.testo;
        EXPECT_EQ(r.personale, c.personale) << c.testo;
        EXPECT_EQ(errori, c.errore ? QList<int>{c.errore} : QList<int>{}) << c.testo;
    }
}

TEST_F(LancioTest, StartsTheExtensionSettingTheContractInOrder) {
    aggiungi({QStringLiteral("MANU")});
    esegui(QStringLiteral("MANU"), 0);
    EXPECT_EQ(boxes.texts(), QStringList());
    // The order is part of the contract: the extension has its codes, parameters and application
    // before Start runs.
    EXPECT_EQ(registro(), (QStringList{"CodiceStampa=ST1", "CodiceEsportazione=ES1", "Codice=0",
                                       "Parametri=campo", applicazioneAttesa(), "Start"}));
}

TEST_F(LancioTest, ParametersComeFromTheRowOrFromTheCaller) {
    struct Caso {
        int flag;
        QVariant rigaParametri;
        QString attesi;
    };
    // Only flag 1 swaps the row's parameters for the caller's "Apertura"; flag 2 behaves like 0. A
    // null column arrives as an empty text.
    const Caso casi[] = {{0, QStringLiteral("campo"), QStringLiteral("Parametri=campo")},
                         {1, QStringLiteral("campo"), QStringLiteral("Parametri=Apertura")},
                         {0, QVariant(), QStringLiteral("Parametri=")},
                         {2, QStringLiteral("campo"), QStringLiteral("Parametri=campo")}};
    int n = 0;
    for (const Caso& c : casi) {
        // Every case gets a code of its own, C1 to C4, because the rows of the earlier cases stay
        // in the table.
        const QString codice = QStringLiteral("C%1").arg(++n);
        aggiungi(
            {codice, 1, QStringLiteral("TivShellProva.Configura"), QVariant(), QVariant(), c.rigaParametri});
        // Empties the record of the case before, as the comparison below covers the complete list.
        std::unique_ptr<QObject> prova(com::createObject(QStringLiteral("TivShellProva.Configura")));
        com::call(prova.get(), QStringLiteral("Azzera"));
        esegui(codice, 1, c.flag, QStringLiteral("Apertura"));
        EXPECT_EQ(registro(), (QStringList{"CodiceStampa=", "CodiceEsportazione=", "Codice=1", c.attesi,
                                           applicazioneAttesa(), "Start"}))
            << c.flag;
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LancioTest, AFailedCreationReportsItAndEveryFollowingStep) {
    aggiungi({QStringLiteral("NOPE"), 1, QStringLiteral("TivNessuna.Configura")});
    esegui(QStringLiteral("NOPE"));
    const QStringList testi = boxes.texts();
    // One box for the failed creation plus one for each of the six steps that then have no object:
    // the two export and print codes, Codice, Parametri, Applicazione and Start. Error 429 comes
    // first and 91 follows six times.
    ASSERT_EQ(testi.size(), 7);
    EXPECT_TRUE(testi[0].startsWith(errore(QStringLiteral("NOPE"), 429, {})));
    for (int i = 1; i < 7; ++i)
        EXPECT_TRUE(testi[i].startsWith(errore(QStringLiteral("NOPE"), 91, {}))) << testi[i].toStdString();
    // The error box carries a title of its own, not the program title given in SetUp.
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Tivorex"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
}

TEST_F(LancioTest, AnErrorOfStartIsReportedWithTheRoutineName) {
    aggiungi({QStringLiteral("GUASTO"), 1, QStringLiteral("TivShellProva.Guasto")});
    esegui(QStringLiteral("GUASTO"));
    // Comparing the complete list also shows that the steps before Start raised no error.
    ASSERT_EQ(boxes.texts(), QStringList{errore(QStringLiteral("GUASTO"), 3265,
                                                QStringLiteral("Elemento non trovato nella prova"))});

    // Without this the box of the first launch would still be counted below.
    boxes.clear();
    Opzioni toolkit;
    toolkit.nomeFunzione = QStringLiteral("Avvia");
    esegui(QStringLiteral("GUASTO"), 1, 0, {}, toolkit);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(
        QStringLiteral("Si è verificato un errore nella funzione Avvia ->parametri:GUASTO\r\r3265")));
}

TEST_F(LancioTest, NotAvailableShowsTheSupportNumber) {
    ASSERT_TRUE(inst.sql(menu, QStringLiteral("insert into impostazioni (Sezione, Chiave, Valore) values "
                                              "('Assistenza', 'Telefono', '0471 555 123')")));
    aggiungi({QStringLiteral("NODISP"), 2});
    esegui(QStringLiteral("NODISP"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Funzione non disponibile.\rContattare Quenfor per "
                                                "informazioni.\r\rAssistenza 0471 555 123"));
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    // This box has no title of its own and the options name no library, so the program's title
    // appears.
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Ludora"));
    EXPECT_TRUE(registro().isEmpty());
}

TEST_F(LancioTest, BackupWarningStartsOnlyOnYes) {
    aggiungi({QStringLiteral("BACKUP"), 3});
    // No has to come first. The record is not emptied between the rounds, so a Start recorded
    // after Yes would still be there when No is checked.
    for (int risposta : {ui::No, ui::Yes}) {
        boxes.clear();
        boxes.answer(risposta);
        esegui(QStringLiteral("BACKUP"));
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(
            boxes.box(0).text,
            QStringLiteral("Attenzione!! Prima di eseguire l'operazione ricordarsi di effettuare un backup "
                           "dei dati.\r(per poter ripristinare la situazione precedente in caso di "
                           "problemi)\rL'operazione non è annullabile!!\r\rSei sivuro di voler procedere?"));
        EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);
        EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
        // The preset answer is No, so confirming the box without reading it does not start the
        // operation.
        EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
        EXPECT_EQ(registro().contains(QStringLiteral("Start")), risposta == ui::Yes);
    }
}

TEST_F(LancioTest, StartsProgramsOfBinWithTheirArguments) {
    struct Caso {
        int esecuzione;
        QVariant parametri;
        QStringList attesi; // with %1 for the installation folder
    };
    // Codes 5 and 6 pass "folder,parameters", code 9 puts the company between them, and code 8
    // passes nothing. The fields form a single argument even though the folder name and "uno due"
    // hold blanks, and a null column still leaves its comma.
    const Caso casi[] = {
        {5, QStringLiteral("uno due"), {QStringLiteral("%1,uno due")}},
        {6, QStringLiteral("x"), {QStringLiteral("%1,x")}},
        {5, QVariant(), {QStringLiteral("%1,")}},
        {8, QStringLiteral("ignorati"), {}},
        {9, QStringLiteral("p"), {QStringLiteral("%1,base,p")}},
        {9, QVariant(), {QStringLiteral("%1,base,")}},
    };
    int n = 0;
    for (const Caso& c : casi) {
        const QString nome = QStringLiteral("Programma%1").arg(++n);
        // The copy has no ".exe" while the row names the program with it, so the launch works only
        // if the suffix is dropped. A separate name for each case also keeps the argument files
        // apart.
        inst.copiaRegistratore(nome);
        aggiungi({nome, c.esecuzione, nome + QStringLiteral(".exe"), QVariant(), QVariant(), c.parametri});
        int chiusure = 0;
        Opzioni opzioni;
        opzioni.dopoCodice6 = [&] { ++chiusure; };
        // Flag 1 and a caller's text are passed on purpose: the expected arguments still hold the
        // row's parameters, as the flag counts only for extensions.
        esegui(nome, 0, 1, QStringLiteral("del chiamante"), opzioni);
        QStringList attesi;
        for (const QString& a : c.attesi)
            attesi << a.arg(inst.percorso());
        // For code 8 the empty list means started without arguments; a program that never ran
        // would give the "<nessun avvio>" entry instead.
        EXPECT_EQ(inst.argomenti(nome), attesi) << c.esecuzione;
        EXPECT_EQ(chiusure, c.esecuzione == 6 ? 1 : 0);
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LancioTest, AMissingProgramIsReported) {
    aggiungi({QStringLiteral("MANCA"), 8, QStringLiteral("Inesistente.exe")});
    esegui(QStringLiteral("MANCA"));
    ASSERT_EQ(boxes.texts(), QStringList{errore(QStringLiteral("MANCA"), 53,
                                                QStringLiteral("Impossibile trovare il file"))});
}

TEST_F(LancioTest, OpensADocumentUnderTheInstallation) {
    const QString apri = inst.copiaRegistratore(QStringLiteral("apridocumento"));
    // The path is quoted because the installation folder contains a blank, which would otherwise
    // split the command.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("ApriDocumento"), u'"' + apri + u'"');
    // Here Parametri holds the folder and programma the file: "documenti\" and "Manuale.pdf"
    // become "documenti/Manuale.pdf" below the installation, with the backslash turned round.
    aggiungi({QStringLiteral("MANUALE"), 7, QStringLiteral("Manuale.pdf"), QVariant(), QVariant(),
              QStringLiteral("documenti\\")});
    esegui(QStringLiteral("MANUALE"));
    // The setting belongs to the user and not to the temporary installation, so it is removed
    // right after the launch.
    sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                              QStringLiteral("ApriDocumento"));
    EXPECT_EQ(inst.argomenti(QStringLiteral("apridocumento")),
              QStringList{inst.percorso() + QStringLiteral("documenti/Manuale.pdf")});
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LancioTest, LooksTheCodeUpInTheTableTheFlagsChoose) {
    ASSERT_TRUE(inst.creaPersonalizzazione());
    // The first connection was made in SetUp, before the personalisation database existed.
    connetti();
    // The same code goes into all three tables with a different print code, so the first recorded
    // entry tells which table was read.
    aggiungi({QStringLiteral("VOCE"), 1, QStringLiteral("TivShellProva.Configura"), QStringLiteral("menu")});
    aggiungi(
        preferenze, QStringLiteral("EstensioniPreferite"),
        {QStringLiteral("VOCE"), 1, QStringLiteral("TivShellProva.Configura"), QStringLiteral("preferita")});
    aggiungi(pers, QStringLiteral("estensioni"),
             {QStringLiteral("VOCE"), 1, QStringLiteral("TivShellProva.Configura"), QStringLiteral("pers")});
    struct Caso {
        const char* comando;
        const char* tabella; // nullptr: nothing launched
    };
    // The favourite flag wins when both are set, so "VOCE,1,1" gives "preferita". Lower case finds
    // the same row, and an unknown code launches nothing and shows no box.
    const Caso casi[] = {{"VOCE", "menu"},           {"VOCE,0,0", "menu"},      {"VOCE,1,0", "preferita"},
                         {"VOCE,-1,0", "preferita"}, {"VOCE,1,1", "preferita"}, {"VOCE,0,1", "pers"},
                         {"voce", "menu"},           {"ALTRA", nullptr},        {"ALTRA,1,1", nullptr}};
    for (const Caso& c : casi) {
        std::unique_ptr<QObject> prova(com::createObject(QStringLiteral("TivShellProva.Configura")));
        com::call(prova.get(), QStringLiteral("Azzera"));
        esegui(QString::fromLatin1(c.comando));
        const QStringList r = registro();
        if (c.tabella)
            EXPECT_EQ(r.value(0), QStringLiteral("CodiceStampa=") + QLatin1String(c.tabella)) << c.comando;
        else
            EXPECT_TRUE(r.isEmpty()) << c.comando;
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The menu table does hold VOCE, so an empty record shows that a personal command does not fall
// back to it when there is no personalisation database.
TEST_F(LancioTest, APersonalCommandWithoutPersonalisationDoesNothing) {
    aggiungi({QStringLiteral("VOCE")});
    esegui(QStringLiteral("VOCE,0,1"));
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LancioTest, OneCommaOnlyReportsTheFlagAndGoesOnByThePersonalFlag) {
    aggiungi({QStringLiteral("VOCE")});
    esegui(QStringLiteral("VOCE,0"));
    // "VOCE,0" reports the missing comma, then reads the 0 as the personal flag; with both flags 0
    // the row comes from the menu table.
    EXPECT_EQ(boxes.texts(),
              QStringList{errore(QStringLiteral("VOCE,0"), 5, Error::standardDescription(err::InvalidCall))});
    EXPECT_EQ(registro().value(0), QStringLiteral("CodiceStampa=ST1"));
}

TEST_F(LancioTest, OtherActionCodesDoNothing) {
    // The row names a program that exists in bin/, so a start would be possible; these codes
    // simply have no action.
    for (int codice : {0, 4, 10}) {
        const QString nome = QStringLiteral("ALTRO%1").arg(codice);
        inst.copiaRegistratore(nome);
        aggiungi({nome, codice, nome});
        esegui(nome);
        EXPECT_FALSE(inst.avviato(nome));
    }
    EXPECT_TRUE(registro().isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The installation's own menu row of the structure updater, on an installation carrying the built programs.
TEST(LancioStruttura, TheStructureUpdaterRunsOnTheCurrentCompany) {
    ui::setProgramTitle(QStringLiteral("Ludora"));
    ui::ScriptedMessages boxes;
    InstallazioneProva inst(true);
    ASSERT_TRUE(inst.valida());
    std::unique_ptr<QObject> object = nuovaApplicazione();
    app::applicazione(object.get())->setPercorso(inst.percorso());
    app::applicazione(object.get())->Connetti();

    // No row is inserted here: STRUTTURA has to be in the menu the installation was laid with.
    lancio::eseguiComando({object.get(), inst.percorso(), QStringLiteral("base")},
                          QStringLiteral("STRUTTURA"), 0, 0, {}, {});
    QString log;
    QElapsedTimer tempo;
    tempo.start();
    // The updater's progress is followed through its log, which is read again in full every 100 ms
    // until the closing line for the company appears. After 60 seconds the loop gives up, and the
    // checks below fail with the log text as explanation.
    while (!log.contains(QLatin1String("base Fine:")) && tempo.elapsed() < 60000) {
        QTest::qWait(100);
        QFile f(inst.file(QStringLiteral("log/Strubel.log")));
        if (f.open(QIODevice::ReadOnly))
            log = QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(log.contains(QLatin1String(" base Avvio\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String(" base Fine: esito 0\n"))) << log.toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());
}

} // namespace
} // namespace tiv::toolkit::lancio::test
