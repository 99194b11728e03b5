// The update run in the real wizard, driven by clicks, against the test run's nginx (plain and TLS) and
// tinyproxy: a channel made by the tests' helper from a newer installation, the local installation with one
// file older, one current, one missing, one of its own and one below export/; what is fetched is read in
// nginx's access log. The final copy is a hook of the chain, counted.

#include "tests/support/canaleaggiornamenti.h"
#include "tests/support/serverhttpdifettoso.h"
#include "tests/support/webtestservers.h"
#include "tools/installation.h"
#include "updater/program/catenascaricamento.h"
#include "updater/program/frmaggiornamento.h"
#include "updater/tests/finestrefixture.h"
#include "updater/tests/scenaaggiornamento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

namespace tiv::updara::test {
namespace {

// The captions a label shows as it is painted, each change once.
class Didascalie : public QObject {
public:
    explicit Didascalie(QLabel* l)
        : l_(l) {
        l->installEventFilter(this);
    }
    QStringList viste;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && (viste.isEmpty() || viste.last() != l_->text()))
            viste << l_->text();
        return false;
    }

private:
    QLabel* l_;
};

class AggiornamentoNellaGuida : public Finestre {
protected:
    void SetUp() override {
        Finestre::SetUp();
        ASSERT_TRUE(servers_) << "the test web servers are not running";
        inst_ = stato().PercorsoInstallazione;
        ASSERT_TRUE(QDir(inst_).mkdir(QStringLiteral("temp")));
        // The channel's own folder on the server, so that tests running side by side keep apart.
        prefisso_ = QStringLiteral("/prova-") + QUuid::createUuid().toString(QUuid::Id128);
        // The newer installation and the local one.
        ASSERT_TRUE(nuova_.isValid());
        const QString n = nuova_.path() + u'/';
        ASSERT_TRUE(preparaInstallazioni(n, inst_));
        for (const char* canale : {"ludora/UpdSala", "ludora/UpdSalaTest"})
            ASSERT_TRUE(tiv::test::creaCanale(nuova_.path(), servers_->www() + prefisso_.mid(1) + u'/' +
                                                                 QLatin1String(canale)));
    }
    void TearDown() override {
        QDir(servers_->www() + prefisso_.mid(1)).removeRecursively();
        Finestre::TearDown();
    }
    // nginx with the test's folder after its host: the update server of the test.
    void serverDiProva(bool tls = false) {
        ASSERT_TRUE(tiv::test::scriviServer(
            inst_, (tls ? QStringLiteral("https://localhost:%1") : QStringLiteral("127.0.0.1:%1"))
                           .arg(tls ? servers_->tlsPort : servers_->port) +
                       prefisso_));
    }
    std::unique_ptr<FrmAggiornamento> guida(bool proxy = false) {
        metti(QStringLiteral("Proxy"), proxy ? QStringLiteral("True") : QStringLiteral("False"));
        metti(QStringLiteral("Proxy_Adr"), QStringLiteral("127.0.0.1"));
        metti(QStringLiteral("Proxy_Port"), QString::number(servers_->proxyPort));
        updater::ImpostazioniClient impostazioni;
        impostazioni.intervalloSecondeMs = 50;
        QFile ca(servers_->authorityPath());
        if (ca.open(QIODevice::ReadOnly))
            impostazioni.autoritàAggiunte = QSslCertificate::fromData(ca.readAll());
        GanciLista ganci;
        ganci.CopiaFileFine = [this] { ++copie_; };
        auto w = std::make_unique<FrmAggiornamento>(QStringLiteral("4.0.4"), registroUtente(),
                                                    catenaScaricamento(impostazioni, ganci));
        w->show();
        didascalie_ = std::make_unique<Didascalie>(w->findChild<QLabel*>(QStringLiteral("Ls1(2)")));
        return w;
    }
    static void clicca(QWidget& w, const char* nome) {
        QTest::mouseClick(w.findChild<QPushButton*>(QLatin1String(nome)), Qt::LeftButton);
    }
    static QStringList voci(QWidget& w, int n) {
        QStringList testi;
        const auto* l = w.findChild<QListWidget*>(QStringLiteral("List%1").arg(n));
        for (int i = 0; i < l->count(); ++i)
            testi << l->item(i)->text();
        return testi;
    }
    // The client idle again after the run.
    static bool ferma(QWidget& w) {
        auto* scarica = w.findChild<QPushButton*>(QStringLiteral("CmdScaricaFile"));
        auto* stop = w.findChild<QPushButton*>(QStringLiteral("CmdStop"));
        QTest::qWait(100);
        return QTest::qWaitFor([&] { return scarica->isEnabled() && !stop->isEnabled(); }, 20000);
    }
    qint64 inizioLog() const { return QFileInfo(servers_->accessLog()).size(); }
    // The paths this test fetched since `da`, in order (below the test's folder), with their status.
    QStringList richieste(qint64 da, const QString& log = {}) const {
        QFile f(log.isEmpty() ? servers_->accessLog() : log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(da);
        QStringList uscita;
        for (const QString& riga : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const qsizetype inizio = riga.indexOf(QStringLiteral("\"GET ") + prefisso_);
            if (inizio < 0)
                continue;
            const qsizetype fine = riga.indexOf(QStringLiteral(" HTTP/"), inizio);
            uscita << riga.mid(inizio + 5 + prefisso_.size(), fine - inizio - 5 - prefisso_.size()) +
                          riga.mid(riga.indexOf(u'"', fine) + 1, 4);
        }
        return uscita;
    }

    std::optional<tiv::test::TestWebServers> servers_ = tiv::test::TestWebServers::find();
    QString inst_;
    QString prefisso_;
    QTemporaryDir nuova_;
    int copie_ = 0;
    std::unique_ptr<Didascalie> didascalie_;
};

QStringList scaricati(const QString& canale) {
    QStringList r;
    for (const QString& f : FileScaricati)
        r << QStringLiteral("/ludora/") + canale + u'/' + f + QStringLiteral(" 206");
    return r;
}
const QStringList Scaricati = scaricati(QStringLiteral("UpdSala"));

TEST_F(AggiornamentoNellaGuida, AvantiScaricaLaListaEISoliFileDiversi) {
    serverDiProva();
    const qint64 da = inizioLog();
    auto w = guida();
    clicca(*w, "CmdAvanti");
    ASSERT_TRUE(QTest::qWaitFor([&] { return copie_ > 0; }, 20000))
        << boxes_.texts().join(u'|').toStdString();
    ASSERT_TRUE(ferma(*w));
    EXPECT_EQ(boxes_.texts(), QStringList());
    EXPECT_EQ(richieste(da), Scaricati);
    EXPECT_EQ(copie_, 1);
    EXPECT_EQ(didascalie_->viste.mid(1), (QStringList{QStringLiteral("Scaricamento In corso: 1 di 3"),
                                                      QStringLiteral("Scaricamento In corso: 2 di 3"),
                                                      QStringLiteral("Scaricamento In corso: 3 di 3")}));
    EXPECT_EQ(w->guida().ModoScaricamento, 2);
    EXPECT_EQ(voci(*w, 3).size(), 3);
    // The remote list holds the four file lines; the local list what matched nothing, among it the
    // installation's own file; both stay hidden.
    EXPECT_EQ(voci(*w, 1).size(), 4);
    EXPECT_TRUE(voci(*w, 2).contains(inst_ + QStringLiteral("proprio.txt,3,10/01/2024,")));
    EXPECT_FALSE(voci(*w, 2).contains(inst_ + QStringLiteral("corrente.txt,6,10/01/2024,")));
    EXPECT_TRUE(w->findChild<QListWidget*>(QStringLiteral("List1"))->isHidden());
    EXPECT_TRUE(w->findChild<QListWidget*>(QStringLiteral("List2"))->isHidden());
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("CmdAvanti"))->isEnabled());
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("Bar1"));
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(w->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
              QStringLiteral("Avanzamento globale aggiornamenti"));
    EXPECT_EQ(w->findChild<QGroupBox*>(QStringLiteral("FProgress"))->title(),
              QStringLiteral("\\manca file.txt"));
    // The local name keeps its blank: only the address escapes it. The files fetched are installed with the
    // list's time, their archives gone, and the wizard shows its final page.
    EXPECT_FALSE(QFileInfo::exists(inst_ + QStringLiteral("temp/manca file.txt.zip")));
    for (const char* f : {"manca file.txt", "bin/vecchio.txt", "export/esportato.txt"}) {
        QFile installato(inst_ + QLatin1String(f));
        QFile pubblicato(nuova_.path() + u'/' + QLatin1String(f));
        ASSERT_TRUE(installato.open(QIODevice::ReadOnly) && pubblicato.open(QIODevice::ReadOnly)) << f;
        EXPECT_EQ(installato.readAll(), pubblicato.readAll()) << f;
        EXPECT_EQ(QFileInfo(installato).lastModified(), QFileInfo(pubblicato).lastModified()) << f;
    }
    EXPECT_EQ(w->guida().Passo, 2);
    // The folders of the list are made, the installation's own file is left alone.
    EXPECT_TRUE(QFileInfo(inst_ + QStringLiteral("bin")).isDir());
    EXPECT_TRUE(QFileInfo::exists(inst_ + QStringLiteral("proprio.txt")));
    fotografa(*w, QStringLiteral("updaras-aggiornamento.png"));

    // The final page leads no way back. A second run fetches the list alone, besides the file below export/
    // that the scan leaves out.
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("CmdIndietro"))->isEnabled());
    w.reset();
    const qint64 seconda = inizioLog();
    auto altra = guida();
    clicca(*altra, "CmdAvanti");
    ASSERT_TRUE(QTest::qWaitFor([&] { return copie_ > 1; }, 20000));
    ASSERT_TRUE(ferma(*altra));
    EXPECT_EQ(richieste(seconda), (QStringList{Scaricati[0], Scaricati[2]}));
    EXPECT_EQ(copie_, 2);
}

