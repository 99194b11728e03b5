#pragma once

// The hall-cash bank deposit form FrmVersamenti "..:: Versamenti in banca ::..", on the keypad forms' screen
// plan: four deposit types ("Contanti", "Moneta", "Cassa Bar" and the vault button, which shows the vault's
// balance), the keypad, the day's total of bank deposits, Cerca (a day header loaded for correction), Stampa
// (the day's deposits in the search window) and Chiudi. The posting is PostaVersamenti.

#include "appobject/applicazione.h"
#include "toolkit/extension/configura.h"
#include "toolkit/keypadform/formtastiera.h"

#include <QColor>
#include <QDate>
#include <QVariant>

namespace tiv::versamenti {

// The type buttons' colours: idle, selected (the open entry's) and recorded.
QColor coloreLibero();
QColor coloreScelto();
QColor coloreRegistrato();

class FrmVersamenti : public tastiera::FormTastiera {
    Q_OBJECT

public:
    explicit FrmVersamenti(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
    ~FrmVersamenti() override;

    // The opening: the competence date, centred then maximised, the hall code, the key preview, the
    // colours, the status, the day's total, the setting, the account association and the vault value. A
    // failing step ends it silently.
    void Load();

    QString LocaleCorrente() const { return locale_; }
    app::RecordsetPtr RsConti() const { return rsConti_; }
    app::RecordsetPtr RsApparecchi() const { return rsApparecchi_; }

    Q_INVOKABLE QVariant ConteggiaValori();
    QVariant AttivaTastiera(bool& Valore);
    Q_INVOKABLE QVariant ValNullo(const QVariant& Valore);
    void PremiTasto(const QString& tasto);

    void ColoraPulsanti();
    void RiepilogoGiornata();
    void AggiornaValoreCaveau();
    void CmdApparecchio_Click(int indice);
    void CmdTrova_Click();
    void CmdStampa_Click();
    void CmdChiudi_Click();

    QDate data() const;

private:
    static tastierino::Opzioni opzioni(FrmVersamenti* form);
    app::ApplicazioneInterface& app() const;
    void annulla();
    void salva();
    void rilascia();
    void cerca(bool stampa);
    void carica(qint64 id);

    toolkit::ValoriEstensione& valori_;
    app::RecordsetPtr rsApparecchi_;
    app::RecordsetPtr rsConti_;
    QString locale_ = QStringLiteral("1");
    int RispostaUtente_ = 0;
};

} // namespace tiv::versamenti
