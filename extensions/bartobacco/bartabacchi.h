#pragma once

// The bar-and-tobacco library: its two cash books, the bar's (FrmBar) and the tobacco counter's
// (FrmTabacchi), and the Start that opens one of them by the print code.

#include "extensions/bartobacco/postetabacchi.h"
#include "toolkit/extension/configura.h"
#include "toolkit/librocassa/frmlibrocassa.h"

#include <functional>

class QWidget;

namespace tiv::bartabacchi {

inline constexpr char Libreria[] = "TivBarTabacchi";

// The values the library keeps for both windows.
librocassa::StatoLibreria& statoLibreria();

// What the two books share beyond the cash-book window: the entries of the book panes on their
// calculators, and the posting of one registration with its role check.
class FrmBarTabacchi : public librocassa::FrmLibroCassa {
    Q_OBJECT

public:
    FrmBarTabacchi(librocassa::Libro libro, toolkit::ValoriEstensione& valori, QWidget* parent);

    // The deposits pane, the same in both books but for the posting.
    void CmdNuovoVersamento_Click();
    void CmdEliminaVersamento_Click();
    virtual bool SalvaVersamento(Money importo) = 0;

protected:
    QObject* calcolatrice(const QString& nome) const;
    // Starts an entry on the pane's calculator: rounding on, 0 unless an entry is open, enabled, focused.
    void nuovaEntrata(const QString& calc);
    // The calculator's Annulla: the entry ends, nothing is written.
    void annullaEntrata(const QString& calc);
    // The calculator's Salva: the confirmation (`domanda`, the value, "€ in data ", the pane's date, "?");
    // on Yes a value other than 0 is posted by `posta`; then `ricarica`, the balances and the competence
    // date. A value beyond the money type, or a posting that wrote nothing, keeps the entry open.
    void salvaEntrata(const QString& calc, const QString& data, const QString& domanda,
                      const std::function<bool(Money)>& posta, const std::function<void()>& ricarica);
    // Posts one registration after the role check. True once committed.
    bool posta(const librocassa::Registrazione& r);
    QDate dataDi(const QString& picker) const;
    QString testoDi(const QString& box) const;

private Q_SLOTS:
    void TivCalc1_Salva();
    void TivCalc1_Annulla();
};

class FrmBar : public FrmBarTabacchi {
    Q_OBJECT

public:
    FrmBar(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    bool SalvaVersamento(Money importo) override;
    // The closing pane.
    void CmdEliminaChiusura_Click();
    void txtDataCAssa_Change();

protected:
    bool SalvaChiusura() override;
    void CalcolaDifferenza() override;
    void dopoNuovaRegistrazione(const QString& pulsante) override;

private:
    // The open deposits' total for the date the closing picker shows, into LabVersamenti.
    void aggiornaVersamenti();

    // The figures the window last worked the difference from: the balance and the open deposits' total.
    Money saldoUsato_;
    Money versamentiMostrati_;
};

class FrmTabacchi : public FrmBarTabacchi {
    Q_OBJECT

public:
    FrmTabacchi(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // The purchases pane.
    void CmdNuovoAcquisto_Click();
    void CmdEliminaAcquisto_Click();
    bool SalvaAcquisto(Money importo);
    bool SalvaVersamento(Money importo) override;
    // The closing pane.
    void CmdEliminaChiusura_Click();
    void txtDataCAssa_Change();

protected:
    bool SalvaChiusura() override;
    void CalcolaDifferenza() override;
    void dopoNuovaRegistrazione(const QString& pulsante) override;

private Q_SLOTS:
    void TivCalc3_Salva();
    void TivCalc3_Annulla();

private:
    // The open deposits' and purchases' totals for the date the closing picker shows, into LabVersamenti
    // and LabAcquisti.
    void aggiornaTotali();
    // The balances as the frame shows them now.
    void leggiSaldi();
    // Verification by tobacco: the mode is carried by txtPresenti being enabled.
    bool perTabacchi() const;

    // The balances and open totals the window last showed and worked the figures from.
    SaldiTabacchi mostrati_;
};

// The window Start shows for the print code: "Bar" the bar's book, "Tabacchi" the tobacco book (the letter
// case ignored), loaded; nullptr for any other code. An open window of that kind is closed first, with what
// was typed in it. A Load that fails leaves no window and raises its error.
QWidget* apri(toolkit::ValoriEstensione& valori);

} // namespace tiv::bartabacchi
