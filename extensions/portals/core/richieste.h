#pragma once

// The VLT portal's list of reading requests, read from a page cleaned by PulisciTesto: the answer each line
// of the results table gives to the machines of its AAMS code. No widgets.

#include "appobject/applicazione.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tiv::gestori {

// The states a machine row of the result grid takes from a line of the table.
inline constexpr char StatoLetto[] = "Letto";
inline constexpr char StatoNonLetto[] = "Non Letto";
inline constexpr char StatoInAttesa[] = "In Attesa";

// What one line of the table writes into every machine row of its code.
struct RispostaRichiesta {
    QString codice; // the AAMS code of field 0, matched without regard to case
    QString stato;  // StatoLetto, StatoNonLetto or StatoInAttesa
    QString in;     // euros with the decimal comma ("0" when not read)
    QString out;
    QString data; // "d/M/yyyy - H:m"; empty while waiting
};

// The answers of the page's results table, in the order of its lines: "Risposta OK" lines with their meters
// (fields 5 and 6 divided by 100, exact) and date (field 3, dd/MM/yyyy with an optional time), "Risposta KO"
// lines with their date, and, only while `inCorso`, the other lines as waiting. A line lacking a field it
// needs, or whose meter or date does not read, gives nothing. None when the page lacks the table's head
// ("Esito Aams</TH></TR>") or its end ("</TBODY></TABLE><BR>"): the page changes nothing.
std::optional<QList<RispostaRichiesta>> risposteRichieste(const QString& pagina, bool inCorso);

// The portal's date of a reading as the grid shows it; none when it does not read.
std::optional<QString> dataRisposta(const QString& campo);

// The text of a machine's node in the selection tree: the AAMS code, the internal code and the game name,
// each padded with blanks and cut to 20 characters, joined by " - ".
QString testoNodo(const QString& codiceAams, const QString& codiceInterno, const QString& nomeGioco);
// The AAMS code a node's text begins with: up to its first "-", blanks trimmed.
QString codiceDelNodo(const QString& testo);
// One machine of the selection tree: the id of its registry row and its text.
struct NodoMacchina {
    qint64 id = 0;
    QString testo;
};
// The machines of the registry not blocked, by AAMS code ascending, each with the internal code and the game
// name of the first row of its code in the machine source: the boards of MagSchede (codiceinterno,
// nomegioco), or in the hall the machines of Apparecchi (codiceinterno, nomescheda); blanks when it has
// none. The source is opened once. None when a recordset does not open (its error shown).
std::optional<QList<NodoMacchina>> nodiMacchine(app::ApplicazioneInterface& app, bool sala);

// The request list put on the portal: every code followed by CR LF, the last one first.
QString elencoRichieste(const QStringList& codici);

} // namespace tiv::gestori
