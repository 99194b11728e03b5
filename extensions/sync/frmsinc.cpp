/*
 * Carries one request to the head office through a chain of timer and socket events. Timer1 leads
 * to connetti, the connection to the login, and each chunk that arrives goes through arrivo to
 * lettura_, whose verdict picks the next step. Chunks of the answer restart Timer2, and its expiry
 * runs fineTrasferimento, which hands the file over to risposta_. Closing ends in done(), which
 * sets chiusa_; handlers check that flag because message boxes and processEvents let other events
 * run in between.
 */
#include "extensions/sync/frmsinc.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTcpSocket>
#include <QTimer>

#include <cmath>

namespace tiv::clientsala {

namespace {

const QString Libreria = QStringLiteral("TivClientSala");

QLabel* etichetta(QWidget* padre, const char* nome, const QString& testo, const QRect& dove) {
    auto* l = new QLabel(testo, padre);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(dove);
    return l;
}

// The timer is returned stopped and repeats once started, so each handler stops its own timer
// first; otherwise the step would run again at the next interval.
QTimer* timer(QObject* padre, const char* nome, int intervallo) {
    auto* t = new QTimer(padre);
    t->setObjectName(QString::fromLatin1(nome));
    t->setInterval(intervallo);
    t->setSingleShot(false);
    return t;
}

// A working field, out of sight.
QLineEdit* campo(QWidget* padre, const char* nome, const QString& testo, int riga) {
    auto* e = new QLineEdit(testo, padre);
    e->setObjectName(QString::fromLatin1(nome));
    // The window is 4065 wide and cannot be resized, so a field at 4500 lies beyond its right
    // edge. Rows are 300 apart and 285 high; row 4 ends at 1485, just above Text1 at 1500.
    e->setGeometry(ui::pixels(4500, 300 * riga, 1200, 285));
    return e;
}

} // namespace

void centraSulloSchermo(QWidget& finestra) {
    // Works on the area left free by task bars. With 1920 x 1040 free from the origin, the centre
    // is (959, 519); a window of 270 x 138 has its own at (134, 68) and moves to (825, 451).
    // Without a screen the window stays where it is.
    if (const QScreen* schermo = finestra.screen() ? finestra.screen() : QGuiApplication::primaryScreen())
        finestra.move(schermo->availableGeometry().center() - finestra.rect().center());
}

FrmSinc::FrmSinc(const DatiSinc& dati, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , lettura_(dati.cartella) {
    setObjectName(QStringLiteral("FrmSinc"));
    setWindowTitle(QStringLiteral(" ..:: Sincronizzazione ::.."));
    setFixedSize(ui::pixels(4065), ui::pixels(2085));
    setModal(true);

    Image1 = etichetta(this, "Image1", QString(), ui::pixels(120, 120, 720, 720));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(ui::pixels(720)));
    LabStato1 = etichetta(this, "LabStato1", QStringLiteral("... Connessione in corso"),
                          ui::pixels(1080, 180, 2850, 285));
    LabStato2 = etichetta(this, "LabStato2", QStringLiteral("... Accesso al sistema"),
                          ui::pixels(1080, 540, 2850, 285));
    LabStato3 = etichetta(this, "LabStato3", QStringLiteral("... Trasferimento dati"),
                          ui::pixels(1080, 900, 2850, 285));
    LabStato4 = etichetta(this, "LabStato4", QStringLiteral("... Chiusura Connessione"),
                          ui::pixels(1080, 1260, 2850, 285));
    progressione = new QProgressBar(this);
    progressione->setObjectName(QStringLiteral("progressione"));
    progressione->setGeometry(ui::pixels(0, 1785, 4065, 300));
    progressione->setTextVisible(false);
    progressione->setRange(0, 100);
    progressione->setValue(0);

    // The later steps read these fields and not `dati`, so the structure need not outlive the
    // constructor.
    txtIp = campo(this, "txtIp", dati.indirizzoserver, 0);
    txtPort = campo(this, "txtPort", dati.PORTAsERVER, 1);
    txtUtente = campo(this, "txtUtente", dati.codicesala, 2);
    txtPassword = campo(this, "txtPassword", dati.passwordsala, 3);
    txtQuery = campo(this, "txtQuery", dati.query, 4);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(ui::pixels(4500, 1500, 1200, 600));
    CmdEsegui = new QPushButton(QStringLiteral("Esegui"), this);
    CmdEsegui->setObjectName(QStringLiteral("CmdEsegui"));
    CmdEsegui->setGeometry(ui::pixels(4500, 2200, 1200, 375));
    connect(CmdEsegui, &QPushButton::clicked, this, &FrmSinc::CmdEsegui_Click);

    Winsock1 = new QTcpSocket(this);
    Winsock1->setObjectName(QStringLiteral("Winsock1"));
    connect(Winsock1, &QTcpSocket::connected, this, &FrmSinc::connesso);
    connect(Winsock1, &QTcpSocket::readyRead, this, &FrmSinc::arrivo);
    connect(Winsock1, &QTcpSocket::errorOccurred, this, &FrmSinc::erroreSocket);
    connect(Winsock1, &QTcpSocket::bytesWritten, this, &FrmSinc::inviaProgresso);

    Timer1 = timer(this, "Timer1", 100);
    Timer2 = timer(this, "Timer2", 3000);
    Timer3 = timer(this, "Timer3", 100);
    connect(Timer1, &QTimer::timeout, this, &FrmSinc::connetti);
    connect(Timer2, &QTimer::timeout, this, &FrmSinc::fineTrasferimento);
    connect(Timer3, &QTimer::timeout, this, [this] {
        Timer3->stop();
        close();
    });

    // Both paths start from a timer, which fires only once an event loop runs. The constructor can
    // therefore return, and the caller show the window, before anything connects or closes.
    if (txtQuery->text().isEmpty())
        Timer3->start();
    else
        Timer1->start();
}

FrmSinc::~FrmSinc() = default;

// Ownership moves to the caller, so a second call gives nullptr.
std::unique_ptr<FileRisposta> FrmSinc::prendiRisposta() {
    return std::move(risposta_);
}

void FrmSinc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing centres the window; a later one leaves it where the user has moved
    // it.
    if (!centrata_)
        centraSulloSchermo(*this);
    centrata_ = true;
}

