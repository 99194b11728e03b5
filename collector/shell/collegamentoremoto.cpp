/*
 * Does the network and folder work of the remote mode. The probe is asynchronous: sonda returns at
 * once and the result arrives through sondaFinita. The command link is a single TCP socket, which
 * connetti opens and which must have finished connecting before invia can send on it. The static
 * functions use no object state; they judge remote file names and prepare the dated folders and
 * backup copies.
 */
#include "collector/shell/collegamentoremoto.h"

#include "collector/link/scambio.h"
#include "collector/shell/impostazioniremote.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QXmlStreamReader>

namespace tiv::collector {

namespace {

// The root element of a service description.
bool descrizioneWsdl(const QByteArray& corpo) {
    QXmlStreamReader xml(corpo);
    // Only the first start element is examined, so a declaration or comments before it are skipped
    // and what follows it is not checked. name() leaves out the namespace prefix:
    // "wsdl:definitions" matches too. A body without elements ends the loop and gives false.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == u"definitions" && !xml.hasError();
    }
    return false;
}

} // namespace

CollegamentoRemoto::CollegamentoRemoto(QObject* parent)
    : QObject(parent)
    , rete_(new QNetworkAccessManager(this)) {}

CollegamentoRemoto::~CollegamentoRemoto() = default;

void CollegamentoRemoto::sonda(const QString& indirizzo) {
    QNetworkRequest richiesta{QUrl(indirizzo)};
    // A server that stays silent for 15 seconds has its transfer aborted. finished is emitted for
    // that too, so sondaFinita still follows.
    richiesta.setTransferTimeout(15000);
    QNetworkReply* risposta = rete_->get(richiesta);
    connect(risposta, &QNetworkReply::finished, this, [this, risposta] {
        // A reply must not be deleted directly inside its own signal; deleteLater waits for the
        // event loop, so the reads below still find it.
        risposta->deleteLater();
        QString errore;
        // Without an HTTP answer the attribute is invalid and reads as 0. The network error is
        // tested first, so its text is reported instead of "Risposta HTTP 0".
        const int stato = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (risposta->error() != QNetworkReply::NoError)
            errore = risposta->errorString();
        else if (stato != 200)
            errore = QStringLiteral("Risposta HTTP %1").arg(stato);
        else if (!descrizioneWsdl(risposta->readAll()))
            errore = QStringLiteral("La risposta non è una descrizione WSDL");
        emit sondaFinita(errore);
    });
}

bool CollegamentoRemoto::connetti(const QString& host, const QString& porta) {
    // A socket already connecting or connected refuses a new connectToHost. As this comes before
    // the checks, a refused host or port also leaves the old link closed.
    chiudi();
    bool numero = false;
    const uint p = porta.toUInt(&numero);
    // The range is checked before the cast to quint16, which would turn 65536 into 0.
    if (!numero || p == 0 || p > 65535 || host.trimmed().isEmpty())
        return false;
    socket_.connectToHost(host, static_cast<quint16>(p));
    // connectToHost does not wait for the connection. True means that the attempt has begun; invia
    // returns false until the socket reaches ConnectedState.
    return socket_.state() != QAbstractSocket::UnconnectedState;
}

bool CollegamentoRemoto::invia(const QByteArray& comando) {
    if (socket_.state() != QAbstractSocket::ConnectedState)
        return false;
    // write only queues the bytes, so true does not mean that the listener has received them.
    return socket_.write(comando) == comando.size();
}

void CollegamentoRemoto::chiudi() {
    // abort discards bytes still queued, so a call straight after invia can lose the command.
    socket_.abort();
}

bool CollegamentoRemoto::daScaricare(const QString& nome) {
    // The parts may stand anywhere in the name: "SDXX.MDB" matches through "dxx.mdb", while
    // "sxx.mdb" matches none of them.
    for (const char* parte : {".dxx", "dxx.mdb", "ce.ob3"})
        if (nome.contains(QLatin1String(parte), Qt::CaseInsensitive))
            return true;
    return false;
}

bool CollegamentoRemoto::nomeAccettato(const QString& nome) {
    // A separator or ".." could lead a joined path out of its folder. The ".." test covers the
    // whole name, so "a..b" is refused as well.
    if (nome.isEmpty() || nome.startsWith(u'.') || nome.contains(u'/') || nome.contains(u'\\') ||
        nome.contains(QLatin1String("..")))
        return false;
    for (const QChar c : nome)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

void CollegamentoRemoto::copieDiRiserva(const QString& scambio, const QDateTime& adesso) {
    // With an empty folder the copies would land relative to the current directory, so nothing is
    // copied then.
    const QString giorno = cartellaGiornoRemota(scambio, adesso.date());
    if (giorno.isEmpty())
        return;
    for (const char* radice : {"dxx", "sxx"}) {
        // Each database is handled by itself: a missing dxx.mdb does not keep sxx.mdb from being
        // copied. QFile::copy does not overwrite an existing target.
        const QStringList file = fileCorrispondenti(scambio, QLatin1String(radice) + QStringLiteral(".mdb"));
        if (!file.isEmpty())
            QFile::copy(file.first(),
                        giorno + nomeRiservaRemota(giorno, QLatin1String(radice), adesso.time()));
    }
}

void CollegamentoRemoto::cartellaChiusura(const QString& installazione, const QDate& giorno) {
    // The same dated folders as the terminals' backups, here under the installation folder.
    cartellaRiserva(installazione, giorno);
}

} // namespace tiv::collector
