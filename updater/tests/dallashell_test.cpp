// The whole update from the shell's ribbon, with the real programs under an X server and a window manager:
// an installation of the installation maker with an old company on SQLite and an old one on MariaDB, a
// channel on the test run's nginx made from a newer installation. The windows are driven with xdotool; a
// grab of every page of the wizard is left in the build's tests/ folder.

#include "structureupdater/tests/aggiornamento_fixture.h"
#include "tests/support/canaleaggiornamenti.h"
#include "tests/support/mariadbserver.h"
#include "tests/support/webtestservers.h"
#include "tools/installation.h"
#include "updater/tests/scenaaggiornamento.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using tiv::updara::test::Dopo;

// True once `condizione` holds, false when `ms` pass first.
bool attendi(const std::function<bool()>& condizione, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condizione()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

QByteArray contenuto(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool processoVivo(qint64 pid) {
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) &&
           !contenuto(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z ");
}

// An X server with a window manager, and the programs started on it.
class SchermoX {
public:
    ~SchermoX() {
        for (auto it = processi_.rbegin(); it != processi_.rend(); ++it) {
            (*it)->kill();
            (*it)->waitForFinished(5000);
        }
    }
    // Starts Xvfb and openbox; false when either does not come up.
    bool avvia() {
        QProcess* x = nuovo();
        x->setProgram(QStringLiteral("Xvfb"));
        // The display's number on the output, the server's messages apart.
        x->setProcessChannelMode(QProcess::SeparateChannels);
        x->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        x->start();
        if (!x->waitForStarted() || !attendi(
                                        [x] {
                                            x->waitForReadyRead(100);
                                            return x->canReadLine();
                                        },
                                        10000))
            return false;
        const QString numero = QString::fromLatin1(x->readLine()).trimmed();
        if (numero.isEmpty())
            return false;
        env_ = QProcessEnvironment::systemEnvironment();
        env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env_.insert(QStringLiteral("DISPLAY"), u':' + numero);
        QProcess* wm = nuovo();
        wm->setProgram(QStringLiteral("openbox"));
        wm->setStandardOutputFile(QProcess::nullDevice());
        wm->start();
        // Still running a second later.
        return wm->waitForStarted() && !wm->waitForFinished(1000);
    }
    // A program on the screen, in `cartella`, its output appended to `uscita`.
    QProcess* esegui(const QString& programma, const QString& cartella, const QString& uscita) {
        QProcess* p = nuovo();
        p->setProgram(programma);
        p->setWorkingDirectory(cartella);
        p->setStandardOutputFile(uscita, QIODevice::Append);
        p->start();
        return p;
    }
    // xdotool's output, trimmed.
    QString xdotool(const QStringList& argomenti) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("xdotool"), argomenti);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The first window whose name matches `nome`, "" when none shows within `ms`.
    QString finestra(const QString& nome, int ms = 30000) const {
        QString id;
        attendi(
            [&] {
                id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--name"), nome})
                         .section(u'\n', 0, 0);
                return !id.isEmpty();
            },
            ms);
        return id;
    }
    void clicca(const QString& finestra, int x, int y) const {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), finestra, QString::number(x),
                 QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }
    void tasti(const QString& finestra, const QStringList& tasti) const {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), finestra});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), finestra});
        xdotool(QStringList{QStringLiteral("key")} + tasti);
    }
    void scrivi(const QString& finestra, const QString& testo) const {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), finestra});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), finestra});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), testo});
    }
    qint64 pid(const QString& finestra) const {
        return xdotool({QStringLiteral("getwindowpid"), finestra}).toLongLong();
    }
    // The whole screen as build/tests/updara_dallashell-<nome>.png.
    void grab(const QString& nome) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"),
                 QStringLiteral(TIV_BUILD_DIR "/tests/updara_dallashell-") + nome + QStringLiteral(".png")});
        p.waitForFinished(20000);
    }

