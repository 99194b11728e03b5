/*
 * Reads what the open cash day has to count and stores the pre-closing in one transaction.
 * leggiFigure gathers the open rows with their ids and totals; the window shows that snapshot and
 * later hands it back inside RigaPreChiusura. SalvaPreChiusura reads again under the lock and goes
 * on only if the two snapshots agree, then writes the day's row and closes, through perId, the
 * very rows counted. Refusals travel back in EsitoSalvataggio, and the message boxes wait until
 * the transaction is over.
 */
#include "extensions/cashday/prechiusura.h"

#include "extensions/cashday/conteggi.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

#include <QStringList>

#include <algorithm>

namespace tiv::conteggi {

namespace {

using giornale::denaro;

// The hall's own open headers: the collector's venue headers are closed by the collector.
QString testeContate(QDate finoA, const QString& sala) {
    // `sala` is a ready SQL condition and is appended as it stands. The date limit makes the
    // result depend on the pre-closing date: headers registered later stay open for another day.
    return QStringLiteral("select id, CodCausale, Pos, RefillNoleggiatore, cambiamonete from NoteTeste where "
                          "Chiuso = 0 and CodCausale in ") +
           giornale::sql::elenco(giornale::causaliPreChiusura()) + QStringLiteral(" and ") +
           giornale::sql::finoAl(QStringLiteral("DataRegistrazione"), finoA) + QStringLiteral(" and ") + sala;
}

// Reads the change machine movements that belong to no header (IdTesta = 0) and to no closing yet.
// One tied to a header is left out, so that it is not counted beside that header's own total.
QString movimentiContati(QDate finoA) {
    return QStringLiteral("select id, CaricoCarta, ScaricoCarta, CaricoMonete, ScaricoMonete from "
                          "NoteCambiamonete where IdTesta = 0 and IdChiusura = 0 and ") +
           giornale::sql::finoAl(QStringLiteral("DataOperazione"), finoA);
}

bool uguale(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QList<qint64> ids(const QList<Contato>& righe) {
    QList<qint64> out;
    for (const Contato& c : righe)
        out << c.id;
    return out;
}

} // namespace

// Runs `statement` over the ids in groups, which keeps each SQL text short: 1200 ids make three
// statements, of 500, 500 and 200. The statement must end with the column name, since " in (...)"
// is appended to it. An empty list runs nothing and succeeds. A failure stops at once with the
// earlier groups already executed, so the caller needs a transaction to undo them.
bool perId(app::ApplicazioneInterface& app, const QString& statement, const QList<qint64>& ids) {
    // Ids per statement.
    constexpr qsizetype IdPerStatement = 500;
    for (qsizetype i = 0; i < ids.size(); i += IdPerStatement) {
        QStringList elenco;
        for (qsizetype j = i; j < std::min(ids.size(), i + IdPerStatement); ++j)
            elenco << QString::number(ids.at(j));
        if (!app.Execute(statement + QStringLiteral(" in (") + elenco.join(u',') + u')'))
            return false;
    }
    return true;
}

// Looks for the fund in the day's own row first, AperturaFondoCassa before FondoCassa. Only Null
// moves on to the next source: a stored 0 is a fund of 0.
Money fondoDelGiorno(app::ApplicazioneInterface& app, data::Recordset& giorno) {
    for (const char* colonna : {"AperturaFondoCassa", "FondoCassa"}) {
        const QVariant fondo = giorno.value(QString::fromLatin1(colonna));
        if (!fondo.isNull())
            return denaro(fondo);
    }
    // Neither column has a value: the latest fund change up to the day's date counts, and between
    // changes of the same date the one with the highest id. A day without a valid date uses today,
    // and with no change at all the fund is 0.
    const QDate data = giornale::giornoDi(giorno.value(QStringLiteral("Data")));
    const app::RecordsetPtr rs = app.OpenRecordSet(
        QStringLiteral("select FondoCassa from FondoCassa where ") +
        giornale::sql::finoAl(QStringLiteral("DataVariazione"), data.isValid() ? data : sys::Clock::today()) +
        QStringLiteral(" order by DataVariazione desc, id desc"));
    return rs && !rs->isEOF() ? denaro(rs->value(QStringLiteral("FondoCassa"))) : Money();
}

void mostraMancaApertura() {
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   QStringLiteral("Attenzione!! Deve essere fatta una nuova apertura in quanto tutte le "
                                  "registrazioni risultano chiuse."),
                   ui::OkOnly | ui::Exclamation, QStringLiteral("Manca Apertura"));
}

void mostraGiaPresente() {
    const QString cr(QChar(13));
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   QStringLiteral("Attenzione è gia stata fatta la prechiusura!") + cr + cr +
                       QStringLiteral("Creare una nuova apertura o eliminare la prechiusura esistente."),
                   ui::OkOnly | ui::Exclamation, QStringLiteral("Pre chiusura già presente!"));
}

