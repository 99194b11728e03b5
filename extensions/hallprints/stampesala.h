#pragma once

// The hall prints' two dialogs on the toolkit's print dialog: the seven-day prints per machine (refills,
// advances, hopper levels) and the prints of the card-payment and bank-deposit headers of a period. Each
// dialog keeps the print code it was opened with, and with it its title, its causal code, its value column,
// its report lists and its export file names. The preparation fills a private work copy of the chosen
// report's template database in one transaction; nothing is written to the company database.

#include "toolkit/stampa/frmstampa.h"

#include <QDate>
#include <functional>

namespace tiv::stampesala {

inline constexpr char Libreria[] = "TivStampeSala";

// Today's date; the dialogs read it through this, so that a test can fix the day.
using Orologio = std::function<QDate()>;

// The value of one machine row of a seven-day print.
enum class Valore { Nessuno, Acconti, RefillGestore, LivelloPerTipo };

struct DefinizioneStampa {
    const char* codice; // the print code, compared without regard to case
    const char* titolo;
    const char* causale;
    Valore valore;
};

// The print of that code, compared without regard to case; nullptr for a code no print has.
const DefinizioneStampa* definizione(const QString& codiceStampa);

// The columns of the venues copied into every work database (the venue's password stays out of it).
extern const QString ColonneLocali;
// The columns of the journal headers copied by the card and deposit prints.
extern const QString ColonneTeste;

// What both dialogs share: the title and causal code of their print code, the default period (the end
// date today, the start six days before) and the preparation of the work database's first steps.
class FrmStampaSala : public toolkit::FrmStampa {
    Q_OBJECT

public:
    // end date minus 6 days, end date today.
    void ImpostaPeriodo() override;
    // Prepares the work copy of the template: empties the tables, writes the period, the venues and the seven
    // days up to the end date, then the dialog's own rows; the number of source rows read. A template that
    // cannot be copied or opened ends it (after its critical message) with 0; any other failing step shows
    // its description in a plain box and the preparation goes on with the next one.
    qint64 ElaboraStampa(const QString& percorsoTemplate) override;

    const DefinizioneStampa& stampa() const { return *stampa_; }

protected:
    // The print is the one of the library's current print code, read once here (as the dialog's loading
    // reads it for its lists); a code of no print raises tiv::Error.
    FrmStampaSala(toolkit::ValoriEstensione& valori, Orologio oggi, QWidget* parent);

    // The dialog's own steps on the open work connection, inside the transaction; the source rows read.
    virtual qint64 righeSorgente(const QDate& dal, const QDate& al) = 0;

    // Runs one step; a failure is shown in a plain box, false.
    bool passo(const std::function<void()>& azione);
    // The company database's rows of a statement in Access notation.
    std::shared_ptr<data::Recordset> apriSorgente(const QString& sql);
    // "#yyyy-mm-dd#" of a day.
    static QString letterale(const QDate& giorno);

private:
    const DefinizioneStampa* stampa_;
    Orologio oggi_;
};

// The seven-day print of one machine value: per machine, the sum of each of the seven days up to the end
// date. The start date follows the end date (end − 6) and can be moved later, up to the end date.
class FrmStampaUltimi7Giorni : public FrmStampaSala {
    Q_OBJECT

public:
    explicit FrmStampaUltimi7Giorni(toolkit::ValoriEstensione& valori, Orologio oggi = {},
                                    QWidget* parent = nullptr);

protected:
    qint64 righeSorgente(const QDate& dal, const QDate& al) override;
};

// The card-payment or bank-deposit headers of a period, any length; both dates are free.
class FrmStampaPosVer : public FrmStampaSala {
    Q_OBJECT

public:
    explicit FrmStampaPosVer(toolkit::ValoriEstensione& valori, Orologio oggi = {},
                             QWidget* parent = nullptr);

protected:
    qint64 righeSorgente(const QDate& dal, const QDate& al) override;
};

} // namespace tiv::stampesala
