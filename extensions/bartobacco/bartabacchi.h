#pragma once

// The bar-and-tobacco library: its two cash books, the bar's (FrmBar) and the tobacco counter's
// (FrmTabacchi), and the Start that opens one of them by the print code.

#include "toolkit/extension/configura.h"
#include "toolkit/librocassa/frmlibrocassa.h"

class QWidget;

namespace tiv::bartabacchi {

inline constexpr char Libreria[] = "TivBarTabacchi";

// The values the library keeps for both windows.
librocassa::StatoLibreria& statoLibreria();

class FrmBar : public librocassa::FrmLibroCassa {
    Q_OBJECT

public:
    FrmBar(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // The deposits pane.
    void CmdNuovoVersamento_Click();
    void CmdEliminaVersamento_Click();
    bool SalvaVersamento(Money importo);
    // The closing pane.
    void CmdEliminaChiusura_Click();
    void txtDataCAssa_Change();

protected:
    bool SalvaChiusura() override;
    void CalcolaDifferenza() override;
    void dopoNuovaRegistrazione(const QString& pulsante) override;

private Q_SLOTS:
    void TivCalc1_Salva();
    void TivCalc1_Annulla();

private:
    QObject* calcolatrice() const;
    // The open deposits' total for the date the closing picker shows, into LabVersamenti.
    void aggiornaVersamenti();

    // The figures the window last worked the difference from: the balance and the open deposits' total.
    Money saldoUsato_;
    Money versamentiMostrati_;
};

class FrmTabacchi : public librocassa::FrmLibroCassa {
    Q_OBJECT

public:
    FrmTabacchi(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
};

// The window Start shows for the print code: "Bar" the bar's book, "Tabacchi" the tobacco book (the letter
// case ignored), loaded; nullptr for any other code. An open window of that kind is closed first, with what
// was typed in it. A Load that fails leaves no window and raises its error.
QWidget* apri(toolkit::ValoriEstensione& valori);

} // namespace tiv::bartabacchi
