#include "collector/link/archivi.h"

namespace tiv::collector {

int inviaProgramma(DriverKemb&, QByteArray&, const CampiMessaggio&, int) {
    return 1;
}

int contaRecord(DriverKemb&, QByteArray&, const CampiMessaggio&, int) {
    return 1;
}

int trasferisciFile(DriverKemb&, QByteArray&, const CampiMessaggio&, int) {
    return 1;
}

int trasferisciArchivio(DriverKemb&, QByteArray&, const CampiMessaggio&, int) {
    return 1;
}

} // namespace tiv::collector
