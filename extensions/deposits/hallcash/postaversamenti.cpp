/*
 * Writes one deposit into its day header and that header's lines as a single registration.
 * SalvaRegistrazione checks amount, type and accounts before it starts one; inside, it either
 * empties the header being corrected or obtains the day's header, and scriviLinee then builds the
 * lines. Pos is set from the total scriviLinee returns, and bilanciata reads everything back last.
 * A false from the registered function gives the whole save up, so each step must report its
 * failure that way.
 */
#include "extensions/deposits/hallcash/postaversamenti.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/machineform/voce.h"

namespace tiv::versamenti {

QString testoChiusaOEliminata() {
    return QStringLiteral(
        "La registrazione selezionata è stata chiusa o eliminata da un'altra postazione: nulla è "
        "stato salvato.");
}

QString testoGiaChiusa() {
    return QStringLiteral(
        "La registrazione selezionata è già stata chiusa dalla cassa e non può essere modificata.");
}

QString testoDueTipi() {
    return QStringLiteral(
        "Il versamento del giorno comprende contanti e caveau: registrare la differenza come "
        "nuovo versamento.");
}

namespace {

// A null code becomes an empty string, which stessoConto matches with no account.
QString testo(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The account being looked for goes second: if it is empty the answer is false, even against an
// empty code. A role without an account therefore never claims a line.
bool stessoConto(const QString& a, const QString& b) {
    return !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString righeDi(qint64 idTesta) {
    return QStringLiteral("select * from NoteRighe where IdTesta = ") + QString::number(idTesta) +
           QStringLiteral(" order by id");
}

// The accounts of a save.
struct Conti {
    QString banca, cassa, caveau;
    QString tipo(int t) const { return t == Caveau ? caveau : cassa; }
};

// The lines of a hall-cash header brought up to date with one deposit of `importo` of type `tipo`: the type
// line takes the amount (added when missing), the bank line takes the new total in Dare (added when
// missing). Gives the new total: the Avere of the hall-cash and vault lines.
Money scriviLinee(app::ApplicazioneInterface& app, qint64 idTesta, const Conti& conti, int tipo,
                  Money importo, QDate data, const QString& locale, const giornale::Firma& firma) {
    const app::RecordsetPtr rs = app.OpenRecordSet(righeDi(idTesta));
    const QString contoTipo = conti.tipo(tipo);
    const auto firmaRiga = [&] {
        rs->setValue(QStringLiteral("CodLocale"), locale);
        rs->setValue(QStringLiteral("idData"), firma.idData);
        rs->setValue(QStringLiteral("IdOperatore"), firma.operatore);
    };
    // The type line first, and the total over both type lines.
    Money totale = importo;
    bool lineaTipo = false;
    bool banca = false;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString conto = testo(rs->value(QStringLiteral("CodConto")));
        if (stessoConto(conto, conti.banca))
            banca = true;
        if (!stessoConto(conto, conti.cassa) && !stessoConto(conto, conti.caveau))
            continue;
        const Money avere = giornale::denaro(rs->value(QStringLiteral("Avere")));
        // Lines of the other type, and any further line on the same account after the first, are
        // counted but not changed. Adding the amount to a second line too would put it into Avere
        // twice.
        if (lineaTipo || !stessoConto(conto, contoTipo)) {
            totale = totale + avere;
            continue;
        }
        lineaTipo = true;
        totale = totale + avere;
        rs->setValue(QStringLiteral("Descrizione"),
                     tipo == Caveau ? QStringLiteral("Cassa Caveau") : QStringLiteral("Cassa Ludora"));
        rs->setValue(QStringLiteral("Dare"), QVariant::fromValue(Money()));
        // Adds to what the line holds: 100 and a new 20 make 120. A correction finds no line here,
        // because its lines were deleted beforehand.
        rs->setValue(QStringLiteral("Avere"), QVariant::fromValue(avere + importo));
        rs->setValue(QStringLiteral("CodConto"), contoTipo);
        firmaRiga();
        rs->Update();
    }
    // Appends through the recordset the loop has already read to its end. The date is stored at
    // midnight; the time of the save is in idData.
    const auto aggiungi = [&](const QString& descrizione, const QString& conto, Money dare, Money avere) {
        rs->AddNew();
        rs->setValue(QStringLiteral("IdTesta"), idTesta);
        rs->setValue(QStringLiteral("Data"), QDateTime(data, QTime(0, 0)));
        rs->setValue(QStringLiteral("Descrizione"), descrizione);
        rs->setValue(QStringLiteral("Dare"), QVariant::fromValue(dare));
        rs->setValue(QStringLiteral("Avere"), QVariant::fromValue(avere));
        rs->setValue(QStringLiteral("CodConto"), conto);
        firmaRiga();
        rs->Update();
    };
    // The bank line needs the finished total, which is known only after the loop above, so the
    // lines are read a second time. Its Dare is overwritten, not increased, because the total
    // already includes the earlier deposits. Two lines on the bank account would both take the
    // total, and bilanciata would then refuse any total other than zero.
    if (banca) {
        const app::RecordsetPtr linee = app.OpenRecordSet(righeDi(idTesta));
        for (; !linee->isEOF(); linee->MoveNext()) {
            if (!stessoConto(testo(linee->value(QStringLiteral("CodConto"))), conti.banca))
                continue;
            linee->setValue(QStringLiteral("Descrizione"), QStringLiteral("Versamento"));
            linee->setValue(QStringLiteral("Dare"), QVariant::fromValue(totale));
            linee->setValue(QStringLiteral("Avere"), QVariant::fromValue(Money()));
            linee->setValue(QStringLiteral("CodConto"), conti.banca);
            linee->setValue(QStringLiteral("CodLocale"), locale);
            linee->setValue(QStringLiteral("idData"), firma.idData);
            linee->setValue(QStringLiteral("IdOperatore"), firma.operatore);
            linee->Update();
        }
    } else {
        aggiungi(QStringLiteral("Versamento"), conti.banca, totale, Money());
    }
    // A new type line takes the amount alone; what the other type holds is already in the total.
    // On a new header the bank line is added first and so comes before this one.
    if (!lineaTipo)
        aggiungi(tipo == Caveau ? QStringLiteral("Cassa Caveau") : QStringLiteral("Cassa Ludora"), contoTipo,
                 Money(), importo);
    return totale;
}

// Dare and Avere of the header's lines both equal to its Pos.
bool bilanciata(app::ApplicazioneInterface& app, qint64 idTesta) {
    const app::RecordsetPtr somme =
        app.OpenRecordSet(QStringLiteral("select sum(Dare) as SommaDare, sum(Avere) as SommaAvere from "
                                         "NoteRighe where IdTesta = ") +
                          QString::number(idTesta));
    const app::RecordsetPtr testa =
        app.OpenRecordSet(QStringLiteral("select Pos from NoteTeste where id = ") + QString::number(idTesta));
    if (testa->isEOF())
        return false;
    const Money pos = giornale::denaro(testa->value(QStringLiteral("Pos")));
    return giornale::denaro(somme->value(QStringLiteral("SommaDare"))) == pos &&
           giornale::denaro(somme->value(QStringLiteral("SommaAvere"))) == pos;
}

} // namespace

// Gives nothing when the lines cannot be opened, which callers must keep apart from a header
// without lines, where both flags are false.
std::optional<LineeTipo> lineeTipo(app::ApplicazioneInterface& app, qint64 idTesta, const QString& cassa,
                                   const QString& caveau) {
    const app::RecordsetPtr rs = app.OpenRecordSet(righeDi(idTesta));
    if (!rs)
        return std::nullopt;
    LineeTipo l;
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString conto = testo(rs->value(QStringLiteral("CodConto")));
        l.cassa = l.cassa || stessoConto(conto, cassa);
        l.caveau = l.caveau || stessoConto(conto, caveau);
    }
    return l;
}

// The checks before the registration end in Fallita with nothing written, so the form can keep the
// entry open for another try.
Esito PostaVersamenti::SalvaRegistrazione(const Versamento& v) {
    giornale::Giornale g(app_, Libreria);
    g.usaCodLocale(v.codLocale);
    const auto importo = apparecchigiorno::importoDi(v.importo);
    if (!importo) {
        ui::msgBoxFrom(Libreria, apparecchigiorno::testoImportoRifiutato(v.importo), ui::OkOnly);
        return Esito::Fallita;
    }
    if (v.tipo < Contanti || v.tipo > Caveau) {
        ui::msgBoxFrom(Libreria, Error::standardDescription(err::InvalidCall), ui::OkOnly);
        return Esito::Fallita;
    }

    // No line without its account.
    const auto associazione = g.associazioneConti();
    if (!associazione)
        return Esito::Fallita;
    const Conti conti{associazione->conto(QStringLiteral("Banca")),
                      associazione->conto(QStringLiteral("CassaLudora")),
                      associazione->conto(QStringLiteral("CassaCaveau"))};
    // Just the bank and the account of this deposit's own type are required. A company without a
    // vault account can still record Contanti, Moneta and Cassa Bar.
    if (!associazione->trovata || conti.banca.isEmpty() || conti.tipo(v.tipo).isEmpty()) {
        ui::msgBoxFrom(Libreria, apparecchigiorno::testoAssociazioni(), ui::OkOnly | ui::Critical,
                       QStringLiteral("Attenzione!!"));
        return Esito::Fallita;
    }

    // Taken once, so that the header and its lines carry the same moment and operator.
    const giornale::Firma firma{sys::Clock::now(), app_.User()};
    // The registration reports only success or failure. The function inside changes this to
    // Scaduta where the loaded header is no longer usable; other failures remain Fallita.
    Esito rifiuto = Esito::Fallita;
    const bool fatto = g.registra([&] {
        qint64 id = v.idTesta;
        if (id > 0) {
            // A correction: the header as it stands now, inside the registration.
            const app::RecordsetPtr testa = app_.OpenRecordSet(
                QStringLiteral("select * from NoteTeste where id = ") + QString::number(id));
            // The form checked the header when it was loaded, but it may have been closed or
            // deleted since. The check counts only here, inside the registration.
            if (testa->isEOF() || testa->value(QStringLiteral("Chiuso")).toLongLong() != 0) {
                ui::msgBoxFrom(Libreria, testoChiusaOEliminata(), ui::OkOnly | ui::Information);
                rifiuto = Esito::Scaduta;
                return false;
            }
            const auto linee = lineeTipo(app_, id, conti.cassa, conti.caveau);
            if (!linee)
                return false;
            // Another deposit may have added the second type line since the header was loaded, so
            // the form's rule is applied again.
            if (linee->cassa && linee->caveau) {
                ui::msgBoxFrom(Libreria, testoDueTipi(), ui::OkOnly | ui::Information);
                rifiuto = Esito::Scaduta;
                return false;
            }
            // With the lines gone, scriviLinee starts from nothing and the amount replaces the old
            // one: 100 corrected to 80 gives 80 on both lines. If they stayed, the result would be
            // 180.
            if (!app_.Execute(QStringLiteral("delete from NoteRighe where IdTesta = ") + QString::number(id)))
                return false;
        } else {
            // A later deposit of the same date gets the same open header back, and scriviLinee
            // adds to its lines. The condition keeps out headers that carry a type text.
            const auto testa =
                g.salvaTestaGiorno({giornale::causale::Ver,
                                    v.data,
                                    0,
                                    {{QStringLiteral("Descrizione"), QStringLiteral("Giroconto Versamento")}},
                                    firma},
                                   CondizioneGiorno);
            if (!testa)
                return false;
            id = *testa;
        }
        const Money totale = scriviLinee(app_, id, conti, v.tipo, *importo, v.data, v.codLocale, firma);
        if (!g.aggiornaTesta(id, {{QStringLiteral("Pos"), QVariant::fromValue(totale)}}))
            return false;
        // The last step before the registration is accepted: for example Dare 180, Avere 130 + 50
        // and Pos 180. Any difference gives up the lines and the header together.
        if (!bilanciata(app_, id)) {
            ui::msgBoxFrom(
                Libreria,
                QStringLiteral("Il versamento del giorno non risulta bilanciato: nulla è stato salvato."),
                ui::OkOnly | ui::Critical);
            return false;
        }
        return true;
    });
    return fatto ? Esito::Registrata : rifiuto;
}

} // namespace tiv::versamenti
