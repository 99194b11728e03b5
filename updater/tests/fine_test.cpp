/*
 * Checks the closing stage of an update on a temporary installation, from the extracted files to
 * the final page of the wizard. Both tests publish entries, extract some or all of them, list them
 * in List3, then call CopiaFileFine and after it PassiFine. That order matters, since PassiFine is
 * expected to run the script only when the commit before it has installed that script.
 */
#include "updater/core/estrazione.h"
#include "updater/program/fine.h"
#include "updater/program/frmaggiornamento.h"
#include "updater/tests/archivitest.h"
#include "updater/tests/finestrefixture.h"

#include <QLabel>
#include <QListWidget>
#include <QThread>

namespace tiv::updara {
namespace {

class Fine : public test::Finestre {
protected:
    // The wizard on its download page with List3 holding the entries.
    std::unique_ptr<FrmAggiornamento> guidaConLista(const QStringList& voci) {
        // The single forward step takes the wizard from page 0 to page 1, so the Passo of 2
        // expected later comes from CopiaFileFine.
        auto w = std::make_unique<FrmAggiornamento>(QStringLiteral("4.0.4"));
        w->CmdAvanti_Click();
        auto* lista = w->findChild<QListWidget*>(QStringLiteral("List3"));
        lista->addItems(voci);
        return w;
    }
    // Ends in a slash, put there by the fixture, so relative names are appended directly.
    QString inst() const { return stato().PercorsoInstallazione; }
};

TEST_F(Fine, CopiaFileFineCommitsTheStagedEntriesAndShowsTheFinalPage) {
    QDir().mkpath(inst() + QStringLiteral("temp"));
    const test::Pubblicazione p =
        test::pubblica(inst(), {{"\\bin\\a.so", "a"}, {"\\temp\\aggiorna.sh", "echo > eseguito\n"}});
    for (const QString& v : p.voci) {
        const VoceAggiornamento voce = leggiVoce(v, inst());
        ASSERT_TRUE(EstraiArchivio(inst() + QStringLiteral("temp/") + voce.nome + QStringLiteral(".zip"),
                                   inst(), voce));
    }
    const auto w = guidaConLista(p.voci);
    FineAggiornamento fine(*w);
    fine.CopiaFileFine();
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("Ls1(3)"))->font().bold());
    EXPECT_EQ(w->guida().Passo, 2);
    EXPECT_TRUE(boxes_.texts().isEmpty());
    QFile a(inst() + QStringLiteral("bin/a.so"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("a"));

    // "Fine" runs the script this run installed, in the installation folder.
    fine.PassiFine();
    // Polls for at most 100 waits of 50 ms, about five seconds, and stops as soon as the file
    // appears, so the test does not rely on PassiFine waiting for the script.
    for (int i = 0; i < 100 && !QFileInfo::exists(inst() + QStringLiteral("eseguito")); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFileInfo::exists(inst() + QStringLiteral("eseguito")));
}

// The list names a.so, b.so and c.so but only a.so is extracted, so the message counts 2. The
// commit is all or nothing: a.so stays out of bin too, yet the wizard still reaches page 2.
TEST_F(Fine, AnEntryNotStagedCommitsNothingAndSaysHowMany) {
    QDir().mkpath(inst() + QStringLiteral("temp"));
    QFile vecchio(inst() + QStringLiteral("temp/aggiorna.sh"));
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("echo > eseguito\n");
    vecchio.close();
    const test::Pubblicazione p = test::pubblica(inst(), {{"\\bin\\a.so", "a"}, {"\\bin\\b.so", "b"}});
    const VoceAggiornamento a = leggiVoce(p.voci[0], inst());
    ASSERT_TRUE(EstraiArchivio(inst() + QStringLiteral("temp/a.so.zip"), inst(), a));
    const auto w = guidaConLista(p.voci + QStringList{test::voce(QStringLiteral("\\bin\\c.so"), 1)});
    FineAggiornamento fine(*w);
    fine.CopiaFileFine();
    EXPECT_EQ(
        boxes_.texts(),
        QStringList{"Aggiornamento non completato: 2 file non installati. Vedere erroriAggiornamento.log."});
    EXPECT_EQ(w->guida().Passo, 2);
    EXPECT_FALSE(QFileInfo::exists(inst() + QStringLiteral("bin/a.so")));
    // A script this run did not install is not run.
    fine.PassiFine();
    // An absence cannot be polled for, so a fixed wait gives a wrongly started script time to
    // leave its file.
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(inst() + QStringLiteral("eseguito")));
}

} // namespace
} // namespace tiv::updara