private:
    QProcess* nuovo() {
        processi_.push_back(std::make_unique<QProcess>());
        QProcess* p = processi_.back().get();
        p->setProcessEnvironment(env_.isEmpty() ? QProcessEnvironment::systemEnvironment() : env_);
        p->setProcessChannelMode(QProcess::MergedChannels);
        return p;
    }

    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processi_;
};

// The lines "<code> Avvio" and "<code> Fine: esito n" of the structure updater's log, in order.
QStringList corseStrubel(const QString& installazione) {
    QStringList corse;
    for (const QString& riga :
         QString::fromUtf8(contenuto(installazione + QLatin1String(tiv::strubel::Registro))).split(u'\n')) {
        const QString resto = riga.section(u' ', 2);
        if (resto.endsWith(QLatin1String(" Avvio")) || resto.contains(QLatin1String(" Fine: esito ")))
            corse << resto;
    }
    return corse;
}

class AggiornamentoDallaShell : public ::testing::Test {
protected:
    // The paths below the channel that nginx served since `da`, in order.
    QStringList richieste(qint64 da) const {
        QFile log(servers_->accessLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        log.seek(da);
        QStringList r;
        const QString via = QStringLiteral("GET /") + prefisso_ + QStringLiteral("/ludora/UpdSala/");
        for (const QString& riga : QString::fromUtf8(log.readAll()).split(u'\n')) {
            const QString richiesta = riga.section(u'"', 1, 1);
            if (richiesta.startsWith(via))
                r << richiesta.mid(via.size()).section(u' ', 0, 0);
        }
        return r;
    }
    qint64 inizioLog() const { return QFileInfo(servers_->accessLog()).size(); }

    // The shell started on the installation, the login's password typed: the main window.
    QString entra() {
        schermo_.esegui(inst_ + QStringLiteral("Ludora"), inst_, dir_.path() + QStringLiteral("/ludora.log"));
        const QString accesso = schermo_.finestra(QStringLiteral("Accesso al sistema"));
        if (accesso.isEmpty())
            return {};
        QThread::msleep(500);
        schermo_.scrivi(accesso, Password);
        schermo_.tasti(accesso, {QStringLiteral("Return")});
        const QString principale = schermo_.finestra(QStringLiteral("Ludora ::"));
        // The opening check asks about the cash day a second after the window loads: answered No.
        const QString apertura = schermo_.finestra(QStringLiteral("^Apertura$"), 5000);
        if (!apertura.isEmpty()) {
            schermo_.tasti(apertura, {QStringLiteral("Escape")});
            attendi([&] { return schermo_.finestra(QStringLiteral("^Apertura$"), 0).isEmpty(); }, 3000);
        }
        QThread::msleep(500);
        return principale;
    }
    // "Aggiornamento programma" on the ribbon: the wizard, with the shell gone.
    QString guidaDalNastro(const QString& principale, const QString& grab) {
        const qint64 shell = schermo_.pid(principale);
        schermo_.clicca(principale, 451, 50);
        const QString guida = schermo_.finestra(QStringLiteral("Updara IV"));
        EXPECT_FALSE(guida.isEmpty()) << "no wizard";
        EXPECT_TRUE(attendi([&] { return !processoVivo(shell); }, 10000)) << "the shell stayed";
        QThread::msleep(500);
        schermo_.grab(grab);
        return guida;
    }
    // "Avanti ->" and "Fine" share their place: 5055, 4500 twips, 1275 by 375.
    void avanti(const QString& guida) { schermo_.clicca(guida, 379, 312); }

    void TearDown() override {
        if (servers_)
            QDir(servers_->www() + prefisso_).removeRecursively();
    }

    const QString Password = tiv::tools::generatePassword();

    std::optional<tiv::test::TestWebServers> servers_ = tiv::test::TestWebServers::find();
    QString prefisso_ = QStringLiteral("prova-") + QUuid::createUuid().toString(QUuid::Id128);
    QTemporaryDir dir_;
    QString inst_;
    SchermoX schermo_;
};

TEST_F(AggiornamentoDallaShell, FromTheRibbonToTheNextStartOfTheShell) {
    using namespace tiv;
    TIV_REQUIRE_MARIADB(server);
    ASSERT_TRUE(servers_) << "the test web servers are not running";
    for (const char* programma : {"Xvfb", "openbox", "xdotool", "import"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(programma)).isEmpty()) << programma;
    ASSERT_TRUE(dir_.isValid());

    // The installation: 0001 on SQLite, 0002 on MariaDB, both left as an older version made them.
    for (const char* database : {"tivupdara_shell", "tivupdara_shell_nuova"}) {
        QString errore;
        ASSERT_TRUE(server.recreateDatabase(QLatin1String(database), &errore)) << errore.toStdString();
    }
    tools::InstallationOptions opzioni;
    opzioni.folder = dir_.path() + QStringLiteral("/inst");
    opzioni.buildDir = QStringLiteral(TIV_BUILD_DIR);
    const tools::UserOptions amministratore{QString::fromLatin1(tools::demoUser), Password};
    opzioni.companies = {{QStringLiteral("0001"), QStringLiteral("Sala uno"), {}, {}, {amministratore}},
                         {QStringLiteral("0002"),
                          QStringLiteral("Sala due"),
                          {},
                          server.connectionString(QStringLiteral("tivupdara_shell")),
                          {amministratore}}};
    QString errore;
    const auto fatta = tools::makeInstallation(opzioni, &errore);
    ASSERT_TRUE(fatta) << errore.toStdString();
    inst_ = fatta->folder;
    const auto sqlite = strubel::test::fileSqlite(inst_ + QStringLiteral("database/0001.mdb"));
    data::Connection mariadb(server.connectionString(QStringLiteral("tivupdara_shell")));
    mariadb.open();
    for (data::Connection* azienda : {sqlite.get(), &mariadb})
        strubel::test::invecchia(*azienda);
    // The same companies as schema/ makes them new, with the old companies' column of their own.
    const auto nuovaSqlite = strubel::test::fileSqlite(dir_.path() + QStringLiteral("/nuova.mdb"));
    data::Connection nuovaMariadb(server.connectionString(QStringLiteral("tivupdara_shell_nuova")));
    nuovaMariadb.open();
    for (data::Connection* nuova : {nuovaSqlite.get(), &nuovaMariadb})
        strubel::test::nuovaConColonnaPropria(*nuova);
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .mkpath(QStringLiteral("Tivorex"));
    ASSERT_TRUE(test::scriviFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                     QStringLiteral("/Tivorex/TivSala.ini"),
                                 "[Login]\nUser=Administrator\nAzienda=0001\n",
                                 QDateTime::currentDateTime()));

