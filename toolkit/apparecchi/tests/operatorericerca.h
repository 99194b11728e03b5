#pragma once

// The operator at the search window of a record form: as soon as the window shows, notes its caption and its
// status text, clicks a row of its grid and double-clicks it, which chooses that row and closes the window;
// or closes the window without a choice.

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
// choice. What was seen goes to `visti`.
inline void scegliNellaRicerca(int riga, QStringList& visti) {
    QTimer::singleShot(0, [riga, &visti] {
        QWidget* w = nullptr;
        bool configuratore = false;
        (void)QTest::qWaitFor([&] {
            for (QWidget* t : QApplication::topLevelWidgets()) {
                if (!t->isVisible())
                    continue;
                if (t->objectName() == QLatin1String("FrmRicerca")) {
                    w = t;
                } else if (auto* d = qobject_cast<QDialog*>(t);
                           d && t->objectName() == QLatin1String("FrmConfigura")) {
                    // The search opens the view configurator first when its base layout is missing: the
                    // operator closes it, and waits for the search window once the configurator has gone.
                    d->reject();
                    configuratore = true;
                }
            }
            return w != nullptr || configuratore;
        });
        if (configuratore) {
            scegliNellaRicerca(riga, visti);
            return;
        }
        if (!w)
            return;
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
