#pragma once

// The change-machine menu FrmArchivi "..:: GESTIONE CAMBIAMONETE ::..": five mode buttons, each writing the
// operation mode TipoOperazione and opening its window modally over the menu, and "&Chiudi".

#include "toolkit/extension/configura.h"

#include <QDialog>
#include <QPointer>

#include <functional>

namespace tiv::cambiamonete {

// The windows of the mode buttons, opened modally over the menu (parent) once the mode is written. The fund
// wizard FrmOperazione serves "APERTURA", "VARIAZIONE" and "CHIUSURA", the unloading FrmScarico "SCARICO";
// an empty entry opens nothing. The balances window is the library's own.
struct FinestreCambiamonete {
    std::function<void(QWidget* menu)> operazione;
    std::function<void(QWidget* menu)> scarico;
    // Unloads FrmOperazione when it is loaded (its window stays with whoever opened it).
    std::function<void()> chiudiOperazione;
};
FinestreCambiamonete& finestre();

class FrmArchivi : public QDialog {
    Q_OBJECT

public:
    explicit FrmArchivi(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

private:
    void modo(const char* tipo, const std::function<void(QWidget*)>& apri);
    void saldo();
    void Command4_Click();

    toolkit::ValoriEstensione& valori_;
};

} // namespace tiv::cambiamonete
