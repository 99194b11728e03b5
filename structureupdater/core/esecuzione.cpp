/*
 * Runs the update of one company from start to end and supplies the helpers that the steps share:
 * reading the company's row, building an Access connection text and writing the log. eseguiStrubel
 * takes the installation's lock, lets allineaStruttura prepare the model copy, read both
 * catalogues and call the comparison, then calls the system row step. The steps arrive as
 * functions in Passi and either may be empty. The outcome code carries the control: NienteCambiato
 * from the structure step stops the run before the system rows, while InParte lets it go on.
 */
#include "structureupdater/core/esecuzione.h"

#include "platform/data/connection.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "schema/schema.h"
#include "structureupdater/core/catalogo.h"
#include "structureupdater/core/tabellelavoro.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tiv::strubel {

namespace {

// Carried by the Error raised when the model file is missing; testoErrore then logs it as "Errore
// 53 - File non trovato: " and the path.
constexpr int ErrFileNonTrovato = 53;

QString errore(const std::exception& e) {
    return testoErrore(e);
}

} // namespace

// Opens the main database anew at each call, so a caller sees the row as it is at that moment. No
// row gives an empty optional, which callers treat as an unknown company; a failed query raises
// instead.
std::optional<RigaAzienda> leggiAzienda(const RigaComando& riga) {
    data::Connection principale(
        testoAccess(sys::resolvePath(riga.cartella, QLatin1String(DatabasePrincipale))));
    principale.open();
    QSqlQuery q(principale.database());
    q.prepare(QStringLiteral("SELECT * FROM Aziende WHERE CodiceAzienda = ?"));
    q.addBindValue(riga.codice);
    if (!q.exec())
        throw Error(err::Database, q.lastError().text());
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    const auto colonna = [&](const char* nome) {
        const int i = r.indexOf(QLatin1String(nome));
        // A missing column raises by name here; QSqlQuery::value with index -1 would just give an
        // invalid value, which could pass for a Null setting.
        if (i < 0)
            throw Error(err::ItemNotFound, QStringLiteral("Colonna non trovata: ") + QLatin1String(nome));
        return q.value(i);
    };
    return RigaAzienda{colonna("Database"), colonna("connessione"), colonna("connessione2"),
                       colonna("AddPath")};
}

namespace {

// A fresh copy of the model under temp/, on which the run works; the model itself is only read.
QString copiaModello(const RigaComando& riga) {
    const QString modello = sys::resolvePath(riga.cartella, QLatin1String(DatabaseModello));
    // Checked before anything under temp/ is touched, so a missing model leaves the previous copy
    // in place.
    if (!QFileInfo(modello).isFile())
        throw Error(ErrFileNonTrovato, QStringLiteral("File non trovato: ") + modello);
    const QString copia = sys::resolvePath(riga.cartella, QLatin1String(CopiaModello));
    sys::makeFolder(QFileInfo(copia).absolutePath());
    // These are the side files SQLite keeps next to a database. Left over from an earlier copy,
    // they could be applied to the new file of the same name and spoil it, so they go first.
    for (const char* coda : {"-wal", "-shm", "-journal"})
        QFile::remove(copia + QLatin1String(coda));
    if (!sys::copyReplacing(modello, copia))
        throw Error::fileAccess(copia);
    return copia;
}

// An observer may leave its callbacks empty, and calling an empty std::function throws, hence the
// test here and in occupato.
void mostra(const Osservatore& o, int valore) {
    if (o.avanzamento)
        o.avanzamento(valore);
}

void occupato(const Osservatore& o, bool si) {
    if (o.occupato)
        o.occupato(si);
}

// The running totals of the accounts and change machines, laid and filled from the whole history when the
// company lacks their triggers (a company made before them, or a table the structure step made afresh).
// False after logging why.
bool preparaTotali(const RigaComando& riga, data::Connection& azienda) {
    QString testo;
    bool presenti = false;
    try {
        QSqlDatabase db = azienda.database();
        // The first call reports whether the check worked and sets `presenti` separately. Totals
        // already there end the work at once; absent ones are laid now; if the check itself fails,
        // nothing is laid and `testo` holds the reason for the log.
        if (schema::holdsRunningTotals(db, &presenti, &testo) &&
            (presenti || schema::layRunningTotals(db, &testo)))
            return true;
    } catch (const std::exception& e) {
        testo = errore(e);
    }
    scriviRegistro(riga, QStringLiteral("Saldi dei conti e dei cambiamonete non calcolati: ") + testo);
    return false;
}

// The structure step; logs its own failures and returns the outcome.
int allineaStruttura(const RigaComando& riga, const Osservatore& osservatore, const Passi& passi) {
    QString testo;
    QString dialettoAzienda;
    // Declared outside the try because the copy stays open to the end of the step: its work tables
    // receive the company's catalogue too and are then compared.
    std::unique_ptr<data::Connection> modello;
    try {
        const std::optional<RigaAzienda> azienda = leggiAzienda(riga);
        if (!azienda) {
            scriviRegistro(riga, QStringLiteral("Nessuna azienda con codice ") + riga.codice);
            return NienteCambiato;
        }
        mostra(osservatore, 5);
        testo = testoConnessioneAzienda(*azienda, riga.cartella);
        dialettoAzienda = dialetto(testo);
        occupato(osservatore, true);
        modello = std::make_unique<data::Connection>(testoAccess(copiaModello(riga)));
        modello->open();
        // The order matters: the work tables are made and verified before the first catalogue is
        // written into them. Here the model copy is both the database described and the one
        // holding the result.
        CreaTabelleLavoro(*modello);
        verificaTabelleLavoro(*modello);
        EstraiCatalogo(*modello, *modello, QString::fromLatin1(Base), QString::fromLatin1(MSAccess));
        mostra(osservatore, 10);
    } catch (const std::exception& e) {
        // Up to this point the company has been sent nothing, so any failure is NienteCambiato and
        // the system rows are skipped as well.
        scriviRegistro(riga, errore(e));
        return NienteCambiato;
    }

    // An empty dialect means the connection text was not recognised; the run stops before trying
    // to open the company.
    if (dialettoAzienda.isEmpty()) {
        scriviRegistro(riga, QStringLiteral("Connessione all'azienda non riuscita: tipo di database non "
                                            "riconosciuto"));
        return NienteCambiato;
    }
    data::Connection azienda(testo);
    try {
        azienda.open();
    } catch (const Error& e) {
        scriviRegistro(riga, QStringLiteral("Connessione all'azienda non riuscita: ") + e.description());
        return NienteCambiato;
    }
    try {
        EstraiCatalogo(*modello, azienda, QString::fromLatin1(Dest), dialettoAzienda);
    } catch (const std::exception& e) {
        // Reading the company's catalogue comes before any change to it, so this failure still
        // counts as NienteCambiato.
        scriviRegistro(riga, errore(e));
        return NienteCambiato;
    }
    mostra(osservatore, 15);

    // Without a comparison step the outcome stays Fatto, and the totals and the system rows still
    // follow.
    int esito = Fatto;
    if (passi.confrontaStruttura) {
        try {
            esito = passi.confrontaStruttura(*modello, azienda, dialettoAzienda, osservatore);
        } catch (const std::exception& e) {
            scriviRegistro(riga, errore(e));
            // An exception from the comparison may come after some statements were carried out, so
            // it is reported as InParte and not as NienteCambiato.
            esito = InParte;
        }
    }
    // Runs after the comparison, since a table just created has no triggers yet. A failure here
    // lowers Fatto to InParte but does not stop the run.
    if (esito != NienteCambiato && !preparaTotali(riga, azienda))
        esito = InParte;
    return esito;
}

} // namespace

