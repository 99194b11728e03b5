#pragma once

// The scratch-card library: its one cash book FrmGrattaVinci (closings with a check of the ticket stock,
// purchases of tickets, bank deposits and the wins paid out), and the Start that opens it.

#include "extensions/scratchcards/postegv.h"
#include "toolkit/extension/configura.h"
#include "toolkit/librocassa/frmlibrocassa.h"

class QWidget;

namespace tiv::grattaevinci {

inline constexpr char Libreria[] = "TivGrattaEVinci";

// The values the library keeps for its window.
librocassa::StatoLibreria& statoLibreria();

class FrmGrattaVinci : public librocassa::FrmLibroCassa {
    Q_OBJECT

public:
    FrmGrattaVinci(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // The book panes: an entry starts on the pane's calculator, and the newest registration is deleted.
    void CmdNuovoAcquisto_Click();
    void CmdNuovoVersamento_Click();
    void CmdVincita_Click();
    void CmdEliminaAcquisto_Click();
    void CmdEliminaVersamento_Click();
    void CmdEliminaVincita_Click();
    // The closing pane.
    void CmdEliminaChiusura_Click();
    void txtDataCAssa_Change();

protected:
    bool SalvaChiusura() override;
    void CalcolaDifferenza() override;
    void dopoNuovaRegistrazione(const QString& pulsante) override;

private Q_SLOTS:
    void TivCalc1_Salva();
    void TivCalc2_Salva();
    void TivCalc3_Salva();
    void TivCalc1_Annulla();
    void TivCalc2_Annulla();
    void TivCalc3_Annulla();

private:
    QWidget* calcolatrice(const char* nome) const;
    void avvia(const char* calcolatrice, bool daZero);
    // The calculator's `Salva`: the amount read (refused beyond the money type), the question for a purchase
    // or a deposit, the posting of an amount other than 0, the list and the balances reloaded.
    void salvaMovimento(Movimento tipo);
    bool posta(Movimento tipo, Money importo, QDate data, const QString& nota);
    // The open deposits' and purchases' totals for the date the closing picker shows.
    void aggiornaAperte();
    // The closing's figures as the window shows them.
    FigureGV figure() const;
    Money versamentiMostrati_, acquistiMostrati_;
};

// The book, loaded; an open one is closed first, with what was typed in it. A Load that fails leaves no
// window and raises its error.
QWidget* apri(toolkit::ValoriEstensione& valori);

} // namespace tiv::grattaevinci
