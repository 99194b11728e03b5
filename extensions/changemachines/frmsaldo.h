#pragma once

// The balances window frmSaldo "Saldi Cambiamonete": the machine page with each machine's balance at the
// date in txtData. Touching a machine opens its movement list, modally.

#include "appobject/applicazione.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace tiv::cambiamonete {

class PaginaApparecchi;

class FrmSaldo : public QDialog {
    Q_OBJECT

public:
    // `apriLista` opens the movement list of the machine in stato() (the seam the tests watch); by default
    // frmlista, modal over this window.
    explicit FrmSaldo(app::ApplicazioneInterface& app, QWidget* parent = nullptr,
                      std::function<void(QWidget*)> apriLista = {});
    ~FrmSaldo() override;

    PaginaApparecchi* pagina() const { return pagina_; }

private:
    void CmdApparecchio_Click(int indice);

    app::ApplicazioneInterface& app_;
    std::function<void(QWidget*)> apriLista_;
    PaginaApparecchi* pagina_ = nullptr;
    QDateEdit* txtData_ = nullptr;
};

} // namespace tiv::cambiamonete
