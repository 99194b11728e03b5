#pragma once

// The transfers towards the terminals: the terminal's program ("Z."), the record count of a file ("J."), a
// file ("X.") and an archive ("W."). Each takes the reply (preset to `RispostaNulla`), the message fields and
// the terminal, and gives the result code: until these transfers are served, each refuses with code 1.

#include "collector/link/ricezione.h"

namespace tiv::collector {

int inviaProgramma(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);
int contaRecord(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);
int trasferisciFile(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);
int trasferisciArchivio(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);

} // namespace tiv::collector
