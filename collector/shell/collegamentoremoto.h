#pragma once

// The remote link of the remote mode, without widgets: the probe of the remote web service, the command link
// to the remote listener, the choice of the names fetched from the remote folder, the backups made before a
// transfer and the day folder of the closing step.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTcpSocket>

class QNetworkAccessManager;

namespace tiv::collector {

class CollegamentoRemoto : public QObject {
    Q_OBJECT
public:
    // The commands the remote listener runs, sent byte for byte with nothing added.
    static inline const QByteArray ComandoScarico = QByteArrayLiteral(
        "cmd:=c:\\tivora\\vosko\\tivoraradio.exe c:\\tivora\\,database\\dittabase.mdb,1,mdb");
    static inline const QByteArray ComandoImporta = QByteArrayLiteral("cmd:=c:\\tivora\\vosko\\Importa.exe");

    explicit CollegamentoRemoto(QObject* parent = nullptr);
    ~CollegamentoRemoto() override;

    // Asks for the service description at `indirizzo`; sondaFinita follows, with an empty text when the
    // answer was a 200 whose body is a WSDL description, else the error's text.
    void sonda(const QString& indirizzo);

    // Closes the command link and connects it again to `host` on the port `porta` read as a whole number.
    // False when the connection cannot even be set up (no host, a port that is not a number from 1 to 65535).
    bool connetti(const QString& host, const QString& porta);
    // Sends the command on the connected link; false when the link is not up or the write fails.
    bool invia(const QByteArray& comando);
    void chiudi();

    // True for the names the download fetches: containing ".dxx", "dxx.mdb" or "ce.ob3", case ignored.
    static bool daScaricare(const QString& nome);
    // True when a remote name can be stored as a file of the exchange folder: no "/", "\", "..", control
    // character or leading dot.
    static bool nomeAccettato(const QString& nome);
    // Copies the exchange folder's dxx.mdb and sxx.mdb into today's day folder under free random names
    // (failures ignored).
    static void copieDiRiserva(const QString& scambio, const QDateTime& adesso);
    // Makes the closing step's folder <yyyy>/<m>/<d> in the installation folder (failures ignored).
    static void cartellaChiusura(const QString& installazione, const QDate& giorno);

signals:
    void sondaFinita(const QString& errore);

private:
    QNetworkAccessManager* rete_;
    QTcpSocket socket_;
};

} // namespace tiv::collector
