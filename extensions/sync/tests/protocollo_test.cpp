// The head office's text protocol as the client reads it, piece by piece: the login answers whole, split
// and with more after them, the refusal, text before the answer, the answer's file; and the messages as
// bytes on the line.

#include "extensions/sync/core/protocollo.h"
#include "platform/sys/error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tiv::clientsala::test {
namespace {

using Esito = LetturaRisposta::Esito;

TEST(Protocollo, MessaggiInWindows1252SenzaTraduzione) {
    EXPECT_EQ(messaggioLogin(QStringLiteral("Sàla 7"), QStringLiteral("p€ss")),
              QByteArray("<<<Utente>>>S\xE0la 7;;;<<<Password>>>p\x80ss:::"));
    EXPECT_EQ(messaggioQuery(QStringLiteral("select * from T where d > #11-30-2026# and iif(a,1,2)=1")),
              QByteArray("<<<RunQuery>>>Ricerca;;;<<<Query>>>select * from T where d > #11-30-2026# and "
                         "iif(a,1,2)=1:::"));
    // A character the code page cannot hold.
    EXPECT_EQ(messaggioQuery(QStringLiteral("x='\u4e2d'")),
              QByteArray("<<<RunQuery>>>Ricerca;;;<<<Query>>>x='?':::"));
}

// The pieces of the login answer, each with what the client makes of it.
TEST(Protocollo, RisposteAlLogin) {
    const struct {
        const char* caso;
        std::vector<std::pair<QByteArray, Esito>> pezzi;
    } casi[] = {
        {"maiuscolo", {{"LOGIN OK", Esito::LoginOk}}},
        {"spezzato", {{"Login", Esito::Attesa}, {" Ok", Esito::LoginOk}}},
        {"spezzato in tre", {{"l", Esito::Attesa}, {"OGIN o", Esito::Attesa}, {"k", Esito::LoginOk}}},
        {"seguito da altro", {{"Login Okay", Esito::Altro}, {"Login Ok", Esito::Altro}}},
        {"spezzato e poi altro", {{"Login O", Esito::Attesa}, {"kk", Esito::Altro}}},
        {"rifiuto", {{"Collegamento Rifiutato", Esito::Rifiutato}}},
        {"rifiuto spezzato", {{"COLLEGAMENTO ", Esito::Attesa}, {"rifiutato", Esito::Rifiutato}}},
        {"altro testo", {{"Benvenuti", Esito::Altro}}},
    };
    QTemporaryDir dir;
    for (const auto& c : casi) {
        LetturaRisposta l(dir.path());
        l.inviato();
        for (const auto& [pezzo, esito] : c.pezzi)
            EXPECT_EQ(l.ricevi(pezzo), esito) << c.caso << " / " << pezzo.toStdString();
        EXPECT_EQ(l.file(), nullptr) << c.caso;
    }
    LetturaRisposta rifiuto(dir.path());
    rifiuto.ricevi("Collegamento ");
    rifiuto.ricevi("rifiutato");
    EXPECT_EQ(rifiuto.testo(), QStringLiteral("Collegamento rifiutato"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// After the login: text before the answer is kept and written nowhere; the answer's pieces go to one file
// exactly as they came, from the piece holding the start of the document on.
TEST(Protocollo, LaRispostaNelSuoFileComeArrivata) {
    QTemporaryDir dir;
    LetturaRisposta l(dir.path());
    l.inviato();
    ASSERT_EQ(l.ricevi("Login Ok"), Esito::LoginOk);
    EXPECT_TRUE(l.testo().isEmpty());
    l.inviato();
    l.invioCompleto();
    EXPECT_EQ(l.ricevi("attendere\r\n"), Esito::Altro);
    EXPECT_EQ(l.testo(), QStringLiteral("attendere\r\n"));
    const QByteArray a = "<XML XMLNS:S='uuid:x' \xE8", b = "\r\n<rs:data>", c = "</xml>";
    EXPECT_EQ(l.ricevi(a), Esito::Risposta);
    ASSERT_NE(l.file(), nullptr);
    EXPECT_EQ(l.ricevi(b), Esito::Risposta);
    EXPECT_EQ(l.ricevi(c), Esito::Risposta);
    // The count since the last completed send: the piece before the answer and the answer.
    EXPECT_EQ(l.ricevuti(), 11 + a.size() + b.size() + c.size());
    std::unique_ptr<FileRisposta> file = l.prendiFile();
    file->chiudi();
    const QFileInfo info(file->percorso());
    EXPECT_EQ(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^File\\d+\\.xml$")).match(info.fileName()).hasMatch())
        << info.fileName().toStdString();
    EXPECT_EQ(info.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    QFile letto(file->percorso());
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    EXPECT_EQ(letto.readAll(), a + b + c);
    letto.close();
    file.reset();
    EXPECT_FALSE(QFile::exists(info.filePath())) << "the answer file stays after the step";
}

TEST(Protocollo, DueRisposteDueFileENessunLinkSeguito) {
    QTemporaryDir dir;
    FileRisposta primo(dir.path()), secondo(dir.path());
    EXPECT_NE(primo.percorso(), secondo.percorso());
    // A planted link and a file already there are never written through: the next number is taken.
    const QString bersaglio = dir.filePath("bersaglio");
    for (const QString& f : {bersaglio, dir.filePath("File2.xml")}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("intatto");
    }
    ASSERT_TRUE(QFile::link(bersaglio, dir.filePath("File1.xml")));
    quint64 prossimo = 0;
    {
        FileRisposta f(dir.path(), [&] { return ++prossimo; });
        EXPECT_EQ(QFileInfo(f.percorso()).fileName(), QStringLiteral("File3.xml"));
        ASSERT_TRUE(f.scrivi("x"));
        f.chiudi();
    }
    for (const QString& f : {bersaglio, dir.filePath("File2.xml")}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("intatto")) << f.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("File1.xml")).isSymLink());
}

TEST(Protocollo, CartellaCheNonSiScriveSollevaErrore) {
    EXPECT_THROW(FileRisposta(QStringLiteral("/proc/nessuna-cartella")), Error);
}

} // namespace
} // namespace tiv::clientsala::test
