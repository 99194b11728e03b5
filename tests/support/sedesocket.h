#pragma once

// The head office's socket server of the tests (tivsedesocket, started for the run by the CTest fixture
// "sedesocket"): it listens on a free loopback port and speaks the head office's text protocol. Each hall
// a test uses is a file of the server's folder, written by the test: the password the login is checked
// against, the head-office database the queries run on, and how the server behaves. What the server
// received from each hall is kept beside it, byte for byte.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tiv::data {
class Recordset;
}

namespace tiv::test {

// The rows of the recordset, from its current row on, as a recordset persisted in XML, in Windows-1252: every
// column declared with its type and its name as `rs:name`, a row's Null columns left out.
QByteArray recordsetXml(data::Recordset& rs);

struct SedeSocket {
    QString cartella; // ends in "/"
    quint16 porta = 0;

    // The running server of the test run, or nothing.
    static std::optional<SedeSocket> find();

    // The hall `codice` with its password and options, each a key of the hall file:
    //   sede=CONNECTION STRING   the head-office database the queries run on (Access notation translated
    //                            for its engine by the system's translator), the rows sent back as a
    //                            recordset persisted in XML, in Windows-1252
    //   login=rifiuta|maiuscolo|spezza|okay   "Collegamento Rifiutato"; "LOGIN OK"; "Login" and " Ok" 20 ms
    //                            apart; "Login Okay"
    //   prima=TEXT               a piece of text sent before the answer
    //   pezzi=N, pausa=MS        the answer in N pieces MS apart (default 1 piece)
    //   risposta=FILE            the answer is this file's bytes, whatever the query
    //   tronca=BYTES             only the answer's first BYTES are sent; the line stays open
    //   muto=1                   the query is never answered
    //   enorme=MIB               an answer of MIB mebibytes: the document's start and rows without end
    void sala(const QString& codice, const QString& password,
              const QMap<QString, QString>& opzioni = {}) const;
    // Every byte the hall's connections sent, each connection introduced by the byte 0x01.
    QByteArray ricevuti(const QString& codice) const;
    // The hall's connections, each what it sent.
    QList<QByteArray> connessioni(const QString& codice) const;
};

} // namespace tiv::test
