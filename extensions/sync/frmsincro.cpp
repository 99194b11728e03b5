/*
 * Drives one synchronisation run from a timer that fires every 200 ms. apriFrmSincro() replaces
 * the window, whose constructor starts the timer; a tick reads the settings, picks direct or
 * socket mode, raises passo_ and handles one row of Passi. The query goes into the shared string
 * behind querySincro(), the rows that come back go to ElaboraRisposta, and error texts gather in
 * errori_ until closeEvent() shows them. The event loop can run inside a tick, so the timer is
 * stopped first and a QPointer to the window is tested after calls that may have deleted it.
 */
#include "extensions/sync/frmsincro.h"

#include "extensions/sync/core/elabora.h"
#include "extensions/sync/core/invia.h"
#include "extensions/sync/core/recordsetxml.h"
#include "extensions/sync/core/sede.h"
#include "extensions/sync/frmsinc.h"
#include "extensions/sync/remota.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace tiv::clientsala {

namespace {

const QString Libreria = QStringLiteral("TivClientSala");

struct Passo {
    const char* scarico; // Lab2 while fetching
    const char* tipo;    // the kind passed to ElaboraRisposta
    const char* fatto;   // Lab2 when applied
};

// The order here is the order of the run: tick n uses row n - 1. Timer1_Timer() tests passo_
// against a literal 7, so adding or removing a row means changing that bound too.
const Passo Passi[] = {
    {"Sincronizzazioni Apparecchi", "Apparecchi", "Sincro Apparecchi Effettuata"},
    {"Sincronizzazione Sala", "Locale", "Sincro Anagrafica Ludora Effettuata"},
    {"Sincronizzazione Tabelle", "Categorie", "Sincro Anagrafica Categorie Effettuata"},
    {"Sincronizzazione Tabelle Locale", "Concessionari", "Sincro Anagrafica Categorie Effettuata"},
    {"Sincronizzazione Tabelle Perc", "Percentuali", "Sincro Anagrafica Categorie Effettuata"},
    {"Sincronizza Concessionari", "Password", "Sincro Concessionari Effettuata"},
    {"Sincronizza Piano dei Conti", "PianoConti", "Sincro Piano dei Conti"}};

// QPointer turns null by itself when the window is deleted elsewhere, so apriFrmSincro() can test
// it without holding a dangling pointer. The reference lets the caller store the next window in
// the same place.
QPointer<FrmSincro>& condivisa() {
    static QPointer<FrmSincro> finestra;
    return finestra;
}

QLabel* etichetta(QWidget* padre, const char* nome, const QString& testo, const QRect& dove) {
    auto* l = new QLabel(testo, padre);
    l->setObjectName(QString::fromLatin1(nome));
    l->setGeometry(dove);
    return l;
}

QProgressBar* barra(QWidget* padre, const char* nome, const QRect& dove) {
    auto* b = new QProgressBar(padre);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(dove);
    b->setTextVisible(false);
    b->setRange(0, 100);
    b->setValue(0);
    return b;
}

} // namespace

// One string shared by the process: Timer1_Timer() writes it before the download, and
// scaricaDallaSede() reads it rather than taking the query as an argument.
QString& querySincro() {
    static QString query;
    return query;
}

// The labels and bars are children of the window and go with it. The run begins here rather than
// at the first show: once the timer has started, the first tick comes about 200 ms later if an
// event loop is running.
FrmSincro::FrmSincro(toolkit::ValoriEstensione& valori, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , valori_(valori) {
    setObjectName(QStringLiteral("FrmSincro"));
    setWindowTitle(QStringLiteral("..:: Sincronizzazione ::.."));
    setFixedSize(ui::pixels(6600), ui::pixels(3000));

    Image1 = etichetta(this, "Image1", QString(), ui::pixels(240, 240, 720, 720));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(ui::pixels(720)));
    Lab1 = etichetta(this, "Lab1", QStringLiteral("Sincronizzazione dati in corso"),
                     ui::pixels(1200, 240, 5160, 300));
    QFont grassetto = Lab1->font();
    grassetto.setBold(true);
    Lab1->setFont(grassetto);
    Lab2 = etichetta(this, "Lab2", QString(), ui::pixels(1200, 600, 5160, 300));
    Stato1 = etichetta(this, "Stato1", QStringLiteral("."), ui::pixels(1200, 960, 2520, 300));
    Label1 = etichetta(this, "Label1", QStringLiteral("."), ui::pixels(3840, 960, 2520, 300));
    Bar2 = barra(this, "Bar2", ui::pixels(240, 1440, 6120, 300));
    Barra3 = barra(this, "Barra3", ui::pixels(240, 1920, 6120, 300));
    Bar1 = barra(this, "Bar1", ui::pixels(240, 2400, 6120, 300));
    // Ten ticks make a run, so passo_ can be set on this bar directly; only socket mode does so.
    Bar1->setRange(0, 10);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &FrmSincro::Timer1_Timer);
    Timer1->start();
}

