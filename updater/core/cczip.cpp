/*
 * Reads, extracts from and adds to a zip archive through libzip. Init stores the path and caches
 * the entry names and comment, but keeps no handle: extraction and AddFile reopen the archive by
 * that path, so Init has to come first. Decompress vets the name and passes it to estraiMembro,
 * which checks the entry before it touches the disk and reports through messages and Zip codes.
 * AddFile instead returns 0 or a libzip error code, and leaves the cached names as they were.
 */
#include "updater/core/cczip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <memory>

namespace tiv::updara {

namespace {

// Discarding closes the archive without writing anything, which suits the read-only handles that
// apri gives out.
struct ChiudiArchivio {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Archivio = std::unique_ptr<zip_t, ChiudiArchivio>;

struct ChiudiMembro {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Membro = std::unique_ptr<zip_file_t, ChiudiMembro>;

QString testoErrore(zip_error_t* e) {
    return QString::fromLocal8Bit(zip_error_strerror(e));
}

// On failure the result is empty and `errore` holds the reason. The text is copied into a QString
// before zip_error_fini releases the error it came from.
Archivio apri(const QString& percorso, QString& errore) {
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(percorso).constData(), ZIP_RDONLY, &codice);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, codice);
        errore = testoErrore(&e);
        zip_error_fini(&e);
    }
    return Archivio(z);
}

// The high 16 bits of the attributes hold the Unix mode: 0xA1FF0000 shifted gives 0xA1FF, and its
// type bits 0xA000 equal S_IFLNK. Entries from another system, or with unreadable attributes,
// count as no link.
bool èCollegamento(zip_t* z, zip_uint64_t indice) {
    zip_uint8_t sistema = 0;
    zip_uint32_t attributi = 0;
    if (zip_file_get_external_attributes(z, indice, 0, &sistema, &attributi) != 0)
        return false;
    return sistema == ZIP_OPSYS_UNIX && ((attributi >> 16) & S_IFMT) == S_IFLNK;
}

} // namespace

void ccZip::Init(const QString& iName) {
    nomi_.clear();
    nome_ = iName;
    messaggi_.clear();
    const QFileInfo info(iName);
    if (info.isFile() && !info.isHidden()) {
        QString errore;
        const Archivio z = apri(iName, errore);
        if (!z) {
            messaggio(QStringLiteral("Archivio %1 non leggibile: %2. ").arg(iName, errore));
        } else {
            const zip_int64_t n = zip_get_num_entries(z.get(), 0);
            // An entry whose name cannot be read is skipped, so a position in nomi_ need not equal
            // the archive's index; extraction looks entries up by name.
            for (zip_int64_t i = 0; i < n; ++i)
                if (const char* nome = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS))
                    nomi_.append(QString::fromUtf8(nome));
            int lunghezza = 0;
            if (const char* c = zip_get_archive_comment(z.get(), &lunghezza, ZIP_FL_ENC_GUESS))
                commento_ = QString::fromUtf8(c, lunghezza);
        }
    }
    // Set even when no archive exists yet, since AddFile can create one and compresses with this
    // level.
    livello_ = 6;
}

// Positions start at 1: with three names, 1 gives nomi_[0], while 0 and 4 give an empty string.
QString ccZip::GetFile(int lIndex) const {
    return lIndex < 1 || lIndex > Count() ? QString() : nomi_[lIndex - 1];
}

int ccZip::Decompress(const QString& sTargetRoot, const QString& iName) {
    // Returns before the messages are cleared, so those of the previous call remain.
    if (sTargetRoot.isEmpty())
        return ZipAvvisi;
    messaggi_.clear();
    // Only a bare name passes, which keeps the output directly inside the target folder: "a.txt"
    // is accepted, "sub/a.txt" and ".." are refused.
    if (iName.isEmpty() || iName.contains(u'/') || iName.contains(u'\\') || iName == QLatin1String("..") ||
        iName == QLatin1String(".")) {
        messaggio(QStringLiteral("Nessun file da estrarre da %1. ").arg(nome_));
        return ZipFallito;
    }
    const QString cartella = sTargetRoot.endsWith(u'/') ? sTargetRoot : sTargetRoot + u'/';
    return estraiMembro(iName, cartella + iName);
}

