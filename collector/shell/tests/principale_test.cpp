// The collector's main window in the test's own process: its controls and texts, the manual import, the
// clearing of a terminal's images, the menus and the unattended boxes.
#include "collector/import/frmimport.h"
#include "collector/link/kembdrvlite.h"
#include "collector/link/messaggi.h"
#include "collector/shell/frmmain.h"
#include "collector/shell/globali.h"
#include "collector/shell/rigacomando.h"
#include "platform/serial/scriptedport.h"
#include "platform/sys/dates.h"
#include "platform/ui/scriptedmessages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

// Base names of the fifteen image files of one terminal; the clearing test lays one file for each
// and expects the same number in the report.
const QStringList Immagini{"altrigio", "automez", "codici",   "furgone",  "giochi",
                           "giro",     "locali",  "locdati",  "locitta",  "locnome",
                           "noteloc",  "operat",  "posgioco", "schedini", "tasse"};

// Builds an installation in a temporary folder and runs the real main window on it with scripted
// serial ports, scripted boxes and a fixed clock. Each test creates its window through
// principale() as a local, so the window is gone before the members it refers to.
class Principale : public ::testing::Test {
protected:
    // The folders must exist before the window loads, and mkpath also creates "vosko" above the
    // exchange folder. The fixed date decides both the greeting, "07/03/2026", and the log folder,
    // "log/2026/3".
    Principale() {
        QDir(dir_.path()).mkpath(QStringLiteral("vosko/Vosko"));
        QDir(dir_.path()).mkpath(QStringLiteral("dati"));
        sys::Clock::setFixed(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 0)));
    }
    // The clock is shared by the whole process, so a fixed time left behind would reach the tests
    // that run next.
    ~Principale() override { sys::Clock::reset(); }
    // Ends with a slash, because file names are simply appended to it.
    QString cartella() const { return dir_.filePath(QStringLiteral("vosko")) + u'/'; }
    QString scambio() const { return cartella() + QStringLiteral("Vosko/"); }
    // Creates the file or replaces its content; it is closed when the local object goes out of
    // scope, so the data is on disk for the next step.
    static void tocca(const QString& percorso, const QByteArray& testo = "x") {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    // The command line is applied to the globals before the window is built, since the window
    // receives them in its constructor. The window is then shown and loaded explicitly, and tests
    // get it in its running state.
    std::unique_ptr<frmMain> principale(const QString& riga = QStringLiteral("/tivora/,BASE,1")) {
        applica(leggiRigaComando({riga}, cartella()), globali_);
        DriverKemb::Opzioni o;
        o.cartella = cartella();
        o.porte = serial::scriptedPorts(std::make_shared<serial::ScriptedPort::Script>(), nullptr);
        o.orologio = [] { return sys::Clock::now(); };
        // Records the exit code instead of ending the process, which lets a test go on and inspect
        // the window after "Chiudi".
        o.termina = [this](int c) { uscite_ << c; };
        auto f = std::make_unique<frmMain>(cartella(), globali_, o);
        f->show();
        f->carica();
        return f;
    }
    // A missing control is reported by its name, which tells a renamed object apart from a wrong
    // value.
    template <typename T> static T* figlio(QWidget* w, const char* nome) {
        T* c = w->findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }
    static void clicca(QWidget* w, const char* nome) {
        QTest::mouseClick(figlio<QPushButton>(w, nome), Qt::LeftButton);
    }
    // Menu entries are actions, not widgets, but they are found among the window's children by
    // object name in the same way.
    static QAction* voce(QWidget* w, const char* nome) { return figlio<QAction>(w, nome); }
    // The path follows the fixed clock, with the month unpadded. A log that cannot be opened reads
    // as empty text.
    QString registro() const {
        QFile f(cartella() + QStringLiteral("log/2026/3/Log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir_;
    Globali globali_;
    QList<int> uscite_;
    ui::ScriptedMessages boxes_;
};

} // namespace

TEST_F(Principale, TheWindowAsLoaded) {
    auto main = principale();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kemb Tivora {Ludora}  -  Ver ") + versioneCollettore());
    // The version must be exactly three groups of digits separated by dots, with nothing before or
    // after.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(versioneCollettore()).hasMatch());
    EXPECT_EQ(figlio<QPlainTextEdit>(main.get(), "Text1")->toPlainText(),
              QStringLiteral("Avvio del programma: Attesa terminali. Data sistema 07/03/2026"));
    // Either the requested font or the one actually resolved may report a fixed pitch, since the
    // installed fonts differ between machines.
    EXPECT_TRUE(figlio<QPlainTextEdit>(main.get(), "Text1")->font().fixedPitch() ||
                QFontInfo(figlio<QPlainTextEdit>(main.get(), "Text1")->font()).fixedPitch());
    const std::pair<const char*, const char*> testi[] = {
        {"Status", "Connection Start"}, {"Msg", "."}, {"Answer", "."}, {"Text2", "0"}, {"Text3", "0"}};
    for (const auto& [nome, testo] : testi)
        EXPECT_EQ(figlio<QLineEdit>(main.get(), nome)->text(), QLatin1String(testo)) << nome;
    const std::pair<const char*, const char*> pulsanti[] = {{"cmdExit", "E&xit"},
                                                            {"cmdDriver", "Mostra &Driver"},
                                                            {"CmdImport", "Import"},
                                                            {"Command1", "..."},
                                                            {"CmdPulisci", "Pulisci Immagine terminale"}};
    for (const auto& [nome, testo] : pulsanti)
        EXPECT_EQ(figlio<QPushButton>(main.get(), nome)->text(), QLatin1String(testo)) << nome;
    EXPECT_EQ(voce(main.get(), "MenuParametri")->text(), QStringLiteral("Parametri"));
    EXPECT_EQ(voce(main.get(), "menuChiudi")->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(voce(main.get(), "MenuInfo")->text(), QStringLiteral("?"));
    // Loading an ordinary installation must not ask or report anything.
    EXPECT_TRUE(boxes_.boxes().isEmpty());
    main->grab().save(QStringLiteral(TIV_COLLETTORE_GRAB_DIR "/collettore-frmmain.png"));
}

// A terminal number as typed is turned into the extension of its images: "5" selects I05 and "123"
// selects I123.
TEST_F(Principale, CmdPulisciDeletesTheImagesOfTheTerminalInText2) {
    struct Caso {
        const char* text2;
        const char* estensione; // of the files laid; none when empty
        int risposta;
        // The number named in the final report, or -1 when the question is refused and no report
        // follows.
        int cancellati;
        const char* resta; // a file of another terminal that must stay
    };
    // The surviving files are near misses: i15 ends like i05, i23 is the tail of i123, and i50
    // begins with the digit typed. A loose match on the extension would delete them. The third
    // case has nothing to delete and must still report 0.
    const Caso casi[] = {
        {"5", "I05", ui::Yes, 15, "giro.i15"},
        {"123", "I123", ui::Yes, 15, "giro.i23"},
        {"5", "", ui::Yes, 0, "giro.i50"},
        {"5", "I05", ui::No, -1, "giro.i06"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.text2) + " " + c.estensione);
        // The exchange folder is rebuilt for each case, because the remaining files are counted
        // exactly.
        QDir(scambio()).removeRecursively();
        QDir().mkpath(scambio());
        // The names are laid in capitals, such as GIRO.I05, so the deletion has to find them
        // without regard to case even where the file system tells cases apart.
        if (*c.estensione)
            for (const QString& k : Immagini)
                tocca(scambio() + k.toUpper() + u'.' + QLatin1String(c.estensione));
        tocca(scambio() + QLatin1String(c.resta));
        boxes_.clear();
        auto main = principale();
        figlio<QLineEdit>(main.get(), "Text2")->setText(QLatin1String(c.text2));
        boxes_.answer(c.risposta);
        clicca(main.get(), "CmdPulisci");
        // One box after a No, two after a Yes; the exact number is checked in the branches below.
        ASSERT_GE(boxes_.boxes().size(), 1);
        EXPECT_EQ(boxes_.box(0).text, QStringLiteral("Confermi la cancellazione ?"));
        EXPECT_EQ(boxes_.box(0).buttons, ui::YesNo);
        EXPECT_EQ(boxes_.box(0).icon, ui::Question);
        EXPECT_EQ(boxes_.box(0).defaultAnswer, ui::No);
        const QStringList restano = QDir(scambio()).entryList(QDir::Files);
        // After a No the fifteen images and the other terminal's file are all still there, hence
        // 16.
        if (c.cancellati < 0) {
            EXPECT_EQ(boxes_.boxes().size(), 1);
            EXPECT_EQ(restano.size(), 16);
        } else {
            ASSERT_EQ(boxes_.boxes().size(), 2);
            // The report repeats the number as typed, "5" and not "05".
            EXPECT_EQ(boxes_.box(1).text, QStringLiteral("Cancellati %1 file di immagine del terminale %2")
                                              .arg(c.cancellati)
                                              .arg(QLatin1String(c.text2)));
            EXPECT_EQ(restano, QStringList{QLatin1String(c.resta)});
        }
    }
}

// Choosing one data file brings in the files of the same terminal found beside it, whichever one
// was picked.
TEST_F(Principale, TheManualImportCopiesTheTerminalsFilesAndStartsItsImport) {
    // Each source file holds its own base name as content, so the copies can be matched with their
    // origin. The extensions mix cases on purpose, and the s06 file belongs to another terminal
    // and must stay out.
    const QString dati = dir_.filePath(QStringLiteral("dati")) + u'/';
    tocca(dati + QStringLiteral("INCASSO.S05"), "incasso");
    tocca(dati + QStringLiteral("reg.s05"), "reg");
    tocca(dati + QStringLiteral("acconti.S05"), "acconti");
    tocca(dati + QStringLiteral("dettagli.s06"), "altro terminale");
    // An older copy already in the exchange folder, which the import has to replace.
    tocca(scambio() + QStringLiteral("reg.s05"), "vecchio");
    auto main = principale();
    // Each click takes one entry from this list: the empty path stands for a cancelled choice, the
    // second for a real one.
    QStringList scelte{QString(), dati + QStringLiteral("INCASSO.S05")};
    main->impostaSceltaFile([&scelte] { return scelte.takeFirst(); });

    // A cancelled choice copies nothing and starts nothing.
    clicca(main.get(), "CmdImport");
    EXPECT_TRUE(boxes_.boxes().isEmpty());
    EXPECT_EQ(main->frmImport(), nullptr);
    // Only the older copy is there, so the cancelled choice touched nothing.
    EXPECT_EQ(QDir(scambio()).entryList(QDir::Files), QStringList{"reg.s05"});

    clicca(main.get(), "CmdImport");
    ASSERT_EQ(boxes_.texts(), QStringList{dati + QStringLiteral("\rNumero terminale:05")});
    // The copies get lower-case names whatever the case of the source: INCASSO.S05 arrives as
    // incasso.s05.
    EXPECT_EQ(QDir(scambio()).entryList(QDir::Files, QDir::Name),
              (QStringList{"acconti.s05", "incasso.s05", "reg.s05"}));
    for (const char* f : {"acconti", "incasso", "reg"}) {
        QFile copia(scambio() + QLatin1String(f) + QStringLiteral(".s05"));
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
        // For "reg" this also proves the replacement, since the older copy contained "vecchio".
        EXPECT_EQ(copia.readAll(), QByteArray(f));
    }
    FrmImport* importazione = main->frmImport();
    ASSERT_TRUE(importazione);
    EXPECT_EQ(importazione->Terminale()->text(), QStringLiteral("05"));
    // The import is checked just after its start: the terminal is queued, the timer is running and
    // the counter in the globals has already gone up to 1.
    EXPECT_EQ(importazione->inAttesa(), QStringList{"05"});
    EXPECT_TRUE(importazione->Timer1()->isActive());
    EXPECT_EQ(globali_.TerminaliImportati, 1);
}

TEST_F(Principale, TheTerminalOfADataFile) {
    // One digit is padded to two, so s7 gives "07", while three digits stay as they are. The case
    // of the extension does not matter.
    const std::pair<const char*, const char*> casi[] = {
        {"/d/INCASSO.S05", "05"}, {"/d/INCASSO.S123", "123"}, {"/d/reg.s7", "07"}, {"/d/x.S00", "00"}};
    for (const auto& [nome, testo] : casi)
        EXPECT_EQ(frmMain::terminaleDelFile(QLatin1String(nome)), QLatin1String(testo)) << nome;
}

TEST_F(Principale, TheMenusAndTheButtons) {
    auto main = principale();
    voce(main.get(), "MenuInfo")->trigger();
    ASSERT_EQ(boxes_.texts(),
              QStringList{QStringLiteral("TivoraRadio.exe  -  Versione ") + versioneCollettore()});
    EXPECT_EQ(boxes_.box(0).title, QStringLiteral("Info"));
    EXPECT_EQ(boxes_.box(0).icon, ui::Information);

    // Clearing makes box 0 the next question again, and the answer has to be queued before the
    // click that asks it.
    boxes_.clear();
    boxes_.answer(ui::Yes);
    clicca(main.get(), "Command1");
    ASSERT_EQ(boxes_.texts(), QStringList{"Confermi la cancellazione delle letture via seriale?"});
    EXPECT_EQ(boxes_.box(0).defaultAnswer, ui::No);

    // "Parametri" opens the options, modal.
    QString aperta;
    // Triggering "Parametri" does not return until the dialog closes, so the closing is scheduled
    // first and runs inside the dialog's own event loop. Without it the test would hang. If no
    // modal window is open, the name stays empty and the check fails.
    QTimer::singleShot(0, [&aperta] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            aperta = m->objectName();
            m->close();
        }
    });
    voce(main.get(), "MenuParametri")->trigger();
    EXPECT_EQ(aperta, QStringLiteral("FrmConfigura"));

    // "Chiudi" ends at once: no unload steps.
    voce(main.get(), "menuChiudi")->trigger();
    // The exit code is recorded but the process goes on, so the log and the driver can show that
    // nothing was unloaded.
    EXPECT_EQ(uscite_, QList<int>{0});
    EXPECT_FALSE(registro().contains(QStringLiteral("Chiusura driver Kemb")));
    EXPECT_TRUE(main->driver()->caricato());

    // "E&xit" unloads: the log entry, the driver unloaded.
    clicca(main.get(), "cmdExit");
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(registro().contains(QStringLiteral("|Chiusura driver Kemb                         |\r\n")))
        << registro().toStdString();
    // The driver passes if it is unloaded or merely hidden.
    EXPECT_FALSE(main->driver()->caricato() && main->driver()->isVisible());
    // Still the one code recorded by "Chiudi": leaving through the button adds none.
    EXPECT_EQ(uscite_, QList<int>{0});
}

