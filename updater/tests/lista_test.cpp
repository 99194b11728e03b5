// The update list's line check, the installation scan, the comparison and the channel's addresses, on
// installations made in the test.

#include "tests/support/canaleaggiornamenti.h"
#include "updater/core/lista.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

// Texts readable in the failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// gtest finds PrintTo through the namespace of its argument, so it has to stand in Qt's, whatever
// that is configured to be.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}
QT_END_NAMESPACE
namespace tiv::updara {
namespace {

// A well-formed file line: path, size, date as day/month/year, then after the bar two halves that
// must each fit a signed 32-bit number.
const QString Riga = QStringLiteral("\\bin\\x.txt,10,05/03/2007,|29844418,-1294967296");

class Lista : public ::testing::Test {
protected:
    // inst_ ends in a slash because the tests append relative paths to it directly. The list file
    // is written beside the installation, so the scan does not meet it.
    void SetUp() override {
        ASSERT_TRUE(radice_.isValid());
        inst_ = radice_.path() + QStringLiteral("/inst/");
        ASSERT_TRUE(QDir().mkpath(inst_));
    }
    // Replaces the previous list. The file is closed on return, so its content is on disk before
    // the caller reads it.
    QString scrivi(const QByteArray& contenuto) {
        const QString file = radice_.path() + QStringLiteral("/live.tiv");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenuto);
        return file;
    }
    // Every folder and file below the test's root, relative to it.
    QStringList tutto() const {
        QStringList voci;
        QDir radice(radice_.path());
        // A std::function, because a lambda held in an auto variable cannot call itself by name.
        std::function<void(const QString&)> giù = [&](const QString& rel) {
            for (const QFileInfo& i :
                 QDir(radice_.path() + rel)
                     .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
                // The list is written between two snapshots and would otherwise count as a change.
                if (rel + i.fileName() != QLatin1String("/live.tiv"))
                    voci << rel + i.fileName();
                if (i.isDir())
                    giù(rel + i.fileName() + u'/');
            }
        };
        giù(QStringLiteral("/"));
        return voci;
    }
    // A file below the installation of `dimensione` bytes, written last at `quando` (UTC).
    void file(const QString& rel, int dimensione, const QDateTime& quando) {
        const QString p = inst_ + rel;
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(dimensione, 'x'));
        // Flushed first: bytes still in the buffer would be written after the time is set and
        // would move it to now.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }

    QTemporaryDir radice_;
    QString inst_;
};

TEST_F(Lista, RigheOstiliOMalformateRifiutateConIlNumeroENessunaCartella) {
    // Some rows sit just past a limit: 2147483648 is one more than a signed 32-bit half can hold,
    // and 31/02/2024 has the right form but is no day of the calendar.
    const std::pair<const char*, QByteArray> casi[] = {
        {"risale", "\\..\\x,0,"},
        {"risale da bin", "\\bin\\..\\..\\x,10,05/03/2007,|1,2"},
        {"segmento vuoto", "\\a\\\\b,0,"},
        {"unità", "\\c:x,0,"},
        {"barra", "\\a/b,0,"},
        {"senza \\ iniziale", "bin\\x,0,"},
        {"dimensione oltre 32 bit", "\\x.txt,99999999999,05/03/2007,|1,2"},
        {"data inesistente", "\\x.txt,10,31/02/2024,|1,2"},
        {"data in altra forma", "\\x.txt,10,2024-02-01,|1,2"},
        {"metà oltre 2147483647", "\\x.txt,10,05/03/2007,|2147483648,2"},
        {"tre metà", "\\x.txt,10,05/03/2007,|1,2,3"},
        {"pagina HTML", "<html><body>404 Not Found</body></html>"},
        {"riga di 5 MB", "\\" + QByteArray(5 * 1024 * 1024, 'a') + ",0,"},
    };
    for (const auto& [caso, riga] : casi) {
        SCOPED_TRACE(caso);
        const QStringList prima = tutto();
        // The bad line stands between two good folder lines. It is reported by its number counted
        // from 1, hence 2, and the good lines are not returned either: one bad line empties the
        // whole list.
        const auto lista = leggiLista(scrivi("\\nuova,0,\r\n" + riga + "\r\n\\altra,0,\r\n"), inst_);
        ASSERT_TRUE(lista);
        EXPECT_EQ(lista->rigaNonValida, 2);
        EXPECT_TRUE(lista->cartelle.isEmpty());
        EXPECT_TRUE(lista->file.isEmpty());
        // Reading the list must leave the disk alone. Folders are made later, by creaCartelle,
        // once the list has been accepted.
        EXPECT_EQ(tutto(), prima);
    }
}

TEST_F(Lista, RigheDiCartellaEDiFileVuoteSaltate) {
    // Line ends are mixed on purpose: CR LF, LF and a lone CR, with empty and blank lines between
    // and no end after the last line. A negative size and signed halves such as +7 are accepted,
    // and 29/02/2024 exists because that is a leap year.
    const auto lista = leggiLista(scrivi("\\bin,0,\r\n\r\n\\bin\\report,0,x\r\n" + Riga.toUtf8() +
                                         "\r\n  \n\\log\\vuoto.txt,0,05/03/2007,|1,2\r"
                                         "\\doc\\manuale è.pdf,-5,29/02/2024,|-1,+7"),
                                  inst_);
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->rigaNonValida, 0);
    // A size field of 0 with no bar after it makes a folder line, whatever text follows, as the x
    // after \bin\report shows.
    EXPECT_EQ(lista->cartelle, (QStringList{QStringLiteral("\\bin"), QStringLiteral("\\bin\\report")}));
    // A file of 0 bytes holds ",0," and ",|": a file line.
    EXPECT_EQ(lista->file, (QStringList{Riga, QStringLiteral("\\log\\vuoto.txt,0,05/03/2007,|1,2"),
                                        QStringLiteral("\\doc\\manuale è.pdf,-5,29/02/2024,|-1,+7")}));
    // The list's order matters: \bin comes before \bin\report, so the parent exists when the child
    // is made.
    creaCartelle(lista->cartelle, inst_);
    EXPECT_TRUE(QFileInfo(inst_ + QStringLiteral("bin/report")).isDir());
    // Only the last level: a folder whose parent no line made is not made.
    creaCartelle({QStringLiteral("\\a\\b")}, inst_);
    EXPECT_FALSE(QFileInfo::exists(inst_ + QStringLiteral("a")));
    // A list that cannot be opened gives no result at all, unlike one with a bad line, which gives
    // a result carrying the line's number.
    EXPECT_FALSE(leggiLista(radice_.path() + QStringLiteral("/manca.tiv"), inst_));
}

