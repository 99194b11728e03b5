#pragma once

// The print of the cash days of a period: their openings, pre-closings and closings as the company's table
// chiusure holds them, copied into the report's work database.

#include "toolkit/stampa/frmstampa.h"

namespace tiv::toolkit {

class FrmStampaApertureChiusure : public FrmStampa {
    Q_OBJECT
    Q_PROPERTY(QString istruzioneInviata READ istruzioneInviata)

public:
    // The columns copied, in their order.
    static const QString Colonne;

    explicit FrmStampaApertureChiusure(ValoriEstensione& valori, QWidget* parent = nullptr);

    // From the competence date less 6 days to the competence date.
    void ImpostaPeriodo() override;
    // Fills Parametri with the period (dd/mm/yyyy) and Chiusure with the cash days of the period, both ends
    // included; the number of cash days read. Any error is shown in a plain box and gives 0.
    qint64 ElaboraStampa(const QString& percorsoTemplate) override;

    // The statement of the last preparation as the company database received it.
    const QString& istruzioneInviata() const { return inviata_; }

private:
    QString inviata_;
};

} // namespace tiv::toolkit
