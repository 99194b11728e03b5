#pragma once

// The maintenance menu: six big buttons leading to the library's windows.

#include "toolkit/extension/configura.h"

#include <QDialog>

namespace tiv::manutenzione {

class FrmArchivi : public QDialog {
    Q_OBJECT

public:
    explicit FrmArchivi(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

protected:
    // The close box closes the menu alone: the windows it opened stay open.
    void closeEvent(QCloseEvent* evento) override;

private:
    void ritiroApparecchio();
    void eseguiQuery();
    void fondoCassa();
    void chiudi();
    // Runs a button's action; an error shows its number, " -> " and its description.
    template <typename Azione> void azione(Azione&& a);

    toolkit::ValoriEstensione& valori_;
};

} // namespace tiv::manutenzione
