#pragma once

// Installations and archives for the extraction and install tests: a temporary installation with its temp
// folder, entries of the download list, archives made with python3's zipfile, and a snapshot of a tree.

#include "platform/sys/paths.h"
#include "updater/core/avvio.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace tiv::updara::test {

// A folder holding an installation "inst/" with bin/ and temp/.
struct Installazione {
    QTemporaryDir dir;
    QString radice = dir.path() + u'/';
    QString inst = radice + QStringLiteral("inst/");

    Installazione() {
        QDir().mkpath(inst + QStringLiteral("bin"));
        QDir().mkpath(inst + QStringLiteral("temp"));
    }
    void scrivi(const QString& relativo, const QByteArray& dati) const {
        QDir().mkpath(QFileInfo(inst + relativo).absolutePath());
        QFile f(inst + relativo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    QByteArray leggi(const QString& relativo) const {
        QFile f(inst + relativo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList righeLog() const {
        const QByteArray log = leggi(QStringLiteral("erroriAggiornamento.log"));
        QStringList righe = QString::fromUtf8(log).split(QStringLiteral("\r\n"));
        righe.removeAll(QString());
        return righe;
    }
};

// The time of a list entry, in its two halves of 100 ns since 1601.
inline QString tempoLista(const QDateTime& t) {
    const quint64 v = (quint64(t.toSecsSinceEpoch()) + 11644473600ULL) * 10000000ULL;
    return QStringLiteral("%1,%2").arg(qint32(v >> 32)).arg(qint32(v & 0xffffffffULL));
}

inline const QDateTime& tempoPubblicato() {
    static const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    return t;
}

// A file line of the list: "\bin\x.dll,3,14/11/2023,|high,low".
inline QString voce(const QString& relativo, qint64 dimensione, const QDateTime& t = tempoPubblicato()) {
    return QStringLiteral("%1,%2,%3,|%4")
        .arg(relativo)
        .arg(qint32(dimensione))
        .arg(t.toString("dd/MM/yyyy"), tempoLista(t));
}

// Runs a python3 script with its arguments; the test fails when it does.
inline void python(const QString& script, const QStringList& argomenti = {}) {
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + argomenti);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// An archive made with zipfile: members (name, bytes) stored, a member named with "@link:" a symbolic link.
inline void zipPython(const QString& archivio, const QList<std::pair<QString, QByteArray>>& membri,
                      const QString& commento = {}) {
    QStringList argomenti{archivio, commento};
    for (const auto& [nome, dati] : membri)
        argomenti << nome << QString::fromLatin1(dati.toHex());
    python(QStringLiteral(R"(
import sys, zipfile
a = sys.argv[1:]
with zipfile.ZipFile(a[0], 'w', zipfile.ZIP_STORED) as z:
    z.comment = a[1].encode()
    for i in range(2, len(a), 2):
        nome, dati = a[i], bytes.fromhex(a[i + 1])
        if nome.startswith('@link:'):
            info = zipfile.ZipInfo(nome[6:])
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            z.writestr(info, dati)
        elif nome.endswith('/'):
            z.writestr(zipfile.ZipInfo(nome), b'')
        else:
            z.writestr(zipfile.ZipInfo(nome, (2020, 1, 1, 0, 0, 0)), dati)
)"),
           argomenti);
}

// Every file below a folder with its bytes, by relative path.
inline QMap<QString, QByteArray> albero(const QString& cartella, const QStringList& esclusi = {}) {
    QMap<QString, QByteArray> file;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString relativo = p.mid(cartella.size());
        bool escluso = false;
        for (const QString& e : esclusi)
            escluso = escluso || relativo.startsWith(e);
        if (escluso)
            continue;
        QFile f(p);
        file[relativo] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return file;
}

// A publisher's update for the installation `inst`: each file's archive in temp/ ("name.zip") and its list
// entry.
struct Pubblicazione {
    QStringList voci;
    QMap<QString, QByteArray> file; // by relative path as the list writes it
};

inline Pubblicazione pubblica(const QString& inst, const QList<std::pair<QString, QByteArray>>& file) {
    Pubblicazione p;
    for (const auto& [relativo, dati] : file) {
        const QString nome = relativo.mid(relativo.lastIndexOf(u'\\') + 1);
        zipPython(inst + QStringLiteral("temp/") + nome + QStringLiteral(".zip"), {{nome, dati}});
        p.voci << voce(relativo, dati.size());
        p.file[relativo] = dati;
    }
    return p;
}

} // namespace tiv::updara::test