TEST_F(AggiornamentoNellaGuida, CanaleDiProvaEProxy) {
    serverDiProva();
    sys::UserSettings::save(AppPelvar, SezioneTest, ChiavePuntatore, QStringLiteral("yULbRAK58"));
    const qint64 da = inizioLog();
    const qint64 daProxy = QFileInfo(servers_->proxyLog()).size();
    auto w = guida(true);
    clicca(*w, "CmdAvanti");
    ASSERT_TRUE(QTest::qWaitFor([&] { return copie_ > 0; }, 20000))
        << boxes_.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes_.texts(), QStringList());
    EXPECT_EQ(richieste(da), scaricati(QStringLiteral("UpdSalaTest")));
    QFile proxy(servers_->proxyLog());
    ASSERT_TRUE(proxy.open(QIODevice::ReadOnly));
    proxy.seek(daProxy);
    const QString delProxy = QString::fromUtf8(proxy.readAll());
    EXPECT_EQ(delProxy.count(prefisso_ + QStringLiteral("/ludora/UpdSalaTest/")), 4)
        << delProxy.toStdString();
}

TEST_F(AggiornamentoNellaGuida, HttpsSullaPortaTls) {
    serverDiProva(true);
    const qint64 da = inizioLog();
    auto w = guida();
    clicca(*w, "CmdAvanti");
    ASSERT_TRUE(QTest::qWaitFor([&] { return copie_ > 0; }, 20000))
        << boxes_.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes_.texts(), QStringList());
    EXPECT_EQ(richieste(da), Scaricati);
}