// Gives nothing as soon as one reading fails, so the caller never takes partial totals for real
// ones. A day without open rows is a different case: it gives figures of 0 and empty lists.
std::optional<FigurePreChiusura> leggiFigure(app::ApplicazioneInterface& app, QDate finoA) {
    FigurePreChiusura f;
    const auto sala = giornale::Giornale(app, QString::fromLatin1(Libreria)).dellaSala();
    if (!sala)
        return std::nullopt;
    const app::RecordsetPtr teste = app.OpenRecordSet(testeContate(finoA, *sala));
    if (!teste)
        return std::nullopt;
    for (; !teste->isEOF(); teste->MoveNext()) {
        Contato c;
        c.id = teste->value(QStringLiteral("id")).toLongLong();
        const QString causale = teste->value(QStringLiteral("CodCausale")).toString();
        const Money pos = denaro(teste->value(QStringLiteral("Pos")));
        // The code of the header decides what its columns mean: for a Ver header the Pos column is
        // a bank deposit, a Cam header counts only its change machine total, and the others bring
        // both a POS and a refill amount.
        if (uguale(causale, giornale::causale::Ver)) {
            c.banca = pos;
        } else if (uguale(causale, giornale::causale::Cam)) {
            // A header without its total counts 0.
            c.cambiamonete = denaro(teste->value(QStringLiteral("cambiamonete")));
        } else {
            c.pos = pos;
            c.refill = denaro(teste->value(QStringLiteral("RefillNoleggiatore")));
        }
        // Kept even when its amounts are 0, because its id must be closed together with the
        // others.
        f.teste << c;
    }
    const app::RecordsetPtr movimenti = app.OpenRecordSet(movimentiContati(finoA));
    if (!movimenti)
        return std::nullopt;
    for (; !movimenti->isEOF(); movimenti->MoveNext()) {
        Contato c;
        c.id = movimenti->value(QStringLiteral("id")).toLongLong();
        const auto v = [&](const char* colonna) {
            return denaro(movimenti->value(QString::fromLatin1(colonna)));
        };
        // What was loaded less what was unloaded: 100 in notes and 50 in coins loaded, 30 and 20
        // unloaded, give 100. The result is negative when more was unloaded.
        c.cambiamonete = v("CaricoCarta") + v("CaricoMonete") - v("ScaricoCarta") - v("ScaricoMonete");
        f.movimenti << c;
    }
    // In the order of their ids, so that two reads of the same rows compare equal. (The statements carry no
    // order: sorting there would make the engine walk the whole table by id instead of the open rows' index.)
    for (QList<Contato>* righe : {&f.teste, &f.movimenti}) {
        std::sort(righe->begin(), righe->end(),
                  [](const Contato& a, const Contato& b) { return a.id < b.id; });
        for (const Contato& c : *righe) {
            f.pos += c.pos;
            f.refill += c.refill;
            f.banca += c.banca;
            f.cambiamonete += c.cambiamonete;
        }
    }
    return f;
}

