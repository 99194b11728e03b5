/*
 * Two ways to answer the form's request to import one terminal: one only writes a log entry, the
 * other makes today's backup folder and then passes the terminal's reg.S to importaFile. The
 * file's content goes to importaLetture, whose count is handed back to importaFile, while each
 * refused reading is shown in a message box.
 */
#include "collector/import/importazione.h"

#include "collector/import/fileterminale.h"
#include "collector/import/letture.h"
#include "collector/link/scambio.h"
#include "platform/ui/messages.h"

namespace tiv::collector {

// An empty orologio is replaced by the system clock, so importa can call orologio_ without testing
// it.
ImportazioneNonDisponibile::ImportazioneNonDisponibile(QString cartella, Orologio orologio)
    : cartella_(std::move(cartella))
    , orologio_(orologio ? std::move(orologio) : orologioDiSistema()) {}

void ImportazioneNonDisponibile::importa(const QString& terminale) {
    scriviLog(cartella_, orologio_(), QStringLiteral("Importazione dati non disponibile"),
              QStringLiteral("Terminale ") + terminale);
}

ImportazioneLetture::ImportazioneLetture(app::ApplicazioneInterface& app, QString cartella, Orologio orologio)
    : app_(app)
    , cartella_(std::move(cartella))
    , orologio_(orologio ? std::move(orologio) : orologioDiSistema()) {}

void ImportazioneLetture::importa(const QString& terminale) {
    // A backup folder that cannot be made is no stop: the copy fails and the file stays for the next tick.
    cartellaRiserva(cartellaScambio(cartella_), orologio_().date());
    importaFile(fileTerminale(QStringLiteral("reg.S")), terminale, cartella_, orologio_,
                [this](QByteArrayView c) {
                    return importaLetture(app_, c, [](const Error& e, int) {
                        ui::msgBoxFrom(QStringLiteral("TivoraRadioSALA"), e.description(), ui::Exclamation);
                    });
                });
}

} // namespace tiv::collector
