/*
 * Gives each print a private, writable copy of a template database and fills it.
 * ApriDatabaseStampa copies the template to a folder of its own and connects to it; ApriRecordset
 * and CopiaRecordset then work on that connection. A module holds one copy at a time: it goes when
 * the next is opened, when the module is destroyed or when the application ends. Folders left
 * behind by processes that no longer run are removed at the next opening. Errors already shown to
 * the user travel as ErroreMostrato, so that they are not shown twice.
 */
#include "toolkit/stampa/modstampaproj.h"

#include "platform/data/connection.h"
#include "platform/data/fieldtypes.h"
#include "platform/data/recordset.h"
#include "platform/sys/money.h"
#include "platform/sys/paths.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariant>

#include <cerrno>
#include <csignal>
#include <set>
#include <unistd.h>

namespace tiv::toolkit {

namespace {

constexpr int ErrFileNotFound = 53;
constexpr int ErrFileAccess = 75;

// Folders of the copies: "stampa-<process id>-<random>".
QString prefissoCartella(qint64 pid) {
    // The process id in the name lets rimuoviAbbandonate tell whether the owner still runs;
    // process 4312 gives "stampa-4312-".
    return QStringLiteral("stampa-%1-").arg(pid);
}

bool processoVivo(qint64 pid) {
    // Signal 0 delivers nothing and only tests that the process exists. EPERM means it exists but
    // belongs to another user. Ids of 0 or below are kept out because kill would take them as
    // process groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The modules of this library that still hold a copy, cleared when the application ends.
std::set<ModStampaProj*>& moduliVivi() {
    static std::set<ModStampaProj*> moduli;
    return moduli;
}

void rimuoviTutte() {
    // Walks over a copy of the set, so the loop does not depend on the set staying unchanged.
    for (ModStampaProj* m : std::set<ModStampaProj*>(moduliVivi()))
        m->rimuoviCopia();
}

void registraPuliziaFinale() {
    static bool registrata = false;
    if (!registrata) {
        // Qt runs this routine when the application object is destroyed, which comes before the
        // end of a static module. The flag keeps it from being registered once per module.
        qAddPostRoutine(rimuoviTutte);
        registrata = true;
    }
}

QString descrizione(const std::exception& e) {
    if (auto* err = dynamic_cast<const Error*>(&e))
        return err->description();
    return QString::fromUtf8(e.what());
}

// The filter text that finds a key value in mode SoloNuovi.
QString valoreFiltro(const QVariant& v) {
    if (sys::isNull(v))
        return QStringLiteral("Null");
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toSqlText();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return sys::sqlNumber(v.toDouble());
    return v.toString();
}

} // namespace

ModStampaProj::ModStampaProj(QString libreria, QString cartellaLavoro)
    : libreria_(std::move(libreria))
    , cartella_(std::move(cartellaLavoro)) {
    // This first use also builds the static set before the constructor of a static module
    // finishes, so the set is destroyed after that module and its destructor can still erase
    // itself.
    moduliVivi().insert(this);
    registraPuliziaFinale();
}

ModStampaProj::~ModStampaProj() {
    rimuoviCopia();
    moduliVivi().erase(this);
}

void ModStampaProj::mostra(const QString& testo, int icona) const {
    ui::msgBoxFrom(libreria_, testo, ui::OkOnly | icona);
}

// Does not return: callers rely on the throw to stop them. mostraErrore recognises the type thrown
// and stays silent, so the user sees one box.
void ModStampaProj::fallisce(const Error& e) const {
    mostra(e.description(), ui::Critical);
    throw ErroreMostrato(e);
}

void ModStampaProj::mostraErrore(const std::exception& e) const {
    if (dynamic_cast<const ErroreMostrato*>(&e))
        return;
    mostra(descrizione(e), 0);
}

// Can be called at any time, even with no copy. The connection is closed first so that the file is
// no longer in use, and a failure to close must not stop the deletion.
void ModStampaProj::rimuoviCopia() {
    if (connessione_) {
        try {
            connessione_->close();
        } catch (const std::exception&) {
        }
        connessione_.reset();
    }
    // The test is essential: a QDir made from an empty path means the current directory, which
    // would then be deleted with all its contents.
    if (!cartellaCopia_.isEmpty())
        QDir(cartellaCopia_).removeRecursively();
    cartellaCopia_.clear();
    copia_.clear();
}

void ModStampaProj::rimuoviAbbandonate() const {
    static const QRegularExpression nome(QStringLiteral("^stampa-([0-9]+)-"));
    const QDir dir(cartella_);
    for (const QString& voce :
         dir.entryList({QStringLiteral("stampa-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto m = nome.match(voce);
        // A folder whose name has no process id is left alone, and so are those of running
        // processes, this one included.
        if (m.hasMatch() && !processoVivo(m.captured(1).toLongLong()))
            QDir(dir.filePath(voce)).removeRecursively();
    }
}

// The previous copy goes first, even if the new template then proves to be missing. Failures found
// by the checks below are shown at once and thrown as ErroreMostrato.
void ModStampaProj::ApriDatabaseStampa(const QString& percorsoTemplate) {
    rimuoviCopia();
    if (cartella_.isEmpty())
        cartella_ = sys::workFolder();
    sys::makeFolder(cartella_);
    rimuoviAbbandonate();

    // Takes either kind of slash: C:\Stampe\Base.mdb gives Base.mdb. With no slash both searches
    // return -1 and the whole text is the name.
    const qsizetype barra = std::max(percorsoTemplate.lastIndexOf(QLatin1Char('\\')),
                                     percorsoTemplate.lastIndexOf(QLatin1Char('/')));
    const QString nomeFile = percorsoTemplate.mid(barra + 1);
    const QString origine = QString(percorsoTemplate).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (nomeFile.isEmpty())
        fallisce(Error(ErrFileNotFound,
                       QStringLiteral("Impossibile trovare il file: il percorso \"%1\" non nomina un file")
                           .arg(percorsoTemplate)));
    if (!QFileInfo::exists(origine))
        fallisce(Error(ErrFileNotFound, QStringLiteral("Impossibile trovare il file: ") + percorsoTemplate));

    // Qt replaces the XXXXXX with random characters. Until setAutoRemove(false) below, any throw
    // deletes the folder by itself; after it, rimuoviCopia is responsible.
    QTemporaryDir cartella(QDir(cartella_).filePath(prefissoCartella(QCoreApplication::applicationPid()) +
                                                    QStringLiteral("XXXXXX")));
    if (!cartella.isValid())
        fallisce(Error::fileAccess(cartella_));
    const QString copia = QDir(cartella.path()).filePath(nomeFile);
    if (!QFileInfo(origine).isFile() || !QFile::copy(origine, copia))
        fallisce(Error::fileAccess(percorsoTemplate));
    // QFile::copy carries over the permissions of the template, so a read-only template would
    // otherwise give a copy that cannot be filled.
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    cartella.setAutoRemove(false);
    cartellaCopia_ = cartella.path();
    copia_ = copia;

    try {
        connessione_ = std::make_shared<data::Connection>(
            QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + copia_ +
            QStringLiteral(";Uid=Admin;Pwd=;"));
        connessione_->open();
    } catch (const Error& e) {
        rimuoviCopia();
        fallisce(e);
    }
}

std::shared_ptr<data::Recordset> ModStampaProj::ApriRecordset(const QString& sql) {
    if (!connessione_)
        throw Error::standard(err::ObjectNotSet);
    data::RecordsetOptions opzioni;
    opzioni.lock = data::LockType::Pessimistic;
    return data::Recordset::open(connessione_->database(), connessione_->dialect(),
                                 connessione_->prepare(sql), sql, connessione_->connectionString(), opzioni);
}

// Copies the named columns row by row and, in mode SoloNuovi, only rows whose key is not found in
// the destination. Errors do not reach the caller: each is shown and the copy goes on where it
// can.
void ModStampaProj::CopiaRecordset(QProgressBar* bar, const QString& colonne, data::Recordset& origine,
                                   data::Recordset& destinazione, int modo, const QString& chiave) {
    // Runs one step and tells whether it succeeded. Wrapping each field on its own lets the rest
    // of a row be copied when one value is refused.
    auto passo = [this](auto&& azione) {
        try {
            azione();
            return true;
        } catch (const std::exception& e) {
            mostra(descrizione(e), 0);
            return false;
        }
    };
    const QStringList nomi = colonne.split(QLatin1Char(','));
    passo([&] { destinazione.UpdateBatch(); });

    // Opens a transaction only if none is active, so one begun by the caller stays the caller's to
    // end.
    const bool transazione = connessione_ && connessione_->isOpen() && !connessione_->inTransaction();
    if (transazione)
        passo([&] { connessione_->beginTransaction(); });

    qint64 righe = 0;
    // If the count fails, righe stays 0 and no row is copied.
    passo([&] { righe = origine.RecordCount(); });
    if (righe > 0) {
        int massimo = 0, valore = 0;
        if (bar) {
            massimo = bar->maximum();
            valore = bar->value();
            // The bar takes an int, so larger counts are capped.
            bar->setMaximum(int(std::min<qint64>(righe, INT_MAX)));
            bar->setValue(0);
        }
        // The columns are found once; a column missing on either side fails again on every row.
        struct Colonna {
            int origine = -1, destinazione = -1;
            bool siNo = false;
            QString errore;
        };
        std::vector<Colonna> trovate;
        for (const QString& nome : nomi) {
            Colonna c;
            try {
                c.origine = origine.Fields(nome).index();
                const data::Field campo = destinazione.Fields(nome);
                c.destinazione = campo.index();
                c.siNo = campo.type() == data::adtype::Boolean;
            } catch (const std::exception& e) {
                c.errore = descrizione(e);
            }
            trovate.push_back(std::move(c));
        }
        auto aggiungi = [&] {
            passo([&] { destinazione.AddNew(); });
            for (const Colonna& c : trovate) {
                if (!c.errore.isEmpty()) {
                    mostra(c.errore, 0);
                    continue;
                }
                passo([&] {
                    const QVariant v = origine.Fields(c.origine).value();
                    // An Access yes/no column cannot hold Null, so a Null from the source is
                    // stored as 0, meaning no.
                    destinazione.Fields(c.destinazione).setValue(c.siNo && sys::isNull(v) ? QVariant(0) : v);
                });
            }
            passo([&] { destinazione.Update(); });
        };
        bool fine = false;
        passo([&] { fine = origine.isEOF(); });
        while (!fine) {
            if (modo == SoloNuovi) {
                passo([&] {
                    // The filter leaves only the destination rows with this key; a count of 0
                    // means that the row is new.
                    destinazione.setFilter(chiave + QLatin1Char('=') +
                                           valoreFiltro(origine.Fields(chiave).value()));
                    if (destinazione.RecordCount() == 0)
                        aggiungi();
                });
            } else {
                aggiungi();
            }
            if (!passo([&] { origine.MoveNext(); }))
                break; // a source that cannot move on would never reach its end
            if (bar)
                bar->setValue(bar->value() + 1);
            // Lets the bar repaint while the copy occupies the thread.
            QCoreApplication::processEvents();
            passo([&] { fine = origine.isEOF(); });
        }
        if (bar) {
            bar->setMaximum(massimo);
            // A bar that has not started has a value below its minimum, which setValue would
            // ignore; reset brings that state back.
            if (valore < bar->minimum())
                bar->reset();
            else
                bar->setValue(valore);
        }
    }
    // Commits even when single steps failed, so the rows that did go through are kept.
    if (transazione && connessione_->inTransaction())
        passo([&] { connessione_->commit(); });
    passo([&] { destinazione.UpdateBatch(); });
}

ModStampaProj& modStampaProj(const QString& libreria) {
    // Built on the first call with that call's name; later calls get the same module whatever name
    // they pass.
    static ModStampaProj modulo(libreria);
    return modulo;
}

} // namespace tiv::toolkit
