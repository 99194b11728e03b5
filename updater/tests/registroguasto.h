#pragma once

#include "platform/sys/error.h"
#include "updater/core/impostazioni.h"

namespace tiv::updara::test {

// A store that fails on one key, as a store the user may not read.
class RegistroGuasto : public Registro {
public:
    explicit RegistroGuasto(QString chiave)
        : chiave_(std::move(chiave)) {}
    QString leggi(const QString& app, const QString& sezione, const QString& chiave,
                  const QString& predefinito) const override {
        if (chiave == chiave_)
            throw Error(err::FileAccess, QStringLiteral("Accesso negato"));
        return Registro::leggi(app, sezione, chiave, predefinito);
    }

private:
    QString chiave_;
};

} // namespace tiv::updara::test
