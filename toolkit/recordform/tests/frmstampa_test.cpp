// The record forms' empty print window and the print button that shows it.

#include "toolkit/recordform/frmstampa.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace tiv::toolkit::recordform {
namespace {

TEST(FrmStampa, IsAnEmptyFixedWindowCentredOnTheScreen) {
    FrmStampa f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Stampa"));
    EXPECT_EQ(f.size(), QSize(447, 280));
    // Equal limits are what keeps the user from resizing the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(f.findChildren<QWidget*>().isEmpty()) << "no content of its own";
    const QRect schermo = QApplication::primaryScreen()->geometry();
    // Centres are whole pixels and the width of 447 is odd, so an exact match cannot be asked for.
    EXPECT_LE(std::abs(f.geometry().center().x() - schermo.center().x()), 1);
    EXPECT_LE(std::abs(f.geometry().center().y() - schermo.center().y()), 1);
}

TEST(FrmStampa, ThePrintButtonClosesTheOpenWindowAndShowsANewOneModally) {
    QWidget form;
    form.show();
    auto* vecchia = new FrmStampa(&form);
    vecchia->show();
    // Becomes null when the window is destroyed, not when it is merely hidden, so it tells closing
    // with deletion from hiding.
    QPointer<FrmStampa> guardia(vecchia);
    bool modale = false;
    int aperte = 0;
    // Has to be queued before StampaRecord, which does not return while its window is open. The
    // timer fires inside that modal loop, looks at the windows and closes the new one so that the
    // call can end.
    QTimer::singleShot(0, [&] {
        auto* attiva = qobject_cast<FrmStampa*>(QApplication::activeModalWidget());
        modale = attiva != nullptr;
        aperte = int(form.findChildren<FrmStampa*>().size());
        if (attiva)
            attiva->close();
    });
    StampaRecord(&form);
    EXPECT_TRUE(guardia.isNull()) << "the open one is closed first";
    EXPECT_TRUE(modale);
    EXPECT_EQ(aperte, 1);
    EXPECT_TRUE(form.findChildren<FrmStampa*>().isEmpty());
}

} // namespace
} // namespace tiv::toolkit::recordform