void FrmSincro::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!centrata_)
        centraSulloSchermo(*this);
    centrata_ = true;
}

void FrmSincro::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    if (!errori_.isEmpty()) {
        // The list is emptied before the box opens, as the box runs an event loop: a second close
        // during it, or later, finds nothing to show again.
        const QStringList errori = std::exchange(errori_, {});
        ui::msgBoxFrom(Libreria,
                       QStringLiteral("Sincronizzazione terminata con errori:") + u'\r' + errori.join(u'\r'),
                       ui::OkOnly | ui::Exclamation);
    }
    QWidget::closeEvent(event);
}

void FrmSincro::Timer1_Timer() {
    // Makes each tick a single shot. The boxes and processEvents() below run the event loop, and a
    // live timer could start the next step inside this one; the last line restarts it once the
    // step is over.
    Timer1->stop();
    // apriFrmSincro() may delete this window while a box or processEvents() is running the event
    // loop. The pointer then reads null, and the method must return without touching a member.
    QPointer<FrmSincro> guardia(this);
    app::ApplicazioneInterface* app = valori_.app();
    if (!app) {
        close();
        return;
    }
    // The settings row, read again at every step.
    app::RecordsetPtr impostazioni = app->OpenRecordSet(QStringLiteral("select * from tabConfigurazioni"));
    bool riga = false;
    try {
        // A null recordset, a table without rows and an exception all leave riga false and end in
        // the same box.
        riga = impostazioni && !impostazioni->isEOF();
    } catch (const std::exception&) {
        // The application object has shown why the table cannot be read.
    }
    if (!riga) {
        ui::msgBoxFrom(
            Libreria,
            QStringLiteral("Procedere alla configurazione del server prima di sincronizzare i dati"),
            ui::OkOnly | ui::Critical, QStringLiteral("Errore!"));
        if (guardia)
            close();
        return;
    }
    // A Null would convert to 0 and pass for direct mode, hence the isNull() test below: 0 is
    // direct, Null and any other number go through the socket client.
    const QVariant modalita = impostazioni->value(QStringLiteral("modalita"));
    const QString codicesala = impostazioni->value(QStringLiteral("codicesala")).toString();
    // Direct mode opens the head-office connection anew for each step; socket mode opens none and hands
    // each step's query to the socket client.
    const bool diretta = !modalita.isNull() && modalita.toLongLong() == 0;
    // On failure ApriConnessioneRemota() has already shown the error's own description; the box
    // here adds the general advice, and the run ends with passo_ not raised.
    if (diretta && !ApriConnessioneRemota(*impostazioni, app->Percorso())) {
        if (guardia)
            ui::msgBoxFrom(
                Libreria,
                QStringLiteral("Si è verificato un problema durante il tentativo di connessione. "
                               "Verificare la connessione a internet o i parametri di configurazione"),
                ui::OkOnly | ui::Exclamation, QStringLiteral("Attenzione"));
        if (guardia)
            close();
        return;
    }
    if (!guardia)
        return;

    ++passo_;
    // Ticks 1 to 7 get a row, for example passo_ 3 gives Passi[2], Categorie. Ticks 8, 9 and 10
    // get nullptr and an empty query.
    const Passo* passo = passo_ >= 1 && passo_ <= 7 ? &Passi[passo_ - 1] : nullptr;
    if (passo) {
        Lab2->setText(QString::fromUtf8(passo->scarico));
        querySincro() = queryScarico(QString::fromLatin1(passo->tipo), codicesala);
    } else {
        querySincro().clear();
    }
    QString errore;
    std::shared_ptr<data::Recordset> scaricato;
    if (diretta) {
        if (passo) {
            try {
                scaricato = connessioneSede().ApriRecordsetRemoto(querySincro());
            } catch (const Error& e) {
                errore = e.description();
            }
        }
    } else {
        Bar1->setValue(passo_);
        // Also called on the ticks without a row, with an empty query; an error set there is
        // dropped, because errore is read only when passo is set.
        scaricato = scaricaDallaSede(*impostazioni, errore);
        if (!guardia)
            return;
    }
    if (passo) {
        if (scaricato) {
            try {
                ElaboraRisposta(*app, QString::fromLatin1(passo->tipo), scaricato,
                                {[this](int massimo) {
                                     Bar2->setRange(0, massimo);
                                     Bar2->setValue(0);
                                 },
                                 [this](int valore) { Bar2->setValue(valore); }});
            } catch (const Error& e) {
                errore = e.description();
            }
        }
        if (errore.isEmpty()) {
            Lab2->setText(QString::fromUtf8(passo->fatto));
        } else {
            Lab2->setText(QStringLiteral("Errore: ") + QString::fromUtf8(passo->scarico));
            errori_ << QString::fromUtf8(passo->scarico) + QStringLiteral(" - ") + errore;
        }
        // Lets the label repaint before the next step blocks, but also delivers other events, so
        // the window may be gone after it.
        QCoreApplication::processEvents();
        if (!guardia)
            return;
    }
    if (passo_ > 9 && !diretta) {
        // The socket protocol has no way to send rows up: the journal and the readings stay unsent.
        Lab2->setText(QStringLiteral("Modalità Autonoma: incassi e letture non inviati"));
        ui::msgBoxFrom(
            Libreria,
            QStringLiteral("Modalità Autonoma: incassi e letture non sono stati inviati alla sede e "
                           "restano da inviare."),
            ui::OkOnly | ui::Information);
        if (guardia)
            close();
        return;
    }
    if (passo_ > 9) {
        // The upload ends the run: the journal, the window closed, then the readings; the closing box
        // names what failed.
        const ApriRemoto sede = [](const QString& statement) {
            return connessioneSede().ApriRecordsetRemoto(statement);
        };
        // The callbacks hold their own copy of guardia because the last one runs processEvents()
        // during the upload: the window can be deleted while InviaIncassi is still working, and
        // later progress calls must then do nothing.
        const QString incassi = InviaIncassi(*app, sede,
                                             {[this, guardia] {
                                                  if (!guardia)
                                                      return;
                                                  Stato1->setText(QStringLiteral("Sincronizzazione Incassi"));
                                                  Label1->clear();
                                              },
                                              [this, guardia](int massimo) {
                                                  if (!guardia)
                                                      return;
                                                  Barra3->setRange(0, massimo);
                                                  Barra3->setValue(0);
                                              },
                                              [this, guardia](int contatore, const QString& testo) {
                                                  if (!guardia)
                                                      return;
                                                  Barra3->setValue(contatore);
                                                  Lab2->setText(testo);
                                              },
                                              [] { QCoreApplication::processEvents(); }});
        if (!guardia)
            return;
        if (!incassi.isEmpty())
            errori_ << QStringLiteral("Invio incassi - ") + incassi;
        hide();
        const QString letture = InviaContatori(*app, sede);
        if (!guardia)
            return;
        if (!letture.isEmpty())
            errori_ << QStringLiteral("Invio letture - ") + letture;
        // The window is already hidden, but Qt sends the close event to hidden widgets too, so
        // closeEvent() still shows the failures.
        close();
        return;
    }
    Timer1->start();
}

