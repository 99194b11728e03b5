#pragma once

// The concentrator programming window: the values of a Kemb radio concentrator in four boxes and three ticks,
// and one button per sequence of commands sent to the concentrator through the driver.

#include "collector/link/proghardware.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace tiv::collector {

class DriverKemb;

class frmProgHardware : public QDialog {
    Q_OBJECT
public:
    // `pausa`: the pause after each command (the real one when not given).
    explicit frmProgHardware(DriverKemb& driver, QWidget* parent = nullptr,
                             std::shared_ptr<Pausa1Secondo> pausa = {});
    ~frmProgHardware() override;

    // What the boxes hold now.
    ValoriConcentratore valori() const;

private:
    void esegui(const std::function<QList<QByteArray>(const ValoriConcentratore&)>& sequenza);
    void nonDisponibile();

    DriverKemb& driver_;
    std::shared_ptr<Pausa1Secondo> pausa_;
    QLineEdit* txtStandBy_;
    QLineEdit* txtCodiceDitta_;
    QLineEdit* txtTimeOut_;
    QLineEdit* txtMaxTem_;
    QCheckBox* ckStxEtx_;
    QCheckBox* ckWaitCh_;
    QCheckBox* ckWaitMsg_;
};

} // namespace tiv::collector
