#pragma once

// The print window of the record forms: an empty window captioned "Stampa", with a fixed border, centred on
// the screen. The print button of a record form closes the one open and shows a new one modally.

#include <QDialog>

namespace tiv::toolkit::recordform {

class FrmStampa : public QDialog {
    Q_OBJECT

public:
    explicit FrmStampa(QWidget* parent = nullptr);
};

// Closes the print window of the form if one is open, then shows a new one modally over the form.
void StampaRecord(QWidget* form);

} // namespace tiv::toolkit::recordform
