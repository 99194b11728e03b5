#pragma once

// The zone form FrmZone: the record-editor form over the hall's zones (table LudoraArea), one zone at a time
// with its code, its description and its display colour, saved and shown by the template's zone-style
// binding.

#include "toolkit/recordform/formrecord.h"

class QLineEdit;
class QPushButton;

namespace tiv::archivi {

class FrmZone : public toolkit::recordform::FormRecord {
    Q_OBJECT

public:
    explicit FrmZone(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // Opens the colour dialog "Dialog1"; a chosen colour paints txcColore and writes its number there
    // (red + 256 x green + 65536 x blue), a cancel changes nothing. The row gets it only when it is saved.
    void CmdColore_Click();

    QPushButton* CmdColore = nullptr;

protected:
    QWidget* primoControllo() override;

private:
    QLineEdit* txtCodiceArea_ = nullptr;
    QLineEdit* txcColore_ = nullptr;
};

// A new zone form, loaded (the registry menu opens it this way).
QWidget* apriFrmZone(toolkit::ValoriEstensione& valori);

} // namespace tiv::archivi
