// The flash image loader on bank files made by srec_cat from binaries of the test, checked against what
// objcopy makes of the same files.
#include "collector/link/immagineflash.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv::collector;

namespace {

// A fixed seed gives the same bytes on each run, so a failure can be repeated. The array may start
// uninitialised because the loop sets each byte.
QByteArray casuali(qsizetype n, quint32 seme) {
    QRandomGenerator caso(seme);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = static_cast<char>(caso.bounded(256));
    return b;
}

// Bank files are made in a temporary folder by external tools and loaded from there, so srec_cat
// and objcopy have to be installed. The image object stays the same across loadings within a test,
// and stati_ holds the status lines of the latest one.
class CaricaImmagine : public ::testing::Test {
protected:
    QString percorso(const QString& nome) const { return dir_.filePath(nome); }

    // The bank file `nome` made by srec_cat from `dati` at `indirizzo` in the given output format.
    void srecCat(const QString& nome, const QByteArray& dati, quint32 indirizzo, const QStringList& formato) {
        const QString bin = percorso(nome + QStringLiteral(".bin"));
        QFile f(bin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
        // The file has to be closed before srec_cat starts, or the other process could read it
        // while bytes are still in the buffer.
        f.close();
        esegui(QStringLiteral("srec_cat"),
               QStringList{bin, QStringLiteral("-binary"), QStringLiteral("-offset"),
                           QStringLiteral("0x") + QString::number(indirizzo, 16), QStringLiteral("-o"),
                           percorso(nome)} +
                   formato);
    }
    void intel(const QString& nome, const QByteArray& dati, quint32 indirizzo) {
        srecCat(nome, dati, indirizzo, {QStringLiteral("-intel")});
    }
    // Fails the test when the program is missing, takes longer than a minute or ends with a code
    // other than 0. The ASSERT macros leave only this helper, so the calling test goes on to its
    // next line.
    void esegui(const QString& programma, const QStringList& argomenti) {
        const QString eseguibile = QStandardPaths::findExecutable(programma);
        ASSERT_FALSE(eseguibile.isEmpty()) << qPrintable(programma);
        QProcess p;
        p.start(eseguibile, argomenti);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    QByteArray leggi(const QString& nome) const {
        QFile f(percorso(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void scrivi(const QString& nome, const QByteArray& testo) {
        QFile f(percorso(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // Replaces the line `numero` (1-based) of a file.
    void cambiaRiga(const QString& nome, int numero, const std::function<QByteArray(QByteArray)>& cambia) {
        // Splitting at the line feed leaves a carriage return, where there is one, at the end of
        // the line. It therefore counts in the length that `cambia` sees and comes back unchanged
        // when the lines are joined.
        QList<QByteArray> righe = leggi(nome).split('\n');
        righe[numero - 1] = cambia(righe[numero - 1]);
        scrivi(nome, righe.join('\n'));
    }
    // The status list is emptied first, so an expectation about its size or last line concerns
    // this loading alone.
    ImmagineFlash::Esito carica(int banchi) {
        stati_.clear();
        return immagine_.carica(dir_.path(), QStringLiteral("img"), banchi,
                                [this](const QString& s) { stati_ << s; });
    }
    QByteArray dati(qint64 da, qint64 n) const { return immagine_.dati().mid(da, n); }

    QTemporaryDir dir_;
    ImmagineFlash immagine_;
    QStringList stati_;
};

TEST_F(CaricaImmagine, OnlyBankZeroOfThreeLoadsAndTheMissingBankOneEndsTheLoadingSilently) {
    const QByteArray a = casuali(16, 1);
    intel(QStringLiteral("img.h00"), a, 0x20);
    EXPECT_EQ(carica(3), ImmagineFlash::Esito::Pronta);
    // Two lines only: the absence of bank 1 is not reported, and the image still counts as ready.
    EXPECT_EQ(stati_, (QStringList{QStringLiteral("Init internal memory..."),
                                   QStringLiteral("Loading :") + percorso(QStringLiteral("img.h00"))}));
    EXPECT_EQ(dati(0x20, 16), a);
    // Places that no record fills hold 255.
    EXPECT_EQ(dati(0, 0x20), QByteArray(0x20, char(255)));
    // The mark lies 32 beyond the address of the sixteen bytes: 0x20 + 32 = 64, while the last
    // byte is at 47.
    EXPECT_EQ(immagine_.fineImmagine(), 0x20 + 32);
}

TEST_F(CaricaImmagine, AnIntelRecordOfBankTwoAtAddress0100IsStoredAtTheBanksOffset) {
    intel(QStringLiteral("img.h00"), casuali(4, 2), 0);
    // Bank 1 has to exist, since a missing bank ends the loading before bank 2. Its bytes are all
    // 255, so it leaves no trace in the image.
    intel(QStringLiteral("img.h01"), QByteArray(8, char(255)), 0);
    const QByteArray c = casuali(16, 3);
    intel(QStringLiteral("img.h02"), c, 0x100);
    EXPECT_EQ(carica(3), ImmagineFlash::Esito::Pronta);
    // The record says 0x100 and the bank adds 2 * 65536, which makes 131328. The byte before it is
    // checked as well, to catch a shift by one.
    EXPECT_EQ(dati(2 * 65536 + 256, 16), c);
    EXPECT_EQ(dati(2 * 65536 + 256 - 1, 1), QByteArray(1, char(255)));
    EXPECT_EQ(immagine_.fineImmagine(), 2 * 65536 + 256 + 32);
}

TEST_F(CaricaImmagine, SixteenBytesAtZeroGiveTheEndMarkThirtyTwo) {
    intel(QStringLiteral("img.h00"), casuali(16, 4), 0);
    EXPECT_EQ(carica(1), ImmagineFlash::Esito::Pronta);
    EXPECT_EQ(immagine_.fineImmagine(), 32);
}

TEST_F(CaricaImmagine, SRecordsAreStoredAtTheirOwnAddressWithoutTheBankOffset) {
    intel(QStringLiteral("img.h00"), casuali(4, 5), 0);
    const QByteArray s = casuali(16, 6);
    srecCat(QStringLiteral("img.h01"), s, 0x010000,
            {QStringLiteral("-motorola"), QStringLiteral("-address-length=3")});
    EXPECT_EQ(carica(2), ImmagineFlash::Esito::Pronta);
    EXPECT_EQ(dati(0x010000, 16), s);
    // If the offset of bank 1 were added to the record's own 0x010000, the bytes would land here
    // at 131072 instead.
    EXPECT_EQ(dati(2 * 65536, 16), QByteArray(16, char(255)));
    EXPECT_EQ(immagine_.fineImmagine(), 0x010000 + 32);
}

TEST_F(CaricaImmagine, TwoMegabytesOfThirtyTwoBanksEqualObjcopysBinaryOfEachBank) {
    QByteArray atteso(ImmagineFlash::Dimensione, char(255));
    for (int b = 0; b < 32; ++b) {
        const QString nome = ImmagineFlash::nomeBanco(QStringLiteral("img"), b);
        // A different seed for each bank makes two exchanged banks visible in the comparison.
        intel(nome, casuali(65536, 100 + quint32(b)), 0);
        esegui(QStringLiteral("objcopy"),
               {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"), QStringLiteral("binary"),
                percorso(nome), percorso(nome + QStringLiteral(".obj"))});
        const QByteArray banco = leggi(nome + QStringLiteral(".obj"));
        // The binary must fill its bank exactly, or the replacement below would change the length
        // of the expected image.
        ASSERT_EQ(banco.size(), 65536);
        atteso.replace(b * 65536, 65536, banco);
    }
    // A count of 0 loads all 32 banks here, 32 * 65536 = 2097152 bytes. The 33 status lines are
    // the initial one and one for each bank.
    EXPECT_EQ(carica(0), ImmagineFlash::Esito::Pronta);
    EXPECT_EQ(stati_.size(), 33);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both two-megabyte arrays.
    EXPECT_TRUE(immagine_.dati() == atteso);
}

// A damaged record is reported with its reason and the image refused.
TEST_F(CaricaImmagine, ADamagedRecordIsReportedWithItsReasonAndTheImageRefused) {
    struct Caso {
        const char* nome;
        std::function<QByteArray(QByteArray)> cambia;
        const char* motivo;
    };
    const Caso casi[] = {
        {"one digit changed",
         [](QByteArray r) {
             // The new digit differs from the old one in any case. Index 12 lies in the data: the
             // colon, length, address and type take the first nine characters, so this is the
             // second digit of the second data byte, and the record keeps its length.
             r[12] = r[12] == '0' ? '1' : '0';
             return r;
         },
         "checksum errato"},
        {"cut short", [](QByteArray r) { return r.left(r.size() - 6); }, "record troncato"},
        {"cut by one digit", [](QByteArray r) { return r.left(r.size() - 2); }, "record troncato"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The file is made anew for each case, so the damages do not add up.
        intel(QStringLiteral("img.h00"), casuali(64, 7), 0);
        cambiaRiga(QStringLiteral("img.h00"), 3, caso.cambia);
        // Read back after the damage, because the message quotes the line as it now stands, up to
        // 40 characters. Index 2 is the line the message counts as 3.
        const QByteArray riga = leggi(QStringLiteral("img.h00")).split('\n')[2].trimmed();
        EXPECT_EQ(carica(1), ImmagineFlash::Esito::NonValida);
        EXPECT_TRUE(stati_.contains(QStringLiteral("Error in <") + percorso(QStringLiteral("img.h00")) +
                                    QStringLiteral("> file: read [3]=") + QString::fromLatin1(riga.left(40)) +
                                    QStringLiteral("(") + QLatin1String(caso.motivo) + QStringLiteral(")")))
            << qPrintable(stati_.join(u'\n'));
    }
}

TEST_F(CaricaImmagine, AnS3RecordBeyondTheImageIsRefused) {
    // 0x00500000 is 5 MiB, far past the 2 MiB of the image, so the record itself is well formed
    // and only its address can be the reason for the refusal.
    srecCat(QStringLiteral("img.h00"), casuali(16, 8), 0x00500000,
            {QStringLiteral("-motorola"), QStringLiteral("-address-length=4")});
    EXPECT_EQ(carica(1), ImmagineFlash::Esito::NonValida);
    EXPECT_TRUE(stati_.last().endsWith(QStringLiteral("(indirizzo fuori immagine)")))
        << qPrintable(stati_.last());
}

TEST_F(CaricaImmagine, ALineThatIsNoRecordIsReportedWithItsLengthAndSkipped) {
    const QByteArray a = casuali(16, 9);
    intel(QStringLiteral("img.h00"), a, 0);
    const QByteArray commento = "; image of the terminal, made by the build of the month of December";
    scrivi(QStringLiteral("img.h00"), commento + "\r\n\r\n" + leggi(QStringLiteral("img.h00")));
    EXPECT_EQ(carica(1), ImmagineFlash::Esito::Pronta);
    // The message quotes 40 characters but gives the full length of the line, without its line
    // end. The empty second line adds no message, as this one is still the last.
    EXPECT_EQ(stati_.last(), QStringLiteral("Error in <") + percorso(QStringLiteral("img.h00")) +
                                 QStringLiteral("> file: read [1]=") +
                                 QString::fromLatin1(commento.left(40)) + QStringLiteral("(") +
                                 QString::number(commento.size()) + QStringLiteral(")"));
    EXPECT_EQ(dati(0, 16), a);
}

TEST_F(CaricaImmagine, NothingToProgramWithoutADataRecordOrWithoutBankZero) {
    // A missing bank 0 is reported, unlike a missing later bank, and leaves nothing to program.
    EXPECT_EQ(carica(1), ImmagineFlash::Esito::NessunDato);
    EXPECT_EQ(stati_.last(), QStringLiteral("Error loading :") + percorso(QStringLiteral("img.h00")) +
                                 QStringLiteral(" : does not exists!"));
    // This is just the Intel HEX end record: the file exists and is valid, but it holds no data.
    scrivi(QStringLiteral("img.h00"), ":00000001FF\r\n");
    EXPECT_EQ(carica(1), ImmagineFlash::Esito::NessunDato);
    // Bytes all 255 do not count towards the end mark.
    intel(QStringLiteral("img.h00"), QByteArray(16, char(255)), 0);
    EXPECT_EQ(carica(1), ImmagineFlash::Esito::NessunDato);
}

} // namespace
