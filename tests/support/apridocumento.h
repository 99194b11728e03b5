#pragma once

// The document opener of a test: a script that writes each file it is given on a line of a list, set as
// the "ApriDocumento" program for the life of the object.

#include "platform/sys/settings.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace tiv::test {

class AperturaRegistrata {
public:
    explicit AperturaRegistrata(const QString& cartella)
        : lista_(cartella + QStringLiteral("/aperti.txt")) {
        const QString script = cartella + QStringLiteral("/apri.sh");
        QFile f(script);
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(lista_).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                                QStringLiteral("ApriDocumento"), u'"' + script + u'"');
    }
    ~AperturaRegistrata() {
        sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                                  QStringLiteral("ApriDocumento"));
    }
    AperturaRegistrata(const AperturaRegistrata&) = delete;
    AperturaRegistrata& operator=(const AperturaRegistrata&) = delete;

    // The files opened so far, in order.
    QStringList aperti() const {
        QFile f(lista_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString lista_;
};

} // namespace tiv::test