    // The newer installation of the publisher: a changed library, a new picture, a new model, the script
    // that writes a file, a new updater.
    const QString pubblicatore = dir_.path() + QStringLiteral("/pubblicatore/");
    const QByteArray vecchioUpdater = contenuto(inst_ + QStringLiteral("bin/UpdaraS"));
    ASSERT_FALSE(vecchioUpdater.isEmpty());
    QImage figura(16, 16, QImage::Format_RGB32);
    figura.fill(Qt::darkGreen);
    ASSERT_TRUE(QDir().mkpath(pubblicatore + QStringLiteral("immagini")));
    ASSERT_TRUE(figura.save(pubblicatore + QStringLiteral("immagini/novità.png")));
    ASSERT_TRUE(test::scriviFile(pubblicatore + QStringLiteral("immagini/novità.png"),
                                 contenuto(pubblicatore + QStringLiteral("immagini/novità.png")), Dopo));
    ASSERT_TRUE(test::scriviFile(pubblicatore + QStringLiteral("bin/TivConteggi.so"),
                                 contenuto(inst_ + QStringLiteral("bin/TivConteggi.so")) + "versione nuova",
                                 Dopo));
    ASSERT_TRUE(test::scriviFile(pubblicatore + QStringLiteral("bin/UpdaraS"),
                                 vecchioUpdater + "versione nuova", Dopo.addSecs(60)));
    ASSERT_TRUE(test::scriviFile(pubblicatore + QStringLiteral("temp/aggiorna.sh"),
                                 "echo eseguito >> script.eseguito\n", Dopo));
    {
        ASSERT_TRUE(QDir().mkpath(pubblicatore + QStringLiteral("parametri")));
        ASSERT_TRUE(QFile::copy(inst_ + QLatin1String(tools::modelDatabase),
                                pubblicatore + QLatin1String(tools::modelDatabase)));
        data::Connection modello(strubel::testoAccess(pubblicatore + QLatin1String(tools::modelDatabase)));
        modello.open();
        // Another file, the same structure: the companies are brought to what schema/ declares.
        modello.execute(QStringLiteral("PRAGMA user_version = 7"));
    }
    ASSERT_TRUE(test::scriviFile(pubblicatore + QLatin1String(tools::modelDatabase),
                                 contenuto(pubblicatore + QLatin1String(tools::modelDatabase)), Dopo));
    const QString canale = servers_->www() + prefisso_ + QStringLiteral("/ludora/UpdSala");
    ASSERT_TRUE(test::creaCanale(pubblicatore, canale, {{"bin/UpdaraS", "\\bin\\UpdaraS.exe"}}));
    ASSERT_TRUE(test::scriviServer(inst_, QStringLiteral("127.0.0.1:%1/").arg(servers_->port) + prefisso_));
    const QStringList pubblicati{QStringLiteral("bin/TivConteggi.so"), QStringLiteral("immagini/novità.png"),
                                 QString::fromLatin1(tools::modelDatabase),
                                 QStringLiteral("temp/aggiorna.sh")};