TEST_F(AggiornamentoNellaGuida, NienteDiDiversoPortaAllaPaginaFinale) {
    // The channel made from the local installation itself, without the export/ folder, whose files are
    // fetched on every run.
    serverDiProva();
    ASSERT_TRUE(QDir(inst_ + QStringLiteral("export")).removeRecursively());
    ASSERT_TRUE(
        tiv::test::creaCanale(inst_, servers_->www() + prefisso_.mid(1) + QStringLiteral("/ludora/UpdSala")));
    const qint64 da = inizioLog();
    auto w = guida();
    clicca(*w, "CmdAvanti");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.texts().isEmpty(); }, 20000));
    EXPECT_EQ(boxes_.texts(), QStringList{QStringLiteral(
                                  "Non sono disponibili aggiornamenti. Il sistema risulta aggiornato.")});
    EXPECT_EQ(boxes_.box(0).icon, ui::Information);
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("Bar1"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(w->guida().Passo, 2);
    EXPECT_EQ(w->guida().ModoScaricamento, 2);
    EXPECT_EQ(copie_, 0);
    EXPECT_EQ(richieste(da), QStringList{QStringLiteral("/ludora/UpdSala/live.tiv 206")});
}

// The script an update delivers runs once: a later run that finds the same script on the channel neither
// fetches nor runs it; another script on the channel is fetched and run.
TEST_F(AggiornamentoNellaGuida, TheDeliveredScriptRunsOnceUntilTheChannelOffersAnother) {
    serverDiProva();
    const QString canale = servers_->www() + prefisso_.mid(1) + QStringLiteral("/ludora/UpdSala");
    const QString eseguito = inst_ + QStringLiteral("script.eseguito");
    const auto pubblica = [&](const char* script, const QDateTime& quando) {
        return tiv::test::scriviFile(nuova_.path() + QStringLiteral("/temp/aggiorna.sh"), script, quando) &&
               tiv::test::creaCanale(nuova_.path(), canale);
    };
    const auto letto = [&] {
        QFile f(eseguito);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A whole run to "Fine"; the script's fetches.
    const auto corri = [&] {
        const int prima = copie_;
        const qint64 da = inizioLog();
        auto w = guida();
        clicca(*w, "CmdAvanti");
        EXPECT_TRUE(QTest::qWaitFor([&] { return copie_ > prima; }, 20000));
        EXPECT_TRUE(ferma(*w));
        EXPECT_EQ(w->guida().Passo, 2);
        clicca(*w, "CmdAvanti");
        return richieste(da).filter(QStringLiteral("/temp/aggiorna.sh.zip")).size();
    };

    ASSERT_TRUE(pubblica("echo uno >> script.eseguito\n", Dopo));
    EXPECT_EQ(corri(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return letto() == "uno\n"; }, 10000)) << letto().toStdString();
    EXPECT_EQ(corri(), 0);
    QTest::qWait(500);
    EXPECT_EQ(letto(), "uno\n");
    ASSERT_TRUE(pubblica("echo due >> script.eseguito\n", Dopo.addDays(1)));
    EXPECT_EQ(corri(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return letto() == "uno\ndue\n"; }, 10000)) << letto().toStdString();
    EXPECT_EQ(boxes_.texts(), QStringList());
}

