/*
 * Decides which operation a released key runs and writes the help text that lists the keys. The
 * decision keeps no state: ESC is settled first, then the edit mode, then the key with the right
 * it needs. The help is fixed text with no tie to the switch, so a changed key has to be changed
 * in both functions.
 */
#include "toolkit/recordform/tasti.h"

#include <QStringList>

namespace tiv::toolkit::recordform {

Operazione operazioneDelTasto(int tasto, Qt::KeyboardModifiers modificatori, bool inModifica,
                              app::ApplicazioneInterface& app) {
    // The keypad flag says where the key sits, not which modifiers are held.
    const Qt::KeyboardModifiers tenuti = modificatori & ~Qt::KeypadModifier;
    const auto se = [](bool diritto, Operazione o) { return diritto ? o : Operazione::Nessuna; };
    if (tasto == Qt::Key_Escape)
        return Operazione::Annulla;
    if (inModifica)
        return tasto == Qt::Key_F12 ? Operazione::Salva : Operazione::Nessuna;
    switch (tasto) {
    case Qt::Key_Insert:
        // Ctrl+Shift+INS is not equal to Ctrl alone and goes on to a new record; Ctrl+INS on the
        // keypad matches, its flag being removed above.
        if (tenuti == Qt::ControlModifier)
            return se(app.UserModifica(), Operazione::Modifica);
        return se(app.UserInserimento(), Operazione::Nuovo);
    case Qt::Key_Delete:
        return se(app.UserCancellazione(), Operazione::Elimina);
    case Qt::Key_F2:
        return se(app.UserRicerca(), Operazione::Cerca);
    default:
        return Operazione::Nessuna;
    }
}

QString testoAiuto(const QString& titolo) {
    const QStringList righe = {
        QStringLiteral("INS = Nuovo record"), QStringLiteral("Ctrl+INS = Modifica"),
        QStringLiteral("CANC = Elimina"),     QStringLiteral("F12 = Salva"),
        QStringLiteral("F2 = elenco"),        QStringLiteral("ESC = Annulla modifiche")};
    return titolo + u'\r' + QStringLiteral("tasti di scelta rapida.") + QStringLiteral("\r\r") +
           righe.join(u'\r');
}

} // namespace tiv::toolkit::recordform
