#pragma once

// The closing: the figures of the pre-closed cash day for a closing date (the coins counted, the open
// advances, the notes for the vault, the card payments, the day's takings) and the vault's value; its save
// posts the notes into the vault, closes the advances and marks the day closed. With no open day it shows
// the last closing read-only.

#include "extensions/cashday/chiusura.h"
#include "toolkit/extension/configura.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace tiv::data {
class Recordset;
}

namespace tiv::conteggi {

class FrmChiusura : public QDialog {
    Q_OBJECT

public:
    // How the window starts another extension's command (the advances entry).
    using Comando = std::function<void(const QString& comando, const QVariant& codice)>;

    explicit FrmChiusura(toolkit::ValoriEstensione& valori, Comando comando = {}, QWidget* parent = nullptr);

    // The library's one closing window: opened modeless, or brought to the front as it stands; nothing
    // when its load closed it.
    static FrmChiusura* mostra(toolkit::ValoriEstensione& valori);
    // Closes the library's closing window, if one is open.
    static void chiudi();

    // True once the load closed the window (refused, or nothing to show): it is to be unloaded.
    bool scaricata() const { return scaricata_; }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void CaricaDatiChiusura();
    void mostraUltima();
    // The figures of an open, pre-closed day and of the advances counted.
    void mostraGiorno(data::Recordset& giorno, const QList<Acconto>& acconti);
    void AggiornaValoreCaveau();
    void CmdSalva_Click();
    void txtDataApertura_Change();
    void scarica();
    app::ApplicazioneInterface& app() const;

    toolkit::ValoriEstensione& valori_;
    Comando comando_;
    bool scaricata_ = false;
    bool caricamento_ = false;
    QString codLocale_;
    QString contoCassa_;
    QString contoCaveau_;
    QList<Acconto> acconti_;

    QDateEdit* txtDataApertura_ = nullptr;
    QLabel* monetaPrechiusura_ = nullptr;
    QLabel* monetaAcconti_ = nullptr;
    QLabel* totMoneta_ = nullptr;
    QLabel* fondoCassa_ = nullptr;
    QLabel* banconoteGiorno_ = nullptr;
    QLabel* posGiorno_ = nullptr;
    QLabel* incassoTotale_ = nullptr;
    QLabel* lblCaveau_ = nullptr;
    QPushButton* cmdSalva_ = nullptr;
    QLabel* labAgente_ = nullptr;
    QLabel* labId_ = nullptr;
};

} // namespace tiv::conteggi
