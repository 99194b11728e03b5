// The transfers towards the terminals, routine by routine on a fixture folder: archives of 80-byte records
// written as the export writes them, their images, the file and program blocks, the record count, and the
// names from the wire that would lead out of the working folder.
#include "collector/link/archivi.h"
#include "collector/link/codifica.h"
#include "collector/link/comandi.h"
#include "collector/link/driverkemb.h"
#include "collector/link/ricevuti.h"
#include "collector/link/tests/archiviprova.h"
#include "collector/link/tests/collegamentoprova.h"
#include "platform/sys/error.h"

#include <QRegularExpression>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

constexpr char SOH = 1;
constexpr int L = LunghezzaRecord;

QByteArray archivio(int conta, const QByteArray& testo = "REC") {
    QByteArray a;
    for (int n = 1; n <= conta; ++n)
        a += record(n, testo);
    return a;
}

class Archivi : public CollegamentoProva {
protected:
    Archivi() {
        apri(0);
        impostaOrologioTrasferimenti([this] { return ora_; });
    }
    ~Archivi() override {
        impostaOrologioTrasferimenti({});
        impostaAperturaTrasferimenti({});
    }

    struct Esito {
        int codice;
        QByteArray risposta;
    };
    Esito chiedi(int (*routine)(DriverKemb&, QByteArray&, const CampiMessaggio&, int), int terminale,
                 const QByteArray& c0, const QByteArray& c1 = {}, const QByteArray& c2 = {}) {
        CampiMessaggio campi;
        campi[0] = c0;
        campi[1] = c1;
        campi[2] = c2;
        Esito e{0, driver_->rispostaNulla.toLatin1()};
        e.codice = routine(*driver_, e.risposta, campi, terminale);
        return e;
    }
    StatoTerminale& stato(int t) { return driver_->statoTerminali[static_cast<size_t>(t)]; }
    bool esiste(const QString& relativo) const { return QFileInfo::exists(cartella() + relativo); }

    qint64 ora_ = 0;
};

// The file fields of LOCALI: flag 72 (bit value 8 set, 4 clear) and 65 (neither).
const QByteArray Incrementale = "HLOCALI";
const QByteArray Completo = "ALOCALI";

TEST_F(Archivi, NamesOfArchivesAndImages) {
    EXPECT_EQ(nomeArchivio("LLOCALI", 5), QStringLiteral("LOCALI.D05"));
    EXPECT_EQ(nomeArchivio("HLOCALI", 5), QStringLiteral("LOCALI.DXX"));
    EXPECT_EQ(nomeArchivio("LLOCALI", 123), QStringLiteral("LOCALI.D123"));
    EXPECT_EQ(nomeImmagine(QStringLiteral("LOCALI.D05"), 5), QStringLiteral("LOCALI.I05"));
    EXPECT_EQ(nomeImmagine(QStringLiteral("LOCALI.DXX"), 5), QStringLiteral("LOCALI.I05"));
    EXPECT_EQ(nomeImmagine(QStringLiteral("dir.x\\NAME"), 5), QStringLiteral("dir.x\\NAME.I05"));
    EXPECT_EQ(nomeImmagine(QStringLiteral("dir.x\\NAME.DXX"), 12), QStringLiteral("dir.x\\NAME.I12"));
    const QString t = nomeTemporaneo(cartella());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{8}\\.TMP$")).match(t).hasMatch())
        << t.toStdString();
    // An archive the export wrote in lower case is found for the terminal's upper-case name.
    scrivi(QStringLiteral("locali.dxx"), archivio(2));
    const Esito e = chiedi(trasferisciArchivio, 5, "W.1", "HLOCALI");
    EXPECT_EQ(e.codice, 0);
    EXPECT_EQ(spacchetta(e.risposta).value(1), record(1));
    EXPECT_TRUE(esiste(QStringLiteral("LOCALI.I05")));
}

