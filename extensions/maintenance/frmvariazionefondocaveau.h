#pragma once

// The hall fund change "Fondo Ludora": the date of the change, the amount typed on the big keypad, and its
// "Salva", which posts the change as the day's hall-fund entry (FondoSala). The current fund up to the date
// is kept, hidden, under the keypad.

#include "extensions/maintenance/fondosala.h"
#include "toolkit/extension/configura.h"

#include <QWidget>

#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace tiv::tastierino {
class Tastierino;
}

namespace tiv::manutenzione {

class FrmVariazioneFondoCaveau : public QWidget {
    Q_OBJECT

public:
    // Reads the competence date, the hall code and the account association of the library's application
    // object, with a message for each that is missing.
    explicit FrmVariazioneFondoCaveau(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    tastierino::Tastierino* tastierino() const { return tastierino_; }

    // The key routine of the keypad.
    void PremiTasto(const QString& tasto);
    // Posts the change typed for the chosen date; on success the entry becomes "0".
    void SalvaFondo();
    // Writes the fund up to the chosen date into LabDifferenza.
    void FondoAttuale();

private:
    app::ApplicazioneInterface& app() const;

    toolkit::ValoriEstensione& valori_;
    QString codLocale_ = QStringLiteral("1");
    std::optional<ContiFondo> conti_;
    QDateEdit* txtDataApertura_ = nullptr;
    tastierino::Tastierino* tastierino_ = nullptr;
};

} // namespace tiv::manutenzione
