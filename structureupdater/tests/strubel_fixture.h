#pragma once

// A temporary installation made by the installation maker, and bin/Strubel run on it from its command line.

#include "platform/data/connection.h"
#include "structureupdater/core/esecuzione.h"
#include "structureupdater/tests/catalogo_fixture.h"
#include "tools/installation.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace tiv::strubel::test {

inline QString programma() {
    return QStringLiteral(TIV_BUILD_DIR "/bin/Strubel");
}

// The program started on `riga`; the caller waits for it.
inline std::unique_ptr<QProcess> avvia(const QString& riga) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(programma());
    p->setArguments({riga});
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    return p;
}

// Runs the program on `riga` and gives its exit status (-1 when it did not end by itself within a minute).
inline int esegui(const QString& riga) {
    const auto p = avvia(riga);
    if (!p->waitForFinished(60000) || p->exitStatus() != QProcess::NormalExit) {
        p->kill();
        p->waitForFinished();
        return -1;
    }
    return p->exitCode();
}

// Runs the program on every line at once and gives their exit statuses (-1 for a run that did not end
// within a minute).
inline QList<int> eseguiInsieme(const QStringList& righe) {
    std::vector<std::unique_ptr<QProcess>> processi;
    for (const QString& r : righe)
        processi.push_back(avvia(r));
    QList<int> esiti;
    for (const auto& p : processi)
        esiti << (p->waitForFinished(60000) ? p->exitCode() : -1);
    return esiti;
}

// A company on SQLite with the code `code`, named after it.
inline tools::CompanyOptions ditta(const char* code) {
    tools::CompanyOptions c;
    c.code = QString::fromUtf8(code);
    c.name = QStringLiteral("Sala ") + c.code;
    return c;
}

// A file's bytes and modification time, to show that nothing wrote to it.
struct Impronta {
    QByteArray hash;
    QDateTime modificato;
    bool operator==(const Impronta&) const = default;
};
inline Impronta impronta(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return {QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256),
            QFileInfo(file).lastModified()};
}

inline QString registro(const QString& cartella) {
    QFile f(cartella + QLatin1String(Registro));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs a statement on an SQLite file of the installation.
inline void sql(const QString& file, const QString& statement) {
    data::Connection cn(testoAccess(file));
    cn.open();
    cn.execute(statement);
}

class Installazione : public ::testing::Test {
public:
    // Lays the installation with its companies (SQLite ones unless a connection string is given).
    void lay(QList<tools::CompanyOptions> companies) {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        tools::InstallationOptions options;
        options.folder = dir_->path();
        options.companies = std::move(companies);
        QString error;
        const auto made = tools::makeInstallation(options, &error);
        ASSERT_TRUE(made) << error.toStdString();
        cartella_ = made->folder;
    }
    QString file(const char* relative) const { return cartella_ + QLatin1String(relative); }

    std::unique_ptr<QTemporaryDir> dir_;
    QString cartella_;
};

// The rows of the copy's work tables as "table column tipo dimensione attributo contatore ordine
// predefinito".
inline QStringList colonne(tiv::data::Connection& copia, const char* tabella, const char* tipo) {
    QStringList out;
    for (const QVariantMap& r :
         righe(copia, QStringLiteral("ExtractCatalog") + QLatin1String(tipo),
               QStringLiteral("WHERE nometabella = '%1' COLLATE NOCASE").arg(QLatin1String(tabella))))
        out << QStringList{nome(r[QStringLiteral("nomecampo")]),
                           r[QStringLiteral("tipo")].toString(),
                           r[QStringLiteral("dimensione")].toString(),
                           nome(r[QStringLiteral("attributo")]),
                           r[QStringLiteral("ordine")].toString(),
                           r[QStringLiteral("predefinito")].toString()}
                   .join(u' ');
    return out;
}

// What both engines must show of NoteCambiamonete and Operatori in the work tables of `tipo`.
inline void verificaNoteCambiamonete(tiv::data::Connection& copia, const char* tipo, bool bigintCounter) {
    const QString contatore = bigintCounter ? QStringLiteral("id 20 8 0 1 ") : QStringLiteral("id 3 4 0 1 ");
    EXPECT_EQ(colonne(copia, "NoteCambiamonete", tipo),
              (QStringList{contatore, "DataOperazione 7 8 2 2 ", "iddata 7 8 2 3 ", "idoperatore 202 50 2 4 ",
                           "LinkCambiamonete 20 8 2 5 ", "CaricoMonete 6 8 2 6 0", "ScaricoMonete 6 8 2 7 0",
                           "CaricoCarta 6 8 2 8 0", "ScaricoCarta 6 8 2 9 0", "IdTesta 20 8 0 10 0",
                           "IdChiusura 20 8 0 11 0"}))
        << tipo;
    const QString indici = QStringLiteral("ExtractCatalog") + QLatin1String(tipo) + QStringLiteral("Indici");
    QStringList macchina;
    for (const QVariantMap& r :
         righe(copia, indici,
               QStringLiteral(
                   "WHERE nometabella = 'NoteCambiamonete' COLLATE NOCASE AND nomeindice = 'macchina'")))
        macchina << r[QStringLiteral("posizione")].toString() + u' ' + nome(r[QStringLiteral("nomecampo")]);
    EXPECT_EQ(macchina, (QStringList{"1 LinkCambiamonete", "2 DataOperazione", "3 CaricoMonete",
                                     "4 ScaricoMonete", "5 CaricoCarta", "6 ScaricoCarta"}))
        << tipo;
    const QList<QVariantMap> chiave =
        righe(copia, indici,
              QStringLiteral(
                  "WHERE nometabella = 'NoteCambiamonete' COLLATE NOCASE AND nomeindice = 'PrimaryKey'"));
    ASSERT_EQ(chiave.size(), 1) << tipo;
    EXPECT_EQ(nome(chiave[0][QStringLiteral("nomecampo")]), QStringLiteral("id"));
    const QList<QVariantMap> codice =
        righe(copia, indici,
              QStringLiteral("WHERE nometabella = 'Operatori' COLLATE NOCASE AND nomeindice = 'codice'"));
    ASSERT_EQ(codice.size(), 1) << tipo;
    EXPECT_NE(codice[0][QStringLiteral("univoco")].toInt(), 0) << tipo;
}

} // namespace tiv::strubel::test