// The fourth field "IPADDRESS" sets a remote address, and with it "Chiudi" needs a confirmation
// before it ends the program.
TEST_F(Principale, InTheRemoteModeChiudiAsksFirst) {
    auto main = principale(QStringLiteral("/tivora/,BASE,1,IPADDRESS"));
    boxes_.answer(ui::No);
    voce(main.get(), "menuChiudi")->trigger();
    ASSERT_EQ(boxes_.texts(), QStringList{"Chiudere senza inviare i dati al server remoto?"});
    EXPECT_EQ(boxes_.box(0).buttons, ui::YesNo);
    EXPECT_EQ(boxes_.box(0).defaultAnswer, ui::No);
    // After a No nothing ends, so the same menu entry can be tried again with a Yes.
    EXPECT_TRUE(uscite_.isEmpty());
    boxes_.answer(ui::Yes);
    voce(main.get(), "menuChiudi")->trigger();
    EXPECT_EQ(uscite_, QList<int>{0});
    // A confirmed "Chiudi" leaves without the upload, as the question warned.
    EXPECT_FALSE(registro().contains(QStringLiteral("Scarico file sxx")));

    // "E&xit" unloads through the upload.
    QString registroAllInvio;
    // Replaces the upload with a hook that copies the log at that very moment, which shows what
    // had been written before the sending began.
    main->impostaInvioRemoto([&] { registroAllInvio = registro(); });
    clicca(main.get(), "cmdExit");
    const QString log = registro();
    const qsizetype chiusura = log.indexOf(QStringLiteral("|Chiusura driver Kemb "));
    const qsizetype scarico =
        log.indexOf(QStringLiteral("|Scarico file sxx su server remoto            |\r\n"));
    // A missing entry gives -1, so these comparisons check presence as well as order: the closing
    // entry first, then the upload entry.
    EXPECT_GT(chiusura, 0);
    EXPECT_GT(scarico, chiusura);
    // The copy already holds the upload entry, so it is logged before the upload starts and not
    // after it.
    EXPECT_GT(registroAllInvio.indexOf(QStringLiteral("|Scarico file sxx su server remoto")), chiusura)
        << log.toStdString();
}

