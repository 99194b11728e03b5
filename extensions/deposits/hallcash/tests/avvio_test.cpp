// The hall-cash deposit library started from the shell's launcher by the menu code "Versamenti" of the test
// company's installation (SQLite, or the test MariaDB), through the built plugin: the day's four deposits
// typed by key name and saved and a second Start opening another form.

#include "extensions/deposits/hallcash/postaversamenti.h"
#include "extensions/deposits/hallcash/tests/versamentifixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/ui/caption.h"
#include "shell/launcher/lancio.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tiv::versamenti::test {
namespace {

// The forms the plugin shows, reached by their controls' names (the plugin carries its own copy of the
// class).
QList<QWidget*> aperte() {
    QList<QWidget*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmVersamenti") && w->isVisible())
            r << w;
    return r;
}

QPushButton* pulsante(QWidget* f, const QString& nome) {
    return f->findChild<QPushButton*>(nome);
}

QPushButton* tasto(QWidget* f, const QString& didascalia) {
    for (QPushButton* b : f->findChild<QWidget*>(QStringLiteral("FrmTastiera"))->findChildren<QPushButton*>())
        if (b->text() == didascalia)
            return b;
    return nullptr;
}

class AvvioVersamentiTest : public VersamentiTest {
protected:
    void SetUp() override {
        VersamentiTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivGiroconto.so"), false);
        ASSERT_EQ(registrata, com::registration::Done);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QApplication::processEvents();
        VersamentiTest::TearDown();
    }
    QWidget* lancia() {
        const QList<QWidget*> prima = aperte();
        shell::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                     QStringLiteral("Versamenti"), 1, 1, QString());
        for (QWidget* w : aperte())
            if (!prima.contains(w))
                return w;
        return nullptr;
    }
    void deposito(QWidget* f, int tipo, const QStringList& tasti) {
        pulsante(f, QStringLiteral("CmdApparecchio(%1)").arg(tipo))->click();
        for (const QString& t : tasti + QStringList{QStringLiteral("Salva")}) {
            QPushButton* b = tasto(f, t);
            ASSERT_TRUE(b) << t.toStdString();
            if (t == u"Salva")
                boxes.answer(ui::Yes);
            b->click();
        }
    }
};

TEST_F(AvvioVersamentiTest, TheLauncherOpensTheFormAndTheDaysDepositsMakeOneBalancedDayHeader) {
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    QWidget* f = lancia();
    ASSERT_TRUE(f) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(f->isMaximized());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Versamenti in banca ::.."));
    ASSERT_NO_FATAL_FAILURE(deposito(f, Contanti, {"1", "0", "0"}));
    ASSERT_NO_FATAL_FAILURE(deposito(f, Caveau, {"5", "0"}));
    ASSERT_NO_FATAL_FAILURE(deposito(f, Moneta, {"2", "0"}));
    ASSERT_NO_FATAL_FAILURE(deposito(f, CassaBar, {"1", "0"}));
    EXPECT_EQ(boxes.texts(), QStringList(4, QStringLiteral("Confermi il salvataggio?")));

    const qint64 id = ultimaTesta();
    EXPECT_EQ(teste(), QStringList{QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|0|0|180").arg(id)});
    EXPECT_EQ(linee(id), (QStringList{QStringLiteral("Versamento|180|0|01.01.20"),
                                      QStringLiteral("Cassa Ludora|0|130|01.01.01"),
                                      QStringLiteral("Cassa Caveau|0|50|01.01.14")}));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("LabTotali"))->text(),
              QStringLiteral("Totale Versamenti del 20/05/2024 -> €  180"));
    EXPECT_EQ(ui::caption(pulsante(f, QStringLiteral("CmdApparecchio(3)"))),
              QStringLiteral("VALORE CAVEAU: € 950"));

    // Every Start opens another form.
    QWidget* seconda = lancia();
    ASSERT_TRUE(seconda);
    EXPECT_NE(seconda, f);
    EXPECT_EQ(aperte().size(), 2);
}

} // namespace
} // namespace tiv::versamenti::test
