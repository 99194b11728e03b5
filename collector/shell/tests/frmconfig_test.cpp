// The remote server's settings window: what it shows, what Connect stores and hands to the download, the
// settings file kept private, the collected data of an earlier run kept, and the ways out before Connect.
#include "collector/shell/frmconfig.h"
#include "collector/shell/impostazioniremote.h"
#include "platform/sys/settings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

const QString Tivora = QStringLiteral("Tivora-II");
const QString Sezione = QStringLiteral("ImpostazioniVoskoIP");
const QDateTime Adesso(QDate(2026, 5, 7), QTime(9, 8, 7));

class Remoto : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(sys::UserSettings::fileName(Tivora));
        ASSERT_TRUE(QDir().mkpath(scambio()));
    }
    QString cartella() const { return dir_.filePath(QStringLiteral("vosko")) + u'/'; }
    QString scambio() const { return cartella() + QStringLiteral("Vosko/"); }
    static void scrivi(const QString& percorso, const QByteArray& dati) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    static QByteArray leggi(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mancante>");
    }
    // Every file under the program folder with its bytes.
    QMap<QString, QByteArray> contenuto() const {
        QMap<QString, QByteArray> r;
        QDirIterator it(cartella(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            r.insert(p.mid(cartella().size()), leggi(p));
        }
        return r;
    }
    std::unique_ptr<frmConfig> finestra() {
        frmConfig::Opzioni o;
        o.orologio = [] { return Adesso; };
        o.termina = [this](int codice) { eventi_ << QStringLiteral("termina %1").arg(codice); };
        o.scarico = [this](frmConfig& f) {
            eventi_ << QStringLiteral("scarico [%1] [%2]").arg(f.indirizzoIP(), f.porta());
            eventi_ << QStringLiteral("memorizzato [%1]")
                           .arg(sys::UserSettings::get(Tivora, Sezione, QStringLiteral("IndirizzoIP")));
        };
        o.apriPrincipale = [this] { eventi_ << QStringLiteral("principale"); };
        auto f = std::make_unique<frmConfig>(cartella(), std::move(o));
        f->show();
        return f;
    }
    static QLineEdit* casella(QWidget* f, const char* nome) {
        return f->findChild<QLineEdit*>(QLatin1String(nome));
    }
    static void connetti(QWidget* f) {
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("cmdConnect")), Qt::LeftButton);
    }

    QTemporaryDir dir_;
    QStringList eventi_;
};

TEST_F(Remoto, FirstUseShowsEmptyBoxesAndMasksThePassword) {
    auto f = finestra();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Configurazioni"));
    for (const char* nome : {"txtIndirizzoIP", "txtPorta", "txtDNS", "txtUtenteFTP", "txtPasswordFTP"}) {
        ASSERT_NE(casella(f.get(), nome), nullptr) << nome;
        EXPECT_TRUE(casella(f.get(), nome)->text().isEmpty()) << nome;
    }
    EXPECT_EQ(casella(f.get(), "txtPasswordFTP")->echoMode(), QLineEdit::Password);
    casella(f.get(), "txtIndirizzoIP")->setText(QStringLiteral("10.0.0.1"));
    casella(f.get(), "txtPorta")->setText(QStringLiteral("2000"));
    casella(f.get(), "txtUtenteFTP")->setText(QStringLiteral("raccolta"));
    casella(f.get(), "txtPasswordFTP")->setText(QStringLiteral("pw"));
    f->grab().save(QStringLiteral(TIV_COLLETTORE_GRAB_DIR "/collettore-frmconfig.png"));
    EXPECT_TRUE(eventi_.isEmpty()) << eventi_.join(u'|').toStdString();
}

