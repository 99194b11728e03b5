#pragma once

// "Configurazione Proxy": whether the updater goes through a proxy, and the proxy's host and port. Opening it
// puts the stored values in force; "Salva" stores them and puts them in force; "&Annulla" stores nothing.

#include "updater/core/impostazioni.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tiv::updara {

class FrmProxy : public QDialog {
    Q_OBJECT
public:
    explicit FrmProxy(Registro& registro = registroUtente(), QWidget* parent = nullptr);

private:
    // The proxy's labels and boxes, usable only while the box is ticked.
    std::array<QWidget*, 4> campi() const;
    void ChkProxy_Click();
    void CmdSalva_Click();

    Registro& registro_;
    QCheckBox* ChkProxy_;
    QLabel* Lblp1_;
    QLabel* Lblp2_;
    QLineEdit* txtProxyServer_;
    QLineEdit* txtProxyPort_;
};

} // namespace tiv::updara
