#pragma once

// The updater's per-user settings: the test switch, which selects the test channel, and the proxy values.

#include "updater/core/stato.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tiv::updara {

// The per-user settings store as the updater reads and writes it, addressed by application, section and key.
// Reading or writing may fail with a tiv::Error; the updater's own readers say what a failure does.
class Registro {
public:
    virtual ~Registro() = default;
    // The stored text, or `predefinito` when there is none.
    virtual QString leggi(const QString& app, const QString& sezione, const QString& chiave,
                          const QString& predefinito) const;
    virtual void salva(const QString& app, const QString& sezione, const QString& chiave,
                       const QString& valore);
};

// The store of the user running the program.
Registro& registroUtente();

inline const QString AppPelvar = QStringLiteral("Pelvar");
inline const QString SezioneTest = QStringLiteral("Test");
inline const QString ChiavePuntatore = QStringLiteral("Puntatore");
inline const QString AppTivora = QStringLiteral("Tivora");
inline const QString SezioneUpdara = QStringLiteral("Updara");
inline const QString ChiaveProxy = QStringLiteral("Proxy");
inline const QString ChiaveIndirizzo = QStringLiteral("Proxy_Adr");
inline const QString ChiavePorta = QStringLiteral("Proxy_Port");

// The test channel is in force: the text at "Pelvar" / "Test" / "Puntatore" is "YulBrak58", case ignored.
bool canaleTest(const Registro& registro);

// The wizard's caption for the channel and the program's version ("major.minor.revision").
QString titoloGuida(bool test, const QString& versione);

// A stored truth value: "True" or "False" in any case, or a whole number (0 false, any other true), blanks
// around ignored. Nothing for any other text.
std::optional<bool> leggiVero(const QString& testo);

// A port text: a whole number from 1 to 65535, blanks around ignored. Nothing for any other text.
std::optional<quint16> leggiPorta(const QString& testo);

// Reads the three stored proxy values into the state, each on its own: "Proxy" (missing: false),
// "Proxy_Adr" (missing: empty) and "Proxy_Port" (missing, empty or "0": no port, 0). A value that cannot be
// read, or does not read as its kind, leaves the state's value as it was. The keys that failed, in that
// order.
QStringList leggiProxy(const Registro& registro, Stato& s);

// Stores the three proxy values: "Proxy" as "True" or "False", the host and the port as typed.
void salvaProxy(Registro& registro, bool usa, const QString& indirizzo, const QString& porta);

} // namespace tiv::updara
