#pragma once

// The windows that the maintenance menu opens modeless. Each exists at most once in the library and is
// shared by every menu: opening one that is open brings it to the front as it stands.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace tiv::manutenzione {

// The library's open window of that name; null while none is open.
QPointer<QWidget>& finestraAperta(const QString& nome);

// Shows the open window of that name, or makes one with `crea` and shows it as a window of the menu, so that
// it stays usable over a modal menu; it is deleted when it closes. An Error of `crea` reaches the caller.
QWidget* mostraFinestra(const QString& nome, QWidget* menu, const std::function<QWidget*()>& crea);

// Before a menu goes: the library's windows it holds become windows of their own and stay open.
void liberaFinestre(QWidget* menu);

} // namespace tiv::manutenzione
