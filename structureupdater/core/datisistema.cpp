/*
 * Brings the system rows of the model into one company's database, table by table, steered by the
 * rows of DatiSistema. AggiornaDatiSistema opens both connections and hands them to
 * copiaRigheSistema, which checks each steering row and calls copiaTabella; that one looks up the
 * model rows in the company by key and lets copiaRiga update or add them. Outcomes travel back as
 * return codes, and an exception inside one table costs that table's transaction but not the
 * tables after it. The run's copy of the model must already exist when the step starts.
 */
#include "structureupdater/core/datisistema.h"

#include "platform/data/connection.h"
#include "platform/data/fieldtypes.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/runtime.h"

#include <QStringList>
#include <memory>

namespace tiv::strubel {

namespace {

using data::Recordset;

std::shared_ptr<Recordset> apri(data::Connection& cn, const QString& sql) {
    return Recordset::open(cn.database(), cn.dialect(), cn.prepare(sql), sql, cn.description());
}

// Gives an Error's description without its number, unlike testoErrore; the what() of other
// exceptions is read in the local 8-bit encoding.
QString descrizione(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->description();
    return QString::fromLocal8Bit(e.what());
}

// Letter case is ignored, so "ID" and "Id" stay out of the copy too and a company row keeps the id
// it has.
bool identita(const QString& colonna) {
    return colonna.toLower() == QLatin1String("id");
}

// A numeric key as the filter reads it: its plain text, "." for the decimal mark.
QString testoNumero(const QVariant& valore) {
    const QString testo = valore.toString();
    // A text value comes back even when empty; the conversion below serves other types whose
    // toString gives nothing. Seventeen significant digits are enough to give back the same
    // double.
    if (!testo.isEmpty() || valore.typeId() == QMetaType::QString)
        return testo;
    return QString::number(valore.toDouble(), 'g', 17);
}

// One row of DatiSistema.
struct Voce {
    QString tabella;
    // The column that pairs a model row with its company row; its name goes into the filter as it
    // stands.
    QString chiave;
    QString tipo;     // "T" or "N", exactly
    QString aggiorna; // in upper case
};

// The company row that the filter left current takes the model row as `aggiorna` says; a row that the
// company lacks is added.
void copiaRiga(Recordset& modello, Recordset& azienda, const QStringList& colonne, const QString& aggiorna) {
    if (!azienda.isEOF()) {
        // "S" overwrites every copied column with the model's value, whatever the company had
        // there. With a value other than "S" or "A" an existing row stays untouched.
        if (aggiorna == QLatin1String("S")) {
            for (const QString& c : colonne)
                azienda.Fields(c).setValue(modello.Fields(c).value());
            azienda.Update();
        } else if (aggiorna == QLatin1String("A")) {
            for (const QString& c : colonne) {
                data::Field campo = azienda.Fields(c);
                const QVariant valore = campo.value();
                // "A" fills gaps: a company value of 0 in a numeric column takes the model's 5,
                // while a 3 stays 3. An empty text that is not Null also stays, and so does a zero
                // in a type that IsNumero leaves out, such as currency.
                if (valore.isNull() || (IsNumero(campo.type()) && valore.toDouble() == 0))
                    campo.setValue(modello.Fields(c).value());
            }
            azienda.Update();
        }
        return;
    }
    // A missing row is added whatever `aggiorna` says; the code governs existing rows only.
    azienda.AddNew();
    for (const QString& c : colonne) {
        try {
            azienda.Fields(c).setValue(modello.Fields(c).value());
        } catch (const Error&) {
            // a column the company lacks or that refuses the value keeps the company's default
        }
    }
    // This call is outside the try, so a row refused as a whole raises and makes the caller roll
    // back the table.
    azienda.Update();
}

// The rows of one model table into the company's, in one transaction; returns InParte when a model row
// was passed over. Failures raise, with the transaction still open.
int copiaTabella(data::Connection& modello, data::Connection& azienda, const Voce& voce,
                 const std::function<void(const QString&)>& registra) {
    const QString select = QStringLiteral("SELECT * from ") + voce.tabella;
    const std::shared_ptr<Recordset> righe = apri(modello, select);
    // An empty model table ends here, before a transaction is opened or the company's table is
    // touched.
    if (righe->isEOF())
        return Fatto;
    QStringList colonne;
    for (const QString& c : righe->fieldNames())
        if (!identita(c))
            colonne << c;

    int esito = Fatto;
    azienda.beginTransaction();
    // One recordset over the company's table serves the whole loop; each model row narrows it with
    // a filter instead of running a new query.
    const std::shared_ptr<Recordset> copia = apri(azienda, select);
    for (; !righe->isEOF(); righe->MoveNext()) {
        const QVariant chiave = righe->Fields(voce.chiave).value();
        QString criterio;
        if (voce.tipo == QLatin1String("T")) {
            // The key is trimmed and its quotes doubled: for key column nome, the value "D'Or "
            // gives the filter " nome = 'D''Or' ". A Null key becomes the empty text through
            // Nullo, so it also matches a company row whose key is empty.
            QString testo = Nullo(chiave).toString().trimmed();
            testo.replace(u'\'', QLatin1String("''"));
            criterio = u' ' + voce.chiave + QStringLiteral(" = '") + testo + QStringLiteral("' ");
            // the row added for a Null key holds Null: the next run finds it
            if (chiave.isNull())
                criterio += QStringLiteral("OR ") + voce.chiave + QStringLiteral(" = NULL ");
        } else {
            // A Null cannot be written as a number in the filter, so the row is logged and passed
            // over; the other rows of the table are still copied and committed.
            if (chiave.isNull()) {
                registra(QStringLiteral("Riga di sistema di %1 non copiata: %2 Null")
                             .arg(voce.tabella, voce.chiave));
                esito = InParte;
                continue;
            }
            criterio = u' ' + voce.chiave + QStringLiteral(" = ") + testoNumero(chiave) + u' ';
        }
        copia->setFilter(criterio);
        // When several company rows share the key, just the current one is changed.
        copiaRiga(*righe, *copia, colonne, voce.aggiorna);
        copia->setFilter(QString());
    }
    copia->Close();
    azienda.commit();
    return esito;
}

} // namespace

// In the copy this decides where a zero counts as a gap under "A": adding a code here lets the
// model's value replace zeros of that type in existing company rows.
bool IsNumero(int tipo) {
    switch (tipo) {
    case 2:   // adSmallInt
    case 3:   // adInteger
    case 4:   // adSingle
    case 5:   // adDouble
    case 14:  // adDecimal
    case 16:  // adTinyInt
    case 17:  // adUnsignedTinyInt
    case 18:  // adUnsignedSmallInt
    case 19:  // adUnsignedInt
    case 20:  // adBigInt
    case 21:  // adUnsignedBigInt
    case 131: // adNumeric
    case 139: // adVarNumeric
        return true;
    default:
        return false;
    }
}

QVariant Nullo(const QVariant& valore) {
    // The result is a string variant, not an invalid one, so toString on it gives the empty text.
    return sys::isNull(valore) ? QVariant(QString()) : valore;
}

void aggiornaFieldsAllowNull(data::Connection&) {}

int copiaRigheSistema(data::Connection& modello, data::Connection& azienda,
                      const std::function<void(const QString&)>& registra) {
    // A table listed in several rows of DatiSistema is copied once for each of them, with that
    // row's key and mode and in its own transaction.
    const std::shared_ptr<Recordset> elenco =
        apri(modello, QStringLiteral("select * from DatiSistema order by nometabella, nomechiave "));
    int esito = Fatto;
    for (; !elenco->isEOF(); elenco->MoveNext()) {
        const QVariant tabella = elenco->Fields(QStringLiteral("nometabella")).value();
        const QVariant chiave = elenco->Fields(QStringLiteral("nomechiave")).value();
        if (tabella.isNull() || chiave.isNull()) {
            registra(QStringLiteral("Riga %1 di DatiSistema non usata: nometabella o nomechiave Null")
                         .arg(elenco->Fields(QStringLiteral("id")).value().toString()));
            esito = InParte;
            continue;
        }
        // Upper-casing applies to `aggiorna` alone: "s" works as "S", whereas a `tipo` of "t"
        // fails the test below. A Null in either is read as empty text, which rejects the row for
        // `tipo` but merely leaves existing rows alone for `aggiorna`.
        const Voce voce{tabella.toString(), chiave.toString(),
                        sys::nullVuoto(elenco->Fields(QStringLiteral("tipo")).value()),
                        sys::nullVuoto(elenco->Fields(QStringLiteral("aggiorna")).value()).toUpper()};
        if (voce.tipo != QLatin1String("T") && voce.tipo != QLatin1String("N")) {
            registra(QStringLiteral("Righe di sistema di %1 non copiate: tipo \"%2\" né T né N")
                         .arg(voce.tabella, voce.tipo));
            esito = InParte;
            continue;
        }
        try {
            // Taking the larger value keeps an earlier InParte when a later table succeeds; this
            // needs InParte to be numerically above Fatto.
            esito = std::max(esito, copiaTabella(modello, azienda, voce, registra));
        } catch (const std::exception& e) {
            // The failure may come before the transaction begins, for instance while the model's
            // table is opened, so there may be nothing to roll back. Tables committed earlier keep
            // their rows.
            if (azienda.inTransaction())
                azienda.rollback();
            registra(
                QStringLiteral("Righe di sistema di %1 non copiate: %2").arg(voce.tabella, descrizione(e)));
            esito = InParte;
        }
    }
    elenco->Close();
    return esito;
}

int AggiornaDatiSistema(const RigaComando& riga, const Osservatore& osservatore) {
    const auto mostra = [&](int valore) {
        if (osservatore.avanzamento)
            osservatore.avanzamento(valore);
    };
    const auto occupato = [&](bool si) {
        if (osservatore.occupato)
            osservatore.occupato(si);
    };
    const std::optional<RigaAzienda> rigaAzienda = leggiAzienda(riga);
    if (!rigaAzienda) {
        scriviRegistro(riga, QStringLiteral("Nessuna azienda con codice ") + riga.codice);
        return NienteCambiato;
    }
    mostra(5);
    const QString testo = testoConnessioneAzienda(*rigaAzienda, riga.cartella);
    const QString tipoAzienda = dialetto(testo);
    occupato(true);
    // Turns the busy signal off on every way out from here, exceptions included. It is declared
    // before the two connections, so it is destroyed after them.
    struct Puntatore {
        std::function<void(bool)> occupato;
        ~Puntatore() {
            if (occupato)
                occupato(false);
        }
    } ripristino{osservatore.occupato};

    // The model as this run copied it before its structure step: the delivered file is only ever read
    // through that copy.
    data::Connection modello(testoAccess(sys::resolvePath(riga.cartella, QLatin1String(CopiaModello))));
    modello.open();
    mostra(0);
    data::Connection azienda(testo);
    azienda.open();
    // Failures of single tables come back as InParte; a failure to read DatiSistema itself raises
    // out of this function, and eseguiStrubel logs it.
    const int esito = copiaRigheSistema(modello, azienda, [&](const QString& r) { scriviRegistro(riga, r); });
    mostra(100);
    if (tipoAzienda == QLatin1String(MSAccess))
        aggiornaFieldsAllowNull(azienda);
    azienda.close();
    modello.close();
    return esito;
}

} // namespace tiv::strubel
