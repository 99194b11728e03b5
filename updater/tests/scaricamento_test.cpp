// The download client in the real wizard: "Scarica" on the address in TextUrl fetches the update list from
// the test nginx, straight and through tinyproxy, into temp/live.tiv.html; "Interrompi" in the middle of a
// download leaves no file and the client idle.

#include "tests/support/serverhttpdifettoso.h"
#include "tests/support/webtestservers.h"
#include "updater/program/catenascaricamento.h"
#include "updater/program/frmaggiornamento.h"
#include "updater/tests/finestrefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tiv::updara::test {
namespace {

// A file that cannot be opened gives the text "<mancante>", so a failed comparison tells a missing
// file from an empty one.
QByteArray contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mancante>");
}

// The callers note the log's size before a request and pass it as `da`, so lines written by
// earlier requests are left out. A log that cannot be opened gives an empty text.
QString righeDopo(const QString& log, qint64 da) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(da);
    return QString::fromUtf8(f.readAll());
}

class ScaricamentoNellaGuida : public Finestre {
protected:
    void SetUp() override {
        Finestre::SetUp();
        // A fatal failure here keeps the test body from running, which is why the bodies use
        // `servers_->` without a check of their own.
        ASSERT_TRUE(servers_) << "the test web servers are not running";
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("temp")));
    }
    // The wizard with the proxy values stored for it, on its download page's controls.
    std::unique_ptr<FrmAggiornamento> guida(bool proxy) {
        // The values are in the store before the wizard is built on it. Address and port are
        // stored even with the proxy off, so the two kinds of run differ just in the flag.
        metti(QStringLiteral("Proxy"), proxy ? QStringLiteral("True") : QStringLiteral("False"));
        metti(QStringLiteral("Proxy_Adr"), QStringLiteral("127.0.0.1"));
        metti(QStringLiteral("Proxy_Port"), QString::number(servers_->proxyPort));
        auto w = std::make_unique<FrmAggiornamento>(QStringLiteral("4.0.4"), registroUtente(),
                                                    catenaScaricamento());
        w->show();
        // On the download page, where the progress shows. The installation names no update server, so
        // the update itself does not start.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("CmdAvanti")), Qt::LeftButton);
        EXPECT_EQ(boxes_.texts(), QStringList{QStringLiteral("Server degli aggiornamenti non impostato.")});
        // Emptied so that a test sees just the boxes raised by its own download.
        boxes_.clear();
        return w;
    }
    // Types the address as a user would; the field is cleared first because keyClicks adds to the
    // text already there. A failed ASSERT leaves this function but not the test that called it.
    static void scarica(FrmAggiornamento& w, const QString& url) {
        auto* testo = w.findChild<QLineEdit*>(QStringLiteral("TextUrl"));
        ASSERT_NE(testo, nullptr);
        testo->clear();
        QTest::keyClicks(testo, url);
        auto* scarica = w.findChild<QPushButton*>(QStringLiteral("CmdScaricaFile"));
        ASSERT_NE(scarica, nullptr);
        QTest::mouseClick(scarica, Qt::LeftButton);
    }
    // True once the client is idle again, false after 20 s. qWaitFor keeps the event loop running,
    // which the download needs to go on. The condition is tested at once, so the click in
    // `scarica` must already have switched the buttons.
    static bool ferma(FrmAggiornamento& w) {
        auto* scarica = w.findChild<QPushButton*>(QStringLiteral("CmdScaricaFile"));
        auto* stop = w.findChild<QPushButton*>(QStringLiteral("CmdStop"));
        return QTest::qWaitFor([&] { return scarica->isEnabled() && !stop->isEnabled(); }, 20000);
    }
    // The saved name is the last part of the address with ".html" added, as with
    // mezzo-silenzio.html in the other test.
    QString lista() const { return dir_.path() + QStringLiteral("/temp/live.tiv.html"); }

    std::optional<tiv::test::TestWebServers> servers_ = tiv::test::TestWebServers::find();
};

