#pragma once

// The quick links of the toolkit as the record forms' side-bar hook: the links of the form's library
// loaded into the bar, and a clicked link run on the row the form shows.

#include <QString>

class QLabel;

namespace tiv::data {
class Recordset;
}
namespace tiv::ui {
class SideBar;
}

namespace tiv::toolkit::recordform {

// The side bar of a record form: its library's links and the help text.
void caricaLinkDelForm(ui::SideBar& barra, const QString& testo);
// The link of the clicked item, on the form's current row.
void eseguiLinkDelForm(const QString& chiave, QLabel* etiId, data::Recordset* recordset);

} // namespace tiv::toolkit::recordform