TEST_F(Archivi, ArchiveSentIncrementallyAndConfirmedIntoTheImage) {
    scrivi(QStringLiteral("LOCALI.DXX"), archivio(7));
    // No image: records 1, 2, 3 fit in 255 units (1 + 80 + 1 each), the fourth does not.
    Esito e = chiedi(trasferisciArchivio, 5, "W.1", Incrementale);
    ASSERT_EQ(e.codice, 0);
    QMap<int, QByteArray> r = spacchetta(e.risposta);
    EXPECT_EQ(r.keys(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(r.value(2), record(2));
    EXPECT_EQ(e.risposta.left(2), QByteArray("1") + SOH);
    EXPECT_EQ(leggi(QStringLiteral("LOCALI.I05")), QByteArray());
    // The next request names the first record not received: the earlier ones go into the image.
    e = chiedi(trasferisciArchivio, 5, "W.4");
    EXPECT_EQ(spacchetta(e.risposta).keys(), (QList<int>{4, 5, 6}));
    EXPECT_EQ(leggi(QStringLiteral("LOCALI.I05")), archivio(3));
    e = chiedi(trasferisciArchivio, 5, "W.7");
    EXPECT_EQ(spacchetta(e.risposta).keys(), (QList<int>{7}));
    e = chiedi(trasferisciArchivio, 5, "W.8");
    EXPECT_EQ(e.risposta, "7");
    EXPECT_EQ(leggi(QStringLiteral("LOCALI.I05")), archivio(7));

    // Two records changed: a fresh incremental fetch carries only those, then the count.
    QByteArray a = archivio(7);
    a.replace(2 * L, L, record(3, "NEW"));
    a.replace(5 * L, L, record(6, "NEW"));
    scrivi(QStringLiteral("LOCALI.DXX"), a);
    e = chiedi(trasferisciArchivio, 5, "W.1", Incrementale);
    r = spacchetta(e.risposta);
    EXPECT_EQ(r.keys(), (QList<int>{3, 6}));
    EXPECT_EQ(r.value(6), record(6, "NEW"));
    EXPECT_EQ(chiedi(trasferisciArchivio, 5, "W.8").risposta, "7");
    EXPECT_EQ(leggi(QStringLiteral("LOCALI.I05")), a);

    // Full send: every record, whatever the image holds.
    e = chiedi(trasferisciArchivio, 5, "W.1", Completo);
    EXPECT_EQ(spacchetta(e.risposta).keys(), (QList<int>{1, 2, 3}));
    // Beyond the end: the count. The image longer than the archive is cut to R x L.
    scrivi(QStringLiteral("LOCALI.I05"), a + archivio(2));
    e = chiedi(trasferisciArchivio, 5, "W.99", Incrementale);
    EXPECT_EQ(e.risposta, "7");
    EXPECT_EQ(leggi(QStringLiteral("LOCALI.I05")), a);
}

TEST_F(Archivi, ArchiveBurstsLimitsAndFailures) {
    const QByteArray nulla = bytes({22});
    scrivi(QStringLiteral("LOCALI.DXX"), archivio(4));
    // A burst of 3: two replies sent at once, the last one (the count) left for the dispatcher.
    Esito e = chiedi(trasferisciArchivio, 5, "W.1", Incrementale, "3");
    EXPECT_EQ(e.codice, 0);
    EXPECT_EQ(e.risposta, "4");
    const QList<QByteArray> inviati = script_->writes;
    ASSERT_EQ(inviati.size(), 2);
    EXPECT_EQ(spacchetta(inviati[0].mid(1).chopped(1)).keys(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(spacchetta(inviati[1].mid(1).chopped(1)).keys(), (QList<int>{4}));
    EXPECT_EQ(leggi(QStringLiteral("LOCALI.I05")), archivio(4));

    // The 5-second limit: the clock jumps while the first record is packed, so it goes alone; the next
    // request goes on from record 2.
    QFile::remove(cartella() + QStringLiteral("LOCALI.I05"));
    int letture = 0;
    impostaOrologioTrasferimenti([&letture] { return ++letture > 2 ? 6000 : 0; });
    e = chiedi(trasferisciArchivio, 5, "W.1", Incrementale);
    EXPECT_EQ(spacchetta(e.risposta).keys(), (QList<int>{1}));
    impostaOrologioTrasferimenti([] { return 0; });
    EXPECT_EQ(spacchetta(chiedi(trasferisciArchivio, 5, "W.2").risposta).keys(), (QList<int>{2, 3, 4}));

    struct Caso {
        const char* nome;
        QByteArray c0, c1;
        int codice;
        QByteArray risposta;
    };
    scrivi(QStringLiteral("LUNGO.DXX"), QByteArray(297, 'x') + "@\r\n");
    scrivi(QStringLiteral("VUOTO.DXX"), {});
    const Caso casi[] = {
        {"a 300-byte record", "W.1", "HLUNGO", 1, nulla},
        {"empty", "W.1", "HVUOTO", 1, nulla + '\0' + "HVUOTO" + SOH + "EMPTY"},
        {"missing", "W.1", "HNIENTE", 1, nulla + '\0' + "HNIENTE" + SOH + "NOT EXIST"},
        {"one character", "W.1", "H", 1, nulla + '\0' + "H" + SOH + "NOT EXIST"},
        {"record 0", "W.0", "HLOCALI", 1, nulla},
        {"20 digits", "W.12345678901234567890", "HLOCALI", 0, "4"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        e = chiedi(trasferisciArchivio, 6, c.c0, c.c1);
        EXPECT_EQ(e.codice, c.codice);
        EXPECT_EQ(e.risposta.toHex(' '), c.risposta.toHex(' '));
    }
    // A continuation right after an "X.".
    ASSERT_EQ(chiedi(trasferisciFile, 7, "X.1", "HLOCALI").codice, 0);
    e = chiedi(trasferisciArchivio, 7, "W.2");
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.risposta, nulla + nulla);
}

TEST_F(Archivi, ArchiveRewrittenBetweenTwoRequests) {
    scrivi(QStringLiteral("LOCALI.DXX"), archivio(6));
    Esito e = chiedi(trasferisciArchivio, 5, "W.1", Incrementale);
    EXPECT_EQ(spacchetta(e.risposta).keys(), (QList<int>{1, 2, 3}));
    // The export writes a shorter archive, its last record half written: 2.5 records count 2 (half to
    // even). The request beyond the end gets the count, and the image is the new file's whole records.
    scrivi(QStringLiteral("LOCALI.DXX"), archivio(2, "NEW") + QByteArray("NEW3").leftJustified(40, ' '));
    e = chiedi(trasferisciArchivio, 5, "W.4");
    EXPECT_EQ(e.codice, 0);
    EXPECT_EQ(e.risposta, "2");
    EXPECT_EQ(leggi(QStringLiteral("LOCALI.I05")), archivio(2, "NEW"));
    // 3.5 records count 4: the cut last record is sent as far as it goes.
    scrivi(QStringLiteral("LOCALI.DXX"), archivio(3) + QByteArray("REC4").leftJustified(40, ' '));
    e = chiedi(trasferisciArchivio, 5, "W.1", Completo);
    EXPECT_EQ(spacchetta(e.risposta).keys(), (QList<int>{1, 2, 3}));
    e = chiedi(trasferisciArchivio, 5, "W.4");
    EXPECT_EQ(e.risposta,
              "4" + QByteArray(1, SOH) + codificaTrama(QByteArray("REC4").leftJustified(40, ' '), 255).testo);
}

TEST_F(Archivi, FileSentInBlocks) {
    const QByteArray nulla = bytes({22});
    const QByteArray giro = archivio(5);
    scrivi(QStringLiteral("Giro.dxx"), giro);
    // An image of the file left from before is deleted by the first request.
    scrivi(QStringLiteral("Giro.I05"), QByteArray(600, 'z'));
    struct Caso {
        const char* nome;
        QByteArray c0, c1, c2;
        int codice;
        QByteArray risposta;
    };
    const auto blocco = [&giro](int p, int n) { return codificaTrama(giro.mid(p - 1, n), 255).testo; };
    const Caso casi[] = {
        {"offset 1", "X.1", "HGiro", {}, 0, blocco(1, 255)},
        // Byte 318 is the "@" of record 4: the block takes its CR LF too; from 65 it ends on the CR.
        {"ending on @", "X.64", {}, {}, 0, blocco(64, 257)},
        {"ending on @ CR", "X.65", {}, {}, 0, blocco(65, 256)},
        {"a burst of 2: one reply", "X.256", {}, "2", 0, blocco(256, 145)},
        {"one past the end", "X.401", {}, {}, 0, bytes({24})},
        {"beyond", "X.402", {}, {}, 1, nulla},
        {"missing", "X.1", "HNIENTE", {}, 1, nulla + '\0' + "HNIENTE" + SOH + "NOT EXIST"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        azzera();
        const Esito e = chiedi(trasferisciFile, 5, c.c0, c.c1, c.c2);
        EXPECT_EQ(e.codice, c.codice);
        EXPECT_EQ(e.risposta.toHex(' '), c.risposta.toHex(' '));
        EXPECT_TRUE(script_->writes.isEmpty());
        // A failing read is traced with the file's name padded to 80.
        EXPECT_EQ(traccia().contains(QStringLiteral("*** Error: Loading File:") +
                                     QStringLiteral("Giro.DXX").leftJustified(80, u' ') +
                                     QStringLiteral("!!!\r\n")),
                  QByteArray(c.nome) == "beyond");
        if (QByteArray(c.nome) == "offset 1") {
            EXPECT_EQ(leggi(QStringLiteral("Giro.I05")), giro.left(255));
        }
    }
    // The image holds what was sent, at its offsets.
    EXPECT_EQ(leggi(QStringLiteral("Giro.I05")), giro);
    scrivi(QStringLiteral("VUOTO.DXX"), {});
    EXPECT_EQ(chiedi(trasferisciFile, 5, "X.1", "HVUOTO").risposta, nulla + '\0' + "HVUOTO" + SOH + "EMPTY");
}

TEST_F(Archivi, ProgramSentWithItsLeadingByte) {
    const QByteArray programma = "PROGRAMMA" + QByteArray(300, 'p');
    scrivi(QStringLiteral("Prog.dxx"), programma);
    Esito e = chiedi(inviaProgramma, 5, "Z.1", "HPROG");
    EXPECT_EQ(e.codice, 0);
    EXPECT_EQ(e.risposta.left(3), QByteArray("\x10#P"));
    EXPECT_EQ(decodificaTrama(e.risposta), '\3' + programma.left(255));
    EXPECT_EQ(stato(5).FileProgramma.valore(), QStringLiteral("PROG.DXX"));
    e = chiedi(inviaProgramma, 5, "Z.256");
    EXPECT_EQ(decodificaTrama(e.risposta), programma.mid(255));
    e = chiedi(inviaProgramma, 5, "Z.310");
    EXPECT_EQ(e.codice, 0);
    EXPECT_TRUE(e.risposta.isEmpty());
    e = chiedi(inviaProgramma, 5, "Z.311");
    EXPECT_EQ(e.codice, -1);
    EXPECT_EQ(e.risposta, bytes({22}));
    EXPECT_TRUE(traccia().contains(QStringLiteral("*** Error: Bad Offset in File:[PROG.DXX] !!!\r\n")));
    // A per-terminal program name carries terminal 0's suffix.
    EXPECT_EQ(chiedi(inviaProgramma, 5, "Z.1", "LPROG").codice, -1);
    scrivi(QStringLiteral("PROG.D00"), "X");
    EXPECT_EQ(decodificaTrama(chiedi(inviaProgramma, 5, "Z.1", "LPROG").risposta), "\3X");
}

TEST_F(Archivi, RecordCounts) {
    scrivi(QStringLiteral("TRE.DXX"), archivio(2) + "SENZA\r\n" + record(4));
    scrivi(QStringLiteral("VUOTA.DXX"), archivio(1) + "\r\n" + record(3));
    scrivi(QStringLiteral("Vosko/reg.S05"), "A@\r\nB@\r\nC@\r\n");
    struct Caso {
        QByteArray c1, c2, risposta;
    };
    const Caso casi[] = {
        {"HNIENTE", {}, QByteArray("J.x") + SOH + "NIENTE" + SOH + "0"},
        {"HTRE", {}, QByteArray("J.x") + SOH + "TRE" + SOH + "2"},
        {"HVUOTA", "0", QByteArray("J.x") + SOH + "VUOTA" + SOH + "1"},
        {"HVosko\\reg", "1", QByteArray("J.x") + SOH + "Vosko\\reg" + SOH + "3"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.c1.constData());
        const Esito e = chiedi(contaRecord, 5, "J.x", c.c1, c.c2);
        EXPECT_EQ(e.codice, 0);
        EXPECT_EQ(e.risposta, c.risposta);
    }
}

TEST_F(Archivi, NamesLeadingOutAreRefused) {
    const QByteArray nulla = bytes({22});
    // Files beside the working folder that a name with ".." would reach.
    scrivi(QStringLiteral("../x.DXX"), archivio(3));
    scrivi(QStringLiteral("../x.I05"), "immagine");
    struct Caso {
        int (*routine)(DriverKemb&, QByteArray&, const CampiMessaggio&, int);
        QByteArray c0, c1;
        int codice;
        QByteArray risposta;
    };
    const Caso casi[] = {
        {trasferisciArchivio, "W.1", "H..\\..\\x", 1, nulla + '\0' + "H..\\..\\x" + SOH + "NOT EXIST"},
        {trasferisciArchivio, "W.1", "H..\\x", 1, nulla + '\0' + "H..\\x" + SOH + "NOT EXIST"},
        {trasferisciFile, "X.1", "H\\x\\y", 1, nulla + '\0' + "H\\x\\y" + SOH + "NOT EXIST"},
        {trasferisciFile, "X.1", "H..\\x", 1, nulla + '\0' + "H..\\x" + SOH + "NOT EXIST"},
        {inviaProgramma, "Z.1", "H..\\x", -1, nulla},
        {contaRecord, "J.", "Hc:\\x", 0, QByteArray("J.") + SOH + "c:\\x" + SOH + "0"},
        {contaRecord, "J.", "H../x", 0, QByteArray("J.") + SOH + "../x" + SOH + "0"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.c1.constData());
        const Esito e = chiedi(c.routine, 5, c.c0, c.c1);
        EXPECT_EQ(e.codice, c.codice);
        EXPECT_EQ(e.risposta.toHex(' '), c.risposta.toHex(' '));
    }
    EXPECT_EQ(leggi(QStringLiteral("../x.I05")), "immagine");
    EXPECT_TRUE(stato(5).FileCorrente.valore().isEmpty());
    EXPECT_TRUE(stato(5).FileProgramma.valore().isEmpty());
    const QStringList errori = erroriRegistrati();
    ASSERT_EQ(errori.size(), std::size(casi));
    for (const QString& riga : errori)
        EXPECT_TRUE(riga.contains(DriverKemb::RoutineRicezione)) << riga.toStdString();
}

struct FinestraMuta : FinestraComandi {
    void impostaStato(const QString&) override {}
    int messaggio(const QString&, int, const QString& = {}) override { return 1; }
    void mostraDebugger() override {}
    void impostaTxtCmd(const QString&) override {}
    void impostaTxtAnswer(const QString&) override {}
};

TEST_F(Archivi, ANewProgramDropsTheTerminalsImages) {
    FinestraMuta finestra;
    ComandiKemb comandi(finestra);
    driver_->impostaComandiDriver(&comandi);
    scrivi(QStringLiteral("PROG.DXX"), "CODICE");
    scrivi(QStringLiteral("LOCALI.DXX"), archivio(3));
    scrivi(QStringLiteral("LOCALI.I05"), archivio(3));
    scrivi(QStringLiteral("giro.i05"), "g5");
    scrivi(QStringLiteral("giro.i06"), "g6");
    ASSERT_EQ(chiedi(trasferisciArchivio, 5, "W.1", Incrementale).risposta, "3");
    ricevi(QByteArray("5Z.1") + SOH + "HPROG\r");
    EXPECT_EQ(script_->written, "5" + codificaTrama("\3CODICE", 255).testo + '\r');
    EXPECT_FALSE(esiste(QStringLiteral("giro.i05")));
    EXPECT_FALSE(esiste(QStringLiteral("LOCALI.I05")));
    EXPECT_EQ(leggi(QStringLiteral("giro.i06")), "g6");
    EXPECT_EQ(stato(5).UltimoComando.valore(), QStringLiteral("Z."));
    EXPECT_TRUE(stato(5).FileCorrente.valore().isEmpty());
    // A further "Z." does not reset the terminal again.
    scrivi(QStringLiteral("giro.i05"), "g5");
    ricevi("5Z.7\r");
    EXPECT_TRUE(esiste(QStringLiteral("giro.i05")));
    // Without its image the next incremental "W." sends every record.
    EXPECT_EQ(spacchetta(chiedi(trasferisciArchivio, 5, "W.1", Incrementale).risposta).keys(),
              (QList<int>{1, 2, 3}));
    driver_->impostaComandiDriver(&comandi_);
}

TEST_F(Archivi, ArchiveInUseRetried) {
    scrivi(QStringLiteral("LOCALI.DXX"), archivio(2));
    for (const int rifiuti : {5, 10}) {
        SCOPED_TRACE(rifiuti);
        QFile::remove(cartella() + QStringLiteral("LOCALI.I05"));
        int rifiutate = 0;
        impostaAperturaTrasferimenti([&rifiutate, rifiuti](QFile& f, QIODevice::OpenMode) {
            if (f.fileName().endsWith(QStringLiteral("LOCALI.DXX")) && rifiutate < rifiuti) {
                ++rifiutate;
                throw Error(ErroreFileInUso, QStringLiteral("Autorizzazione negata"));
            }
        });
        // The first opening, the first line read, is refused each time.
        const Esito e = chiedi(trasferisciArchivio, 5, "W.1", Incrementale);
        EXPECT_EQ(rifiutate, rifiuti);
        if (rifiuti == 5) {
            EXPECT_EQ(e.codice, 0);
            EXPECT_EQ(spacchetta(e.risposta).keys(), (QList<int>{1, 2}));
        } else {
            EXPECT_EQ(e.codice, 1);
            EXPECT_EQ(e.risposta, bytes({22}));
        }
    }
    // A pass refused in the middle of a transfer is retried as well.
    int rifiutate = 0;
    impostaAperturaTrasferimenti([&rifiutate](QFile& f, QIODevice::OpenMode) {
        if (f.fileName().endsWith(QStringLiteral("LOCALI.I05")) && rifiutate < 9) {
            ++rifiutate;
            throw Error(ErroreFileInUso, QStringLiteral("Autorizzazione negata"));
        }
    });
    EXPECT_EQ(chiedi(trasferisciArchivio, 5, "W.3").risposta, "2");
    EXPECT_EQ(rifiutate, 9);
    EXPECT_EQ(leggi(QStringLiteral("LOCALI.I05")), archivio(2));
}

} // namespace
