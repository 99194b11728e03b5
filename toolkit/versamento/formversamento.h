#pragma once

// The deposit form on the keypad forms' screen plan: four big type buttons, the keypad, the day's total and
// the registration date. The operator chooses a type, types the amount and saves; Cerca loads a deposit of
// the list for correction. The card-deposit form FrmPos1 and the vault deposit form are this form with their
// variants; the texts, the types shown and hidden, the choice of a type while an entry is open, the headers
// Cerca lists, the colours, the settings section and the posting's accounts and limit are the variant's.

#include "toolkit/extension/configura.h"
#include "toolkit/keypadform/formtastiera.h"
#include "toolkit/keypadform/passi.h"
#include "toolkit/versamento/postaversamento.h"

#include <QColor>

namespace tiv::versamenti {

struct Variante {
    QString nome; // the form's name: "FrmPos1"
    tastiera::Forma forma = tastiera::Forma::Pos;
    QString caption;
    QString titolo;        // LabTitolo
    QString richiesta;     // the prompt on a choice, before the carriage return
    QString tipoDi;        // before the chosen type's caption
    QString seleziona;     // LabApparecchio at the start and after "canc"
    QString selezionaDopo; // LabApparecchio after a save
    QString domandaScelta; // a type touched while an entry is open (see sceltaSalva); Chiudi's question too
    // A type touched while an entry is open with an amount that is not 0 saves that amount on the open entry;
    // when false, the question is asked whatever the display shows, and Yes gives the entry up with its
    // amount: a pending amount is never saved by choosing a type.
    bool sceltaSalva = true;
    tastiera::TestiTotale totale; // the words of the day's total
    QString moduloCerca, captionCerca, causaleCerca, moduloStampa;
    QString condizioneCerca; // one more condition (Access notation) on the headers Cerca lists
    QString sezione;         // the settings section
    quint32 libero = 0x808000, scelto = 0xC0C0, salvato = 0xC000;
    Registrazione registrazione;
};

class FormVersamento : public tastiera::FormTastiera {
    Q_OBJECT

public:
    FormVersamento(Variante variante, toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
    ~FormVersamento() override;

    // The opening; a failing step ends it silently.
    void Load();

    const Variante& variante() const { return variante_; }
    QString LocaleCorrente() const { return locale_; }

    Q_INVOKABLE void ConteggiaValori();
    void AttivaTastiera(bool& Valore);
    void PremiTasto(const QString& tasto);

    void CmdApparecchio_Click(int indice);
    void RiepilogoGiornata();
    // What the posting's limit allows on the date shown, the header loaded for correction counted back;
    // nullopt without a limit, without the limit's account, or when it cannot be read.
    std::optional<Money> saldoLimite();
    void CmdTrova_Click();
    void CmdStampa_Click();
    void CmdChiudi_Click();

    QColor coloreLibero() const;
    QColor coloreScelto() const;
    QColor coloreSalvato() const;

private:
    static tastierino::Opzioni opzioni(const Variante& v, FormVersamento* form);
    app::ApplicazioneInterface& app() const;
    void canc();
    void salva();
    void torna(const QColor& colore);

    Variante variante_;
    toolkit::ValoriEstensione& valori_;
    QString locale_ = QStringLiteral("1");
    int RispostaUtente_ = 0;
};

} // namespace tiv::versamenti