TEST_F(ScaricamentoNellaGuida, ScaricaPortaLaListaDiNginxInTemp) {
    const QString url = QStringLiteral("127.0.0.1:%1/ludora/UpdSala/live.tiv").arg(servers_->port);
    // The expected bytes come straight from the folder nginx serves, so the test holds for
    // whatever list is published there.
    const QByteArray delServer = contenuto(servers_->www() + QStringLiteral("ludora/UpdSala/live.tiv"));
    {
        auto w = guida(false);
        scarica(*w, url);
        ASSERT_TRUE(ferma(*w));
        EXPECT_EQ(boxes_.texts(), QStringList());
        EXPECT_EQ(contenuto(lista()), delServer);
        // The label is expected in plain bytes, so the list must be small enough for that form;
        // the larger download of the other test shows KB and MB.
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblTaille"))->text(),
                  QStringLiteral("%1 Bytes").arg(delServer.size()));
        fotografa(*w, QStringLiteral("updaras-scaricamento.png"));
    }
    // Without this the second run could pass on the file left by the first.
    ASSERT_TRUE(QFile::remove(lista()));
    // Both sizes are taken after the direct run, so its request to nginx cannot be mistaken for
    // the proxied one.
    const qint64 logProxy = QFileInfo(servers_->proxyLog()).size();
    const qint64 logServer = QFileInfo(servers_->accessLog()).size();
    {
        auto w = guida(true);
        scarica(*w, url);
        ASSERT_TRUE(ferma(*w));
        EXPECT_EQ(boxes_.texts(), QStringList());
        EXPECT_EQ(contenuto(lista()), delServer);
    }
    EXPECT_TRUE(righeDopo(servers_->proxyLog(), logProxy).contains(QStringLiteral("GET http://") + url));
    const QStringList server = righeDopo(servers_->accessLog(), logServer).split(u'\n');
    // nginx gets just the path in its request line; "tinyproxy" in that same line shows that the
    // request came through the proxy.
    EXPECT_TRUE(std::any_of(server.begin(), server.end(), [](const QString& riga) {
        return riga.contains(QStringLiteral("GET /ludora/UpdSala/live.tiv")) &&
               riga.contains(QStringLiteral("tinyproxy"));
    }));
}

TEST_F(ScaricamentoNellaGuida, InterrompiAMetaNonLasciaNulla) {
    // Declared before the wizard, so it is destroyed after it and the client never outlives its
    // server.
    tiv::test::HttpDifettoso difettoso;
    ASSERT_NE(difettoso.porta(), 0);
    auto w = guida(false);
    scarica(*w, QStringLiteral("127.0.0.1:%1/mezzo-silenzio").arg(difettoso.porta()));
    auto* taglia = w->findChild<QLabel*>(QStringLiteral("lblTaille"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return taglia->text() == QStringLiteral("1,95 MB"); }, 10000));
    // Some bytes must be on disk before the interruption, or the empty folder checked at the end
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo(dir_.path() + QStringLiteral("/temp/mezzo-silenzio.html")).size() > 0; },
        10000));
    auto* ricevuto = w->findChild<QLabel*>(QStringLiteral("lblRecu"));
    // 976,56 KB is about half of the announced 1,95 MB. The server stops there with the connection
    // open, so the click surely falls in the middle of the download.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ricevuto->text() == QStringLiteral("976,56 KB"); }, 10000));
    fotografa(*w, QStringLiteral("updaras-scaricamento-a-meta.png"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("CmDInterrompi")), Qt::LeftButton);
    EXPECT_EQ(boxes_.texts(), QStringList{QStringLiteral("Download interrotto.")});
    EXPECT_TRUE(ferma(*w));
    // Lists files of every name, so a partial file kept under another name would fail the test
    // too.
    EXPECT_EQ(QDir(dir_.path() + QStringLiteral("/temp")).entryList(QDir::Files), QStringList());
}

} // namespace
} // namespace tiv::updara::test
