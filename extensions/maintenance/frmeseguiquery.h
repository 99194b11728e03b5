#pragma once

// The saved statements FrmEseguiQuery: named SQL statements kept in esecuzionequery, each run on the company
// database as a command ("Esegui") or opened as a query whose rows the search window shows ("Browse"). A
// bare record-editor form: no side bar, no keys, no print, no question on closing. Running statements on
// the company database is for administrators only.

#include "toolkit/recordform/formrecord.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tiv::manutenzione {

// The refusal of a user without the administrator right.
inline const QString SoloAmministratori = QStringLiteral("Funzione riservata agli amministratori.");

// Whether the current user may run statements; anyone else is told so and refused.
bool verificaAmministratore(toolkit::ValoriEstensione& valori);

// The search code under which the search window keeps the views and layouts of a statement's rows:
// "EseguiQuery_" and the name, every character other than a letter, a digit, "_" or "-" turned into "_"
// (so that no name reaches outside the folders of those files), at most 50 characters.
QString codiceRicerca(const QString& nomeQuery);

class FrmEseguiQuery : public toolkit::recordform::FormRecord {
    Q_OBJECT

public:
    explicit FrmEseguiQuery(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // A new name equal to a stored one is refused; then the template's checks and store.
    void SalvaRecord() override;
    // The row's name, statement and id; a single-line box takes at most its column's size.
    void AggiornaVideo() override;

    // Opens the statement as typed in the box and shows its rows in the search window; the window's own
    // row does not move.
    void CmmdBrowse_Click();
    // Runs the statement as typed in the box on the company database.
    void CmdEsegui_Click();

    QLineEdit* txtNomeQuery = nullptr;
    QPlainTextEdit* txtTestoQuery = nullptr;
    QPushButton* CmmdBrowse = nullptr;
    QPushButton* CmdEsegui = nullptr;

protected:
    QWidget* primoControllo() override;
};

// A new saved-statement window, loaded.
QWidget* apriFrmEseguiQuery(toolkit::ValoriEstensione& valori);

} // namespace tiv::manutenzione
