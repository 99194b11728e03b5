#pragma once

// The money count FrmConteggio "..:: Gestione Conteggio Moneta ::..": one picture button per coin and note
// and one for any other amount, the keypad and the running total. The count lives in the buttons' captions
// only: nothing is written. Cerca and Stampa look at the day's hopper levels through the search component.

#include "extensions/cashdesk/count/conteggio.h"
#include "toolkit/extension/configura.h"
#include "toolkit/keypadform/formtastiera.h"

#include <QColor>

namespace tiv::dettaglio {

inline const QString Libreria = QStringLiteral("TivDettaglio");

// The buttons' colours, as the platform stores them.
QColor coloreVuoto();   // the system's button face: no count
QColor coloreScelto();  // &HC0C0: the denomination being counted
QColor coloreContato(); // &HC000: a denomination holding a count

class FrmConteggio : public tastiera::FormTastiera {
    Q_OBJECT

public:
    explicit FrmConteggio(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
    ~FrmConteggio() override;

    // The opening; a failing step ends it silently.
    void Load();

    Q_INVOKABLE void ConteggiaValori();
    void AttivaTastiera(bool& Valore);
    void PremiTasto(const QString& tasto);

    void CmdApparecchio_Click(int indice);
    void RiepilogoConteggio();
    void CmdTrova_Click();
    void CmdStampa_Click();
    void CmdChiudi_Click();

private:
    static tastierino::Opzioni opzioni(FrmConteggio* form);
    app::ApplicazioneInterface& app() const;
    std::array<QString, Tagli> didascalie() const;
    void scegli(int indice);
    void ricolora(int indice);
    void canc();
    void virgola();
    void salva();
    void avvisa(const std::exception& e) const;

    toolkit::ValoriEstensione& valori_;
    int RispostaUtente_ = 0;
};

} // namespace tiv::dettaglio
