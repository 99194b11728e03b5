/*
 * Reads the still open headers listed by ElenchiDettaglio and deletes or re-dates the ones handed
 * back. elimina and cambiaData each fill an Azione with a right and a write step, and esegui
 * drives both: it asks the right, then re-reads each header inside one registra callback and
 * passes it to the write step. A false from any step ends the callback at once. The id alone ties
 * an entry to the database, while its amount and text go only into the log.
 */
#include "extensions/cashday/dettaglio.h"

#include "extensions/cashday/conteggi.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

#include <functional>

namespace tiv::conteggi {

namespace {

QString libreria() {
    return QString::fromLatin1(Libreria);
}

// " and idtesta in (...)": a line or machine row is touched only while its header is still open.
QString testaAperta(qint64 id) {
    // The leading blank lets the clause follow a number directly: id 7 gives " and idtesta in
    // (select id from noteTeste where id=7 and chiuso=0)". It matches nothing once the header row
    // is gone, so statements using it must run before the header is deleted.
    return QStringLiteral(" and idtesta in (select id from noteTeste where id=") + QString::number(id) +
           QStringLiteral(" and chiuso=0)");
}

} // namespace

QString chiaveDettaglio(qint64 id) {
    return QStringLiteral("ID:") + QString::number(id);
}

// Reads whatever follows the first colon, so "ID:42" gives 42. A key without a colon gives 0, and
// so does text after it that is no number, because toLongLong returns 0 on failure.
qint64 idDaChiave(const QString& chiave) {
    const qsizetype duepunti = chiave.indexOf(u':');
    return duepunti < 0 ? 0 : chiave.mid(duepunti + 1).toLongLong();
}

// What an action writes for one header still open (`testa` is positioned on it); false after a message.
struct Dettaglio::Azione {
    std::function<bool()> permesso;
    // The recordset belongs to esegui's current pass of the loop, so a write step must not keep
    // the reference.
    std::function<bool(const VoceDettaglio&, data::Recordset& testa, giornale::Giornale&)> scrivi;
};

Dettaglio::Dettaglio(app::ApplicazioneInterface& app)
    : app_(app) {}

std::optional<ListeDettaglio> Dettaglio::carica() {
    ListeDettaglio liste;
    // The hall's own headers: the collector's venue headers are not the cash day's.
    const auto sala = giornale::Giornale(app_, libreria()).dellaSala();
    // The condition is spliced into each query below, so without it nothing is listed at all.
    if (!sala)
        return std::nullopt;
    // The index pairs each list with its row of ElenchiDettaglio, so both arrays must keep the
    // same length and order.
    for (std::size_t i = 0; i < ElenchiDettaglio.size(); ++i) {
        const ElencoDettaglio& e = ElenchiDettaglio[i];
        const app::RecordsetPtr rs =
            app_.OpenRecordSet(QStringLiteral("Select * from noteteste where chiuso=0 and CodCausale='") +
                               QLatin1String(e.causale) + QStringLiteral("' and ") + *sala +
                               QStringLiteral(" order by dataregistrazione desc"));
        if (!rs)
            return std::nullopt;
        try {
            if (rs->State() != 1)
                return std::nullopt;
            for (; !rs->isEOF(); rs->MoveNext()) {
                VoceDettaglio v;
                v.id = rs->value(QStringLiteral("id")).toLongLong();
                v.importo = giornale::denaro(rs->value(QLatin1String(e.colonna)));
                // The caption brings its own blanks on both sides, so the three parts are joined
                // without separators.
                v.testo = sys::shortDate(giornale::giornoDi(rs->value(QStringLiteral("DataRegistrazione")))) +
                          QLatin1String(e.didascalia) + v.importo.toText();
                liste[i] << v;
            }
        } catch (const std::exception& ex) {
            mostraErrore(ex);
            // One unreadable value discards all the lists: the caller gets the complete set or
            // none.
            return std::nullopt;
        }
    }
    return liste;
}

namespace {

bool abilitato(bool diritto) {
    if (!diritto)
        ui::msgBoxFrom(libreria(), NonAbilitato, ui::OkOnly | ui::Exclamation);
    return diritto;
}

} // namespace

bool Dettaglio::abilitatoCancellazione() {
    return abilitato(app_.UserCancellazione());
}

bool Dettaglio::abilitatoModifica() {
    return abilitato(app_.UserModifica());
}

bool Dettaglio::esegui(const QList<VoceDettaglio>& voci, const Azione& azione) {
    // Asked before the journal is created, so a refused user never reaches the registration.
    if (!abilitato(azione.permesso()))
        return false;
    giornale::Giornale g(app_, libreria());
    int saltate = 0;
    const bool fatto = g.registra([&] {
        // Reset inside the callback, so that a repeated run would not add to an earlier count.
        saltate = 0;
        for (const VoceDettaglio& v : voci) {
            // Read under the lock: no pre-closing or closing can take the header before the commit.
            const app::RecordsetPtr testa =
                app_.OpenRecordSet(QStringLiteral("select * from noteTeste where id=") +
                                   QString::number(v.id) + QStringLiteral(" and chiuso=0"));
            if (!testa || testa->State() != 1)
                return false;
            if (testa->isEOF()) {
                ++saltate;
                // A header that is gone is no failure and the rest go on: with five entries and
                // one closed meanwhile, four are written and the message counts 1.
                continue;
            }
            if (!azione.scrivi(v, *testa, g))
                return false;
        }
        return true;
    });
    if (!fatto)
        return false;
    if (saltate > 0)
        ui::msgBoxFrom(libreria(),
                       QString::number(saltate) +
                           QStringLiteral(" registrazioni non modificate perché già chiuse o eliminate."),
                       ui::OkOnly | ui::Information);
    return true;
}

bool Dettaglio::elimina(const QList<VoceDettaglio>& voci) {
    Azione a;
    a.permesso = [this] { return app_.UserCancellazione(); };
    a.scrivi = [this](const VoceDettaglio& v, data::Recordset&, giornale::Giornale& g) {
        const QString id = QString::number(v.id);
        // Lines and machine rows go first, because testaAperta looks the header up: with the
        // header deleted first, both deletions would match nothing and leave orphans. The chain
        // stops at the first failure, so the log row is added only after the three deletions
        // succeeded.
        return app_.Execute(QStringLiteral("Delete * from noterighe where idtesta=") + id +
                            testaAperta(v.id)) &&
               app_.Execute(QStringLiteral("Delete * from noteIncassi where idtesta=") + id +
                            testaAperta(v.id)) &&
               app_.Execute(QStringLiteral("Delete * from noteTeste where id=") + id +
                            QStringLiteral(" and chiuso=0")) &&
               g.aggiungiLog({QStringLiteral("Cancellazione"), v.importo, v.testo, {}, {}, {}});
    };
    return esegui(voci, a);
}

bool Dettaglio::cambiaData(const QList<VoceDettaglio>& voci, QDate nuova) {
    Azione a;
    a.permesso = [this] { return app_.UserModifica(); };
    a.scrivi = [this, nuova](const VoceDettaglio& v, data::Recordset& testa, giornale::Giornale& g) {
        const QString id = QString::number(v.id);
        const QString d = giornale::sql::data(nuova);
        // Read before the updates, so the log keeps the date being replaced.
        const QDate prima = giornale::giornoDi(testa.value(QStringLiteral("DataRegistrazione")));
        return app_.Execute(QStringLiteral("Update noterighe set data=") + d +
                            QStringLiteral(" where idtesta=") + id + testaAperta(v.id)) &&
               app_.Execute(QStringLiteral("Update noteIncassi set DataIncasso=") + d +
                            QStringLiteral(" where idtesta=") + id + testaAperta(v.id)) &&
               app_.Execute(QStringLiteral("Update noteTeste set dataRegistrazione=") + d +
                            QStringLiteral(" where id=") + id + QStringLiteral(" and chiuso=0")) &&
               g.aggiungiLog({QStringLiteral("Modifica data"),
                              v.importo,
                              v.testo,
                              QStringLiteral("Valore precedente =") + sys::shortDate(prima),
                              {},
                              {}});
    };
    return esegui(voci, a);
}

} // namespace tiv::conteggi
