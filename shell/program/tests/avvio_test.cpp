#include "shell/program/dichiarazioni.h"

#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"
#include "shell/launcher/tests/shellprova.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace tiv::shell::test {
namespace {

const QString Applicazione = QString::fromLatin1(app::ProgId);

void azzeraStato() {
    for (QWidget* w : QApplication::topLevelWidgets())
        delete w;
    Dichiarazioni& s = stato();
    s.rsOperatori.reset();
    delete s.applicazione;
    s = Dichiarazioni{};
}

// A link rather than a copy: the process then holds one application object library, not two.
void collega(const QString& da, const QString& a) {
    QFile::remove(a);
    ASSERT_TRUE(QFile::link(da, a)) << a.toStdString();
}

void registraDiNuovo() {
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"), false),
              com::registration::Done);
}

class AvvioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(inst.valida());
        registraApplicazione();
        azzeraStato();
    }
    void TearDown() override {
        azzeraStato();
        sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::PathsSection);
    }
    // The application object's library and the registration tool in the installation's bin/.
    void copiaLibreria(bool conStrumento) {
        collega(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"),
                inst.file(QStringLiteral("bin/TivoraApplicazione.so")));
        if (conStrumento)
            collega(QStringLiteral(TIV_BUILD_DIR "/bin/tivregsvr"),
                    inst.file(QStringLiteral("bin/tivregsvr")));
    }
    Avvio avvio(const QString& riga = {}) const { return {inst.percorso(), riga}; }

    ui::ScriptedMessages boxes;
    InstallazioneProva inst;
};

TEST(ParolaComando, ComparesTheWholeLineWithoutCase) {
    const std::pair<const char*, Parola> casi[] = {
        {"Runtime", Parola::Runtime},   {"runtime", Parola::Runtime},  {"RUNTIME", Parola::Runtime},
        {"Debug", Parola::Debug},       {"debug", Parola::Debug},      {"", Parola::Nessuna},
        {"Runtime x", Parola::Nessuna}, {" Runtime", Parola::Nessuna}, {"Altro", Parola::Nessuna}};
    for (const auto& [riga, attesa] : casi)
        EXPECT_EQ(parolaComando(QString::fromLatin1(riga)), attesa) << riga;
}

TEST_F(AvvioTest, TheWordsSelectTheDevelopmentFolders) {
    const QString runtime = inst.file(QStringLiteral("sviluppo runtime"));
    const QString debug = inst.file(QStringLiteral("sviluppo debug"));
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::PathsSection,
                            QStringLiteral("Runtime"), runtime);
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::PathsSection,
                            QStringLiteral("Debug"), debug);
    const QString programma = QStringLiteral("/opt/sala/");
    const std::pair<const char*, QString> casi[] = {{"", programma},
                                                    {"Runtime", runtime + u'/'},
                                                    {"rUNTIME", runtime + u'/'},
                                                    {"Debug", debug + u'/'},
                                                    {"Debug 2", programma}};
    for (const auto& [riga, attesa] : casi)
        EXPECT_EQ(cartellaInstallazione({programma, QString::fromLatin1(riga)}), attesa) << riga;
    // A folder that already ends in "/" gets no second one.
    EXPECT_EQ(cartellaInstallazione({QStringLiteral("/"), {}}), QStringLiteral("/"));
    EXPECT_EQ(cartellaInstallazione({QStringLiteral("/opt/sala"), {}}), programma);
}

