/*
 * Holds the shell state and the call record in function-local statics, built on first use and
 * shared by stubs and tests; azzera assigns fresh values in place, so references already taken
 * stay valid.
 */
#include "shell/window/tests/shellstub.h"

#include "shell/shell.h"

namespace tiv::shell {

Dichiarazioni& stato() {
    static Dichiarazioni state;
    return state;
}

void EseguiComando(const QString& comando, const QVariant& codice, int flag, const QString& parametri) {
    test::registro().comandi.append({comando, codice, flag, parametri});
}

void MostraFrmChiudi() {
    ++test::registro().chiusure;
}

void MostraFrmDataCompetenza(QWidget* parent) {
    test::registro().dateCompetenza.append(parent);
    // Runs after the recording, so the hook already sees this call.
    if (test::registro().allaData)
        test::registro().allaData();
}

namespace test {

Registro& registro() {
    static Registro r;
    return r;
}

void azzera() {
    registro() = Registro{};
    stato() = Dichiarazioni{};
}

} // namespace test

} // namespace tiv::shell