TEST_F(Remoto, ConnectStoresTrimmedValuesWhileTheDownloadReadsTheBoxesAsTyped) {
    const QByteArray password = "Segreto-Remoto-1";
    {
        auto f = finestra();
        QTest::keyClicks(casella(f.get(), "txtIndirizzoIP"), QStringLiteral("  10.0.0.1 "));
        QTest::keyClicks(casella(f.get(), "txtPorta"), QStringLiteral(" 2000"));
        QTest::keyClicks(casella(f.get(), "txtDNS"), QStringLiteral("sala.example "));
        QTest::keyClicks(casella(f.get(), "txtUtenteFTP"), QStringLiteral(" raccolta"));
        QTest::keyClicks(casella(f.get(), "txtPasswordFTP"), QString::fromLatin1(password));
        connetti(f.get());
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(eventi_, (QStringList{QStringLiteral("scarico [  10.0.0.1 ] [ 2000]"),
                                    QStringLiteral("memorizzato [10.0.0.1]"), QStringLiteral("principale")}));
    const ImpostazioniRemote s = ImpostazioniRemote::leggi();
    EXPECT_EQ(s.IndirizzoIP, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(s.Porta, QStringLiteral("2000"));
    EXPECT_EQ(s.DNS, QStringLiteral("sala.example"));
    EXPECT_EQ(s.UtenteFTP, QStringLiteral("raccolta"));
    EXPECT_EQ(s.PasswordFTP, QString::fromLatin1(password));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(sys::UserSettings::fileName(Tivora)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto tutto = contenuto();
    for (auto it = tutto.cbegin(); it != tutto.cend(); ++it)
        EXPECT_FALSE(it.value().contains(password)) << it.key().toStdString();

    // Opened again, the window shows what was stored.
    auto g = finestra();
    EXPECT_EQ(g->indirizzoIP(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(casella(g.get(), "txtPasswordFTP")->text(), QString::fromLatin1(password));
}

TEST_F(Remoto, ASettingsFileReadableByOthersIsMadePrivateBeforeThePasswordGoesIn) {
    const QString file = sys::UserSettings::fileName(Tivora);
    sys::UserSettings::save(Tivora, QStringLiteral("Altro"), QStringLiteral("Chiave"), QStringLiteral("x"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
    ImpostazioniRemote{
        QStringLiteral("h"), QStringLiteral("21"), {}, QStringLiteral("u"), QStringLiteral("p")}
        .salva();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(sys::UserSettings::get(Tivora, QStringLiteral("Altro"), QStringLiteral("Chiave")),
              QStringLiteral("x"));
}

TEST_F(Remoto, ConnectKeepsUnsentDataBeforeCopyingTheProgramDatabase) {
    scrivi(cartella() + QStringLiteral("sxx.mdb"), "nuovo");
    scrivi(scambio() + QStringLiteral("SXX.MDB"), "non inviato");
    connetti(finestra().get());
    EXPECT_EQ(leggi(scambio() + QStringLiteral("sxx.mdb")), QByteArray("nuovo"));
    const QString giorno = QStringLiteral("Vosko/2026/07_05_2026/");
    QStringList salvati;
    const auto tutto = contenuto();
    for (auto it = tutto.cbegin(); it != tutto.cend(); ++it)
        if (it.key().startsWith(giorno)) {
            salvati << it.key().mid(giorno.size());
            EXPECT_EQ(it.value(), QByteArray("non inviato"));
        }
    ASSERT_EQ(salvati.size(), 1) << salvati.join(u'|').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^sxx([0-9]|[1-9][0-9]|[1-9][0-9][0-9])\\.mdb$"))
                    .match(salvati.first())
                    .hasMatch())
        << salvati.first().toStdString();
    const QByteArray log = leggi(cartella() + QStringLiteral("log/2026/5/Log.txt"));
    EXPECT_TRUE(log.contains("|Dati non inviati salvati in                  |" +
                             (cartella() + giorno + salvati.first()).toUtf8() + "\r\n"))
        << log.toStdString();
}

TEST_F(Remoto, WithoutAProgramDatabaseTheExchangeCopyStays) {
    scrivi(scambio() + QStringLiteral("sxx.mdb"), "precedente");
    connetti(finestra().get());
    EXPECT_EQ(contenuto().keys(), QStringList{QStringLiteral("Vosko/sxx.mdb")});
    EXPECT_EQ(leggi(scambio() + QStringLiteral("sxx.mdb")), QByteArray("precedente"));
    EXPECT_EQ(eventi_.last(), QStringLiteral("principale"));
}

TEST_F(Remoto, EveryWayOutBeforeConnectEndsTheProgramWithoutADownload) {
    const std::pair<const char*, std::function<void(frmConfig*)>> modi[] = {
        {"Esc", [](frmConfig* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"cmdChiudi",
         [](frmConfig* f) {
             QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("cmdChiudi")), Qt::LeftButton);
         }},
        {"chiudi della barra",
         [](frmConfig* f) {
             auto* barra = f->findChild<QToolBar*>(QStringLiteral("BarraBase"));
             auto* azione = f->findChild<QAction*>(QStringLiteral("chiudi"));
             QTest::mouseClick(barra->widgetForAction(azione), Qt::LeftButton);
         }},
        {"chiusura della finestra", [](frmConfig* f) { f->close(); }},
    };
    for (const auto& [modo, esegui] : modi) {
        eventi_.clear();
        auto f = finestra();
        QTest::keyClicks(casella(f.get(), "txtIndirizzoIP"), QStringLiteral("10.0.0.9"));
        f->activateWindow();
        esegui(f.get());
        EXPECT_EQ(eventi_.value(0), QStringLiteral("termina 0")) << modo;
        EXPECT_FALSE(eventi_.join(u'|').contains(u"scarico")) << modo;
        EXPECT_TRUE(ImpostazioniRemote::leggi().IndirizzoIP.isEmpty()) << modo;
        f.reset();
    }
}

TEST_F(Remoto, ABackupNameIsFreeAndTakesTheTimeWhenEveryNumberIsTaken) {
    const QString c = scambio();
    const QTime ora(12, 34, 56);
    const QString libero = nomeRiservaRemota(c, QStringLiteral("dxx"), ora);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^dxx[0-9]{1,3}\\.mdb$")).match(libero).hasMatch());
    for (int i = 0; i < 999; ++i)
        scrivi(c + QStringLiteral("dxx%1.mdb").arg(i), "x");
    const QString nome = nomeRiservaRemota(c, QStringLiteral("dxx"), ora);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^dxx[0-9]{1,3}12\\.34\\.56\\.mdb$")).match(nome).hasMatch())
        << nome.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c + nome));
}

} // namespace