// Does the checks and the writing inside registra. Returning false from the lambda gives up the
// transaction, and esito carries the reason out; when a reading or an update fails, esito keeps
// its initial value.
EsitoSalvataggio SalvaPreChiusura(app::ApplicazioneInterface& app, const RigaPreChiusura& r) {
    giornale::Giornale g(app, QString::fromLatin1(Libreria));
    EsitoSalvataggio esito;
    const bool fatta = g.registra([&] {
        // Read under the lock: what another workstation committed before it is seen here, and nothing it
        // posts can come in between.
        const auto aperto = g.giornoAperto();
        if (!aperto)
            return false;
        // The window may have been open for long: by now its day may be closed, or another one
        // opened. Either way the counts typed do not belong to the day found.
        if (aperto->id == 0 || aperto->id != r.idGiorno) {
            esito.esito = EsitoPreChiusura::MancaApertura;
            return false;
        }
        if (aperto->preChiusura) {
            esito.esito = EsitoPreChiusura::GiaPresente;
            return false;
        }
        const auto ora = leggiFigure(app, r.data);
        if (!ora)
            return false;
        // If a POS header of 50 was posted after the window's reading, the new total is 50 higher:
        // nothing is written, and the new figures go back so that the window can show them.
        if (*ora != r.figure) {
            esito.esito = EsitoPreChiusura::Cambiata;
            esito.nuove = *ora;
            return false;
        }
        const app::RecordsetPtr rs = app.OpenRecordSet(QStringLiteral("select * from chiusure where id=") +
                                                       QString::number(r.idGiorno));
        if (!rs)
            return false;
        if (rs->isEOF()) {
            esito.esito = EsitoPreChiusura::MancaApertura;
            return false;
        }
        const QString utente = app.User();
        // iddata records the moment of saving, while DataChiusura takes the date chosen by the
        // operator, at the start of that day. The figures written are those just confirmed equal
        // to the new reading.
        const std::pair<const char*, QVariant> colonne[] = {
            {"iddata", sys::Clock::now()},
            {"idoperatore", utente},
            {"valorePos", QVariant::fromValue(r.figure.pos)},
            {"ValoreRefill", QVariant::fromValue(r.figure.refill)},
            {"ValoreVersamento", QVariant::fromValue(r.figure.banca)},
            {"valoreCambiamonete", QVariant::fromValue(r.figure.cambiamonete)},
            {"ChiusuraGiustificato", QVariant::fromValue(r.giustificato)},
            {"prechiusura", -1},
            {"ChiusuraNotaGiustificativa", r.nota},
            {"ChiusuraVariazione", QVariant::fromValue(r.variazione)},
            {"ChiusuraEccedenzaGiustificata", QVariant::fromValue(r.eccedenza)},
            {"ChiusuraMoneteContate", QVariant::fromValue(r.moneta)},
            {"ChiusuraDenaroContato", QVariant::fromValue(r.denaro)},
            {"DataChiusura", r.data.startOfDay()},
            {"OperatoreChiusura", utente},
        };
        for (const auto& [colonna, valore] : colonne)
            rs->setValue(QString::fromLatin1(colonna), valore);
        rs->Update();
        // This id stamped on the counted rows ties them to their day. Both updates repeat the
        // "still open" conditions, and if the first fails the second is not tried; the false
        // result also undoes the row written above.
        const QString giorno = QString::number(r.idGiorno);
        // Exactly the rows counted, each still open.
        return perId(app,
                     QStringLiteral("update NoteTeste set Chiuso = 1, Import = ") + giorno +
                         QStringLiteral(" where Chiuso = 0 and id"),
                     ids(r.figure.teste)) &&
               perId(app,
                     QStringLiteral("update NoteCambiamonete set IdChiusura = ") + giorno +
                         QStringLiteral(" where IdTesta = 0 and IdChiusura = 0 and id"),
                     ids(r.figure.movimenti));
    });
    if (fatta) {
        esito.esito = EsitoPreChiusura::Salvata;
        return esito;
    }
    // The refusals are shown once the transaction has been rolled back, so that no lock is held while the
    // box waits for the operator.
    if (esito.esito == EsitoPreChiusura::MancaApertura)
        mostraMancaApertura();
    else if (esito.esito == EsitoPreChiusura::GiaPresente)
        mostraGiaPresente();
    // A change in the figures gets no message here: the caller has to put the new ones on screen
    // first.
    return esito;
}

} // namespace tiv::conteggi
