/*
 * Pins down the text that the collector's logging functions write: the error log, the monthly
 * program log and the live trace. The tests pass in fixed times and temporary folders, then
 * compare whole files byte for byte, so padding, cuts and line ends all count. The exception is
 * the test with two writer processes, which stamp their own entries; it checks line structure and
 * counts instead. Failure handling differs between the two logs: the error log gives up silently,
 * while the program log throws an Error whose number the caller can read.
 */
#include "collector/link/registri.h"
#include "collector/link/traccia.h"
#include "platform/sys/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

// A day above 12 shows whether day or month comes first, since the error log writes 12-17-2026 and
// the other two 17/12/2026. The 120 milliseconds appear just in the trace prefix.
const QDateTime Sera(QDate(2026, 12, 17), QTime(21, 36, 25, 120));

// The marker keeps a file that could not be opened distinct from one that is empty.
QByteArray leggi(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// The source name fills exactly 30 columns, padded or cut, and the number fills four, aligned
// right. So 70 becomes two blanks and 70, while 12345 keeps its last four digits, 2345.
TEST(LogErrore, OneLineLaidOutByColumns) {
    QTemporaryDir dir;
    logErrore(dir.path(), Sera, QStringLiteral("KembDrvLite:OnComm"), 70, QStringLiteral("Permesso negato"));
    logErrore(dir.path(), Sera.addDays(1), QStringLiteral("KembDrvLite:ModemTimeOutTimer-and-more-text"),
              12345, QStringLiteral("x"));
    EXPECT_EQ(leggi(dir.filePath(QStringLiteral("LogErr.Log"))),
              QByteArray("12-17-2026 - 21:36:25- KembDrvLite:OnComm"
                         "            "
                         "  70 - Permesso negato\r\n"
                         "12-18-2026 - 21:36:25- KembDrvLite:ModemTimeOutTimer-2345 - x\r\n"));
    // A log that cannot be written is passed over.
    logErrore(dir.filePath(QStringLiteral("nessuna")), Sera, QStringLiteral("r"), 1, QStringLiteral("d"));
    // The missing folder is not created either, and the call returns without an exception.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nessuna/LogErr.Log"))));
}

// The message column is 45 characters wide: the 46-character sample loses its last digit and the
// empty message becomes 45 blanks. A non-empty second detail adds a line indented by 19 blanks, in
// which a carriage return is stored as byte 1 while line feeds stay as they are.
TEST(ScriviLog, EntriesByteForByte) {
    struct Caso {
        const char* messaggio;
        const char* dettaglio;
        const char* dettaglio2;
        const char* voce;
    };
    const Caso casi[] = {
        {"Inizio connessione scarico dati", "Terinale: 05", "",
         "17/12/2026|21:36:25|Inizio connessione scarico dati              |Terinale: 05\r\n"},
        {"0123456789012345678901234567890123456789012345", "d", "",
         "17/12/2026|21:36:25|012345678901234567890123456789012345678901234|d\r\n"},
        {"Errore", "riga", "prima\r\nseconda\r\n",
         "17/12/2026|21:36:25|Errore                                       |riga\r\n"
         "                   |prima\x01\nseconda\x01\n\r\n"},
        {"", "", "", "17/12/2026|21:36:25|                                             |\r\n"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.messaggio);
        EXPECT_EQ(voceLog(Sera, QString::fromLatin1(c.messaggio), QString::fromLatin1(c.dettaglio),
                          QString::fromLatin1(c.dettaglio2)),
                  QByteArray(c.voce));
    }
    // The "|" of a second line stands under the second "|" of the first.
    const QList<QByteArray> righe =
        voceLog(Sera, QStringLiteral("m"), QStringLiteral("d"), QStringLiteral("x")).split('\n');
    // Date, bar and time take 10 + 1 + 8 = 19 characters, so both bars stand at index 19.
    EXPECT_EQ(righe[1].indexOf('|'), righe[0].indexOf('|', righe[0].indexOf('|') + 1));
}

// The folders come from the entry's own date, not from today's, and the month has no leading zero:
// January 2027 goes to log/2027/1.
TEST(ScriviLog, MonthFoldersMadeAndEntriesAppended) {
    QTemporaryDir dir;
    const QDateTime gennaio(QDate(2027, 1, 1), QTime(0, 0, 1));
    scriviLog(dir.path(), Sera, QStringLiteral("Start"));
    scriviLog(dir.path(), Sera, QStringLiteral("Partenza programma"), dir.path());
    scriviLog(dir.path(), gennaio, QStringLiteral("Start"), QString(), QStringLiteral("a\rb"));
    EXPECT_EQ(leggi(dir.filePath(QStringLiteral("log/2026/12/Log.txt"))),
              voceLog(Sera, QStringLiteral("Start"), {}, {}) +
                  voceLog(Sera, QStringLiteral("Partenza programma"), dir.path(), {}));
    EXPECT_EQ(leggi(dir.filePath(QStringLiteral("log/2027/1/Log.txt"))),
              QByteArray("01/01/2027|00:00:01|Start                                        |\r\n"
                         "                   |a\x01"
                         "b\r\n"));
}

TEST(ScriviLog, AFileThatCannotBeWrittenGoesToTheCaller) {
    QTemporaryDir dir;
    // "log" taken by a file: no folder can be made under it.
    QFile blocco(dir.filePath(QStringLiteral("log")));
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    int numero = 0;
    try {
        scriviLog(dir.path(), Sera, QStringLiteral("Start"));
    } catch (const Error& e) {
        numero = e.number();
    }
    // 76 reports a folder that cannot be made, 75 below a file that cannot be opened. A result of
    // 0 would mean that nothing was thrown.
    EXPECT_EQ(numero, 76);
    // A Log.txt that cannot be opened for writing (a folder of that name).
    QTemporaryDir altra;
    QDir(altra.path()).mkpath(QStringLiteral("log/2026/12/Log.txt"));
    numero = 0;
    try {
        scriviLog(altra.path(), Sera, QStringLiteral("Start"));
    } catch (const Error& e) {
        numero = e.number();
    }
    EXPECT_EQ(numero, 75);
}

// Two processes append 2000 entries each to one Log.txt at the same time: every entry whole, none lost.
TEST(ScriviLog, TwoWritersAtOnceNeverSplitAnEntry) {
    QTemporaryDir dir;
    const QString programma = QStringLiteral(TIV_SCRIVILOG_WRITER);
    QProcess a, b;
    // The same 300 characters serve as detail and as second detail, so a piece missing from either
    // line shows in the comparisons below.
    const QString lungo = QString(300, u'x');
    a.start(programma, {dir.path(), QStringLiteral("A"), lungo});
    // Both processes are started before either is waited for, so that their writes can overlap.
    b.start(programma, {dir.path(), QStringLiteral("B"), lungo});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    const QDate oggi = QDate::currentDate();
    QByteArray tutto =
        leggi(dir.filePath(QStringLiteral("log/%1/%2/Log.txt").arg(oggi.year()).arg(oggi.month())));
    // Entries written across midnight of a month's end land in two files.
    const QDate ieri = oggi.addDays(-1);
    if (ieri.month() != oggi.month())
        tutto +=
            QFile::exists(
                dir.filePath(QStringLiteral("log/%1/%2/Log.txt").arg(ieri.year()).arg(ieri.month())))
                ? leggi(dir.filePath(QStringLiteral("log/%1/%2/Log.txt").arg(ieri.year()).arg(ieri.month())))
                : QByteArray();
    // Splitting at the line feed leaves the carriage return on each piece and an empty piece after
    // the last entry, which the loop skips.
    const QList<QByteArray> righe = tutto.split('\n');
    int perA = 0, perB = 0, seconde = 0;
    for (const QByteArray& r : righe) {
        if (r.isEmpty())
            continue;
        ASSERT_TRUE(r.endsWith('\r')) << r.constData();
        if (r.startsWith("                   |")) {
            ASSERT_EQ(r, QByteArray("                   |") + lungo.toLatin1() + '\r');
            ++seconde;
            continue;
        }
        const QList<QByteArray> campi = r.split('|');
        // Date, time, message and detail make four fields; two entries run together on one line
        // would give more.
        ASSERT_EQ(campi.size(), 4) << r.constData();
        ASSERT_EQ(campi[3], lungo.toLatin1() + '\r');
        if (campi[2].startsWith("A "))
            ++perA;
        else if (campi[2].startsWith("B "))
            ++perB;
        else
            FAIL() << r.constData();
    }
    EXPECT_EQ(perA, 2000);
    EXPECT_EQ(perB, 2000);
    // One second line per entry: 2 × 2000.
    EXPECT_EQ(seconde, 4000);
    // Each first line is directly followed by its own second line.
    for (qsizetype i = 0; i + 1 < righe.size(); ++i) {
        // The details hold nothing but x, so these marks can match just the start of a message
        // field.
        if (righe[i].contains("|A ") || righe[i].contains("|B ")) {
            ASSERT_TRUE(righe[i + 1].startsWith("                   |"));
        }
    }
}

TEST(Traccia, FilePrefixAndWindowCut) {
    EXPECT_EQ(Traccia::prefisso(Sera), QStringLiteral("17/12/2026 21:36:25,120: "));
    QTemporaryDir dir;
    // The injected clock makes the prefix of each message predictable.
    Traccia traccia([] { return Sera; });
    // Neither the file nor the window: nothing.
    traccia.sendMessage(QStringLiteral("perso"));
    EXPECT_TRUE(traccia.testoVista().isEmpty());
    traccia.apri(dir.filePath(QStringLiteral("KembLite.Log")));
    EXPECT_GT(traccia.handle(), 0);
    traccia.sendMessage(QStringLiteral("Serial port NOT USED"));
    traccia.sendMessage(QStringLiteral("riga\r\n"));
    traccia.chiudi();
    // The prefix goes before each message, not each line, and no line end is added: the first
    // message has none, so the second follows on the same line.
    EXPECT_EQ(leggi(dir.filePath(QStringLiteral("KembLite.Log"))),
              QByteArray("17/12/2026 21:36:25,120: Serial port NOT USED17/12/2026 21:36:25,120: riga\r\n"));

    // From here the file is closed and the window alone receives the text, without the time
    // prefix.
    traccia.impostaVistaAttiva(true);
    int tagli = 0;
    traccia.suCambioVista([&](const QString&, bool tagliato) { tagli += tagliato; });
    QString atteso;
    // Runs until the text has just passed the limit. That alone cuts nothing, because the length
    // is checked when the next message arrives, before it is appended.
    for (int i = 0; atteso.size() <= Traccia::LimiteVista; ++i) {
        const QString m = QStringLiteral("%1;").arg(i);
        traccia.sendMessage(m);
        atteso += m;
    }
    ASSERT_EQ(traccia.testoVista(), atteso);
    EXPECT_EQ(tagli, 0);
    traccia.sendMessage(QStringLiteral("nuovo"));
    // The old text is cut to its last TenutiVista characters first, and the new message is then
    // added whole.
    EXPECT_EQ(traccia.testoVista(), atteso.right(Traccia::TenutiVista) + QStringLiteral("nuovo"));
    EXPECT_EQ(tagli, 1);
    // Exactly 20000 characters are no cut.
    traccia.impostaTestoVista(QString(Traccia::LimiteVista, u'a'));
    traccia.sendMessage(QStringLiteral("b"));
    EXPECT_EQ(traccia.testoVista().size(), Traccia::LimiteVista + 1);
    // Two prefixes of 25 characters plus messages of 20 and 6 make 76, so nothing sent after
    // chiudi reached the file.
    EXPECT_EQ(leggi(dir.filePath(QStringLiteral("KembLite.Log"))).size(), 76);
}