TEST_F(Lista, CentomilaRigheLette) {
    QByteArray testo;
    // Plain volume: the lines are all valid, so the number of files read must equal the number
    // written.
    for (int i = 0; i < 100000; ++i)
        testo += "\\dati\\f" + QByteArray::number(i) + ".txt,123,05/03/2007,|29844418,-1294967296\r\n";
    const auto lista = leggiLista(scrivi(testo), inst_);
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->rigaNonValida, 0);
    EXPECT_EQ(lista->file.size(), 100000);
}

TEST_F(Lista, ScansioneConNascostiCollegamentiNonSeguitiEdEsclusioni) {
    // Late in the UTC day: on a machine east of UTC, a date taken in local time would come out as
    // 06/03/2007.
    const QDateTime quando(QDate(2007, 3, 5), QTime(23, 30), QTimeZone::utc());
    file(QStringLiteral(".nascosto"), 3, quando);
    file(QStringLiteral("bin/x.so"), 70000, quando);
    file(QStringLiteral("export/e.txt"), 1, quando);
    file(QStringLiteral("vosko/vosko/20/dati.txt"), 1, quando);
    // Left out together with the folder 20, while 1.txt beside it stays: here the exclusion goes
    // by how the name begins, not by one whole folder name.
    file(QStringLiteral("vosko/vosko/2.txt"), 1, quando);
    file(QStringLiteral("vosko/vosko/1.txt"), 1, quando);
    // The link leads to the folder that holds the installation, so following it would bring the
    // scan back to where it began.
    ASSERT_TRUE(QFile::link(radice_.path(), inst_ + QStringLiteral("fuori")));
    // Given without the final slash. The scan adds it to the caller's variable, which the first
    // check below relies on.
    QString percorso = radice_.path() + QStringLiteral("/inst");
    int FileCount = 0;
    int DirCount = 0;
    QList<VoceLocale> voci;
    int massimo = 0;
    FindFilesAPI(percorso, inst_, FileCount, DirCount, voci, {[&](int m) { massimo = m; }, [](int) {}});
    EXPECT_EQ(percorso, inst_);
    EXPECT_EQ(massimo, 2002);
    QStringList percorsi;
    QStringList campiFile;
    for (const VoceLocale& v : voci) {
        percorsi << v.relativo;
        // isDir looks through a link, so "fuori" counts as a folder here. The second test brings
        // it back among the entries that are not folders.
        if (!QFileInfo(inst_ + v.relativo).isDir() || QFileInfo(inst_ + v.relativo).isSymLink())
            campiFile << v.relativo + u',' + v.campi;
    }
    // Sorted so that the checks don't depend on the order in which the scan meets the entries.
    percorsi.sort();
    campiFile.sort();
    // Folders are listed (an excluded folder too), their contents walked but left out; the link is listed,
    // not followed.
    EXPECT_EQ(percorsi, (QStringList{".nascosto", "bin", "bin/x.so", "export", "fuori", "vosko",
                                     "vosko/vosko", "vosko/vosko/1.txt"}));
    EXPECT_EQ(campiFile[0], QStringLiteral(".nascosto,3,05/03/2007,"));
    EXPECT_EQ(campiFile[1], QStringLiteral("bin/x.so,70000,05/03/2007,"));
    // Counts what was walked, not what was listed: the six files, the link and the five folders
    // make 12, while the list holds 8.
    EXPECT_EQ(FileCount, 12);
    // bin, export, vosko, vosko/vosko and vosko/vosko/20. The link is not counted as a folder.
    EXPECT_EQ(DirCount, 5);
}