// The file is opened and closed for each line, so what was logged before a crash is already handed
// over. Code "A1" with text "Avvio" gives the date and time, then "A1 Avvio".
void scriviRegistro(const RigaComando& riga, const QString& testo) {
    const QString file = sys::resolvePath(riga.cartella, QLatin1String(Registro));
    sys::makeFolder(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return; // a log that cannot be written takes nothing from the run
    f.write((sys::dateTimeText(QDateTime::currentDateTime()) + u' ' + riga.codice + u' ' + testo + u'\n')
                .toUtf8());
}

QString testoErrore(const std::exception& e) {
    // Exceptions that are not an Error carry no number and are logged under err::Automation. The
    // description is inserted last, so a "%1" inside it is left as it is.
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return QStringLiteral("Errore %1 - %2").arg(error->number()).arg(error->description());
    return QStringLiteral("Errore %1 - %2").arg(err::Automation).arg(QString::fromLocal8Bit(e.what()));
}

QString testoAccess(const QString& file) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=") + file;
}

int eseguiStrubel(const RigaComando& riga, const Osservatore& osservatore, const Passi& passi) {
    // Runs on one installation never overlap: they share the work tables and the copy of the model.
    QLockFile blocco(sys::resolvePath(riga.cartella, QLatin1String(BloccoModello)));
    blocco.setStaleLockTime(0); // a run takes as long as it takes; only a dead owner's lock is taken over
    // Waits without limit while another run holds the lock, so a false result means the lock file
    // could not be made, not that someone is busy. The lock is released when `blocco` goes out of
    // scope, after the system row step, which still reads the model copy.
    if (!blocco.lock()) {
        scriviRegistro(riga, QStringLiteral("Errore %1 - Blocco non disponibile: %2")
                                 .arg(err::FileAccess)
                                 .arg(sys::resolvePath(riga.cartella, QLatin1String(BloccoModello))));
        scriviRegistro(riga, QStringLiteral("Fine: esito %1").arg(int(NienteCambiato)));
        return NienteCambiato;
    }
    scriviRegistro(riga, QStringLiteral("Avvio"));
    mostra(osservatore, 0);
    int esito = allineaStruttura(riga, osservatore, passi);
    // Done here once for all the early returns of allineaStruttura, which turns the signal on but
    // not off.
    occupato(osservatore, false);
    if (esito != NienteCambiato && passi.aggiornaDatiSistema) {
        try {
            esito = std::max(esito, passi.aggiornaDatiSistema(riga, osservatore));
        } catch (const std::exception& e) {
            scriviRegistro(riga, errore(e));
            // The structure step has already gone through by now, so a failure of the system rows
            // makes the run partial.
            esito = InParte;
        }
    }
    scriviRegistro(riga, QStringLiteral("Fine: esito %1").arg(esito));
    return esito;
}

} // namespace tiv::strubel