// The destination is used as given, so the name checks of Decompress do not cover direct callers.
int ccZip::estraiMembro(const QString& iName, const QString& destinazione, const ControlliMembro& controlli) {
    messaggi_.clear();
    QString errore;
    const Archivio z = apri(nome_, errore);
    if (!z) {
        messaggio(QStringLiteral("Archivio %1 non leggibile: %2. ").arg(nome_, errore));
        return ZipFallito;
    }
    const zip_int64_t indice = zip_name_locate(z.get(), iName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    zip_stat_t st;
    zip_stat_init(&st);
    if (indice < 0 || zip_stat_index(z.get(), zip_uint64_t(indice), 0, &st) != 0) {
        messaggio(QStringLiteral("%1: non trovato nell'archivio %2. ").arg(iName, nome_));
        return ZipFallito;
    }
    if (èCollegamento(z.get(), zip_uint64_t(indice))) {
        messaggio(QStringLiteral("%1: è un collegamento, non un file. ").arg(iName));
        return ZipFallito;
    }
    // A negative dimensione switches this check off. A mismatch ends here, before an existing
    // destination is truncated.
    if (controlli.dimensione >= 0 && qint64(st.size) != controlli.dimensione) {
        messaggio(QStringLiteral("%1: dimensione %2 invece di %3. ")
                      .arg(iName)
                      .arg(quint64(st.size))
                      .arg(controlli.dimensione));
        return ZipFallito;
    }
    zip_file_t* aperto = nullptr;
    // The password callback runs only for an encrypted entry; a missing callback and an empty
    // answer both end the extraction.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        const QString parola = password ? password() : QString();
        if (parola.isEmpty()) {
            messaggio(QStringLiteral("%1: password non inserita. ").arg(iName));
            return ZipFallito;
        }
        aperto =
            zip_fopen_index_encrypted(z.get(), zip_uint64_t(indice), 0, parola.toLocal8Bit().constData());
    } else {
        aperto = zip_fopen_index(z.get(), zip_uint64_t(indice), 0);
    }
    // Declared after `z`, so it is destroyed first: the entry must be closed while its archive is
    // still open.
    const Membro membro(aperto);
    if (!membro) {
        messaggio(QStringLiteral("%1: %2. ").arg(iName, testoErrore(zip_get_error(z.get()))));
        return ZipFallito;
    }

    QDir().mkpath(QFileInfo(destinazione).absolutePath());
    QFile uscita(destinazione);
    // From here on the old content of the destination is gone, and a later failure removes the
    // file altogether.
    if (!uscita.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        messaggio(QStringLiteral("%1: %2. ").arg(destinazione, uscita.errorString()));
        return ZipFallito;
    }
    bool riuscito = true;
    qint64 letti = 0;
    std::unique_ptr<char[]> blocco(new char[1 << 20]);
    // Copies up to 1 MiB a turn, so memory use does not grow with the entry. Zero marks the end; a
    // negative count is a read or checksum error.
    for (;;) {
        const zip_int64_t n = zip_fread(membro.get(), blocco.get(), 1 << 20);
        if (n < 0) {
            messaggio(QStringLiteral("%1: %2. ").arg(iName, testoErrore(zip_file_get_error(membro.get()))));
            riuscito = false;
            break;
        }
        if (n == 0)
            break;
        letti += n;
        if (uscita.write(blocco.get(), n) != n) {
            messaggio(QStringLiteral("%1: %2. ").arg(destinazione, uscita.errorString()));
            riuscito = false;
            break;
        }
    }
    if (riuscito && letti != qint64(st.size)) {
        messaggio(
            QStringLiteral("%1: letti %2 byte invece di %3. ").arg(iName).arg(letti).arg(quint64(st.size)));
        riuscito = false;
    }
    // The order matters: flush hands QFile's buffer to the system, and fsync then forces it to
    // disk. Success is reported only after both.
    if (riuscito && (!uscita.flush() || ::fsync(uscita.handle()) != 0)) {
        messaggio(QStringLiteral("%1: scrittura non riuscita. ").arg(destinazione));
        riuscito = false;
    }
    uscita.close();
    if (!riuscito) {
        QFile::remove(destinazione);
        return ZipFallito;
    }
    messaggio(QStringLiteral("%1: estratto. ").arg(iName));
    return ZipFatto;
}

int ccZip::AddFile(const QString& sPath, bool bRecurse, bool bJunkDir) {
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(nome_).constData(), ZIP_CREATE, &codice);
    if (!z)
        return codice;
    const QFileInfo radice(sPath);
    QStringList file;
    if (radice.isDir()) {
        QDirIterator it(sPath, QDir::Files | QDir::NoDotAndDotDot,
                        bRecurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext())
            file.append(it.next());
        // Sorting makes the order of entries independent of the order in which the folder is
        // listed.
        file.sort();
    } else {
        file.append(sPath);
    }
    const QString base = radice.isDir() ? radice.absoluteFilePath() + u'/' : radice.absolutePath() + u'/';
    for (const QString& f : file) {
        const QString assoluto = QFileInfo(f).absoluteFilePath();
        // For the folder "/a/docs", the file "/a/docs/x/y.txt" becomes "docs/x/y.txt", or "y.txt"
        // with bJunkDir. In that mode files sharing a name collide, and ZIP_FL_OVERWRITE lets the
        // last one win.
        const QString nome =
            bJunkDir ? QFileInfo(f).fileName()
                     : (radice.isDir() ? radice.fileName() + u'/' : QString()) + assoluto.mid(base.size());
        // The source only refers to the file; its data is read in zip_close, so the file must stay
        // in place until then.
        zip_source_t* sorgente = zip_source_file(z, QFile::encodeName(assoluto).constData(), 0, -1);
        const zip_int64_t indice = sorgente ? zip_file_add(z, nome.toUtf8().constData(), sorgente,
                                                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                            : -1;
        if (indice < 0) {
            // A successful zip_file_add takes ownership of the source; it is freed here only
            // because the add failed.
            if (sorgente)
                zip_source_free(sorgente);
            codice = zip_error_code_zip(zip_get_error(z));
            zip_discard(z);
            return codice ? codice : ZIP_ER_INTERNAL;
        }
        zip_set_file_compression(z, zip_uint64_t(indice), ZIP_CM_DEFLATE, zip_uint32_t(livello_));
    }
    if (!commento_.isEmpty()) {
        const QByteArray c = commento_.toUtf8();
        // The length field has 16 bits; without the cap, 65536 bytes would wrap to 0.
        zip_set_archive_comment(z, c.constData(), zip_uint16_t(qMin<qsizetype>(c.size(), 65535)));
    }
    // The archive is written here. A failed close leaves the handle open, so it still has to be
    // discarded, after its error code is read.
    if (zip_close(z) != 0) {
        codice = zip_error_code_zip(zip_get_error(z));
        zip_discard(z);
        return codice ? codice : ZIP_ER_INTERNAL;
    }
    return 0;
}

} // namespace tiv::updara
