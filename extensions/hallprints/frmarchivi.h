#pragma once

// The hall prints' menu "..:: Gestione Stampe Cassa ::..": five prints and "&Chiudi". Each print button sets
// the library's print code and opens its dialog afresh, modeless; both dialogs can be open together. The
// seven-day dialog goes with the menu, the card and deposit dialog stays until it is closed itself.

#include "extensions/hallprints/stampesala.h"

#include <QDialog>
#include <QPointer>

namespace tiv::stampesala {

class FrmArchivi : public QDialog {
    Q_OBJECT

public:
    explicit FrmArchivi(toolkit::ValoriEstensione& valori, Orologio oggi = {}, QWidget* parent = nullptr);
    ~FrmArchivi() override;

    // Set the print code, unload the dialog when it is open, and load and show it afresh.
    void ApriStampaUltimi7Giorni(const QString& codiceStampa);
    void ApriStampaPosVer(const QString& codiceStampa);

    FrmStampaUltimi7Giorni* stampaUltimi7Giorni() const { return ultimi7Giorni_; }
    FrmStampaPosVer* stampaPosVer() const { return posVer_; }

private:
    // Opens the dialog of the print code anew; `altro`, the other print dialog, when open, stays in view.
    template <typename D> void apri(QPointer<D>& dialogo, const QString& codiceStampa, QWidget* altro);

    toolkit::ValoriEstensione& valori_;
    Orologio oggi_;
    QPointer<FrmStampaUltimi7Giorni> ultimi7Giorni_;
    QPointer<FrmStampaPosVer> posVer_;
};

} // namespace tiv::stampesala
