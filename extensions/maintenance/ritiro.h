#pragma once

// The postings of a machine withdrawal: the coins of the drawer as the day's advance (ACC) of the machine,
// the money of its hoppers as the day's hopper entry (HOP), the meter reading in Contatori and the
// machine's deactivation. Everything is written in one transaction on the company connection: when any
// step fails the whole withdrawal is rolled back, after the failing step's message, and nothing of it
// stays (the machine stays active). The hall code of the headers, machine rows and lines is the journal's:
// CodLocale of the first venue, "1" without one.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QString>

namespace tiv::manutenzione {

struct DatiRitiro {
    QDate data;          // the withdrawal date: headers, machine rows, lines and meter reading
    qint64 idScheda = 0; // the chosen machine; 0 when none was chosen
    Money cassetto;      // the drawer, posted as advance when not 0
    Money hopper;        // the hoppers, posted as hopper level when not 0
    Money totaleIn;      // the TOTAL IN and TOTAL OUT meters read on the machine
    Money totaleOut;
};

class Ritiro {
public:
    // Messages of failures the application object does not report itself carry `libreria` as title.
    Ritiro(app::ApplicazioneInterface& app, QString libreria);

    // The save driver: advance (drawer not 0), hopper entry (hoppers not 0), meter reading and
    // deactivation. True once all of it is committed; false after a message, with nothing written.
    bool SalvaRitiro(const DatiRitiro& dati);

    // The withdrawn machine as the postings read it.
    struct Apparecchio;

private:
    bool registra(const DatiRitiro& dati);
    bool RegistraAccontoRitiro(const DatiRitiro& dati, const Apparecchio& a);
    bool RegistraHopperRitiro(const DatiRitiro& dati, const Apparecchio& a);
    bool RegistraContatoriRitiro(const DatiRitiro& dati, const Apparecchio& a);
    void mostra(const QString& testo);

    app::ApplicazioneInterface& app_;
    QString libreria_;
};

// The message of a save without a chosen machine.
inline const QString NessunApparecchio = QStringLiteral("Selezionare l'apparecchio da ritirare.");

} // namespace tiv::manutenzione