void FrmSinc::done(int risultato) {
    // Closing the window closes the connection and ends whatever was under way.
    chiusa_ = true;
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    // Disconnected before the abort, so that nothing the socket emits while it is torn down comes
    // back to this window's handlers.
    Winsock1->disconnect(this);
    Winsock1->abort();
    // A reason recorded by an earlier step is kept. This one covers a window closed with a query
    // pending and no other explanation.
    if (!risposta_ && errore_.isEmpty() && !txtQuery->text().isEmpty())
        errore_ = QStringLiteral("Nessuna risposta dalla sede");
    QDialog::done(risultato);
}

// Bold marks the step under way and italic a step completed.
void FrmSinc::stile(QLabel* etichetta, bool grassetto, bool corsivo) {
    QFont f = etichetta->font();
    f.setBold(grassetto);
    f.setItalic(corsivo);
    etichetta->setFont(f);
}

// Goes through Timer1 like the automatic start. The socket's state is tested here and again in
// connetti, since it may change in the 100 ms between.
void FrmSinc::CmdEsegui_Click() {
    if (Winsock1->state() != QAbstractSocket::UnconnectedState)
        return;
    Timer1->start();
}

void FrmSinc::connetti() {
    Timer1->stop();
    if (Winsock1->state() != QAbstractSocket::UnconnectedState)
        return;
    stile(LabStato1, true, false);
    bool numero = false;
    const QString testo = txtPort->text();
    const uint porta = testo.toUInt(&numero);
    // toUInt ignores blanks around the number, so the comparison with the trimmed text is what
    // refuses " 8080". An empty text, "0" and "70000" are refused too, and the cast to quint16
    // below therefore loses nothing.
    if (!numero || porta < 1 || porta > 65535 || testo.trimmed() != testo) {
        mostraErrore(0, QStringLiteral("Porta del server non valida: ") + testo);
        return;
    }
    Winsock1->connectToHost(txtIp->text(), quint16(porta));
}

void FrmSinc::connesso() {
    stile(LabStato1, false, true);
    stile(LabStato2, true, false);
    invia(messaggioLogin(txtUtente->text(), txtPassword->text()));
}

// Resets the count so that the bar measures this message alone. lettura_ is told before the write,
// and again by inviaProgresso when the last byte has left.
void FrmSinc::invia(const QByteArray& messaggio) {
    lettura_.inviato();
    inviati_ = 0;
    Winsock1->write(messaggio);
}

void FrmSinc::inviaProgresso(qint64 inviati) {
    inviati_ += inviati;
    const qint64 restano = Winsock1->bytesToWrite();
    // The total is what has gone plus what is still queued. For 1000 bytes of which 400 are
    // written, the bar stands at 400 of 1000; when the other 600 go, nothing is left and it is
    // hidden. The test avoids a maximum of 0, which Qt would show as a busy indicator.
    if (inviati_ + restano > 0) {
        progressione->setMaximum(int(qMin<qint64>(inviati_ + restano, std::numeric_limits<int>::max())));
        progressione->setValue(int(qMin<qint64>(inviati_, progressione->maximum())));
    }
    if (restano == 0) {
        progressione->hide();
        progressione->setValue(0);
        lettura_.invioCompleto();
    }
}

