#pragma once

// The head-office settings window FrmConfigura: the record-editor form over TabConfigurazioni, whose first
// row the synchronisation reads. Its passwords are typed and shown masked, its connection string is shown
// with the password as asterisks and is built anew on saving from the kind of database chosen.

#include "toolkit/recordform/formrecord.h"

#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tiv::clientsala {

class FrmConfigura : public toolkit::recordform::FormRecord {
    Q_OBJECT

public:
    explicit FrmConfigura(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // A new row: the template's, then "SQL" chosen and no string kept.
    void NuovoRecord() override;
    // The template's display, then the string masked and every text box as long as its column.
    void AggiornaVideo() override;

    QLineEdit* txtCodiceSala = nullptr;
    QLineEdit* txtPasswordSala = nullptr;
    QLineEdit* txtIndirizzoServer = nullptr;
    QLineEdit* txtPortaServer = nullptr;
    QLineEdit* txtAzienda = nullptr;
    QLineEdit* txtUteServer = nullptr;
    QLineEdit* txtPwdServer = nullptr;
    QComboBox* CmiModalita = nullptr;
    QComboBox* cmbTipoDatabase = nullptr;
    QLineEdit* txtStringaConnessione = nullptr;
    // On the side bar; it does nothing.
    QPushButton* CmdChiudi = nullptr;

protected:
    QWidget* primoControllo() override;
    // No "nuovo" (Insert adds a row) and no "stampa", whatever the rights.
    void dopoAbilita() override;
    // The connection string: built for the kind chosen; otherwise the one typed, or the one stored when
    // the box was left as shown.
    void completaRiga(data::Recordset& riga) override;

private:
    // The string of the row shown, and whether the user has typed in its box since.
    QVariant memorizzata_;
    bool digitata_ = false;
};

// A new settings window, loaded.
QWidget* apriFrmConfigura(toolkit::ValoriEstensione& valori);

} // namespace tiv::clientsala
