/*
 * Lists, downloads and uploads files in one fixed remote folder over FTP, through a single libcurl
 * handle per object. Each operation first calls `prepara`, which resets the handle and sets the
 * common options, then adds its own and performs the transfer. `lista`, `scarica` and `invia`
 * return an empty string on success and the error text otherwise. The handle and its error buffer
 * are shared state, so operations on one object must not overlap.
 */
#include "collector/shell/ftpremoto.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace tiv::collector {

struct FtpRemoto::Curl {
    Curl()
        : h(curl_easy_init()) {}
    ~Curl() {
        if (h)
            curl_easy_cleanup(h);
    }
    // A copy would clean up the same handle twice.
    Curl(const Curl&) = delete;
    Curl& operator=(const Curl&) = delete;
    CURL* h;
    // libcurl keeps a pointer to this buffer. Living in the heap object behind `curl_`, it keeps
    // its address when an `FtpRemoto` is moved.
    char errore[CURL_ERROR_SIZE] = {};
};

namespace {

using Curl = FtpRemoto::Curl;

// The closing slash makes the address name a folder when no file name follows.
const QString CartellaRemota = QStringLiteral("/Vosko/");

size_t scriviInBuffer(char* dati, size_t dimensione, size_t quanti, void* buffer) {
    static_cast<QByteArray*>(buffer)->append(dati, static_cast<qsizetype>(dimensione * quanti));
    return dimensione * quanti;
}

// A failed write gives -1, which as a size differs from the count offered, and libcurl then ends
// the transfer with an error.
size_t scriviInFile(char* dati, size_t dimensione, size_t quanti, void* file) {
    return static_cast<size_t>(
        static_cast<QFile*>(file)->write(dati, static_cast<qint64>(dimensione * quanti)));
}

size_t leggiDaFile(char* dati, size_t dimensione, size_t quanti, void* file) {
    const qint64 letti = static_cast<QFile*>(file)->read(dati, static_cast<qint64>(dimensione * quanti));
    // Zero tells libcurl that the upload is complete, so a read error needs the separate abort
    // value.
    return letti < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(letti);
}

QString testo(const Curl& c, CURLcode codice) {
    return QString::fromUtf8(c.errore[0] ? c.errore : curl_easy_strerror(codice));
}

} // namespace

FtpRemoto::FtpRemoto(AccessoFtp accesso)
    : accesso_(std::move(accesso)) {
    // The static initialiser runs once even when several threads construct objects, and before the
    // first handle is created.
    static const bool iniziato = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)iniziato;
    curl_ = std::make_unique<Curl>();
}

// Defined here because `unique_ptr` needs the complete `Curl` type to destroy it.
FtpRemoto::~FtpRemoto() = default;
FtpRemoto::FtpRemoto(FtpRemoto&&) noexcept = default;

namespace {

// A handle on `nome` of the remote folder (the folder itself when empty), with the session's settings.
// The handle set afresh for `nome`; its open connection stays for the next call.
bool prepara(Curl& c, const AccessoFtp& a, const QString& nome) {
    if (!c.h)
        return false;
    // Without the reset, the options of one call would reach the next: a `scarica` after `apri`
    // would still have NOBODY set and fetch nothing.
    curl_easy_reset(c.h);
    c.errore[0] = 0;
    // The name is percent-encoded as a single path element: "A B.DAT" becomes "A%20B.DAT", and a
    // slash inside it does not open a subfolder.
    const QByteArray url = "ftp://" + QUrl::toPercentEncoding(a.host, ".-:[]") + ':' +
                           QByteArray::number(a.porta) + CartellaRemota.toUtf8() +
                           QUrl::toPercentEncoding(nome);
    const QByteArray utente = a.utente.toUtf8();
    const QByteArray password = a.password.toUtf8();
    // libcurl copies string options, so these local arrays may end with the function.
    curl_easy_setopt(c.h, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.h, CURLOPT_USERNAME, utente.constData());
    curl_easy_setopt(c.h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c.h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(c.h, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c.h, CURLOPT_ERRORBUFFER, c.errore);
    // Timeouts must not use signals, as transfers also run in worker threads.
    curl_easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT, 15L);
    // A server that stops sending for half a minute ends the transfer.
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.h, CURLOPT_LOW_SPEED_TIME, 30L);
    if (!a.certificati.isEmpty()) {
        const QByteArray ca = QFile::encodeName(a.certificati);
        curl_easy_setopt(c.h, CURLOPT_CAINFO, ca.constData());
    }
    return true;
}

} // namespace

