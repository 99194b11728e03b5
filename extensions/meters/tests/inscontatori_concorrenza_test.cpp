// Two workstations filling and saving the batch meter entry for one date at once on one company: every list
// is stored whole, and the next list shows each machine once per stored reading.

#include "appobject/tests/appfixture.h"
#include "extensions/meters/frminscontatori.h"
#include "extensions/meters/stato.h"
#include "platform/data/recordset.h"
#include "tests/support/mariadbserver.h"

#include <QDateEdit>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tiv::contatori::test {
namespace {

class ConcorrenzaInserimento : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
#ifdef TIV_INSCONTATORI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_inscontatori_concorrenza")));
#else
        ASSERT_NO_FATAL_FAILURE(login());
#endif
        ASSERT_TRUE(app().Execute(
            QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('L7', 1)")));
        // QString::arg replaces every occurrence of the lowest placeholder, so one argument fills
        // the whole row: m = 3 inserts (3, 3, 'M3', 'AAMS3', 6, 3, 1). Ids, names and codes
        // therefore stay distinct across the five machines.
        for (int m = 1; m <= 5; ++m)
            ASSERT_TRUE(
                app().Execute(QStringLiteral("insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, "
                                             "CodiceAAMS, TipologiaIncasso, OrdineIncasso, attiva) "
                                             "values (%1, %1, 'M%1', 'AAMS%1', 6, %1, 1)")
                                  .arg(m)));
    }
};

TEST_F(ConcorrenzaInserimento, BothWorkstationsListsAreStoredWhole) {
    // Four rounds in each of two processes, over five machines, give the lower bound of 2 * 4 * 5
    // = 40 rows checked below.
    constexpr int Giri = 4;
    // QProcess can be neither copied nor moved, so the vector holds pointers. Both processes are
    // started before either is waited for, otherwise their saves would run one after the other.
    std::vector<std::unique_ptr<QProcess>> postazioni;
    for (int i = 0; i < 2; ++i) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child builds a QApplication with real forms; the offscreen platform lets it run
        // where there is no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proc->setProcessEnvironment(env);
        proc->start(
            QStringLiteral(TIV_INSCONTATORI_POSTA),
            {inst().path(), QStringLiteral("base"), QString::number(Giri), QStringLiteral("2024-03-14")});
    }
    qint64 salvate = 0;
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(120000)) << "a workstation is still saving";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
        // Output that is not a number converts to 0, which lowers the sum and makes the checks
        // below fail.
        salvate += proc->readAllStandardOutput().trimmed().toLongLong();
    }
    // a list holds one row per machine and stored reading: at least five rows each time
    EXPECT_GE(salvate, 2 * Giri * 5);
    // The sum of what the two processes say they saved must equal the rows in the table: a lost
    // row makes the count smaller, one stored twice makes it larger.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from Contatori where TipoContatore='Ludora'")),
              QString::number(salvate));

    // The form is opened here only after both processes have ended, so its list is compared with a
    // table that no longer changes.
    toolkit::ValoriEstensione valori;
    valori.libreria = QString::fromLatin1(Libreria);
    valori.Applicazione = object.get();
    statoLibreria().operatore = app().User();
    FrmInsContatori f(valori);
    f.Form_Load();
    f.txtData->setDate(QDate(2024, 3, 14));
    f.pulsante(QStringLiteral("Nuovo"));
    ASSERT_TRUE(f.lista());
    EXPECT_EQ(f.lista()->RecordCount(), salvate);
    EXPECT_EQ(boxes.texts(), QStringList());
}

} // namespace
} // namespace tiv::contatori::test