    ASSERT_TRUE(schermo_.avvia()) << "no X server";
    QString principale = entra();
    ASSERT_FALSE(principale.isEmpty()) << "no main window after the login";
    schermo_.grab(QStringLiteral("shell"));

    // The update: the welcome page, "Avanti ->", the downloads, the final page, "Fine".
    qint64 da = inizioLog();
    QString guida = guidaDalNastro(principale, QStringLiteral("1-benvenuto"));
    ASSERT_FALSE(guida.isEmpty());
    qint64 updater = schermo_.pid(guida);
    avanti(guida);
    QThread::msleep(300);
    schermo_.grab(QStringLiteral("2-scaricamento"));
    const QString tenuto = inst_ + QStringLiteral("temp/UpdaraS.exe.zip");
    ASSERT_TRUE(attendi([&] { return QFileInfo::exists(tenuto); }, 60000)) << "no commit";
    QThread::msleep(1000);
    schermo_.grab(QStringLiteral("3-finale"));
    EXPECT_EQ(schermo_.finestra(QStringLiteral("^UpdaraS$"), 0), QString()) << "a box showed";
    avanti(guida);
    // The companies listed while the structure updater runs on them.
    attendi([&] { return QFileInfo::exists(inst_ + QLatin1String(strubel::Registro)); }, 20000);
    QThread::msleep(300);
    schermo_.grab(QStringLiteral("3-struttura"));
    ASSERT_TRUE(attendi([&] { return !processoVivo(updater); }, 120000)) << "the updater did not end on Fine";
    EXPECT_EQ(richieste(da), (QStringList{"live.tiv", "bin/TivConteggi.so.zip", "bin/UpdaraS.exe.zip",
                                          "immagini/novit%C3%A0.png.zip", "parametri/Ludora.mdb.zip",
                                          "temp/aggiorna.sh.zip"}));

