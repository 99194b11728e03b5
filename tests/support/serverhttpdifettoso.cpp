/*
 * Plays an HTTP server by writing raw bytes to the socket, which lets an answer declare a wrong
 * length, stop halfway or never come. ServerHttpDifettoso gathers a request up to its blank line,
 * files it on disk and then answers by path. HttpDifettoso is the test's side: it starts that
 * server as a separate program and learns the port from its output. Both work in one temporary
 * folder, where files to serve go in under www and recorded requests come out of richieste.
 */
#include "tests/support/serverhttpdifettoso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace tiv::test {

namespace {

// Each header line in `campi` must end in CRLF, because the CRLF added after it is the blank line
// that ends the header. No length is added, so a caller can leave it out or give a false one.
QByteArray risposta(const QByteArray& stato, const QByteArray& campi, const QByteArray& corpo) {
    return "HTTP/1.1 " + stato + "\r\nServer: difettoso\r\n" + campi + "\r\n" + corpo;
}

QByteArray conLunghezza(const QByteArray& stato, const QByteArray& tipo, const QByteArray& corpo,
                        const QByteArray& altri = {}) {
    return risposta(stato,
                    "Content-Type: " + tipo + "\r\nContent-Length: " + QByteArray::number(corpo.size()) +
                        "\r\n" + altri,
                    corpo);
}

// Writes the pieces one after the other, `intervallo` ms apart, then closes the connection when asked.
void scriviAPezzi(QTcpSocket* socket, const QList<QByteArray>& pezzi, int intervallo, bool chiudi) {
    struct Stato {
        QPointer<QTcpSocket> socket;
        QList<QByteArray> pezzi;
        qsizetype indice = 0;
    };
    auto stato = std::make_shared<Stato>(Stato{socket, pezzi});
    // The function holds only a weak reference to itself; a strong one would be a cycle that is
    // never freed. The pending timer holds the strong one that keeps it alive until the next step.
    auto passo = std::make_shared<std::function<void()>>();
    *passo = [stato, intervallo, chiudi, debole = std::weak_ptr<std::function<void()>>(passo)] {
        if (!stato->socket)
            return;
        if (stato->indice < stato->pezzi.size()) {
            stato->socket->write(stato->pezzi[stato->indice++]);
            // A step is scheduled after the last piece too, and that one closes: three pieces at
            // 50 ms leave at 0, 50 and 100, and the end comes at 150.
            if (auto prossimo = debole.lock())
                QTimer::singleShot(intervallo, stato->socket, [prossimo] { (*prossimo)(); });
        } else if (chiudi) {
            stato->socket->disconnectFromHost();
        }
    };
    (*passo)();
}

} // namespace

QByteArray corpoDiProva(qsizetype n) {
    QByteArray corpo(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        corpo[i] = char('a' + i % 26);
    return corpo;
}

ServerHttpDifettoso::ServerHttpDifettoso(QString cartella, QObject* parent)
    : QObject(parent)
    , cartella_(std::move(cartella)) {
    QDir(cartella_).mkpath(QStringLiteral("richieste"));
    connect(&server_, &QTcpServer::newConnection, this, &ServerHttpDifettoso::nuovaConnessione);
}

void ServerHttpDifettoso::nuovaConnessione() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto ricevuto = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, ricevuto] {
            ricevuto->append(socket->readAll());
            const qsizetype fine = ricevuto->indexOf("\r\n\r\n");
            if (fine < 0)
                return;
            const QByteArray richiesta = ricevuto->left(fine + 4);
            ricevuto->remove(0, fine + 4);
            // Written whole under another name first, so that a reader never finds half a request.
            const QString nome =
                QStringLiteral("%1/richieste/%2").arg(cartella_).arg(++richieste_, 6, 10, QLatin1Char('0'));
            QFile registro(nome + QStringLiteral(".tmp"));
            if (registro.open(QIODevice::WriteOnly) && registro.write(richiesta) == richiesta.size()) {
                registro.close();
                registro.rename(nome + QStringLiteral(".req"));
            }
            // Answered only after the request is filed, so a test that has its answer also finds
            // the request in richieste().
            rispondi(socket, richiesta);
        });
    }
}

