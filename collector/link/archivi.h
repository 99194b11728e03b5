#pragma once

// The transfers towards the terminals: the terminal's program ("Z."), the record count of a file ("J."), a
// file ("X.") and an archive ("W."). Each takes the reply (preset to `RispostaNulla`), the message fields and
// the terminal, and gives the result code. Every name is relative to the driver's working folder and found
// there without regard to case; a file that is created takes the spelling given here.

#include "collector/link/ricezione.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace tiv::collector {

int inviaProgramma(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);
int contaRecord(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);
int trasferisciFile(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);
int trasferisciArchivio(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);

// The archive of a file field (flag character, then the base name): bit value 4 of the flag gives the
// terminal's own archive (".D" + the terminal text), else ".DXX".
QString nomeArchivio(const QByteArray& campo, int terminale);
// The image of a file name: its extension (from the last "." that no folder separator follows) replaced by
// ".I" + the terminal text.
QString nomeImmagine(const QString& nome, int terminale);
// 8 random digits + ".TMP", drawn again while such a file is in `cartella`.
QString nomeTemporaneo(const QString& cartella);

// The block of `lunghezza` bytes at `posizione` (counted from 1), extended so that it never ends inside "@"
// CR LF: 0 and the block (empty one past the end); 1 for a missing file or an offset outside 1 to length + 1.
int leggiBlocco(const QString& file, QByteArray& blocco, qint64 posizione, qint64 lunghezza);
// Cuts the file to at most `lunghezza` bytes through a copy: 0 done, 1 failed.
int troncaImmagine(const QString& file, qint64 lunghezza);
// Ends every transfer of the terminal and deletes its images in the working folder.
void azzeraTrasferimento(DriverKemb& driver, int terminale);

// The milliseconds clock that bounds the scan of "W." (a steady clock unless a test sets one; empty resets).
void impostaOrologioTrasferimenti(std::function<qint64()> orologio);

// Called before each opening of the transfers' files, which it may refuse by throwing (a test's file in use);
// empty resets.
void impostaAperturaTrasferimenti(std::function<void(QFile&, QIODevice::OpenMode)> apertura);

} // namespace tiv::collector