FtpRemoto::Apertura FtpRemoto::apri(QString& errore) const {
    Curl& c = *curl_;
    if (!prepara(c, accesso_, {})) {
        errore = QStringLiteral("libcurl non disponibile");
        return Apertura::NonConnessa;
    }
    // With no body requested, the call logs in and enters the folder without transferring a
    // listing.
    curl_easy_setopt(c.h, CURLOPT_NOBODY, 1L);
    const CURLcode codice = curl_easy_perform(c.h);
    if (codice == CURLE_OK) {
        errore.clear();
        return Apertura::Aperta;
    }
    errore = testo(c, codice);
    // This code means the server refused the change of folder; other failures, a rejected login
    // included, count as not connected.
    return codice == CURLE_REMOTE_ACCESS_DENIED ? Apertura::CartellaNonRaggiunta : Apertura::NonConnessa;
}

QString FtpRemoto::lista(QStringList& nomi) const {
    nomi.clear();
    Curl& c = *curl_;
    if (!prepara(c, accesso_, {}))
        return QStringLiteral("libcurl non disponibile");
    QByteArray elenco;
    curl_easy_setopt(c.h, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, scriviInBuffer);
    curl_easy_setopt(c.h, CURLOPT_WRITEDATA, &elenco);
    const CURLcode codice = curl_easy_perform(c.h);
    if (codice != CURLE_OK)
        return testo(c, codice);
    // Accepts both line endings: "A\r\nB\r\n" splits into "A\r", "B\r" and an empty piece, which
    // gives the names A and B.
    for (QByteArray riga : elenco.split('\n')) {
        if (riga.endsWith('\r'))
            riga.chop(1);
        if (!riga.isEmpty())
            nomi << QString::fromUtf8(riga);
    }
    return {};
}

QString FtpRemoto::scarica(const QString& nome, const QString& cartella) const {
    Curl& c = *curl_;
    if (!prepara(c, accesso_, nome))
        return QStringLiteral("libcurl non disponibile");
    // Created beside the destination so that the rename stays on one file system. `cartella` must
    // end with a separator, since names are simply appended to it.
    QTemporaryFile temporaneo(cartella + QStringLiteral(".scarico-XXXXXX"));
    if (!temporaneo.open())
        return temporaneo.errorString();
    curl_easy_setopt(c.h, CURLOPT_WRITEFUNCTION, scriviInFile);
    // The callback casts the pointer back to `QFile*`, so it must be converted to that type before
    // it becomes `void*`.
    curl_easy_setopt(c.h, CURLOPT_WRITEDATA, static_cast<QFile*>(&temporaneo));
    const CURLcode codice = curl_easy_perform(c.h);
    if (codice != CURLE_OK)
        return testo(c, codice);
    // Writes are buffered, so a full disk may show only here. The existing file is removed after
    // this check, and a failed download leaves it in place.
    if (!temporaneo.flush())
        return temporaneo.errorString();
    const QString destinazione = cartella + nome;
    QFile::remove(destinazione);
    if (!temporaneo.rename(destinazione))
        return temporaneo.errorString();
    // Otherwise the destructor would delete the file under its new name. The earlier returns keep
    // auto-removal on, which discards partial downloads.
    temporaneo.setAutoRemove(false);
    return {};
}

QString FtpRemoto::invia(const QString& file, const QString& nome) const {
    Curl& c = *curl_;
    if (!prepara(c, accesso_, nome))
        return QStringLiteral("libcurl non disponibile");
    QFile locale(file);
    // An unreadable local file is reported before the server is contacted.
    if (!locale.open(QIODevice::ReadOnly))
        return locale.errorString();
    curl_easy_setopt(c.h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.h, CURLOPT_READFUNCTION, leggiDaFile);
    curl_easy_setopt(c.h, CURLOPT_READDATA, static_cast<QFile*>(&locale));
    curl_easy_setopt(c.h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(locale.size()));
    const CURLcode codice = curl_easy_perform(c.h);
    return codice == CURLE_OK ? QString() : testo(c, codice);
}

} // namespace tiv::collector
