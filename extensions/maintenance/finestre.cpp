/*
 * Keeps one window per name: a second request brings the open one to the front, and liberaFinestre
 * detaches a menu's windows so that they outlive it.
 */
#include "extensions/maintenance/finestre.h"

#include <QHash>

namespace tiv::manutenzione {

namespace {

QHash<QString, QPointer<QWidget>>& aperte() {
    static QHash<QString, QPointer<QWidget>> finestre;
    return finestre;
}

} // namespace

QPointer<QWidget>& finestraAperta(const QString& nome) {
    return aperte()[nome];
}

QWidget* mostraFinestra(const QString& nome, QWidget* menu, const std::function<QWidget*()>& crea) {
    QPointer<QWidget>& aperta = finestraAperta(nome);
    if (!aperta) {
        QWidget* finestra = crea();
        if (!finestra)
            return nullptr;
        finestra->setParent(menu, finestra->windowFlags() | Qt::Window);
        // Closing deletes the window, which nulls the QPointer in the map, so the next request
        // creates a new one.
        finestra->setAttribute(Qt::WA_DeleteOnClose);
        aperta = finestra;
    }
    aperta->show();
    aperta->raise();
    aperta->activateWindow();
    return aperta;
}

void liberaFinestre(QWidget* menu) {
    for (const QPointer<QWidget>& finestra : std::as_const(aperte())) {
        if (!finestra || finestra->parentWidget() != menu)
            continue;
        // Read before setParent, which hides the widget; windows that were hidden stay so.
        const bool visibile = finestra->isVisible();
        finestra->setParent(nullptr, finestra->windowFlags() | Qt::Window);
        if (visibile)
            finestra->show();
    }
}

} // namespace tiv::manutenzione
