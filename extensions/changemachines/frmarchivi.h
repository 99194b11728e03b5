#pragma once

// The change-machine menu FrmArchivi "..:: GESTIONE CAMBIAMONETE ::..": five mode buttons, each writing the
// operation mode TipoOperazione and opening its window modally over the menu (the fund wizard FrmOperazione
// for "APERTURA", "VARIAZIONE" and "CHIUSURA", the unloading FrmScarico for "SCARICO", the balances
// frmSaldo for "SALDO"), and "&Chiudi".

#include "toolkit/extension/configura.h"

#include <QDialog>
#include <QPointer>

namespace tiv::cambiamonete {

class FrmArchivi : public QDialog {
    Q_OBJECT

public:
    explicit FrmArchivi(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

private:
    // Writes the mode, then loads its wizard anew and shows it modally over the menu.
    void modo(const char* tipo);
    void saldo();
    void Command4_Click();

    toolkit::ValoriEstensione& valori_;
    // The wizard while it is loaded: at most one exists.
    QPointer<QDialog> procedura_;
};

} // namespace tiv::cambiamonete
