#pragma once

// What the tests of the application object share: objects made by ProgID from the built plugin, an
// installation laid by the installation maker, and plain SQL on its files.

#include "appobject/applicazione.h"
#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"
#include "tests/support/mariadbserver.h"
#include "tests/support/tempinstallation.h"
#include "tools/installation.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

namespace tiv::app::test {

// The built bin/TivoraApplicazione.so, registered once for this test program.
QString pluginFile();
void registerPlugin();

// A new Applicazione created by its ProgID through the object registry.
std::unique_ptr<QObject> newObject();

// Runs a statement on an SQLite file of the installation (a path relative to it).
void sql(const tiv::test::TempInstallation& inst, const QString& file, const QString& statement);
// A value as AppTest::righe writes it.
QString testoCampo(const QVariant& v);

// The first column of the first row of a query on an SQLite file of the installation; invalid without rows.
QVariant sqlValue(const tiv::test::TempInstallation& inst, const QString& file, const QString& query);

// While one lives, a box without a title of its own shown by the program would carry the shell's title.
struct TitoloDellaShell {
    TitoloDellaShell() { ui::setProgramTitle(QStringLiteral("Ludora")); }
    ~TitoloDellaShell() { ui::setProgramTitle(QString()); }
    TitoloDellaShell(const TitoloDellaShell&) = delete;
    TitoloDellaShell& operator=(const TitoloDellaShell&) = delete;
};

// An installation with one SQLite company "base" (file database/base.mdb), its user "Administrator" holding
// every right, and an object on it: Percorso set, Connetti called, messages scripted.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Lays the installation, copied from the one laid first with the same companies (see
    // tests/support/installationcache.h); `companies` replaces the default one.
    void lay(QList<tiv::tools::CompanyOptions> companies = {});
    // Connetti with Percorso set to the installation.
    void connect();
    // Percorso, Connetti, User "Administrator", ApriDitta("base"), with no message expected.
    void login();
    // The same on a company of the test MariaDB: the database made anew (under this process's own name for
    // `database`, see MariaDbServer::databaseName), the installation's one company (code `company`) on it,
    // opened as a MySQL company. Call through ASSERT_NO_FATAL_FAILURE.
    void loginMariaDb(const tiv::test::MariaDbServer& server, const QString& database,
                      const QString& company = QStringLiteral("base"));

    // The rows of a query through the application object as texts, one line per row, columns joined by "|":
    // Null as "", dates as "yyyy-MM-dd hh:mm:ss", amounts (doubles too) in the money type's general format,
    // yes/no as -1 and 0.
    QStringList righe(const QString& query);
    // The first column of the first row, as righe writes it.
    QString valore(const QString& query);
    // The company's running totals (SaldiConti, SaldiCambiamonete) that differ from the sums of the lines and
    // movements they stand for, both sides written out; empty when they agree.
    QStringList saldiDiversi();

    ApplicazioneInterface& app() { return *app_; }
    QString path(const QString& relative) const { return inst_->file(relative); }
    const tiv::test::TempInstallation& inst() const { return *inst_; }
    // Replaces the installation folder by a new, empty one.
    void freshInstallation() { inst_ = std::make_unique<tiv::test::TempInstallation>(); }

    ui::ScriptedMessages boxes;
    std::unique_ptr<tiv::test::TempInstallation> inst_ = std::make_unique<tiv::test::TempInstallation>();
    std::unique_ptr<QObject> object;

private:
    ApplicazioneInterface* app_ = nullptr;
};

} // namespace tiv::app::test
