// The download client's helpers: the address split, the texts of times, sizes and the percentage, the bar
// and the times given to a downloaded file.

#include "updater/download/formati.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tiv::updater;

TEST(FormatiScaricamento, FormattaTempo) {
    const struct {
        qint64 secondi;
        const char* testo;
    } casi[] = {{0, "00:00:00"},    {5, "00:00:05"},     {59, "00:00:59"}, {60, "00:01:00"},
                {3725, "01:02:05"}, {86399, "23:59:59"}, {90061, "25:1:1"}};
    for (const auto& c : casi)
        EXPECT_EQ(FormattaTempo(c.secondi), QString::fromLatin1(c.testo)) << c.secondi;
}

TEST(FormatiScaricamento, FormattaDimensioneConISeparatoriItaliani) {
    const struct {
        qint64 byte;
        const char* testo;
    } casi[] = {{0, "0 Bytes"},       {1023, "1023 Bytes"},        {1024, "1024 Bytes"},
                {1025, "1,00 KB"},    {2048, "2,00 KB"},           {1024000, "1000,00 KB"},
                {2048000, "2,00 MB"}, {1234567890, "1.205,63 MB"}, {2147483647, "2.097,15 MB"}};
    for (const auto& c : casi)
        EXPECT_EQ(FormattaDimensione(c.byte), QString::fromUtf8(c.testo)) << c.byte;
}

TEST(FormatiScaricamento, Extract_URLENomeFileDaUrl) {
    const struct {
        const char* url;
        const char* host;
        const char* percorso;
        const char* resto; // what the caller's text becomes
        const char* nome;
    } casi[] = {
        {"server/ludora/UpdSala/live.tiv", "server", "/ludora/UpdSala/live.tiv",
         "server/ludora/UpdSala/live.tiv", "live.tiv"},
        {"http://server/ludora/UpdSala/live.tiv", "server", "/ludora/UpdSala/live.tiv",
         "server/ludora/UpdSala/live.tiv", "live.tiv"},
        {"https://server:8443/a/b.zip", "server:8443", "/a/b.zip", "server:8443/a/b.zip", "b.zip"},
        {"server:8080", "server:8080", "/", "server:8080", "server:8080"},
        {"server/", "server", "/", "server/", ""},
        {"", "", "", "", ""},
        {"http://", "", "", "", ""},
    };
    for (const auto& c : casi) {
        QString url = QString::fromLatin1(c.url);
        QString percorso = QStringLiteral("prima");
        EXPECT_EQ(Extract_URL(url, percorso), QString::fromLatin1(c.host)) << c.url;
        EXPECT_EQ(percorso, QString::fromLatin1(c.percorso)) << c.url;
        EXPECT_EQ(url, QString::fromLatin1(c.resto)) << c.url;
        EXPECT_EQ(NomeFileDaUrl(url), QString::fromLatin1(c.nome)) << c.url;
    }
}

TEST(FormatiScaricamento, PercentualeTestoEBarraInvertita) {
    EXPECT_EQ(testoPercentuale(0), QStringLiteral("%"));
    EXPECT_EQ(testoPercentuale(50), QStringLiteral("50%"));
    EXPECT_EQ(testoPercentuale(100), QStringLiteral("100%"));

    const QSize dimensione(200, 20);
    const QImage vuota = DisegnaPercentuale(dimensione, 0);
    const QImage metà = DisegnaPercentuale(dimensione, 50);
    ASSERT_EQ(metà.size(), dimensione);
    // The bar fills the left half in black, the right half stays white, away from the text in the middle.
    EXPECT_EQ(QColor(metà.pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(metà.pixel(190, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(vuota.pixel(10, 10)), QColor(Qt::white));
    // "50%" stands across the bar's end: the part over the bar shows light on black (inverted), the part
    // beyond it dark on white.
    int invertiti = 0;
    int scuri = 0;
    for (int x = 0; x < dimensione.width(); ++x)
        for (int y = 0; y < dimensione.height(); ++y) {
            const QColor c(metà.pixel(x, y));
            if (x < 100)
                invertiti += c != QColor(Qt::black);
            else
                scuri += c != QColor(Qt::white);
        }
    EXPECT_GT(invertiti, 0);
    EXPECT_GT(scuri, 0);
    // "%" alone at 0 is drawn in the middle, dark on white.
    int testo = 0;
    for (int x = 0; x < dimensione.width(); ++x)
        for (int y = 0; y < dimensione.height(); ++y)
            testo += QColor(vuota.pixel(x, y)) != QColor(Qt::white);
    EXPECT_GT(testo, 0);
}

TEST(FormatiScaricamento, TempiDelFileDalleDueMetà) {
    // The two halves as one unsigned count of 100 ns since 1601-01-01 UTC, written out:
    // 30 000 000 × 2^32 + (2^32 − 1 234 567 890) = 128 849 021 940 399 406;
    // / 10^7 = 12 884 902 194 s, less the 11 644 473 600 s from 1601 to 1970 = 1 240 428 594 s
    // (2009-04-22 19:29:54 UTC), and the remaining 0 399 406 × 100 ns = 39 940 600 ns.
    const TempoFile t = tempoDaMetà(30000000, -1234567890);
    EXPECT_EQ(t.secondi, 1240428594);
    EXPECT_EQ(t.nanosecondi, 39940600);

    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("archivio.zip"));
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK");
    }
    const int descrittore = ApriFilePerData(percorso);
    ASSERT_GE(descrittore, 0);
    EXPECT_TRUE(impostaTempi(descrittore, t));
    ::close(descrittore);
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(percorso).constData(), &s), 0);
    EXPECT_EQ(s.st_mtim.tv_sec, 1240428594);
    EXPECT_EQ(s.st_mtim.tv_nsec, 39940600);
    EXPECT_EQ(s.st_atim.tv_sec, 1240428594);

    // A missing file is never created.
    const QString mancante = cartella.filePath(QStringLiteral("mancante.zip"));
    EXPECT_LT(ApriFilePerData(mancante), 0);
    EXPECT_FALSE(QFile::exists(mancante));
}
