#pragma once

// The meter menu "..:: Manutenzione Contatori ::..": six large buttons for the batch entry, the collector of
// the terminals, the record form and the concessionaires' portal reader. It ends, when it closes, the last
// collector it started, through the handle it kept.

#include "toolkit/extension/configura.h"

#include <QDialog>

namespace tiv::contatori {

class FrmArchivi : public QDialog {
    Q_OBJECT

public:
    explicit FrmArchivi(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // The process of the last collector this window started, 0 while none was started.
    qint64 collettore() const { return collettore_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void importaDaVosko();
    void letturaConcessionario();
    // Runs a button's action; a failure shows its number, " -> " and its description.
    template <typename Azione> void guardato(Azione&& azione);

    toolkit::ValoriEstensione& valori_;
    qint64 collettore_ = 0;
};

} // namespace tiv::contatori
