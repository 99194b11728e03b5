#include "tests/support/canaleaggiornamenti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <zip.h>

namespace tiv::test {

namespace {

// 100 ns intervals from 1601-01-01 to 1970-01-01.
constexpr qint64 da1601 = 116444736000000000LL;

void elenca(const QString& radice, const QString& relativo, const QHash<QString, QString>& nomi,
            QByteArray& lista, QList<std::pair<QString, QString>>& file) {
    const QDir cartella(radice + relativo);
    const QFileInfoList voci = cartella.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& voce : voci) {
        const QString percorso = relativo + voce.fileName();
        if (voce.isDir() && !voce.isSymLink()) {
            lista += (QStringLiteral("\\") + QString(percorso).replace(u'/', u'\\') + QStringLiteral(",0,"))
                         .toUtf8() +
                     "\r\n";
            elenca(radice, percorso + QLatin1Char('/'), nomi, lista, file);
        } else if (voce.isFile()) {
            const QString elencato =
                nomi.value(percorso, QStringLiteral("\\") + QString(percorso).replace(u'/', u'\\'));
            lista += rigaFile(elencato, voce.size(), voce.lastModified()).toUtf8() + "\r\n";
            file.append({voce.filePath(), elencato});
        }
    }
}

} // namespace

QString campiFile(qint64 dimensione, const QDateTime& scrittura) {
    const QDateTime utc = scrittura.toUTC();
    const qint64 tempo = utc.toMSecsSinceEpoch() * 10000 + da1601;
    return QString::number(qint32(quint32(quint64(dimensione) & 0xffffffffu))) + QLatin1Char(',') +
           utc.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(",|") +
           QString::number(qint32(quint32(quint64(tempo) >> 32))) + QLatin1Char(',') +
           QString::number(qint32(quint32(quint64(tempo) & 0xffffffffu)));
}

QString rigaFile(const QString& elencato, qint64 dimensione, const QDateTime& scrittura) {
    return elencato + QLatin1Char(',') + campiFile(dimensione, scrittura);
}

bool creaArchivio(const QString& archivio, const QString& nome, const QString& fileSorgente) {
    QDir().mkpath(QFileInfo(archivio).absolutePath());
    int errore = 0;
    zip_t* zip = zip_open(QFile::encodeName(archivio).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (!zip)
        return false;
    zip_source_t* sorgente = zip_source_file(zip, QFile::encodeName(fileSorgente).constData(), 0, -1);
    if (!sorgente || zip_file_add(zip, nome.toUtf8().constData(), sorgente, ZIP_FL_ENC_UTF_8) < 0) {
        if (sorgente)
            zip_source_free(sorgente);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

bool creaCanale(const QString& sorgente, const QString& canale, const QHash<QString, QString>& nomi) {
    const QString radice = QDir(sorgente).absolutePath() + QLatin1Char('/');
    const QString uscita = QDir(canale).absolutePath() + QLatin1Char('/');
    QByteArray lista;
    QList<std::pair<QString, QString>> file;
    elenca(radice, QString(), nomi, lista, file);
    QDir().mkpath(uscita);
    QFile tiv(uscita + QStringLiteral("live.tiv"));
    if (!tiv.open(QIODevice::WriteOnly | QIODevice::Truncate) || tiv.write(lista) != lista.size())
        return false;
    tiv.close();
    for (const auto& [percorso, elencato] : file) {
        const QString nome = elencato.mid(elencato.lastIndexOf(u'\\') + 1);
        const QString archivio = uscita + elencato.mid(1).replace(u'\\', u'/') + QStringLiteral(".zip");
        if (!creaArchivio(archivio, nome, percorso))
            return false;
    }
    return true;
}

bool scriviFile(const QString& percorso, const QByteArray& contenuto, const QDateTime& quando) {
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenuto) == contenuto.size() &&
           f.flush() && f.setFileTime(quando, QFileDevice::FileModificationTime);
}

bool scriviServer(const QString& installazione, const QString& valore) {
    const QString nome = QStringLiteral("canale-server");
    bool ok = false;
    QDir().mkpath(installazione + QStringLiteral("/parametri"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(installazione + QStringLiteral("/parametri/menu.mdb"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral(
                     "CREATE TABLE IF NOT EXISTS impostazioni (Sezione TEXT, Chiave TEXT, Valore TEXT)")) &&
                 q.exec(QStringLiteral(
                     "DELETE FROM impostazioni WHERE Sezione = 'Updara' AND Chiave = 'Server'"));
            q.prepare(QStringLiteral("INSERT INTO impostazioni (Sezione, Chiave, Valore) VALUES ('Updara', "
                                     "'Server', ?)"));
            q.addBindValue(valore);
            ok = ok && q.exec();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

} // namespace tiv::test
