#pragma once

// The updater's zip archive: the members' names in the archive's order (folders separated by "/"), its
// comment, the extraction of one member and the addition of files, on libzip. The messages of the last
// operation are kept as one text for the error log.

#include <QString>
#include <QStringList>

#include <functional>

namespace tiv::updara {

// Asks the password of an encrypted member; "" when none is given.
using RichiestaPassword = std::function<QString()>;

// Result codes of an operation: done, done with warnings, failed (2 or more).
inline constexpr int ZipFatto = 0;
inline constexpr int ZipAvvisi = 1;
inline constexpr int ZipFallito = 2;

// What a member must be to be written: its size (-1: any).
struct ControlliMembro {
    qint64 dimensione = -1;
};

class ccZip {
public:
    ccZip() = default;
    ccZip(const ccZip&) = delete;
    ccZip& operator=(const ccZip&) = delete;

    // Lists the archive's members and reads its comment; a missing or unreadable archive lists nothing.
    void Init(const QString& iName);

    const QStringList& Col() const { return nomi_; }
    int Count() const { return int(nomi_.size()); }
    const QString& Name() const { return nome_; }
    const QString& Comm() const { return commento_; }
    void setComm(const QString& iComm) { commento_ = iComm; }
    int Level() const { return livello_; }
    void setLevel(int iLevel) { livello_ = iLevel; }

    // The lIndex-th member name counted from 1; "" outside 1 to Count.
    QString GetFile(int lIndex) const;

    // Extracts the top-level member iName into the folder sTargetRoot under its own name. An empty target
    // gives ZipAvvisi without extracting.
    int Decompress(const QString& sTargetRoot, const QString& iName);

    // Extracts the member iName to the file `destinazione` (a path of the caller's, never one taken from the
    // archive): a link, a size other than `controlli`, a CRC error or a short read fail. The file is written
    // whole and synced, or removed.
    int estraiMembro(const QString& iName, const QString& destinazione,
                     const ControlliMembro& controlli = {});

    // Adds the file (or, with bRecurse, the folder) sPath to the archive, with `Comm` as its comment when not
    // empty and `Level` as the compression level; bJunkDir keeps only the file names. 0 when done, else
    // libzip's error code.
    int AddFile(const QString& sPath, bool bRecurse, bool bJunkDir);

    // The messages of the last listing or extraction.
    QString GetZipInfo() const { return messaggi_; }

    // Adds a text to the messages of the operation.
    void aggiungiMessaggio(const QString& testo) { messaggi_ += testo; }

    // Asked when a member is encrypted; none: an encrypted member fails.
    RichiestaPassword password;

private:
    void messaggio(const QString& testo) { aggiungiMessaggio(testo); }

    QStringList nomi_;
    QString nome_;
    QString commento_;
    int livello_ = 6;
    QString messaggi_;
};

} // namespace tiv::updara