TEST_F(AvvioTest, APendingUpdaterStartsTheUpdateInstallerAndTheStartGoesOn) {
    copiaLibreria(true);
    inst.copiaRegistratore(QStringLiteral("utility"));
    QFile archivio(inst.file(QStringLiteral("temp/Updaras.exe.zip")));
    ASSERT_TRUE(archivio.open(QIODevice::WriteOnly));
    archivio.close();

    ASSERT_TRUE(Main(avvio()));
    EXPECT_EQ(inst.argomenti(QStringLiteral("utility")), QStringList{inst.percorso()});
    EXPECT_TRUE(QFile::exists(archivio.fileName()));
    EXPECT_NE(stato().app, nullptr);
    EXPECT_EQ(stato().PercorsoInstallazione, inst.percorso());
    EXPECT_EQ(stato().app->Percorso(), inst.percorso());
    bool splash = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        splash = splash || (w->objectName() == QLatin1String("FrmSplash") && w->isVisible());
    EXPECT_TRUE(splash);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(AvvioTest, WithoutThePendingArchiveNoInstallerStarts) {
    copiaLibreria(true);
    inst.copiaRegistratore(QStringLiteral("utility"));
    ASSERT_TRUE(Main(avvio()));
    EXPECT_EQ(inst.argomenti(QStringLiteral("utility"), 300), QStringList{QStringLiteral("<nessun avvio>")});
}

TEST_F(AvvioTest, AMissingRegistrationIsMendedByTheRegistrationTool) {
    copiaLibreria(true);
    ASSERT_TRUE(com::unregisterClasses({Applicazione}));
    ASSERT_FALSE(com::findClass(Applicazione).has_value());

    ASSERT_TRUE(Main(avvio()));
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_NE(stato().app, nullptr);
    const auto registrazione = com::findClass(Applicazione);
    ASSERT_TRUE(registrazione.has_value());
    EXPECT_EQ(QFileInfo(registrazione->library).canonicalFilePath(),
              QFileInfo(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so")).canonicalFilePath());
}

TEST_F(AvvioTest, ASecondFailureAsksWhetherToGoOn) {
    struct Caso {
        int risposta;
        QStringList testi;
    };
    const Caso casi[] = {
        {ui::No, {QStringLiteral("Errore registrando la libreria. Proseguo?")}},
        {ui::Yes,
         {QStringLiteral("Errore registrando la libreria. Proseguo?"),
          QStringLiteral("91 Variabile oggetto o variabile del blocco With non impostata")}},
    };
    for (const Caso& c : casi) {
        azzeraStato();
        boxes.clear();
        ASSERT_TRUE(com::unregisterClasses({Applicazione}));
        boxes.answer(c.risposta);
        EXPECT_FALSE(Main(avvio())); // no registration tool: the library stays unregistered
        EXPECT_EQ(boxes.texts(), c.testi);
        EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);
        EXPECT_EQ(boxes.box(0).icon, ui::Question);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Ludora"));
        EXPECT_EQ(stato().app, nullptr);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
    registraDiNuovo();
}

TEST_F(AvvioTest, TheSplashRunsItsStagesUpToTheLogin) {
    copiaLibreria(true);
    int fini = 0;
    impostaFineProgramma([&] { ++fini; });
    ASSERT_TRUE(Main(avvio()));
    QPointer<QWidget> splash;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmSplash"))
            splash = w;
    ASSERT_TRUE(splash);
    auto* avviso = splash->findChild<QLabel*>(QStringLiteral("lblWarning"));
    QStringList visti;
    QString informazioni;
    bool operatori = false;
    int fase = -1;
    // Watches the stages from inside their modal forms, and cancels the login once it shows.
    QTimer sonda;
    sonda.setInterval(5);
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        if (!splash)
            return;
        if (visti.isEmpty() || visti.last() != avviso->text())
            visti << avviso->text();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmLogin") && w->isVisible()) {
                informazioni = splash->findChild<QLabel*>(QStringLiteral("LabInfo"))->text();
                operatori = stato().rsOperatori != nullptr;
                fase = stato().FaseAvvio;
                w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            }
    });
    sonda.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fini == 1; }, 10000));
    QTest::qWait(50);
    impostaFineProgramma({});
    EXPECT_EQ(visti, (QStringList{QString(), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("Verifica Componenti in corso...."), QStringLiteral("4")}));
    EXPECT_TRUE(informazioni.startsWith(QStringLiteral("Pc : ") + stato().app->NomePC() +
                                        QStringLiteral("     IP : ")));
    EXPECT_TRUE(operatori);
    EXPECT_EQ(fase, 0);
    EXPECT_FALSE(splash);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(AvvioTest, TheRealProgramReachesTheLogin) {
    InstallazioneProva completa(true);
    ASSERT_TRUE(completa.valida());
    ASSERT_TRUE(QFile::exists(completa.file(QStringLiteral("Ludora"))));
    // The program mends its own registration on the way.
    ASSERT_TRUE(com::unregisterClasses({Applicazione}));

    QProcess ludora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LUDORA_SONDA_LOGIN"), QStringLiteral("1"));
    ludora.setProcessEnvironment(env);
    ludora.setProcessChannelMode(QProcess::SeparateChannels);
    ludora.start(completa.file(QStringLiteral("Ludora")), {});
    ASSERT_TRUE(ludora.waitForStarted(10000));
    ASSERT_TRUE(ludora.waitForFinished(60000)) << "the program did not reach the login";
    const QString uscita = QString::fromLocal8Bit(ludora.readAllStandardOutput());
    EXPECT_EQ(ludora.exitCode(), 0) << QString::fromLocal8Bit(ludora.readAllStandardError()).toStdString();
    const QStringList nomi = uscita.trimmed().split(u' ');
    ASSERT_FALSE(nomi.isEmpty()) << uscita.toStdString();
    EXPECT_EQ(nomi.first(), QStringLiteral("frmLogin"));
    for (const char* controllo :
         {"txtUserName", "txtPassword", "CmdTastiera", "CmbAzienda", "txtData", "cmdOK", "cmdCancel"})
        EXPECT_TRUE(nomi.contains(QLatin1String(controllo))) << controllo << " in " << uscita.toStdString();
    EXPECT_TRUE(com::findClass(Applicazione).has_value());
    registraDiNuovo();
}

} // namespace
} // namespace tiv::shell::test
