#pragma once

// What the tests against the test portal share: its settings and counters files, the portal's addresses and
// the key of the stored passwords set in the installation, the company's portal accounts, and the waits.

#include "appobject/tests/appfixture.h"
#include "extensions/portals/core/portale.h"
#include "extensions/portals/core/rijndael.h"
#include "platform/com/objects.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tiv::gestori::test {

inline const QString Portale = QStringLiteral(TIV_PORTALE_DIR);

inline QByteArray utf16le(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

inline QJsonObject contatori() {
    QFile f(Portale + QStringLiteral("/contatori.json"));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

inline int contatore(const char* nome) {
    return contatori().value(QLatin1String(nome)).toInt();
}

inline void configura(const QJsonObject& cfg) {
    QFile f(Portale + QStringLiteral("/config.json.tmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(cfg).toJson());
    f.close();
    QFile::remove(Portale + QStringLiteral("/config.json"));
    ASSERT_TRUE(f.rename(Portale + QStringLiteral("/config.json")));
}

// Lets events run until the condition holds or the seconds pass.
inline bool finche(const std::function<bool()>& condizione, int secondi) {
    QElapsedTimer t;
    t.start();
    while (!condizione()) {
        if (t.hasExpired(secondi * 1000))
            return false;
        QEventLoop ciclo;
        QTimer::singleShot(10, &ciclo, &QEventLoop::quit);
        ciclo.exec();
    }
    return true;
}

template <class T> T* trovato(QWidget* w, const char* nome) {
    T* c = w->findChild<T*>(QLatin1String(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// The installation logged in (on SQLite, or on the test MariaDB in the second build), the libraries
// registered, and the portal's addresses, the run's key and a wait limit of 4 s set.
class ProvaPortale : public app::test::AppTest {
protected:
    static void SetUpTestSuite() {
        // The run's certificate is trusted in the NSS database of the portal's home.
        qputenv("HOME", (Portale + QStringLiteral("/home")).toUtf8());
    }
    void SetUp() override {
        AppTest::SetUp();
        for (const char* libreria : {"TivGestori", "TivContatori", "txtTivRicerca"})
            ASSERT_EQ(com::registerLibrary(
                          QStringLiteral(TIV_BUILD_DIR "/bin/%1.so").arg(QLatin1String(libreria)), false),
                      com::registration::Done);
#ifdef TIV_GESTORI_SU_MARIADB
        TIV_REQUIRE_MARIADB(s);
        server_ = s;
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(s, QStringLiteral("tiv_gestori_letture")));
#else
        login();
#endif
        QFile porte(Portale + QStringLiteral("/porte"));
        ASSERT_TRUE(porte.open(QIODevice::ReadOnly)) << "the test portal is not running";
        const QStringList p = QString::fromLatin1(porte.readAll()).split(u' ');
        ASSERT_EQ(p.size(), 3);
        chiave = QString::number(QRandomGenerator::global()->generate64(), 36);
        imposta("ChiavePortali", chiave);
        imposta(HostSitoAWP, QStringLiteral("127.0.0.1:") + p[0]);
        imposta(HostPortaleAWP, QStringLiteral("127.0.0.1:") + p[1]);
        imposta(HostPortaleVLT, QStringLiteral("127.0.0.1:") + p[2]);
        imposta(AttesaPortaleSecondi, QStringLiteral("4"));
        boxes.clear();
    }
    void imposta(const char* chiaveImpostazione, const QString& valore) {
        ASSERT_TRUE(app().ExecuteMenu(
            QStringLiteral("delete from impostazioni where Sezione='Portali' and Chiave='%1'")
                .arg(QLatin1String(chiaveImpostazione))));
        ASSERT_TRUE(app().ExecuteMenu(
            QStringLiteral(
                "insert into impostazioni (Sezione, Chiave, Valore) values ('Portali', '%1', '%2')")
                .arg(QLatin1String(chiaveImpostazione), valore)));
    }
    void account(const char* concessionario, const char* azienda, const char* utente, const char* password) {
        const QString cifrata =
            QString::fromLatin1(CRijndael()
                                    .EncryptData(utf16le(QString::fromLatin1(password)), utf16le(chiave))
                                    .toHex()
                                    .toUpper());
        ASSERT_TRUE(app().Execute(
            QStringLiteral("insert into AnagraficaAziendeConcessionari (CodiceConcessionario, "
                           "CodiceAzienda, Utente, Pswd) values ('%1', '%2', '%3', '%4')")
                .arg(QLatin1String(concessionario), QLatin1String(azienda), QLatin1String(utente), cifrata)));
    }

    // Runs the launcher's command; the visible window of that name it showed, or nullptr.
    QWidget* lancia(const QString& codice, const char* finestra) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")}, codice, 0, 0,
                                       {});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String(finestra))
                return w;
        return nullptr;
    }

    QString chiave;
    tiv::test::MariaDbServer server_;
};

} // namespace tiv::gestori::test
