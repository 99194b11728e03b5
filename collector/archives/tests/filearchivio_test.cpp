// The record form of the archive files, written through the export window: fixed widths in Windows-1252
// bytes, "@" CR LF, and a field cut by its width kept in its layout but named in the error list.
#include "collector/archives/filearchivio.h"
#include "collector/archives/frmscaricodati.h"
#include "collector/archives/tests/collettoresuditta.h"
#include "platform/sys/error.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace tiv;
using namespace tiv::collector;

namespace {

class RecordArchivio : public collector::test::CollettoreSuDitta {
protected:
    void SetUp() override {
        CollettoreSuDitta::SetUp();
        g_.AvvioCompletato = true;
    }
    static QByteArray leggi(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(manca)");
    }
    QString archivio(const char* nome) const { return cartella() + QString::fromLatin1(nome); }
    QString erroriVosko() const { return cartella() + QStringLiteral("log/errorivosko.txt"); }
    void esporta(QList<PassoArchivi> passi) {
        FrmScaricoDati::Opzioni o;
        o.passi = std::move(passi);
        o.apriDocumento = [](const QString&) {};
        FrmScaricoDati f(cartella(), g_, std::move(o));
        QElapsedTimer t;
        t.start();
        while (!g_.EsportazioneEseguita && t.elapsed() < 3000)
            QTest::qWait(10);
        ASSERT_TRUE(g_.EsportazioneEseguita);
    }
};

TEST_F(RecordArchivio, FieldsAreFixedWidthWindows1252BytesAndReplaceAnOlderFile) {
    QFile vecchio(archivio("Prova.dxx"));
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write(QByteArray(500, 'x'));
    vecchio.close();
    ASSERT_NO_FATAL_FAILURE(esporta({[](Esportazione& e) {
        FileArchivio f(e, QStringLiteral("Prova.dxx"));
        // "è" and "€" one byte each, cut by bytes; a character outside the code page a "?".
        f.T(QStringLiteral("Caffè Città"), 6)
            .T(QVariant(), 3)
            .T(QStringLiteral("€"), 2)
            .T(QStringLiteral("漢x"), 3);
        f.R(42, 5).R(QVariant(), 3).R(3.0, 4).R(QStringLiteral("ab"), 2).N2(5, 7).N4(QVariant(), 7);
        f.T(QDate(2024, 2, 3), 10).C(QStringLiteral("    0"));
        f.fineRecord();
        f.T(QStringLiteral("Città"), 5)
            .R(7, 2)
            .N2(-0.5, 6)
            .T(QDateTime(QDate(2024, 12, 31), QTime(23, 5)), 10);
        f.C(QStringLiteral("R"));
        f.fineRecord();
        f.chiudi();
    }}));
    EXPECT_EQ(leggi(archivio("Prova.dxx")), QByteArray("Caff\xE8    \x80 ?x    42      3ab   5.00 0.0000"
                                                       "03/02/2024    0@\r\n"
                                                       "Citt\xE0 7 -0.5031/12/2024R@\r\n"));
    EXPECT_FALSE(QFile::exists(erroriVosko()));
}

// A number too wide for its field loses its first characters, as the layout is fixed; the operator reads
// which field in the error list, before the failure that stopped the export.
TEST_F(RecordArchivio, ACutNumberIsWrittenAndListed) {
    ASSERT_NO_FATAL_FAILURE(esporta({[](Esportazione& e) {
                                         FileArchivio f(e, QStringLiteral("Prova.dxx"));
                                         f.R(123456, 5).N2(123456, 7).N4(1E15, 9).T(QStringLiteral("lungo"),
                                                                                    2);
                                         f.fineRecord();
                                         f.chiudi();
                                     },
                                     [](Esportazione&) { throw Error(5, QStringLiteral("guasto")); }}));
    EXPECT_EQ(leggi(archivio("Prova.dxx")), QByteArray("234563456.000000.0000lu@\r\n"));
    const QByteArray lista = leggi(erroriVosko());
    EXPECT_EQ(lista, QByteArray("0 - Campo troncato: Prova.dxx 1 123456\r"
                                "0 - Campo troncato: Prova.dxx 2 123456.00\r"
                                "0 - Campo troncato: Prova.dxx 3 1000000000000000.0000\r"
                                "5 - guasto\r\r\n"))
        << lista.toStdString();
}

} // namespace
