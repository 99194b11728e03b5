#include "shell/program/frmlogin.h"

#include "platform/sys/dates.h"
#include "platform/sys/password.h"
#include "platform/sys/process.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"
#include "shell/launcher/tests/shellprova.h"
#include "shell/program/frmdatacompetenza.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tiv::shell::test {
namespace {

const QString azienda = QStringLiteral("database/base.mdb");

class FrmLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::setProgramTitle(QStringLiteral("Ludora"));
        sys::detail::setPasswordIterations(1000);
        ASSERT_TRUE(inst.valida());
        sys::UserSettings::remove(QStringLiteral("TivSala"), QStringLiteral("Login"));
        object = nuovaApplicazione();
        Dichiarazioni& s = stato();
        s.applicazione = object.get();
        s.app = app::applicazione(object.get());
        s.PercorsoInstallazione = inst.percorso();
        s.UtenteCorrente.clear();
        s.AziendaCorrente.clear();
        s.app->setPercorso(inst.percorso());
        s.app->Connetti();
        s.rsOperatori = s.app->OpenRecordSetTivorex(QStringLiteral("select * from operatori"));
        impostaFineProgramma([this] { ++fini; });
    }
    void TearDown() override {
        delete login;
        ScaricaFinestra(QStringLiteral("FrmMenuPrincipale"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        impostaFineProgramma({});
        Dichiarazioni& s = stato();
        s.rsOperatori.reset();
        s.applicazione = nullptr;
        s.app = nullptr;
        sys::detail::setPasswordIterations(0);
    }

    FrmLogin* apri() {
        login = new FrmLogin;
        login->show();
        return login;
    }
    template <typename T> T* controllo(const char* nome) {
        T* w = login ? login->findChild<T*>(QString::fromLatin1(nome)) : nullptr;
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void accedi(const QString& password) {
        controllo<QLineEdit>("txtPassword")->setText(password);
        QTest::mouseClick(controllo<QPushButton>("cmdOK"), Qt::LeftButton);
    }
    void password(const QString& valore) {
        ASSERT_TRUE(
            inst.sql(azienda, QStringLiteral("update Operatori set txtPassword=%1 where CodiceUtente='%2'")
                                  .arg(valore, QLatin1String(Utente))));
    }
    QString memorizzata() {
        return inst
            .valore(azienda, QStringLiteral("select txtPassword from Operatori where CodiceUtente='%1'")
                                 .arg(QLatin1String(Utente)))
            .toString();
    }

    ui::ScriptedMessages boxes;
    InstallazioneProva inst;
    std::unique_ptr<QObject> object;
    QPointer<FrmLogin> login;
    int fini = 0;
};

TEST_F(FrmLoginTest, LogsInWithTheRightPassword) {
    apri();
    auto* utenti = controllo<QComboBox>("txtUserName");
    auto* aziende = controllo<QComboBox>("CmbAzienda");
    EXPECT_EQ(utenti->currentText(), QLatin1String(Utente));
    EXPECT_EQ(aziende->currentText(), QStringLiteral("base"));
    EXPECT_EQ(controllo<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(controllo<QDateEdit>("txtData")->date(), sys::Clock::today());
    for (const char* nome : {"CmdTastiera", "cmdCancel"})
        controllo<QPushButton>(nome);
    controllo<QDateEdit>("txtData")->setDate(QDate(2024, 3, 15));

    accedi(QString::fromLatin1(PasswordUtente));
    EXPECT_EQ(boxes.texts(), QStringList());
    app::ApplicazioneInterface* app = stato().app;
    EXPECT_EQ(app->User(), QLatin1String(Utente));
    EXPECT_EQ(app->NomeDitta(), QStringLiteral("base"));
    EXPECT_EQ(app->Data(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(stato().UtenteCorrente, QLatin1String(Utente));
    EXPECT_EQ(stato().AziendaCorrente, QStringLiteral("base"));
    EXPECT_EQ(
        sys::UserSettings::get(QStringLiteral("TivSala"), QStringLiteral("Login"), QStringLiteral("User")),
        QLatin1String(Utente));
    EXPECT_EQ(
        sys::UserSettings::get(QStringLiteral("TivSala"), QStringLiteral("Login"), QStringLiteral("Azienda")),
        QStringLiteral("base"));
    EXPECT_FALSE(login && login->isVisible());
    EXPECT_EQ(fini, 0);
}

TEST_F(FrmLoginTest, ChecksThePasswordWithoutCaseAndConvertsTypedRows) {
    struct Caso {
        QString memorizzata; // SQL literal
        QString digitata;
        bool accolta;
        bool hashDopo;
    };
    const QString hash = u'\'' + sys::hashPassword(QStringLiteral("Segreta")) + u'\'';
    const Caso casi[] = {
        {hash, QStringLiteral("Segreta"), true, true},
        {hash, QStringLiteral("sEGRETA"), true, true},
        {hash, QStringLiteral("Segreto"), false, true},
        {QStringLiteral("'Vecchia'"), QStringLiteral("VECCHIA"), true, true},
        {QStringLiteral("'Vecchia'"), QStringLiteral("nuova"), false, false},
        {QStringLiteral("NULL"), QString(), true, true},
        {QStringLiteral("NULL"), QStringLiteral("x"), false, false},
    };
    for (const Caso& c : casi) {
        password(c.memorizzata);
        boxes.clear();
        delete login;
        apri();
        accedi(c.digitata);
        if (c.accolta) {
            EXPECT_EQ(boxes.texts(), QStringList())
                << c.memorizzata.toStdString() << " " << c.digitata.toStdString();
        } else {
            ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Password non valida. Riprovare.")});
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("Accesso"));
            EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
            EXPECT_TRUE(login && login->isVisible());
            EXPECT_EQ(controllo<QLineEdit>("txtPassword")->selectedText(), c.digitata);
        }
        EXPECT_EQ(sys::isHashed(memorizzata()), c.hashDopo) << c.memorizzata.toStdString();
        if (c.accolta) {
            EXPECT_TRUE(sys::verifyPassword(c.digitata, memorizzata()));
        }
    }
}

TEST_F(FrmLoginTest, AUserMissingFromTheCompanyIsRefused) {
    ASSERT_TRUE(inst.sql(QStringLiteral("parametri/Tivorex.mdb"),
                         QStringLiteral("insert into operatori (Codiceutente) values ('Ospite')")));
    stato().rsOperatori = stato().app->OpenRecordSetTivorex(QStringLiteral("select * from operatori"));
    apri();
    auto* utenti = controllo<QComboBox>("txtUserName");
    ASSERT_GE(utenti->findText(QStringLiteral("Ospite")), 0);
    utenti->setCurrentIndex(utenti->findText(QStringLiteral("Ospite")));
    accedi(QString::fromLatin1(PasswordUtente));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Utente Non Abilitato!!. Richiedere l'autorizzazione "
                                                        "all'amministratore del sistema")});
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_TRUE(login && login->isVisible());
    EXPECT_TRUE(stato().AziendaCorrente.isEmpty());
}

TEST_F(FrmLoginTest, ACompanyThatDoesNotOpenStopsTheLogin) {
    ASSERT_TRUE(
        inst.sql(QStringLiteral("parametri/Tivorex.mdb"),
                 QStringLiteral("insert into Aziende (codiceazienda, RagioneSociale, connessione, addpath, "
                                "Database, connessione2) select 'rotta', 'Rotta', connessione, addpath, "
                                "'manca/nessuna/rotta.mdb', connessione2 from Aziende where "
                                "codiceazienda='base'")));
    apri();
    auto* aziende = controllo<QComboBox>("CmbAzienda");
    ASSERT_GE(aziende->findText(QStringLiteral("rotta")), 0);
    aziende->setCurrentIndex(aziende->findText(QStringLiteral("rotta")));
    accedi(QString::fromLatin1(PasswordUtente));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Impossibile aprire l'azienda rotta")));
    EXPECT_TRUE(login && login->isVisible());
    EXPECT_TRUE(stato().AziendaCorrente.isEmpty());
    EXPECT_EQ(fini, 0);
}

TEST_F(FrmLoginTest, AStoredChoiceThatNoLongerExistsLeavesItsListUnselected) {
    sys::UserSettings::save(QStringLiteral("TivSala"), QStringLiteral("Login"), QStringLiteral("User"),
                            QStringLiteral("Sparito"));
    apri();
    EXPECT_EQ(controllo<QComboBox>("txtUserName")->currentIndex(), -1);
    EXPECT_EQ(controllo<QComboBox>("CmbAzienda")->currentText(), QStringLiteral("base"));
}

TEST_F(FrmLoginTest, CancelEndsTheProgram) {
    apri();
    QTest::mouseClick(controllo<QPushButton>("cmdCancel"), Qt::LeftButton);
    EXPECT_EQ(fini, 1);
    EXPECT_FALSE(login && login->isVisible());
}

TEST_F(FrmLoginTest, TheKeyboardIsReplacedAndEndedWithTheForm) {
    const QString tastiera = inst.copiaRegistratore(QStringLiteral("tastiera"));
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"), u'"' + tastiera + u'"');
    qputenv("TIV_PROVA_ATTESA", "30000");
    apri();
    QTest::mouseClick(controllo<QPushButton>("CmdTastiera"), Qt::LeftButton);
    const qint64 prima = login->tastiera();
    QTest::mouseClick(controllo<QPushButton>("CmdTastiera"), Qt::LeftButton);
    const qint64 seconda = login->tastiera();
    qunsetenv("TIV_PROVA_ATTESA");
    sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                              QStringLiteral("Tastiera"));
    ASSERT_NE(prima, 0);
    ASSERT_NE(seconda, 0);
    EXPECT_NE(prima, seconda);
    EXPECT_FALSE(sys::Processes::isRunning(prima));
    EXPECT_TRUE(sys::Processes::isRunning(seconda));
    login->close();
    EXPECT_FALSE(sys::Processes::isRunning(seconda));
}

