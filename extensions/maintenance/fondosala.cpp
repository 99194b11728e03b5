/*
 * Turns a typed amount into journal rows and reads the resulting balance back from the same rows.
 * The balance is not stored apart: SalvaFondo rewrites the day's lines with a running total and
 * FondoAttuale sums the debits, so both rest on a header carrying its total in a single debit
 * line. Both read through sommaDare, whose empty result means a failed read, as distinct from a
 * zero sum. passwordFondoValida stands on its own: SalvaFondo does not call it, so the caller has
 * to ask first.
 */
#include "extensions/maintenance/fondosala.h"

#include "extensions/maintenance/regole.h"
#include "platform/data/recordset.h"
#include "platform/sys/password.h"
#include "platform/ui/messages.h"
#include "schema/impostazioni.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

namespace tiv::manutenzione {

namespace {

const QString Cai = giornale::causale::Cai;

// The sum of the debits of a query's lines, 0 without rows or with Null.
std::optional<Money> sommaDare(app::ApplicazioneInterface& app, const QString& query) {
    const app::RecordsetPtr rs = app.OpenRecordSet(query);
    // State 1 is an open recordset. A failed read must not pass for zero, or SalvaFondo would
    // replace the day's lines with the new amount alone.
    if (!rs || rs->State() != 1)
        return std::nullopt;
    return rs->isEOF() ? Money() : giornale::denaro(rs->value(QStringLiteral("SommaDiDare")));
}

} // namespace

bool passwordFondoValida(app::ApplicazioneInterface& app, const QString& digitata) {
    if (digitata.trimmed().isEmpty())
        return false;
    const app::RecordsetPtr rs = app.OpenRecordSetMenu(
        QStringLiteral("select Valore from impostazioni where Sezione=%1 and Chiave=%2")
            .arg(giornale::sql::testo(QString::fromLatin1(schema::impostazioni::SezioneManutenzione)),
                 giornale::sql::testo(QString::fromLatin1(schema::impostazioni::ChiavePasswordFondo))));
    if (!rs || rs->State() != 1 || rs->isEOF())
        return false;
    const QVariant salvata = rs->value(QStringLiteral("Valore"));
    // Only a hash counts: the setting is never kept as the text itself.
    return sys::isHashed(salvata.toString()) && sys::verifyPassword(digitata, salvata);
}

FondoSala::FondoSala(app::ApplicazioneInterface& app, QString libreria, QString codLocale)
    : app_(app)
    , libreria_(std::move(libreria))
    , codLocale_(std::move(codLocale)) {}

bool FondoSala::SalvaFondo(QDate data, const QString& entrata, const std::optional<ContiFondo>& conti) {
    const std::optional<Money> letto = Money::parse(entrata);
    if (!letto) {
        ui::msgBoxFrom(libreria_, ImportoNonValido, ui::OkOnly | ui::Exclamation);
        return false;
    }
    // Like the amount check above, this comes before registra, so a refused entry takes no lock
    // and leaves no header behind.
    if (!conti || conti->cassa.isEmpty() || conti->cassaLudora.isEmpty()) {
        ui::msgBoxFrom(libreria_, MancanoAssociazioni, ui::OkOnly | ui::Critical, TitoloAttenzione);
        return false;
    }
    // Rounded before the log row and the sum are made, so both carry the same cents: 10.125
    // becomes 10.12 in each.
    const Money digitato = letto->rounded(2);
    giornale::Giornale g(app_, libreria_);
    g.usaCodLocale(codLocale_);
    return g.registra([&] {
        // Everything below is read under the lock, so two workstations saving one date add up.
        const auto testa = g.salvaTestaGiorno({Cai, data, 0, {}, {}});
        if (!testa)
            return false;
        const auto giorno =
            sommaDare(app_, QStringLiteral("select sum(Dare) as SommaDiDare from NoteRighe where IdTesta=") +
                                QString::number(*testa));
        if (!giorno)
            return false;
        giornale::VoceLog voce;
        voce.importo1 = digitato;
        voce.descrizione = QStringLiteral("Variazione Valore Caveau");
        if (!g.aggiungiLog(voce))
            return false;
        const Money a = digitato + *giorno;
        // The old lines are replaced, not added to: a debit of 500.00 left beside the new 700.00
        // would read back as 1200.00.
        return g.sostituisciRighe(*testa, data,
                                  {{QStringLiteral("Variazione sala"), conti->cassa, {}, a},
                                   {QStringLiteral("Carico Iniziale Sala"), conti->cassaLudora, a, {}}});
    });
}

std::optional<Money> FondoSala::FondoAttuale(QDate data) {
    return sommaDare(app_, QStringLiteral(" SELECT Sum(NoteRighe.Dare) AS SommaDiDare"
                                          " FROM NoteRighe INNER JOIN NoteTeste ON NoteRighe.IdTesta = "
                                          "NoteTeste.id WHERE NoteTeste.CodCausale ='CAI' AND ") +
                               giornale::sql::finoAl(QStringLiteral("NoteTeste.DataRegistrazione"), data));
}

} // namespace tiv::manutenzione