std::shared_ptr<data::Recordset> FrmSincro::scaricaDallaSede(data::Recordset& impostazioni, QString& errore) {
    auto testo = [&](const char* colonna) {
        return impostazioni.value(QString::fromLatin1(colonna)).toString();
    };
    FrmSinc client({testo("indirizzoserver"), testo("PORTAsERVER"), testo("codicesala"),
                    testo("passwordsala"), querySincro(), sys::workFolder()});
    client.exec();
    // The answer holds the portal accounts: its file goes as soon as it has been read.
    const std::unique_ptr<FileRisposta> risposta = client.prendiRisposta();
    if (!risposta) {
        errore = client.errore();
        return {};
    }
    // Declared after risposta, so destroyed before it: the file is closed by the time the answer
    // object goes.
    QFile file(risposta->percorso());
    if (!file.open(QIODevice::ReadOnly)) {
        errore = file.errorString();
        return {};
    }
    try {
        return leggiRecordsetXml(file, querySincro());
    } catch (const Error& e) {
        errore = e.description();
    }
    return {};
}

QWidget* apriFrmSincro(toolkit::ValoriEstensione& valori) {
    if (ui::msgBoxFrom(
            QStringLiteral("TivClientSala"),
            QStringLiteral(
                "Premere ok  per procedere con la sincronizzazione dei dati con la sede centrale."),
            ui::YesNo | ui::Question, QStringLiteral("Conferma")) != ui::Yes)
        return nullptr;
    QPointer<FrmSincro>& finestra = condivisa();
    if (finestra) {
        // close() runs closeEvent(), which stops the old timer and shows failures not yet seen.
        // Its box runs the event loop, so the pointer is read again for the delete, and deleting
        // null does nothing.
        finestra->close();
        delete finestra.data();
    }
    finestra = new FrmSincro(valori);
    return finestra.data();
}

} // namespace tiv::clientsala
