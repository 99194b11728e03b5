#include "shell/program/dichiarazioni.h"
#include "shell/program/frmsplash.h"

#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"
#include "shell/program/tests/sfondi.h"
#include "shell/shell.h"
#include "toolkit/launcher/tests/shellprova.h"
#include "tools/demo/disegnamenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace tiv::shell::test {
using namespace tiv::toolkit::lancio::test;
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

TEST_F(AvvioTest, TheSplashShowsItsPictureAndColoursInAFixedWindow) {
    const QImage sfondo = posaSfondo(inst, QStringLiteral("splash.png"));
    ASSERT_FALSE(sfondo.isNull());
    stato().PercorsoInstallazione = inst.percorso();
    auto* splash = new FrmSplash;
    splash->findChild<QTimer*>(QStringLiteral("Partenza"))->stop();
    splash->findChild<QLabel*>(QStringLiteral("LabInfo"))
        ->setText(QStringLiteral("Pc : SALA     IP : 10.0.0.7"));
    splash->show();

    const Qt::WindowFlags flags = splash->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    for (const Qt::WindowType pulsante :
         {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
          Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(flags.testFlag(pulsante)) << pulsante;
    EXPECT_EQ(splash->minimumSize(), splash->maximumSize());

    const QImage vista = splash->grab().toImage();
    ASSERT_EQ(vista.size(), QSize(FrmSplash::Larghezza, FrmSplash::Altezza));
    // The picture at the top-left corner, as it was drawn, and the form's dark grey below it.
    const int* punto = demo::PuntoTitoloSplash;
    EXPECT_EQ(vista.pixel(punto[0], punto[1]), sfondo.pixel(punto[0], punto[1]));
    EXPECT_EQ(vista.pixel(12, sfondo.height() + 4), FrmSplash::Sfondo);
    EXPECT_EQ(vista.pixel(12, FrmSplash::Altezza - 12), FrmSplash::Sfondo);
    // The version line in green on the grey, the workstation line in yellow on the picture.
    struct Colore {
        const char* etichetta;
        QRgb colore;
        int almeno;
    };
    for (const Colore& c : {Colore{"LabStato", 0xff00c000, 200}, Colore{"LabInfo", 0xffffff00, 10}}) {
        const QRect dove = splash->findChild<QLabel*>(QLatin1String(c.etichetta))->geometry();
        EXPECT_GE(pixelDi(vista, dove, c.colore), c.almeno) << c.etichetta;
        EXPECT_EQ(pixelDi(vista, vista.rect(), c.colore), pixelDi(vista, dove, c.colore)) << c.etichetta;
    }
    delete splash;
}

// A virtual X display of its own (Xvfb picks a free number), and what its windows tell through the X tools.
class SchermoVirtuale {
public:
    SchermoVirtuale() {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x1024x24")});
        if (!server_.waitForStarted(10000))
            return;
        QByteArray numero;
        while (!numero.contains('\n') && server_.waitForReadyRead(10000))
            numero += server_.readAllStandardOutput();
        if (!numero.trimmed().isEmpty())
            display_ = u':' + QString::fromLatin1(numero.trimmed());
    }
    ~SchermoVirtuale() {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
    }
    const QString& display() const { return display_; }

    // The output of an X tool run on this display.
    QString comando(const QString& programma, QStringList argomenti) const {
        argomenti << QStringLiteral("-display") << display_;
        QProcess p;
        p.start(programma, argomenti);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    struct Finestra {
        QString id;
        QString nome;
        QSize dimensioni;
    };
    QList<Finestra> finestre() const {
        static const QRegularExpression riga(
            QString::fromLatin1(R"re(^\s*(0x[0-9a-f]+) "([^"]*)": \(.*\)\s+(\d+)x(\d+)\+)re"));
        QList<Finestra> elenco;
        for (const QString& r :
             comando(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                 .split(u'\n')) {
            const QRegularExpressionMatch m = riga.match(r);
            if (m.hasMatch())
                elenco.append(
                    {m.captured(1), m.captured(2), QSize(m.captured(3).toInt(), m.captured(4).toInt())});
        }
        return elenco;
    }

    // What the window asks of a window manager: whether its size is fixed, and the Motif words that name its
    // functions and decorations (-1 when it sets none).
    struct Richieste {
        bool dimensioneFissa = false;
        qint64 funzioni = -1;
        qint64 decorazioni = -1;
    };
    Richieste richieste(const QString& id) const {
        const QString testo =
            comando(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS"),
                                              QStringLiteral("_MOTIF_WM_HINTS")});
        Richieste r;
        static const QRegularExpression minimo(QString::fromLatin1(R"re(minimum size: (\d+ by \d+))re"));
        static const QRegularExpression massimo(QString::fromLatin1(R"re(maximum size: (\d+ by \d+))re"));
        const auto mi = minimo.match(testo), ma = massimo.match(testo);
        r.dimensioneFissa = mi.hasMatch() && ma.hasMatch() && mi.captured(1) == ma.captured(1);
        static const QRegularExpression motif(QString::fromLatin1(
            R"re(_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+))re"));
        if (const auto m = motif.match(testo); m.hasMatch()) {
            const qint64 flag = m.captured(1).toLongLong(nullptr, 16);
            r.funzioni = flag & 1 ? m.captured(2).toLongLong(nullptr, 16) : -1;
            r.decorazioni = flag & 2 ? m.captured(3).toLongLong(nullptr, 16) : -1;
        }
        return r;
    }

private:
    QProcess server_;
    QString display_;
};

// The Motif bits a window manager reads: the minimise and maximise functions, and the title, menu,
// minimise and maximise decorations.
constexpr qint64 FunzioneRiduci = 0x8, FunzioneIngrandisci = 0x10;
constexpr qint64 DecorazioneTitolo = 0x8, DecorazioneMenu = 0x10, DecorazioneRiduci = 0x20,
                 DecorazioneIngrandisci = 0x40;

TEST_F(AvvioTest, TheRealProgramReachesTheLoginOverItsSplash) {
    InstallazioneProva completa(true);
    ASSERT_TRUE(completa.valida());
    ASSERT_TRUE(QFile::exists(completa.file(QStringLiteral("Ludora"))));
    // The program mends its own registration on the way.
    ASSERT_TRUE(com::unregisterClasses({Applicazione}));
    SchermoVirtuale schermo;
    ASSERT_FALSE(schermo.display().isEmpty()) << "Xvfb did not start";

    QProcess ludora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), schermo.display());
    ludora.setProcessEnvironment(env);
    ludora.start(completa.file(QStringLiteral("Ludora")), {});
    ASSERT_TRUE(ludora.waitForStarted(10000));

    const QString titolo = QStringLiteral("..:: Accesso al sistema ::..");
    std::optional<SchermoVirtuale::Finestra> login, splash;
    const bool arrivato = QTest::qWaitFor(
        [&] {
            for (const auto& f : schermo.finestre()) {
                if (f.nome == titolo)
                    login = f;
                else if (f.dimensioni == QSize(FrmSplash::Larghezza, FrmSplash::Altezza))
                    splash = f;
            }
            return login.has_value() || ludora.state() != QProcess::Running;
        },
        60000);
    // Read while the program still shows them.
    const bool vivo = ludora.state() == QProcess::Running;
    SchermoVirtuale::Richieste perLogin, perSplash;
    if (login)
        perLogin = schermo.richieste(login->id);
    if (splash)
        perSplash = schermo.richieste(splash->id);
    ludora.terminate();
    if (!ludora.waitForFinished(5000))
        ludora.kill();
    ASSERT_TRUE(arrivato && vivo) << "the program did not reach the login: "
                                  << ludora.readAllStandardError().toStdString();
    ASSERT_TRUE(login.has_value());
    ASSERT_TRUE(splash.has_value()) << "the splash is not under the login";

    // Fixed sizes; the login with a title and no minimise or maximise, the splash with no title at all.
    EXPECT_TRUE(perLogin.dimensioneFissa);
    ASSERT_GE(perLogin.funzioni, 0);
    EXPECT_EQ(perLogin.funzioni & (FunzioneRiduci | FunzioneIngrandisci), 0);
    EXPECT_EQ(perLogin.decorazioni & (DecorazioneRiduci | DecorazioneIngrandisci), 0);
    EXPECT_NE(perLogin.decorazioni & DecorazioneTitolo, 0);
    EXPECT_TRUE(perSplash.dimensioneFissa);
    EXPECT_EQ(perSplash.decorazioni &
                  (DecorazioneTitolo | DecorazioneMenu | DecorazioneRiduci | DecorazioneIngrandisci),
              0);
    EXPECT_TRUE(com::findClass(Applicazione).has_value());
    registraDiNuovo();
}

} // namespace
} // namespace tiv::shell::test
