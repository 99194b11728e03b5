#pragma once

// What the portal reading windows share without widgets: the installation's portal settings, the cleaning
// of a page's markup, the texts the windows cut out of it, and the recording of a reading in the portal
// readings registry.

#include "appobject/applicazione.h"

#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace tiv::gestori {

// The impostazioni keys of section "Portali": a host with an optional port, reached by https.
inline constexpr char HostSitoAWP[] = "HostSitoAWP";
inline constexpr char HostPortaleAWP[] = "HostPortaleAWP";
inline constexpr char HostPortaleVLT[] = "HostPortaleVLT";
// The limit of every wait on a portal, in seconds.
inline constexpr char AttesaPortaleSecondi[] = "AttesaPortaleSecondi";
inline constexpr int AttesaPredefinita = 30;

inline constexpr char IndirizzoNonImpostato[] = "Indirizzo del portale non impostato.";
inline constexpr char PortaleNonRisponde[] = "Il portale non risponde: operazione annullata.";
inline constexpr char AccessoNonRiuscito[] = "Accesso al portale non riuscito: verificare utente e password.";
inline constexpr char SelezionareDitta[] = "Slezionare una ditta per poter procedere.";

// The value of a key of section "Portali" of the menu database, as stored; empty when missing.
QString impostazionePortali(app::ApplicazioneInterface& app, const char* chiave);
// The limit of the waits in milliseconds: the setting's whole seconds when it holds a positive number,
// otherwise 30 s.
int attesaPortale(app::ApplicazioneInterface& app);
// https://host[:port] followed by the path; invalid when the host (blanks around ignored) is not set or does
// not read as a host with an optional port.
QUrl indirizzoPortale(const QString& host, const QString& percorso);

// Deletes every CR LF pair; then, while two adjacent blanks remain, deletes every pair of them; then turns
// every double quote into an apostrophe. The text is also replaced by the result.
QString PulisciTesto(QString& testo);

// The AWP answer: after "ricezione completata. " (letter case ignored) up to the next "</td>" (the same),
// taken from the markup in its own case, "<B>" and "</B>" deleted; none without the opening text.
std::optional<QString> testoRispostaAWP(const QString& pagina);
// The portal's code of a found machine: after "location.href='RiepilogoAWP.aspx?codeid=" up to the next
// apostrophe (to the end when there is none); none without the text.
std::optional<QString> codicePortaleAWP(const QString& pagina);

// The first three cells of the VLT remote-reading row, from the position of "<TR id=r3_InfoLetturaTeleC0>"
// (letter case ignored): each after "<TD class=dati_apparecchio>&nbsp;<B>" up to "</B></TD>" (the same),
// the next searched from the end of the one before. None when the row or a cell is missing.
struct CelleLettura {
    QString data, in, out;
};
std::optional<CelleLettura> celleLetturaVLT(const QString& pagina);

// A reading for the registry row `id`: IN and OUT (any kind: a number, a text read as an amount with the
// decimal comma and no point, or no value), the outcome (empty when it has none) and the reading date (a text
// read as dd/MM/yyyy with an optional time; not written when empty). Nothing is written when `id` is 0, the
// row is gone, or a value does not read: the row stays as it was and false comes back. One transaction.
bool RegistraLettura(app::ApplicazioneInterface& app, qint64 id, const QVariant& in, const QVariant& out,
                     const QVariant& esito, const QString& data = {});

} // namespace tiv::gestori
