#pragma once

// The uploads of the terminals' collected data ("V." and "v."): the blocks a terminal sends, decoded and
// cleaned, written into its received files at the byte offset the message names.

#include "collector/link/ricezione.h"

#include <QFile>
#include <QString>

#include <array>
#include <memory>

namespace tiv::collector {

// The files the uploads write, one open at a time. Errors are thrown with the platform's numbers (70: the
// file is in use).
class FileBlocchi {
public:
    virtual ~FileBlocchi() = default;
    virtual bool esiste(const QString& file) const;
    virtual void cancella(const QString& file);
    // Opens the file to write bytes, creating it when missing.
    virtual void apri(const QString& file);
    virtual qint64 lunghezza() const;
    // Writes at a position counted from 0.
    virtual void scrivi(qint64 posizione, const QByteArray& testo);
    virtual void chiudi();

private:
    std::unique_ptr<QFile> file_;
};

constexpr int ErroreFileInUso = 70;
constexpr int TentativiFileInUso = 99;

// Writes `testo` at byte offset `posizione` (counted from 1): 0 written; 1 when the offset is below 1 or
// beyond the length + 1 (nothing written) or the write fails. A file in use is opened again up to 99 times.
int scriviBlocco(FileBlocchi& file, const QString& nome, const QByteArray& testo, qint64 posizione);

// The received file of a name from the terminal: the name + ".S" + the terminal text.
QString nomeRicezione(const QString& nome, int terminale);

class RicezioneFile {
public:
    // Without a seam the files are the disk's.
    explicit RicezioneFile(std::unique_ptr<FileBlocchi> file = {});

    // "V." and "v.": the reply (preset by the caller) and the result code: 0 written, 2 written although
    // the block came ahead of the expected offset, 1 refused or failed.
    int riceviFile(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);

    // `OffsetAtteso`: the next byte offset expected from each terminal; 0 when the program starts, kept
    // across link openings.
    std::array<qint32, 256> offsetAtteso{};

private:
    int ricevi(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);

    std::unique_ptr<FileBlocchi> file_;
};

} // namespace tiv::collector
