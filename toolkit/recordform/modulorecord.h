#pragma once

// The pieces of the record-editor template that every record form of a library shares: the toolbar
// BarraBase with its 20 positions, the combo filled with texts and 32-bit codes, and the enabling of the
// toolbar and the controls by the library's edit flag and the operator's rights.

#include "toolkit/extension/configura.h"

#include <QIcon>
#include <QString>
#include <QStyle>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tiv::data {
class Recordset;
}

namespace tiv::ui {
class ToolBar;
}

namespace tiv::toolkit::recordform {

// The record forms' toolbar; the collection order's, with "Aggiorna" at position 9 and the tooltip "Carica
// dati di base" at 18; or the meter windows', whose "Elimina" deletes a movement and whose "configura" is a
// drop-down button configuring the grid.
enum class VarianteBarra { Modello, Ordine, Contatori };

// The application style's standard icon, read once per style: the style draws it from image files at every
// call, which costs more than the rest of a record form's toolbar.
QIcon iconaStandard(QStyle::StandardPixmap figura);

// Adds the 20 buttons of the record-editor toolbar (separators count as positions), with their keys and
// tooltips, at the end of the toolbar.
void riempiBarraBase(ui::ToolBar& barra, VarianteBarra variante = VarianteBarra::Modello);

// The toolbar of a record form, "BarraBase", at the top of the form, drawing its pictures from the image
// list "BarraMenu".
ui::ToolBar* creaBarraBase(QWidget* form, VarianteBarra variante = VarianteBarra::Modello);

// When the recordset holds rows: moves to the first, empties the combo box and adds, for every row, the text
// column's value as an entry whose item data is the key column's value as a 64-bit integer (rounded half to
// even), leaving the recordset after its last row. Without rows the combo box keeps its entries. A Null
// raises error 94, a key that does not read error 13 and a key beyond 64 bits error 6, with the entries
// added so far.
void CaricaCombo(data::Recordset& recordset, const QString& campoTesto, QComboBox* combo,
                 const QString& campoChiave);

// The toolkit's AbilitaControlli with the template's preset, for the library's edit flag and its
// application object (the rights are read from it at every call).
void AbilitaControlli(ui::ToolBar* barra, QWidget* form, ValoriEstensione& valori);

// Whether the text typed in the box, for a row not stored yet (the id label reads 0 or less), is already
// held by one of the recordset's rows in the column named by the box's name less its three-letter prefix:
// the text as typed, not trimmed, compared as a value without regard to case. A duplicate is reported
// ("Attenzione campo duplicato." and the stored value of `colonna`, title "Avvertimento", warning icon).
// The rows looked at are all the recordset holds, whatever filter it had; its filter and its current row
// are put back. An empty recordset or a stored row gives false at once.
bool VerificaDuplicato(QLineEdit* controllo, const QString& colonna, const QLabel* etiId,
                       data::Recordset* recordset, const QString& libreria);

} // namespace tiv::toolkit::recordform
