#pragma once

// A scripted HTTP server on loopback for the tests of HTTP clients: plain files per path, and answers that
// real servers give only when something goes wrong. It keeps every request's bytes as they arrived. A
// request line with an absolute address ("GET http://host/path HTTP/1.1", as a proxy receives it) is
// answered by the path of that address, so the same server plays a proxy.
//
// Scripted paths (anything else that is no file of its own gets a 404 page with a type and a length):
//   /404                 a 404 page with a type and a length
//   /407                 a proxy's 407 page with a type and a length
//   /tre-pezzi           200 with a 1000-byte body, its header sent in three writes 50 ms apart
//   /206                 206 with "Content-Range: bytes 0-999/1000" and a 1000-byte body
//   /meta                a 1000-byte length, 500 bytes, then the connection closed
//   /silenzio            a 1000-byte length, the header alone, then nothing
//   /mezzo-silenzio      a 2 000 000-byte length, the first half of the body, then nothing
//   /senza-lunghezza     a 200 HTML page without a length, closed at its end
//   /blocchi             a chunked body
//   /enorme              a length of 99999999999999999999
//   /intestazione-20k    a header of 20 KiB
//   /lungo               a 1000-byte length and 1500 bytes of body
//   /zero                a length of 0
//   /muto                no answer at all
// The bodies of the scripted answers are corpoDiProva(n): byte i is 'a' + i % 26.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

namespace tiv::test {

QByteArray corpoDiProva(qsizetype n);

class ServerHttpDifettoso : public QObject {
    Q_OBJECT
public:
    explicit ServerHttpDifettoso(QObject* parent = nullptr);
    quint16 porta() const { return server_.serverPort(); }
    // A file served at that path with a 200 answer.
    void aggiungiFile(const QByteArray& percorso, const QByteArray& contenuto,
                      const QByteArray& tipo = "application/octet-stream");
    // The bytes of each request, in order of arrival.
    const QList<QByteArray>& richieste() const { return richieste_; }

private:
    void nuovaConnessione();
    void rispondi(QTcpSocket* socket, const QByteArray& richiesta);

    QTcpServer server_;
    QHash<QByteArray, std::pair<QByteArray, QByteArray>> file_;
    QList<QByteArray> richieste_;
};

} // namespace tiv::test
