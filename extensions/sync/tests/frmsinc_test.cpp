// The socket client window against the head office's socket server of the tests: the login answers as a
// server may send them, the refusal, the answer in pieces and its end after 3 seconds of silence, the
// empty query, the socket's errors and the port that is no port, text before the answer, an answer too big;
// and the window's grabs in its states.

#include "extensions/sync/frmsinc.h"
#include "extensions/sync/tests/dittafixture.h"
#include "platform/ui/scriptedmessages.h"
#include "tests/support/sedesocket.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace tiv::clientsala::test {
namespace {

// The head office's answer of the tests, written by hand.
const QByteArray Documento =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
    "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
    "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n<s:Schema id='RowsetSchema'>"
    "<s:ElementType name='row' content='eltOnly'><s:AttributeType name='codlocale'><s:datatype "
    "dt:type='string' "
    "dt:maxLength='20'/></s:AttributeType><s:AttributeType name='insegna'><s:datatype dt:type='string'/>"
    "</s:AttributeType></s:ElementType></s:Schema>\n<rs:data>\n<z:row codlocale='S1' insegna='Caff\xE8 "
    "dell&apos;Angolo'/>\n</rs:data>\n</xml>";

// Test fixture that runs the real window against the shared socket server. The server keeps its
// halls by code, so a test first registers its current codice with sala(), then runs the window
// with esegui(dati()), and afterwards asks the server what arrived under that same code. A test
// that changes codice has to register it again before the next run.
class Sinc : public ::testing::Test {
protected:
    // FAIL and GTEST_SKIP both return from SetUp, so the pointer below is dereferenced just when a
    // server was found. With CI set to "true" a missing server is a failure, so the suite cannot
    // pass there by skipping.
    void SetUp() override {
        auto trovato = tiv::test::SedeSocket::find();
        if (!trovato) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "the head office's socket server is not running";
            GTEST_SKIP() << "the head office's socket server is not running";
        }
        server = *trovato;
        // The process id keeps two test runs on one server apart, the counter two tests of one
        // process: process 4242 with the counter at 3 gives SINC4242x3.
        codice = QStringLiteral("SINC%1x%2").arg(QCoreApplication::applicationPid()).arg(++contatore);
        risposta = dir.filePath("risposta.xml");
        // The file is flushed and closed when f goes out of scope at the end of SetUp, before a
        // test hands its path to the server.
        QFile f(risposta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Documento);
    }
    // The braces fill DatiSinc by position, so the order here must follow its fields. The password
    // is the one that sala() registers.
    DatiSinc
    dati(const QString& query = QStringLiteral("select * from AnagraficaLocali where codlocale='S1'")) {
        return {QStringLiteral("127.0.0.1"),
                QString::number(server.porta),
                codice,
                QStringLiteral("segreta"),
                query,
                lavoro.path()};
    }
    // The answer's path is inserted last and so replaces a "risposta" given by the caller.
    void sala(QMap<QString, QString> opzioni = {}) {
        opzioni.insert(QStringLiteral("risposta"), risposta);
        server.sala(codice, QStringLiteral("segreta"), opzioni);
    }
    // Runs the window modally, as the run does; closes it after `chiudiDopo` ms when it is still open.
    struct Esito {
        // Moved out of the window before that is destroyed, so the test holds the answer after
        // esegui returns; null when the run gave no file.
        std::unique_ptr<FileRisposta> file;
        QString errore;
        qint64 durata = 0;      // from load to close
        // Stays at -1 when no piece came, which also fails a test that expects a minimum silence.
        qint64 dopoUltimo = -1; // from the last piece received to the close
        bool connesso = false;  // the socket ever left the unconnected state
        QByteArray contenuto;
        // LabStato1 to 4 at the close: "G" bold, "C" italic, "-" plain.
        QString stati;
    };
    // Blocks in exec() until the window closes itself or the timer closes it. A duration well
    // below `chiudiDopo` therefore shows that the window ended by its own doing.
    Esito esegui(const DatiSinc& d, int chiudiDopo = 8000,
                 const std::function<void(FrmSinc&)>& durante = {}) {
        Esito e;
        FrmSinc finestra(d);
        QElapsedTimer orologio, ultimo;
        // Connected before exec(), so a connection begun while the window loads is seen too. The
        // comparison binds before |=, so the flag stays true once set, even when the socket is
        // unconnected again at the close.
        QObject::connect(
            finestra.Winsock1, &QTcpSocket::stateChanged, &finestra,
            [&](QAbstractSocket::SocketState s) { e.connesso |= s != QAbstractSocket::UnconnectedState; });
        // Each piece restarts the clock, so at the close it holds the silence since the last one.
        QObject::connect(finestra.Winsock1, &QTcpSocket::readyRead, &finestra, [&] { ultimo.start(); });
        QTimer chiudi;
        chiudi.setSingleShot(true);
        QObject::connect(&chiudi, &QTimer::timeout, &finestra, [&] { finestra.close(); });
        chiudi.start(chiudiDopo);
        // A zero timer fires once exec() has its event loop running, so `durante` meets the window
        // at work and not before its load.
        if (durante)
            QTimer::singleShot(0, &finestra, [&] { durante(finestra); });
        orologio.start();
        finestra.exec();
        e.durata = orologio.elapsed();
        // An elapsed timer that was not started has no defined elapsed time, hence the test with
        // isValid().
        e.dopoUltimo = ultimo.isValid() ? ultimo.elapsed() : -1;
        // One letter for each label in order; bold wins when a font is both. "CG--" reads as first
        // label italic, second bold, the last two plain.
        for (const QLabel* l :
             {finestra.LabStato1, finestra.LabStato2, finestra.LabStato3, finestra.LabStato4})
            e.stati += l->font().bold() ? u'G' : l->font().italic() ? u'C' : u'-';
        e.file = finestra.prendiRisposta();
        e.errore = finestra.errore();
        if (e.file) {
            QFile f(e.file->percorso());
            if (f.open(QIODevice::ReadOnly))
                e.contenuto = f.readAll();
        }
        return e;
    }
    // The exact bytes expected for the login: ";;;" parts the two fields and ":::" ends the
    // message.
    QByteArray login() const { return "<<<Utente>>>" + codice.toLatin1() + ";;;<<<Password>>>segreta:::"; }

