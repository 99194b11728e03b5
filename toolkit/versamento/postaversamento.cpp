/*
 * Posts one deposit as a journal header with two balancing lines, or rewrites an earlier one.
 * SalvaRegistrazione() checks type and accounts first, then does the balance check, the closed
 * check and the writes inside one call of Giornale::registra(), where a false from a step ends the
 * registration. saldo() and rifiutaOltreSaldo() also serve the form's early check, so both
 * refusals show the same box.
 */
#include "toolkit/versamento/postaversamento.h"

#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/machineform/voce.h"

namespace tiv::versamenti {

// A missing association and an empty account both give nullopt, so a caller cannot take them for a
// balance of 0.
std::optional<Money> PostaVersamento::saldo(QDate data, qint64 corretta) {
    giornale::Giornale g(app_, reg_.libreria);
    const auto conti = g.associazioneConti();
    if (!conti || !conti->trovata || conti->conto(reg_.ruoloCassa).isEmpty())
        return std::nullopt;
    return g.saldoConto(conti->conto(reg_.ruoloCassa), data, corretta);
}

void PostaVersamento::rifiutaOltreSaldo(Money saldo) const {
    if (reg_.limite)
        ui::msgBoxFrom(reg_.libreria, reg_.limite->avviso.arg(saldo.toText()), ui::OkOnly | ui::Critical,
                       reg_.limite->titolo);
}

Esito PostaVersamento::SalvaRegistrazione(const Versamento& v, qint64* idRegistrato) {
    if (v.tipo < 0 || v.tipo >= reg_.tipi.size())
        return Esito::Fallita;
    const TipoVersamento& tipo = reg_.tipi.at(v.tipo);
    giornale::Giornale g(app_, reg_.libreria);
    g.usaCodLocale(v.codLocale);

    // No line without its account.
    const auto conti = g.associazioneConti();
    // No result ends silently at this point; the box below is for a result that lacks the
    // association or the account.
    if (!conti)
        return Esito::Fallita;
    const QString cassa = conti->conto(reg_.ruoloCassa);
    if (!conti->trovata || cassa.isEmpty()) {
        ui::msgBoxFrom(reg_.libreria, apparecchigiorno::testoAssociazioni(), ui::OkOnly | ui::Critical,
                       QStringLiteral("Attenzione!!"));
        return Esito::Fallita;
    }

    const giornale::Firma firma; // now, the application's user
    // Every refusal inside the lambda is the same false, so this flag tells a closed or vanished
    // header from the other failures.
    bool chiusa = false;
    qint64 id = v.id;
    const bool fatto = g.registra([&] {
        if (reg_.limite) {
            // What the account holds now, with every other workstation's committed deposits.
            const auto saldo = g.saldoConto(cassa, v.data, id);
            if (!saldo)
                return false;
            // An equal amount passes, so a deposit can empty the account.
            if (v.importo > *saldo) {
                rifiutaOltreSaldo(*saldo);
                return false;
            }
        }
        if (id > 0) {
            // A header the cash day has closed is never written again, nor one that is gone.
            const app::RecordsetPtr testa = app_.OpenRecordSet(
                QStringLiteral("select id, Chiuso from NoteTeste where id=") + QString::number(id));
            if (testa->isEOF() || testa->value(QStringLiteral("Chiuso")).toLongLong() != 0) {
                chiusa = true;
                return false;
            }
            if (!g.aggiornaTesta(id, {{QStringLiteral("DataRegistrazione"), QDateTime(v.data, QTime(0, 0))},
                                      {QStringLiteral("Annotazioni"), tipo.testo},
                                      {QStringLiteral("Pos"), QVariant::fromValue(v.importo)}}))
                return false;
        } else {
            const auto nuova = g.aggiungiTesta({reg_.causale,
                                                v.data,
                                                0,
                                                {{QStringLiteral("Descrizione"), reg_.descrizione},
                                                 {QStringLiteral("Annotazioni"), tipo.testo},
                                                 {QStringLiteral("Pos"), QVariant::fromValue(v.importo)}},
                                                firma});
            if (!nuova)
                return false;
            id = *nuova;
        }
        // Each line holds text, account, Dare and Avere. A deposit of 50 gives 0 and 50 on the
        // cash account, then 50 and 0 on contoRiga2, so the two sides agree and the cash balance
        // falls by 50. Replacing the lines keeps a correction from adding to the old pair.
        return g.sostituisciRighe(
            id, v.data,
            {{tipo.testo, cassa, Money(), v.importo}, {tipo.testoRiga2, reg_.contoRiga2, v.importo, Money()}},
            firma);
    });
    if (fatto) {
        // The caller's id is written only on success, and the pointer may be null.
        if (idRegistrato)
            *idRegistrato = id;
        return Esito::Registrata;
    }
    return chiusa ? Esito::Chiusa : Esito::Fallita;
}

} // namespace tiv::versamenti