// The comparison's cases: each row a local file (or none) and a list line, and whether the line is fetched.
TEST_F(Lista, ConfrontoPerUguaglianza) {
    // sera and mattina share a day and dopo is the next one, which shows that the comparison looks
    // at the day and ignores the hour.
    const QDateTime sera(QDate(2007, 3, 5), QTime(23, 30), QTimeZone::utc());
    const QDateTime mattina(QDate(2007, 3, 5), QTime(6, 0), QTimeZone::utc());
    const QDateTime dopo(QDate(2007, 3, 6), QTime(6, 0), QTimeZone::utc());
    struct Caso {
        const char* caso;
        const char* locale; // nullptr: none
        int dimensione;
        QDateTime scritto;
        const char* elencato;
        int dimensioneElencata;
        QDateTime elencatoScritto;
        bool scaricato;
    };
    // A line is matched by its whole relative path without regard to case, then by size and day.
    // Under bin a listed .exe matches a program with no suffix and a .dll matches a .so. Files in
    // the excluded folders are missing from the scan, so their lines are fetched even when an
    // equal copy is on disk.
    const Caso casi[] = {
        {"uguale", "a/uguale.txt", 10, sera, "\\a\\uguale.txt", 10, sera, false},
        {"maiuscole", "a/Maiusc.TXT", 10, sera, "\\A\\maiusc.txt", 10, sera, false},
        {"altra dimensione", "a/dim.txt", 10, sera, "\\a\\dim.txt", 11, sera, true},
        {"altra data", "a/data.txt", 10, sera, "\\a\\data.txt", 10, dopo, true},
        {"altra ora dello stesso giorno", "a/ora.txt", 10, sera, "\\a\\ora.txt", 10, mattina, false},
        {"mancante", nullptr, 0, sera, "\\a\\manca.txt", 10, sera, true},
        {"una copia in una sottocartella non conta", "sub/copia.txt", 10, sera, "\\copia.txt", 10, sera,
         true},
        {"file di 0 byte mancante", nullptr, 0, sera, "\\log\\vuoto.txt", 0, sera, true},
        {"file di 0 byte presente", "log/pieno0.txt", 0, sera, "\\log\\pieno0.txt", 0, sera, false},
        {"vosko lasciato fuori", "vosko/vosko/20/dati.txt", 10, sera, "\\vosko\\vosko\\20\\dati.txt", 10,
         sera, true},
        {"export lasciato fuori", "export/e.txt", 10, sera, "\\export\\e.txt", 10, sera, true},
        {"programma di bin", "bin/Prog", 10, sera, "\\bin\\Prog.exe", 10, sera, false},
        {"libreria di bin", "bin/Lib.so", 10, sera, "\\bin\\Lib.dll", 10, sera, false},
    };
    QStringList righe;
    QStringList attesi;
    for (const Caso& c : casi) {
        if (c.locale)
            file(QString::fromLatin1(c.locale), c.dimensione, c.scritto);
        // Built from the listed values, not from the local file, so a row can make the two differ
        // in one respect.
        const QString riga =
            test::rigaFile(QString::fromUtf8(c.elencato), c.dimensioneElencata, c.elencatoScritto);
        righe << riga;
        if (c.scaricato)
            attesi << riga;
    }
    // Two lines with one key: the first takes the local entry, the second is fetched.
    file(QStringLiteral("a/doppio.txt"), 10, sera);
    const QString doppio = test::rigaFile(QStringLiteral("\\a\\doppio.txt"), 10, sera);
    righe << doppio << doppio;
    // Expected once although the line is listed twice, because the first one has used up the local
    // entry.
    attesi << doppio;
    QString percorso = inst_;
    int f = 0;
    int d = 0;
    QList<VoceLocale> voci;
    // A single scan after the rows' files are written: the cases share one installation, so their
    // paths must not collide.
    FindFilesAPI(percorso, inst_, f, d, voci);
    QList<int> rimasti;
    QList<int> posizioni;
    const QStringList scaricati = confronta(righe, voci, &rimasti, [&](int i) { posizioni << i; });
    // Checked row by row first, so a failure names its case. The comparison of whole lists after
    // it also fixes the order, which is that of the list.
    for (const Caso& c : casi)
        EXPECT_EQ(scaricati.count(
                      test::rigaFile(QString::fromUtf8(c.elencato), c.dimensioneElencata, c.elencatoScritto)),
                  c.scaricato ? 1 : 0)
            << c.caso;
    EXPECT_EQ(scaricati, attesi);
    // The callback runs once for each line, matched or not: 13 rows and the doubled line make 15
    // calls.
    EXPECT_EQ(posizioni.size(), righe.size());
    EXPECT_EQ(posizioni.first(), 0);
    // What matched leaves the local list; the folders and the rest stay.
    QStringList restano;
    // rimasti holds positions in voci, not copies of the entries.
    for (const int i : rimasti)
        restano << voci[i].relativo;
    EXPECT_FALSE(restano.contains(QStringLiteral("a/uguale.txt")));
    // Its path matched but its size did not (10 against 11), so the local entry was not used up.
    EXPECT_TRUE(restano.contains(QStringLiteral("a/dim.txt")));
    EXPECT_TRUE(restano.contains(QStringLiteral("sub/copia.txt")));
}