// While a MessaggiCollettore exists, ordinary boxes are written to a file and answered with their
// default button; only those raised through boxOperatore are shown.
TEST_F(Principale, OnlyTheOperatorsBoxesReachTheScreen) {
    MessaggiCollettore messaggi(cartella());
    // This Yes must not be used up by the first box. That one returns No, its second button being
    // the default, and the Yes is still waiting for the operator's question.
    boxes_.answer(ui::Yes);
    EXPECT_EQ(ui::msgBox(QStringLiteral("Errore nella funzione TivoraApplicazione.Execute \r3 - rifiutata"),
                         ui::YesNo | ui::DefaultButton2),
              ui::No);
    EXPECT_TRUE(boxes_.boxes().isEmpty());
    EXPECT_EQ(boxOperatore(QStringLiteral("Confermi la cancellazione ?"), ui::YesNo), ui::Yes);
    EXPECT_EQ(boxes_.texts(), QStringList{"Confermi la cancellazione ?"});
    QFile f(cartella() + QStringLiteral("log/Messaggi.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(testo.contains(QStringLiteral("Errore nella funzione TivoraApplicazione.Execute")))
        << testo.toStdString();
    // The operator's question was shown on screen, so it must not be in the file of unattended
    // messages.
    EXPECT_FALSE(testo.contains(QStringLiteral("Confermi")));
}