void ServerHttpDifettoso::rispondi(QTcpSocket* socket, const QByteArray& richiesta) {
    // "GET /a HTTP/1.1" gives "/a"; a line without a second word gives an empty path, which ends
    // in the 404.
    QByteArray percorso = richiesta.left(richiesta.indexOf("\r\n")).split(' ').value(1);
    if (const qsizetype schema = percorso.indexOf("://"); schema >= 0) {
        const qsizetype barra = percorso.indexOf('/', schema + 3);
        percorso = barra < 0 ? QByteArray("/") : percorso.mid(barra);
    }
    // A channel below /meta/ is cut short as /meta is.
    if (percorso.startsWith("/meta/"))
        percorso = "/meta";
    const QByteArray mille = corpoDiProva(1000);
    // A file under www/, never above it.
    const QString relativo = QDir::cleanPath(QString::fromUtf8(QByteArray::fromPercentEncoding(percorso)));
    QFile file(cartella_ + QStringLiteral("/www") + relativo);
    // Files are tried before the scripted paths, so a file placed below /mezzo-silenzio/ is served
    // whole while its neighbours hang.
    if (relativo.startsWith(QLatin1Char('/')) && !relativo.contains(QLatin1String("/..")) &&
        QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
        const bool testo =
            relativo.endsWith(QLatin1String(".tiv")) || relativo.endsWith(QLatin1String(".txt"));
        socket->write(
            conLunghezza("200 OK", testo ? "text/plain" : "application/octet-stream", file.readAll()));
    } else if (percorso == "/407") {
        socket->write(conLunghezza("407 Proxy Authentication Required", "text/html",
                                   "<html><body>Autenticazione richiesta</body></html>",
                                   "Proxy-Authenticate: Basic realm=\"prova\"\r\n"));
    } else if (percorso == "/tre-pezzi") {
        const QByteArray tutto = conLunghezza("200 OK", "application/zip", mille);
        // The header is 91 bytes long, so the cuts at 20 and 60 both fall inside it and the body
        // comes with the third piece.
        scriviAPezzi(socket, {tutto.left(20), tutto.mid(20, 40), tutto.mid(60)}, 50, false);
    } else if (percorso == "/206") {
        socket->write(conLunghezza("206 Partial Content", "application/zip", mille,
                                   "Content-Range: bytes 0-999/1000\r\n"));
    } else if (percorso == "/meta") {
        const QByteArray tutto = conLunghezza("200 OK", "application/zip", mille);
        scriviAPezzi(socket, {tutto.left(tutto.size() - 500)}, 50, true);
    } else if (percorso == "/silenzio") {
        const QByteArray tutto = conLunghezza("200 OK", "application/zip", mille);
        socket->write(tutto.left(tutto.size() - mille.size()));
    } else if (percorso == "/senza-lunghezza") {
        // Without a length, the closing of the connection is what marks the end of the body.
        scriviAPezzi(socket,
                     {risposta("200 OK", "Content-Type: text/html\r\n", "<html><body>pagina</body></html>")},
                     10, true);
    } else if (percorso == "/mezzo-silenzio" || percorso.startsWith("/mezzo-silenzio/")) {
        const QByteArray corpo = corpoDiProva(2000000);
        socket->write(conLunghezza("200 OK", "application/zip", corpo).chopped(1000000));
    } else if (percorso == "/blocchi") {
        socket->write(risposta("200 OK", "Content-Type: application/zip\r\nTransfer-Encoding: chunked\r\n",
                               "a\r\n0123456789\r\n0\r\n\r\n"));
    } else if (percorso == "/enorme") {
        // This length is above 18446744073709551615, the largest unsigned 64-bit number.
        socket->write(risposta(
            "200 OK", "Content-Type: application/zip\r\nContent-Length: 99999999999999999999\r\n", mille));
    } else if (percorso == "/intestazione-20k") {
        socket->write(risposta("200 OK",
                               "Content-Type: application/zip\r\nContent-Length: 1000\r\nX-Riempimento: " +
                                   QByteArray(20 * 1024, 'x') + "\r\n",
                               mille));
    } else if (percorso == "/lungo") {
        socket->write(risposta("200 OK", "Content-Type: application/zip\r\nContent-Length: 1000\r\n",
                               corpoDiProva(1500)));
    } else if (percorso == "/senza-tipo") {
        socket->write(risposta("200 OK", "Content-Length: 1000\r\n", mille));
    } else if (percorso == "/zero") {
        socket->write(conLunghezza("200 OK", "application/zip", {}));
    } else if (percorso == "/muto") {
    } else {
        socket->write(conLunghezza("404 Not Found", "text/html", "<html><body>Non trovato</body></html>"));
    }
}

HttpDifettoso::HttpDifettoso() {
    // Standard error passes through to the test's own, while standard output stays readable here,
    // since the port is announced on it.
    processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo_.start(QStringLiteral(TIV_BUILD_DIR "/tests/tivhttpdifettoso"), {cartella_.path()});
    if (!processo_.waitForStarted(10000))
        return;
    QByteArray uscita;
    // The line may arrive in fragments, so it is read on until its newline. From "porta 54321" the
    // first six characters are dropped below.
    while (!uscita.contains('\n') && processo_.waitForReadyRead(10000))
        uscita += processo_.readAllStandardOutput();
    if (uscita.startsWith("porta "))
        porta_ = quint16(uscita.mid(6).trimmed().toUInt());
}

HttpDifettoso::~HttpDifettoso() {
    processo_.kill();
    // The program should be gone before cartella_ is destroyed after this body, as it works in
    // that folder.
    processo_.waitForFinished(10000);
}

void HttpDifettoso::aggiungiFile(const QString& percorso, const QByteArray& contenuto) {
    const QString nome = cartella_.path() + QStringLiteral("/www") + percorso;
    QDir().mkpath(QFileInfo(nome).path());
    QFile file(nome);
    if (file.open(QIODevice::WriteOnly))
        file.write(contenuto);
}

QList<QByteArray> HttpDifettoso::richieste() const {
    QList<QByteArray> tutte;
    const QDir cartella(cartella_.path() + QStringLiteral("/richieste"));
    // Names have six digits padded with zeros, so sorting by name gives the order of arrival; a
    // request still being written is a .tmp and is left out.
    for (const QString& nome : cartella.entryList({QStringLiteral("*.req")}, QDir::Files, QDir::Name)) {
        QFile file(cartella.filePath(nome));
        if (file.open(QIODevice::ReadOnly))
            tutte.append(file.readAll());
    }
    return tutte;
}

} // namespace tiv::test
