// Prepares a print as a library does and prints what it reads back from its work copy:
//   stampa_processo <work folder> <template> <tag> <sync folder> <other tag>
// It writes three rows tagged with its tag, tells the other process by a file "<tag>.pronto" in the sync
// folder, waits for the other's file, then prints every Descr of its copy, one a line.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/ui/messages.h"
#include "toolkit/stampa/modstampaproj.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    const QString lavoro = args[1], modello = args[2], tag = args[3], sync = args[4], altro = args[5];
    tiv::ui::UnattendedMessages log(QDir(sync).filePath(tag + QStringLiteral(".log")));
    tiv::ui::setMessageBackend(&log);
    int rc = 0;
    {
        tiv::toolkit::ModStampaProj modulo(QStringLiteral("TivProvaStampa"), lavoro);
        tiv::toolkit::modStampaProj(QStringLiteral("TivProvaStampa"));
        try {
            modulo.ApriDatabaseStampa(modello);
            auto cn = modulo.ConnessioneStampa();
            cn->execute(QStringLiteral("DELETE * FROM Righe"));
            for (int i = 1; i <= 3; ++i)
                cn->execute(
                    QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (%1, '%2-%1')").arg(i).arg(tag));
            QFile pronto(QDir(sync).filePath(tag + QStringLiteral(".pronto")));
            pronto.open(QIODevice::WriteOnly);
            pronto.close();
            QElapsedTimer attesa;
            attesa.start();
            while (!QFile::exists(QDir(sync).filePath(altro + QStringLiteral(".pronto"))) &&
                   attesa.elapsed() < 20000)
                QThread::msleep(10);
            auto rs = modulo.ApriRecordset(QStringLiteral("SELECT Descr FROM Righe ORDER BY Id"));
            while (!rs->isEOF()) {
                std::printf("%s\n", rs->Fields(0).value().toString().toUtf8().constData());
                rs->MoveNext();
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            rc = 1;
        }
        // The library's own module prepares too and is left for the end of the process to clear.
        try {
            tiv::toolkit::modStampaProj(QStringLiteral("TivProvaStampa")).ApriDatabaseStampa(modello);
        } catch (const std::exception&) {
        }
    }
    std::fflush(stdout);
    tiv::ui::setMessageBackend(nullptr);
    return rc;
}
