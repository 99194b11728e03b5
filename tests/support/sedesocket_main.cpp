// tivsedesocket FOLDER: the head office's socket server of the tests (sedesocket.h), on a free loopback
// port written to FOLDER/port, until it is ended.

#include "appobject/translator/traducisql.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/cp1252.h"
#include "platform/sys/error.h"
#include "tests/support/sedesocket.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

using namespace tiv;

// Set once in main before the server listens and made to end in "/", so file names are simply
// appended to it.
QString cartella;

// Serves one client connection. Bytes gather in buffer_ until ":::" ends a message: while codice_
// is empty the message is taken as the login, which fills codice_ and opens the hall file in
// sala_, and from then on as a query for rispondi(). The object is a child of its socket and is
// destroyed with it, so s_ needs no check for null.
class Collegamento : public QObject {
public:
    explicit Collegamento(QTcpSocket* s)
        : QObject(s)
        , s_(s) {
        connect(s, &QTcpSocket::readyRead, this, [this] { leggi(); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

private:
    // Bytes that arrive before the login is complete have no hall to be filed under, so they are
    // skipped here; leggi() writes them from its buffer once the code is known.
    void registra(const QByteArray& byte) {
        if (codice_.isEmpty())
            return;
        QFile f(cartella + codice_ + QStringLiteral(".ricevuti"));
        if (f.open(QIODevice::Append))
            f.write(byte);
    }
    QString opzione(const char* chiave) const {
        return sala_ ? sala_->value(QLatin1String(chiave)).toString() : QString();
    }

    void leggi() {
        const QByteArray byte = s_->readAll();
        registra(byte);
        buffer_ += byte;
        // The whole buffer is decoded again because a message may arrive in pieces. Windows-1252
        // has one byte per character, so a position found in the text also holds in buffer_.
        const QString testo = sys::fromWindows1252(buffer_);
        if (codice_.isEmpty()) {
            static const QString u = QStringLiteral("<<<Utente>>>"), p = QStringLiteral(";;;<<<Password>>>");
            const qsizetype fine = testo.indexOf(QStringLiteral(":::"));
            if (fine < 0)
                return;
            const qsizetype sep = testo.indexOf(p);
            // In "<<<Utente>>>A1;;;<<<Password>>>pw:::" sep is 14 and fine is 33: the code is the
            // 2 characters from 12, the password the 2 characters from 14 + 17 = 31.
            const QString codice =
                testo.startsWith(u) && sep > 0 ? testo.mid(u.size(), sep - u.size()) : QString();
            const QString password = sep > 0 ? testo.mid(sep + p.size(), fine - sep - p.size()) : QString();
            const QByteArray ricevutoLogin = buffer_;
            buffer_ = buffer_.mid(fine + 3);
            // A hall's files are named by its code in hexadecimal, whatever the code holds.
            codice_ = QString::fromLatin1(codice.toUtf8().toHex());
            const bool valido = !codice.isEmpty();
            // The byte 0x01 opens a new connection in the log, and SedeSocket::connessioni()
            // splits on it.
            registra('\x01' + ricevutoLogin);
            sala_ = std::make_unique<QSettings>(cartella + codice_ + QStringLiteral(".sala"),
                                                QSettings::IniFormat);
            // The file must exist as well: an unwritten hall has no password key, which reads as
            // an empty text and would match an empty password.
            const bool accolto =
                valido && QFile::exists(sala_->fileName()) && opzione("password") == password;
            const QString login = opzione("login");
            if (!accolto || login == u"rifiuta") {
                s_->write("Collegamento Rifiutato");
                return;
            }
            if (login == u"spezza") {
                s_->write("Login");
                s_->flush();
                QTimer::singleShot(20, s_, [s = s_] { s->write(" Ok"); });
            } else {
                s_->write(login == u"maiuscolo" ? "LOGIN OK" : login == u"okay" ? "Login Okay" : "Login Ok");
            }
            return;
        }
        static const QString q = QStringLiteral("<<<RunQuery>>>Ricerca;;;<<<Query>>>");
        const qsizetype fine = testo.indexOf(QStringLiteral(":::"));
        if (fine < 0 || !testo.startsWith(q))
            return;
        const QString query = testo.mid(q.size(), fine - q.size());
        buffer_ = buffer_.mid(fine + 3);
        rispondi(query);
    }

    // The options apply in a fixed order: muto silences everything, prima goes out ahead of
    // whatever follows, enorme replaces the answer, and risposta takes the place of running the
    // query.
    void rispondi(const QString& query) {
        if (opzione("muto") == u"1")
            return;
        if (const QString prima = opzione("prima"); !prima.isEmpty()) {
            s_->write(sys::toWindows1252(prima));
            s_->flush();
        }
        if (const int mib = opzione("enorme").toInt(); mib > 0) {
            // Widened before multiplying, since 2048 MiB no longer fits a 32-bit int.
            enorme(qint64(mib) * 1024 * 1024);
            return;
        }
        QByteArray risposta;
        if (const QString file = opzione("risposta"); !file.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                risposta = f.readAll();
        } else {
            try {
                const QString stringa = opzione("sede");
                data::Connection cn(stringa);
                cn.open();
                auto rs =
                    data::Recordset::open(cn.database(), cn.dialect(),
                                          cn.prepare(traduci::TraduciSql(query, stringa)), query, QString());
                risposta = tiv::test::recordsetXml(*rs);
            } catch (const Error& e) {
                // A database error is sent to the client as the answer's text, and tronca and
                // pezzi apply to it too.
                risposta = sys::toWindows1252(QStringLiteral("Errore: ") + e.description());
            }
        }
        if (const QString tronca = opzione("tronca"); !tronca.isEmpty())
            risposta = risposta.left(tronca.toLongLong());
        const int pezzi = qMax(1, opzione("pezzi").toInt());
        const int pausa = opzione("pausa").toInt();
        // Rounded up so that no byte is left over: 10 bytes in 3 pieces go as 4, 4 and 2.
        const qsizetype lunghezza = (risposta.size() + pezzi - 1) / pezzi;
        for (int i = 0; i < pezzi; ++i) {
            const QByteArray pezzo = risposta.mid(i * lunghezza, lunghezza);
            QTimer::singleShot(i * pausa, s_, [s = s_, pezzo] {
                s->write(pezzo);
                s->flush();
            });
        }
    }

    // The start of a document and rows without end, to `totale` bytes, written as the line takes them.
    void enorme(qint64 totale) {
        const QByteArray inizio =
            "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
            "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
            "xmlns:rs='urn:schemas-microsoft-com:rowset' "
            "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row'><s:AttributeType "
            "name='a'><s:datatype dt:type='string'/></s:AttributeType></s:ElementType></s:Schema><rs:data>";
        s_->write(inizio);
        restano_ = totale - inizio.size();
        riga_ = QByteArray("<z:row a='") + QByteArray(1000, 'x') + "'/>";
        // Each time the socket has sent something, riempi() tops its queue up again.
        connect(s_, &QTcpSocket::bytesWritten, this, [this] { riempi(); });
        riempi();
    }
    void riempi() {
        // Stops once 4 MiB wait to be sent, so a slow reader does not make the whole answer pile
        // up in memory.
        while (restano_ > 0 && s_->bytesToWrite() < 4 * 1024 * 1024) {
            QByteArray blocco;
            while (blocco.size() < 256 * 1024 && restano_ > 0) {
                // The last row is cut where the total is reached, so the answer is exactly
                // `totale` bytes and its document is never closed.
                const QByteArray r = riga_.left(qsizetype(qMin<qint64>(riga_.size(), restano_)));
                blocco += r;
                restano_ -= r.size();
            }
            s_->write(blocco);
        }
    }

    QTcpSocket* s_;
    QByteArray buffer_;
    QString codice_;
    std::unique_ptr<QSettings> sala_;
    qint64 restano_ = 0;
    QByteArray riga_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tivsedesocket FOLDER\n");
        return 2;
    }
    cartella = QString::fromLocal8Bit(argv[1]);
    if (!cartella.endsWith(u'/'))
        cartella += u'/';
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "tivsedesocket: cannot listen on loopback\n");
        return 1;
    }
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket* s = server.nextPendingConnection())
            new Collegamento(s);
    });
    // Written after listen() and put in place whole by commit(), so whoever finds the file reads a
    // complete port that is already listening.
    QSaveFile porta(cartella + QStringLiteral("port"));
    if (!porta.open(QIODevice::WriteOnly) ||
        porta.write(QByteArray::number(server.serverPort()) + '\n') < 0 || !porta.commit()) {
        std::fprintf(stderr, "tivsedesocket: cannot write the port file\n");
        return 1;
    }
    return app.exec();
}