void FrmSinc::arrivo() {
    while (!chiusa_ && Winsock1->bytesAvailable() > 0) {
        // Stopped at every chunk and started again only for a chunk of the answer, so the 3
        // seconds run from the last one received.
        Timer2->stop();
        const QByteArray pezzo = Winsock1->readAll();
        // Must be read before ricevi, which may create the file: it tells the first chunk of the
        // answer, which leaves the bar alone, from those that follow.
        const bool primo = !lettura_.file();
        LetturaRisposta::Esito esito;
        try {
            esito = lettura_.ricevi(pezzo);
        } catch (const Error& e) {
            errore_ = e.description();
            ui::msgBoxFrom(Libreria, e.description(), ui::OkOnly | ui::Critical);
            close();
            return;
        }
        switch (esito) {
        case LetturaRisposta::Esito::Attesa:
        // Neither verdict starts Timer2, so the window goes on waiting for more data.
        case LetturaRisposta::Esito::Altro:
            Text1->setPlainText(lettura_.testo());
            break;
        case LetturaRisposta::Esito::LoginOk:
            Text1->clear();
            stile(LabStato2, false, true);
            // The query leaves only now that the login has been accepted.
            invia(messaggioQuery(txtQuery->text()));
            stile(LabStato3, true, false);
            break;
        case LetturaRisposta::Esito::Rifiutato:
            Text1->setPlainText(lettura_.testo());
            errore_ = lettura_.testo();
            ui::msgBoxFrom(Libreria, lettura_.testo(), ui::OkOnly);
            close();
            return;
        case LetturaRisposta::Esito::TroppoGrande:
            errore_ = QStringLiteral("Risposta della sede troppo grande: trasferimento interrotto.");
            // Aborted before the message box, whose own event loop would otherwise let more data
            // come in while it is open.
            Winsock1->abort();
            ui::msgBoxFrom(Libreria, errore_, ui::OkOnly | ui::Critical);
            close();
            return;
        case LetturaRisposta::Esito::Risposta:
            if (!primo) {
                progressione->setMaximum(60000);
                // The answer's full length is not known, so the bar moves by one for every 100
                // bytes and starts over at 60000: 250,000 bytes show 2500, and 6,000,000 bring it
                // back to 0.
                progressione->setValue(int(std::llround(double(lettura_.ricevuti()) / 100.0) % 60000));
                progressione->show();
            }
            Timer2->start();
            break;
        }
    }
}

void FrmSinc::fineTrasferimento() {
    Timer2->stop();
    progressione->setValue(progressione->maximum());
    // Lets the full bar be painted. The same call can deliver the user's closing of the window,
    // hence the test that follows.
    QCoreApplication::processEvents();
    if (chiusa_)
        return;
    progressione->hide();
    // Held locally until it is closed: if chiudi() raises an error, the file is released on return
    // and risposta_ stays empty.
    std::unique_ptr<FileRisposta> file = lettura_.prendiFile();
    try {
        if (file)
            file->chiudi();
    } catch (const Error& e) {
        // The window stays open until the user closes it; the step has no answer.
        errore_ = e.description();
        ui::msgBoxFrom(Libreria, e.description(), ui::OkOnly);
        return;
    }
    // Has to precede close(), because done() records a missing answer when risposta_ is empty and
    // there is no error.
    risposta_ = std::move(file);
    stile(LabStato3, false, true);
    stile(LabStato4, true, false);
    close();
}

// Qt also reports the other end closing the line as a socket error, so that case arrives here as
// well.
void FrmSinc::erroreSocket() {
    if (chiusa_)
        return;
    mostraErrore(int(Winsock1->error()), Winsock1->errorString());
}

void FrmSinc::mostraErrore(int numero, const QString& descrizione) {
    // Stopped before the message box opens; otherwise the timer could expire behind it and
    // fineTrasferimento would take a partial file for a finished answer.
    Timer2->stop();
    // errore() returns this short form, such as "Errore 0 Porta del server non valida: 70000"; the
    // advice added below appears only in the box.
    errore_ = QStringLiteral("Errore ") + QString::number(numero) + u' ' + descrizione;
    ui::msgBoxFrom(Libreria,
                   errore_ + QStringLiteral("\rProblemi sul server, la connessione è stata rifiutata.\r\r"
                                            "Controllare la connettività a internet, i settaggi di eventuali "
                                            "proxy Firewall e che il server sia attivo.\r\r"
                                            "Se l'errore persiste contattare l'assistenza."),
                   ui::OkOnly | ui::Critical, QStringLiteral("Attenzione!"));
    Winsock1->abort();
    close();
}

} // namespace tiv::clientsala