TEST_F(AggiornamentoNellaGuida, SenzaServerNienteScaricato) {
    auto w = guida();
    clicca(*w, "CmdAvanti");
    EXPECT_EQ(boxes_.texts(), QStringList{QStringLiteral("Server degli aggiornamenti non impostato.")});
    EXPECT_EQ(boxes_.box(0).icon, ui::Exclamation);
    EXPECT_EQ(w->guida().ModoScaricamento, 0);
}

TEST_F(AggiornamentoNellaGuida, ListaTroncataRifiutata) {
    tiv::test::HttpDifettoso difettoso;
    ASSERT_NE(difettoso.porta(), 0);
    ASSERT_TRUE(tiv::test::scriviServer(inst_, QStringLiteral("127.0.0.1:%1/meta").arg(difettoso.porta())));
    auto w = guida();
    clicca(*w, "CmdAvanti");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes_.texts().size() == 2; }, 20000))
        << boxes_.texts().join(u'|').toStdString();
    EXPECT_EQ(
        boxes_.texts(),
        (QStringList{QStringLiteral("Scaricamento interrotto dal server: ricevuti 500 di 1000 byte."),
                     QStringLiteral("Lista degli aggiornamenti non scaricata: aggiornamento annullato.")}));
    EXPECT_EQ(voci(*w, 1), QStringList());
    EXPECT_EQ(QDir(inst_ + QStringLiteral("temp")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(copie_, 0);
}

// Refused downloads: nothing of the list applied, nothing installed.
TEST_F(AggiornamentoNellaGuida, ListaOArchivioRifiutati) {
    serverDiProva();
    const QString canale = servers_->www() + prefisso_.mid(1) + QStringLiteral("/ludora/UpdSala/");
    const QString nuovaCartella = QStringLiteral("\\cartella nuova,0,\r\n");
    struct Caso {
        const char* caso;
        QByteArray lista; // empty: no list on the server
        const char* ultimo;
    };
    const Caso casi[] = {
        {"404", {}, "Lista degli aggiornamenti non scaricata: aggiornamento annullato."},
        {"pagina HTML", nuovaCartella.toUtf8() + "<html><body>Errore</body></html>\r\n",
         "Lista degli aggiornamenti non valida alla riga 2"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.caso);
        QFile::remove(canale + QStringLiteral("live.tiv"));
        if (!c.lista.isEmpty()) {
            QFile f(canale + QStringLiteral("live.tiv"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.lista);
        }
        boxes_.clear();
        auto w = guida();
        clicca(*w, "CmdAvanti");
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes_.texts().contains(QLatin1String(c.ultimo)); }, 20000))
            << boxes_.texts().join(u'|').toStdString();
        ASSERT_TRUE(ferma(*w));
        EXPECT_FALSE(QFileInfo::exists(inst_ + QStringLiteral("cartella nuova")));
        EXPECT_EQ(voci(*w, 1), QStringList());
        EXPECT_EQ(copie_, 0);
        EXPECT_EQ(QDir(inst_ + QStringLiteral("temp")).entryList(QDir::Files), QStringList());
    }

    // An archive answered 404: deleted, logged, and the run ends there.
    ASSERT_TRUE(tiv::test::creaCanale(nuova_.path(), canale));
    ASSERT_TRUE(QFile::remove(canale + QStringLiteral("export/esportato.txt.zip")));
    boxes_.clear();
    auto w = guida();
    clicca(*w, "CmdAvanti");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.texts().isEmpty(); }, 20000));
    ASSERT_TRUE(ferma(*w));
    EXPECT_TRUE(boxes_.texts().first().contains(QStringLiteral("404")))
        << boxes_.texts().first().toStdString();
    EXPECT_EQ(copie_, 0);
    EXPECT_FALSE(QFileInfo::exists(inst_ + QStringLiteral("temp/esportato.txt.zip")));
    QFile log(inst_ + QStringLiteral("erroriAggiornamento.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString righe = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(righe.contains(QStringLiteral(" Errore durante l'aggiornamento! scaricamento non riuscito di "
                                              "\\export\\esportato.txt: ")))
        << righe.toStdString();
    EXPECT_TRUE(righe.endsWith(QStringLiteral("\r\n")));
}

} // namespace
} // namespace tiv::updara::test
