#pragma once

// A scripted HTTP server on loopback for the tests of HTTP clients: plain files per path, and answers that
// real servers give only when something goes wrong. It runs as a program of its own, tivhttpdifettoso
// FOLDER [ADDRESS PORT] (loopback on a free port unless given), which serves the files under FOLDER/www,
// writes the bytes of each request as it arrived to FOLDER/richieste/000001.req, 000002.req, … and prints
// "porta <n>" on its output once it listens. A request line with an absolute address ("GET http://host/path
// HTTP/1.1", as a proxy receives it) is answered by the path of that address, so the same server plays a
// proxy. Tests start one of their own with HttpDifettoso.
//
// Scripted paths (a path that is neither scripted nor a file gets a 404 page with a type and a length):
//   /404                 a 404 page with a type and a length
//   /407                 a proxy's 407 page with a type and a length
//   /tre-pezzi           200 with a 1000-byte body, its header sent in three writes 50 ms apart
//   /206                 206 with "Content-Range: bytes 0-999/1000" and a 1000-byte body
//   /meta                a 1000-byte length, 500 bytes, then the connection closed
//   /meta/…              the same, whatever follows
//   /silenzio            a 1000-byte length, the header alone, then nothing
//   /mezzo-silenzio      a 2 000 000-byte length, the first half of the body, then nothing
//   /mezzo-silenzio/…    the same for a path below it that is not a file (a channel whose files are served)
//   /senza-lunghezza     a 200 HTML page without a length, closed at its end
//   /blocchi             a chunked body
//   /enorme              a length of 99999999999999999999
//   /intestazione-20k    a header of 20 KiB
//   /lungo               a 1000-byte length and 1500 bytes of body
//   /senza-tipo          200 with a 1000-byte length and body and no type
//   /zero                a length of 0
//   /muto                no answer at all
// The bodies of the scripted answers are corpoDiProva(n): byte i is 'a' + i % 26. A served file is
// "text/plain" when its name ends in ".tiv" or ".txt", "application/octet-stream" otherwise.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

namespace tiv::test {

QByteArray corpoDiProva(qsizetype n);

// The server itself, as the program runs it.
class ServerHttpDifettoso : public QObject {
    Q_OBJECT
public:
    explicit ServerHttpDifettoso(QString cartella, QObject* parent = nullptr);
    bool ascolta(const QHostAddress& indirizzo = QHostAddress::LocalHost, quint16 porta = 0) {
        return server_.listen(indirizzo, porta);
    }
    quint16 porta() const { return server_.serverPort(); }

private:
    void nuovaConnessione();
    void rispondi(QTcpSocket* socket, const QByteArray& richiesta);

    QString cartella_;
    QTcpServer server_;
    int richieste_ = 0;
};

// One server program of the test's own, in a temporary folder, ended with the object.
class HttpDifettoso {
public:
    HttpDifettoso(); // started and listening, or porta() 0 when it could not start
    ~HttpDifettoso();
    HttpDifettoso(const HttpDifettoso&) = delete;
    HttpDifettoso& operator=(const HttpDifettoso&) = delete;

    quint16 porta() const { return porta_; }
    // A file served at that path ("/a/b.zip") with a 200 answer.
    void aggiungiFile(const QString& percorso, const QByteArray& contenuto);
    // The bytes of each request received so far, in order of arrival.
    QList<QByteArray> richieste() const;

private:
    QTemporaryDir cartella_;
    QProcess processo_;
    quint16 porta_ = 0;
};

} // namespace tiv::test