// The installation's own path contains temp and Backup. Exclusions must look at the part below the
// installation; applied to the full path they could hide its files, and x.txt would then be
// fetched.
TEST_F(Lista, InstallazioneSottoUnaCartellaTemp) {
    const QString sotto = radice_.path() + QStringLiteral("/temp/Backup/inst/");
    ASSERT_TRUE(QDir().mkpath(sotto));
    const QDateTime quando(QDate(2024, 2, 29), QTime(12, 0), QTimeZone::utc());
    {
        // The inner block closes the file before the scan reads its size and date.
        QFile f(sotto + QStringLiteral("x.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    QString percorso = sotto;
    int f = 0;
    int d = 0;
    QList<VoceLocale> voci;
    FindFilesAPI(percorso, sotto, f, d, voci);
    EXPECT_EQ(confronta({test::rigaFile(QStringLiteral("\\x.txt"), 3, quando)}, voci), QStringList());
}

TEST(IndirizziCanale, SegmentiCodificati) {
    // Backslashes become slashes, and names are percent-encoded as UTF-8, so è becomes %C3%A8. A
    // bare # or ? would end the path, and a bare % would be read as the start of a code.
    // Characters a path may hold, such as + & = ~ and brackets, stay as they are.
    const std::tuple<const char*, bool, const char*, const char*> casi[] = {
        {"server", false, "\\bin\\x.dll", "server/ludora/UpdSala/bin/x.dll.zip"},
        {"https://server:8443", true, "\\bin\\x.dll", "https://server:8443/ludora/UpdSalaTest/bin/x.dll.zip"},
        {"server", false, "\\doc\\manuale utente.pdf", "server/ludora/UpdSala/doc/manuale%20utente.pdf.zip"},
        {"server", false, "\\doc\\n#1?.txt", "server/ludora/UpdSala/doc/n%231%3F.txt.zip"},
        {"server", false, "\\doc\\più è.txt", "server/ludora/UpdSala/doc/pi%C3%B9%20%C3%A8.txt.zip"},
        {"server", false, "\\doc\\50%.txt", "server/ludora/UpdSala/doc/50%25.txt.zip"},
        {"server", false, "\\a+b&c=d~(1).txt", "server/ludora/UpdSala/a+b&c=d~(1).txt.zip"},
    };
    // The server text goes in front unchanged, with or without a scheme, and the flag chooses
    // between the two channel folders.
    for (const auto& [server, test, relativo, atteso] : casi)
        EXPECT_EQ(indirizzoFile(QString::fromLatin1(server), test, QString::fromUtf8(relativo)),
                  QString::fromLatin1(atteso));
    // The list lies at the top of the same channel folder as the files and, unlike them, gets no
    // .zip suffix.
    EXPECT_EQ(indirizzoLista(QStringLiteral("server"), false),
              QStringLiteral("server/ludora/UpdSala/live.tiv"));
    EXPECT_EQ(indirizzoLista(QStringLiteral("server"), true),
              QStringLiteral("server/ludora/UpdSalaTest/live.tiv"));
}

} // namespace
} // namespace tiv::updara