TEST_F(FrmLoginTest, TheCompetenceDateDialogSetsTheDateOnOkOnly) {
    app::ApplicazioneInterface* app = stato().app;
    app->setData(QStringLiteral("15/03/2024"));
    struct Caso {
        QDate scelta;
        const char* pulsante; // nullptr: Escape
        const char* attesa;
    };
    const Caso casi[] = {{QDate(2023, 2, 1), "cmdOK", "01/02/2023"},
                         {QDate(2030, 12, 31), "cmdCancel", "01/02/2023"},
                         {QDate(2030, 12, 31), nullptr, "01/02/2023"},
                         {QDate(2031, 1, 2), "cmdOK", "02/01/2031"}};
    QString mostrata = QStringLiteral("15/03/2024");
    for (const Caso& c : casi) {
        QString vista;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<FrmDataCompetenza*>(w);
                if (!d || !d->isVisible())
                    continue;
                auto* data = d->findChild<QDateEdit*>(QStringLiteral("txtData"));
                vista = data->date().toString(QStringLiteral("dd/MM/yyyy"));
                data->setDate(c.scelta);
                if (c.pulsante)
                    QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(c.pulsante)),
                                      Qt::LeftButton);
                else
                    QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        MostraFrmDataCompetenza(nullptr);
        EXPECT_EQ(vista, mostrata);
        EXPECT_EQ(app->Data(), QLatin1String(c.attesa));
        mostrata = QLatin1String(c.attesa);
    }
}

} // namespace
} // namespace tiv::shell::test