    for (const QString& f : pubblicati) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(contenuto(inst_ + f), contenuto(pubblicatore + f));
        EXPECT_EQ(QFileInfo(inst_ + f).lastModified().toSecsSinceEpoch(), Dopo.toSecsSinceEpoch());
    }
    EXPECT_TRUE(attendi([&] { return QFileInfo::exists(inst_ + QStringLiteral("script.eseguito")); }, 10000));
    EXPECT_EQ(contenuto(inst_ + QStringLiteral("script.eseguito")), "eseguito\n");
    // One run per company, the second after the first ended; both companies as schema/ declares them now,
    // their rows come through.
    EXPECT_EQ(corseStrubel(inst_),
              (QStringList{"0001 Avvio", "0001 Fine: esito 0", "0002 Avvio", "0002 Fine: esito 0"}));
    const auto catalogo = [](data::Connection& azienda, const char* dialetto) {
        return strubel::test::catalogo(azienda, QLatin1String(dialetto)).join(u'\n').toStdString();
    };
    EXPECT_EQ(catalogo(*sqlite, strubel::MSAccess), catalogo(*nuovaSqlite, strubel::MSAccess));
    EXPECT_EQ(catalogo(mariadb, strubel::MySql), catalogo(nuovaMariadb, strubel::MySql));
    for (data::Connection* azienda : {sqlite.get(), &mariadb})
        strubel::test::verificaRighe(*azienda);
    EXPECT_FALSE(QFileInfo::exists(inst_ + QStringLiteral("temp/ModelloScaricato")));
    EXPECT_FALSE(contenuto(tenuto).isEmpty());
    EXPECT_EQ(contenuto(inst_ + QStringLiteral("bin/UpdaraS")), vecchioUpdater);

    // The shell's next start hands the new updater to bin/utility, which installs it.
    principale = entra();
    ASSERT_FALSE(principale.isEmpty()) << "no main window at the second start";
    EXPECT_TRUE(attendi([&] { return !QFileInfo::exists(tenuto); }, 10000)) << "the archive stayed";
    EXPECT_EQ(contenuto(inst_ + QStringLiteral("bin/UpdaraS")),
              contenuto(pubblicatore + QStringLiteral("bin/UpdaraS")));
    EXPECT_TRUE(QFileInfo(inst_ + QStringLiteral("bin/UpdaraS")).isExecutable());
    EXPECT_EQ(QFileInfo(inst_ + QStringLiteral("bin/UpdaraS")).lastModified().toSecsSinceEpoch(),
              Dopo.addSecs(60).toSecsSinceEpoch());

    // A second update, by the new updater: the list alone is fetched, nothing runs again.
    da = inizioLog();
    guida = guidaDalNastro(principale, QStringLiteral("4-benvenuto"));
    ASSERT_FALSE(guida.isEmpty());
    updater = schermo_.pid(guida);
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(updater)).symLinkTarget(),
              inst_ + QStringLiteral("bin/UpdaraS"));
    avanti(guida);
    const QString box = schermo_.finestra(QStringLiteral("^UpdaraS$"));
    EXPECT_FALSE(box.isEmpty()) << "no box of an installation up to date";
    QThread::msleep(300);
    schermo_.grab(QStringLiteral("5-aggiornato"));
    if (!box.isEmpty())
        schermo_.tasti(box, {QStringLiteral("Return")});
    QThread::msleep(1000);
    schermo_.grab(QStringLiteral("6-fine"));
    avanti(guida);
    ASSERT_TRUE(attendi([&] { return !processoVivo(updater); }, 60000)) << "the second updater did not end";
    EXPECT_EQ(richieste(da), QStringList{"live.tiv"});
    EXPECT_EQ(corseStrubel(inst_).size(), 4);
    QThread::msleep(500);
    EXPECT_EQ(contenuto(inst_ + QStringLiteral("script.eseguito")), "eseguito\n");
}

} // namespace