    // Static because the test framework builds a new fixture object for each test; a plain member
    // would start again at 0 and repeat the codes.
    static inline int contatore = 0;
    tiv::test::SedeSocket server;
    QString codice, risposta;
    // The served answer lies in `dir` and the window works in `lavoro`, so an empty `lavoro`
    // proves that a run left no file behind.
    QTemporaryDir dir, lavoro;
    ui::ScriptedMessages boxes;
};

TEST_F(Sinc, LoginMaiuscoloESpezzatoAccettatiLoginOkayNo) {
    const struct {
        const char* login;
        // Whether the window takes the login's answer as a yes and goes on to the query.
        bool accettato;
    } casi[] = {{"", true}, {"maiuscolo", true}, {"spezza", true}, {"okay", false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.login);
        // A fresh code for each case, so that the server's list below holds this case's connection
        // alone.
        codice = QStringLiteral("SINC%1x%2").arg(QCoreApplication::applicationPid()).arg(++contatore);
        sala({{QStringLiteral("login"), QString::fromLatin1(c.login)}});
        // The case not accepted is ended by the timer, so it gets 1.5 seconds instead of 8 to keep
        // the test short.
        const Esito e = esegui(dati(), c.accettato ? 8000 : 1500);
        const QList<QByteArray> connessioni = server.connessioni(codice);
        ASSERT_EQ(connessioni.size(), 1);
        if (c.accettato) {
            // Login and query must come over the same connection, one straight after the other.
            EXPECT_EQ(connessioni.first(), login() + "<<<RunQuery>>>Ricerca;;;<<<Query>>>select * from "
                                                     "AnagraficaLocali where codlocale='S1':::");
            ASSERT_TRUE(e.file);
            EXPECT_EQ(e.contenuto, Documento);
        } else {
            EXPECT_EQ(connessioni.first(), login());
            EXPECT_FALSE(e.file);
            EXPECT_EQ(e.errore, QStringLiteral("Nessuna risposta dalla sede"));
        }
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(Sinc, IlRifiutoMostraIlTestoENessunaQuery) {
    sala({{QStringLiteral("login"), QStringLiteral("rifiuta")}});
    const Esito e = esegui(dati());
    // Far below the 8 seconds of the timer: the refusal itself closes the window.
    EXPECT_LT(e.durata, 2000);
    EXPECT_EQ(e.stati, QStringLiteral("CG--"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Collegamento Rifiutato"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivClientSala"));
    EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
    EXPECT_FALSE(e.file);
    EXPECT_FALSE(server.ricevuti(codice).contains("<<<RunQuery>>>"));
    // A wrong password is refused as well.
    codice += u'w';
    // Registers another password directly, since sala() would register "segreta", which dati()
    // goes on sending.
    server.sala(codice, QStringLiteral("altra"));
    boxes.clear();
    esegui(dati());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Collegamento Rifiutato")});
    EXPECT_FALSE(server.ricevuti(codice).contains("<<<RunQuery>>>"));
    EXPECT_TRUE(QDir(lavoro.path()).isEmpty());
}

TEST_F(Sinc, TrePezziUnFileEFine3SecondiDopoLUltimo) {
    sala({{QStringLiteral("pezzi"), QStringLiteral("3")}, {QStringLiteral("pausa"), QStringLiteral("50")}});
    // The picture at 1.5 seconds falls before the close, which comes at least 2.5 seconds after
    // the last piece.
    const Esito e = esegui(dati(), 10000, [this](FrmSinc& f) {
        QTimer::singleShot(1500, &f, [&f] { fotografa(&f, QStringLiteral("FrmSinc_trasferimento")); });
    });
    ASSERT_TRUE(e.file) << e.errore.toStdString();
    EXPECT_EQ(e.contenuto, Documento);
    EXPECT_EQ(e.stati, QStringLiteral("CCCG"));
    // Half a second of tolerance on either side of the 3 seconds of silence that end the answer.
    EXPECT_GE(e.dopoUltimo, 2500);
    EXPECT_LE(e.dopoUltimo, 3500);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // A second step: a second file beside the first.
    const Esito secondo = esegui(dati());
    // The first run's file is still held by `e` here, so the second run must choose another name
    // and leave the first in place.
    ASSERT_TRUE(secondo.file);
    EXPECT_NE(secondo.file->percorso(), e.file->percorso());
    EXPECT_EQ(QDir(lavoro.path()).entryList(QDir::Files).size(), 2);
    // The code did not change, so the server's list counts both runs.
    EXPECT_EQ(server.connessioni(codice).size(), 2);
}

TEST_F(Sinc, TestoPrimaDellaRispostaNonFinisceNelFile) {
    sala({{QStringLiteral("prima"), QStringLiteral("Elaborazione in corso...")}});
    const Esito e = esegui(dati());
    ASSERT_TRUE(e.file);
    EXPECT_EQ(e.contenuto, Documento);
}

TEST_F(Sinc, QueryVuotaNessunaConnessioneEChiusaSubito) {
    sala();
    const Esito e = esegui(dati(QString()));
    // Much shorter than the 3 seconds of silence: the window does not wait for an answer it has
    // not asked for.
    EXPECT_LT(e.durata, 300);
    EXPECT_FALSE(e.connesso);
    EXPECT_FALSE(e.file);
    EXPECT_TRUE(e.errore.isEmpty());
    EXPECT_TRUE(server.connessioni(codice).isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Sinc, PortaChiusaEPortaNonNumericaDannoIlRiquadroDiErrore) {
    // Listening on port 0 lets the system choose a free port. Once closed, nothing listens on it,
    // so a connection to it is refused.
    QTcpServer libero;
    ASSERT_TRUE(libero.listen(QHostAddress::LocalHost, 0));
    const QString chiusa = QString::number(libero.serverPort());
    libero.close();
    const QString coda =
        QStringLiteral("\rProblemi sul server, la connessione è stata rifiutata.\r\r"
                       "Controllare la connettività a internet, i settaggi di eventuali proxy "
                       "Firewall e che il server sia attivo.\r\rSe l'errore persiste contattare "
                       "l'assistenza.");
    const struct {
        QString porta;
        QString testo;
        // True when the socket must have tried to connect. "12a", "0" and "65536", one past the
        // highest port 65535, have to be stopped before that.
        bool tentato;
    } casi[] = {
        {chiusa, QStringLiteral("Errore 0 Connection refused") + coda, true},
        {QStringLiteral("12a"), QStringLiteral("Errore 0 Porta del server non valida: 12a") + coda, false},
        {QStringLiteral("0"), QStringLiteral("Errore 0 Porta del server non valida: 0") + coda, false},
        {QStringLiteral("65536"), QStringLiteral("Errore 0 Porta del server non valida: 65536") + coda,
         false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.porta.toStdString());
        boxes.clear();
        DatiSinc d = dati();
        d.PORTAsERVER = c.porta;
        const Esito e = esegui(d);
        EXPECT_LT(e.durata, 2000);
        EXPECT_EQ(e.connesso, c.tentato);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, c.testo);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!"));
        EXPECT_EQ(boxes.box(0).icon, ui::Critical);
        EXPECT_FALSE(e.file);
        EXPECT_FALSE(e.errore.isEmpty());
    }
}

TEST_F(Sinc, SenzaRispostaLaFinestraResta) {
    sala({{QStringLiteral("muto"), QStringLiteral("1")}});
    // The server stays silent, so the timer at 5 seconds ends the run. Lasting at least 4.5
    // seconds shows that the 3 seconds of silence do not count before a first piece.
    const Esito e = esegui(dati(), 5000, [](FrmSinc& f) {
        // One second leaves time for login and query, so the click meets a connected socket. The
        // single connection counted at the end shows that it opened no second one.
        QTimer::singleShot(1000, &f, [&f] {
            // The Esegui button while connected does nothing.
            f.CmdEsegui_Click();
            EXPECT_FALSE(f.Timer1->isActive());
            fotografa(&f, QStringLiteral("FrmSinc_attesa"));
        });
    });
    EXPECT_GE(e.durata, 4500);
    EXPECT_EQ(e.stati, QStringLiteral("CCG-"));
    EXPECT_FALSE(e.file);
    EXPECT_EQ(server.connessioni(codice).size(), 1);
    EXPECT_TRUE(QDir(lavoro.path()).isEmpty());
}

TEST_F(Sinc, RispostaOltre512MiBInterrotta) {
    sala({{QStringLiteral("enorme"), QStringLiteral("600")}});
    // Two minutes, because hundreds of megabytes pass through the socket before the limit is
    // reached.
    const Esito e = esegui(dati(), 120000);
    EXPECT_FALSE(e.file);
    EXPECT_EQ(e.errore, QStringLiteral("Risposta della sede troppo grande: trasferimento interrotto."));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, e.errore);
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    // The part already received must not stay on the disk.
    EXPECT_TRUE(QDir(lavoro.path()).isEmpty()) << QDir(lavoro.path()).entryList().join(u' ').toStdString();
}

} // namespace
} // namespace tiv::clientsala::test
