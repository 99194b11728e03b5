#pragma once

// The operator at the search window of a record form: as soon as the window shows, notes its caption and its
// status text, clicks a row of its grid and double-clicks it, which chooses that row and closes the window;
// or closes the window without a choice. A view configurator the search opens first is closed unchanged.

#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace tiv::toolkit::apparecchi::test {

// Arms the operator for the next search window; `riga` counts from 0, -1 closes the window without a
// choice. What was seen goes to `visti`. The operator looks every 10 ms for up to 5 seconds, never waiting
// inside a window's own loop, so that a configurator it closes can return before the search window shows.
inline void scegliNellaRicerca(int riga, QStringList& visti, int giri = 500) {
    QTimer::singleShot(10, [riga, &visti, giri] {
        QWidget* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (!t->isVisible())
                continue;
            if (t->objectName() == QLatin1String("FrmConfigura"))
                if (auto* d = qobject_cast<QDialog*>(t))
                    d->reject();
            if (t->objectName() == QLatin1String("FrmRicerca"))
                w = t;
        }
        if (!w) {
            if (giri > 0)
                scegliNellaRicerca(riga, visti, giri - 1);
            return;
        }
        auto* griglia = w->findChild<ui::DataGrid*>(QStringLiteral("Griglia"));
        auto* pannello = w->findChild<QLabel*>(QStringLiteral("Panel1"));
        if (!griglia || !pannello)
            return;
        visti << w->windowTitle() << pannello->text();
        if (riga < 0) {
            w->close();
            return;
        }
        const QPoint punto = griglia->visualRect(griglia->model()->index(riga, 1)).center();
        QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, punto);
    });
}

} // namespace tiv::toolkit::apparecchi::test
