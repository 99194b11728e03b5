/*
 * Shows a window of six picture buttons and runs what they start: a modal entry form, an external
 * program, a plain message, an extension whose class name comes from the database, the shared
 * record form, or the closing of the window. A failure raised as Error inside an action ends in a
 * message box. Two things outlive a click: the process id of the last program started, which
 * closing the window terminates, and a second application object, kept in the state of the
 * library.
 */
#include "extensions/meters/frmarchivi.h"

#include "extensions/meters/frmcontatori.h"
#include "extensions/meters/frminscontatori.h"
#include "extensions/meters/stato.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace tiv::contatori {

namespace {

constexpr int Larghezza = 15735, Altezza = 9510;

// The pictures of the buttons, drawn on a square of 64 pixels.
enum class Figura { Tastiera, Scarico, Terminale, Rete, Registro, Uscita };

// The constructor gives nome to the button as its object name, then finds the button by it to
// connect the click.
struct Pulsante {
    const char* nome;
    const char* didascalia;
    QRect posto; // twips
    Figura figura;
};

// Two rows of three in twips. A column is 5055 wide with a gap of 165, so the left edges are 120,
// 5340 and 10560; the last ends at 15615, which leaves the same margin of 120 within Larghezza.
// The first row ends at 4335 and the second starts 165 lower, at 4500.
const Pulsante Pulsanti[6] = {
    {"CmdInserimento", "Inserimento Contatori", {120, 120, 5055, 4215}, Figura::Tastiera},
    {"Command2", "Importa Da Vosko", {5340, 120, 5055, 4215}, Figura::Scarico},
    {"Command3", "Importa Da Pidion", {10560, 120, 5055, 4215}, Figura::Terminale},
    {"cmdSincronizza", "Lettura da Concessionario", {120, 4500, 5055, 4215}, Figura::Rete},
    {"Command1", "Manutenzione Contatori", {5340, 4500, 5055, 4215}, Figura::Registro},
    {"Command4", "&Chiudi", {10560, 4500, 5055, 4215}, Figura::Uscita},
};

QIcon disegna(Figura f) {
    QPixmap pm(64, 64);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 40), 3));
    switch (f) {
    case Figura::Tastiera:
        p.setBrush(QColor(230, 230, 210));
        p.drawRoundedRect(6, 18, 52, 30, 4, 4);
        // Three rows of five keys, 9 pixels apart across and 8 down: the last one ends at 53, 43,
        // inside the body that ends at 58, 48.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                p.fillRect(11 + c * 9, 22 + r * 8, 6, 5, QColor(60, 90, 90));
        break;
    case Figura::Scarico:
        p.setBrush(QColor(70, 160, 220));
        p.drawRect(10, 44, 44, 12);
        p.setBrush(QColor(240, 170, 40));
        p.drawPolygon(QPolygon({QPoint(32, 40), QPoint(16, 24), QPoint(26, 24), QPoint(26, 6), QPoint(38, 6),
                                QPoint(38, 24), QPoint(48, 24)}));
        break;
    case Figura::Terminale:
        p.setBrush(QColor(180, 180, 180));
        p.drawRoundedRect(18, 4, 28, 56, 5, 5);
        p.setBrush(QColor(120, 200, 120));
        p.drawRect(23, 10, 18, 14);
        break;
    case Figura::Rete:
        p.setBrush(QColor(90, 170, 240));
        p.drawEllipse(6, 6, 52, 52);
        p.drawLine(6, 32, 58, 32);
        p.drawEllipse(20, 6, 24, 52);
        break;
    case Figura::Registro:
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(12, 6, 40, 52);
        for (int r = 0; r < 5; ++r)
            p.drawLine(18, 16 + r * 9, 46, 16 + r * 9);
        break;
    case Figura::Uscita:
        p.setPen(QPen(QColor(200, 40, 40), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(14, 14, 50, 50);
        p.drawLine(50, 14, 14, 50);
        break;
    }
    return QIcon(pm);
}

// The collector program of the installation, "vosko\tivoraradiosala.exe" found without regard to case.
QString programmaCollettore(const QString& percorso) {
    return sys::resolvePath(percorso, QStringLiteral("vosko/tivoraradiosala"));
}

QString colonna(data::Recordset& rs, const char* nome) {
    return sys::nullVuoto(rs.value(QString::fromLatin1(nome)));
}

// Turns a missing application object into ObjectNotSet, so callers use the reference without a
// test of their own but must run where Error is caught.
app::ApplicazioneInterface& applicazione(const toolkit::ValoriEstensione& valori) {
    app::ApplicazioneInterface* app = valori.app();
    if (!app)
        throw Error::standard(err::ObjectNotSet);
    return *app;
}

// Number 53 gives "53 -> " and the description; guardato passes 0 for exceptions that carry no
// number.
void mostraErrore(int numero, const QString& descrizione) {
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   QString::number(numero) + QStringLiteral(" -> ") + descrizione, ui::OkOnly | ui::Critical);
}

} // namespace

// Built at the first call and then shared: the portal application stored here stays alive after
// the call and the window that created it.
StatoLibreria& statoLibreria() {
    static StatoLibreria stato;
    return stato;
}

// valori is kept by reference and handed on to the other forms, so it must outlive this window.
FrmArchivi::FrmArchivi(toolkit::ValoriEstensione& valori, QWidget* parent)
    : QDialog(parent)
    , valori_(valori) {
    toolkit::impostaMenuFigure(this, QStringLiteral("..:: Manutenzione Contatori ::.."));
    for (const Pulsante& p : Pulsanti) {
        auto* b = new QPushButton(this);
        toolkit::impostaPulsanteFigura(b, QString::fromLatin1(p.nome), QString::fromUtf8(p.didascalia),
                                       p.posto, disegna(p.figura));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // click one.
        b->setAutoDefault(false);
    }
    // The names must match those in Pulsanti, since findChild gives null for an unknown one and
    // nothing would be connected.
    const auto pulsante = [this](const char* nome) {
        return findChild<QPushButton*>(QString::fromLatin1(nome));
    };
    connect(pulsante("CmdInserimento"), &QPushButton::clicked, this, [this] {
        guardato([this] {
            FrmInsContatori inserimento(valori_, this);
            // Loading comes before exec(), so when it throws the form is never shown and guardato
            // reports the error.
            inserimento.Form_Load();
            inserimento.exec();
        });
    });
    connect(pulsante("Command2"), &QPushButton::clicked, this,
            [this] { guardato([this] { importaDaVosko(); }); });
    connect(pulsante("Command3"), &QPushButton::clicked, this, [] {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QStringLiteral("Diritti insufficenti per cambiare i parametri"), ui::OkOnly);
    });
    connect(pulsante("cmdSincronizza"), &QPushButton::clicked, this, [this] { letturaConcessionario(); });
    connect(pulsante("Command1"), &QPushButton::clicked, this, [this] {
        guardato([this] {
            // The print code lies in the values shared with the record form, so it is set before
            // that form opens or comes to the front.
            valori_.CodiceStampa = QStringLiteral("Contatori");
            mostraFrmContatori(valori_, this);
        });
    });
    connect(pulsante("Command4"), &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(ui::pixels(Larghezza), ui::pixels(Altezza));
    toolkit::Centra(this);
}

// Qt does not support exceptions leaving a slot, so they stop here. Error is caught first to keep
// its number.
template <typename Azione> void FrmArchivi::guardato(Azione&& azione) {
    try {
        azione();
    } catch (const Error& e) {
        mostraErrore(e.number(), e.description());
    } catch (const std::exception& e) {
        mostraErrore(0, QString::fromUtf8(e.what()));
    }
}

void FrmArchivi::importaDaVosko() {
    valori_.CodiceStampa = QStringLiteral("Apparecchi");
    app::ApplicazioneInterface& app = applicazione(valori_);
    const QString percorso = app.Percorso();
    const QString ditta = app.NomeDitta();
    const QString programma = programmaCollettore(percorso);
    // One argument, so that a folder with blanks needs no quoting.
    const qint64 pid = sys::Processes::start(programma, {percorso + u',' + ditta + QStringLiteral(",1")},
                                             sys::Processes::Normal);
    // Throwing before the assignment leaves collettore_ as it was, so a collector started earlier
    // is still the one that closeEvent ends.
    if (pid == 0)
        throw Error(53, QStringLiteral("Impossibile trovare il file"), programma);
    collettore_ = pid;
}

// Opens a second application object on the same installation path, looks up the extension's row
// through it and starts that extension with it.
void FrmArchivi::letturaConcessionario() {
    try {
        app::ApplicazioneInterface& propria = applicazione(valori_);
        StatoLibreria& stato = statoLibreria();
        // The library state owns the new object and destroys the one from an earlier click;
        // oggetto only borrows it.
        stato.applicazionePortale.reset(com::createObject(QStringLiteral("TivoraApplicazione.Applicazione")));
        QObject* oggetto = stato.applicazionePortale.get();
        app::ApplicazioneInterface* portale = app::applicazione(oggetto);
        if (!portale)
            throw Error::standard(err::ObjectNotSet);
        // Connetti takes no arguments, so the path has to be set beforehand.
        portale->setPercorso(propria.Percorso());
        portale->Connetti();

        const app::RecordsetPtr rs =
            portale->OpenRecordSetMenu(QStringLiteral("select * from estensioni where codice='TivScelta' "));
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        // isEOF is tested first, so no column is read without a row; an empty programma ends in
        // the same message.
        if (rs->isEOF() || colonna(*rs, "programma").isEmpty()) {
            ui::msgBoxFrom(QString::fromLatin1(Libreria), QStringLiteral("Modulo non trovato ->TivScelta"),
                           ui::OkOnly | ui::Critical);
            return;
        }
        rs->MoveFirst();
        // The extension lives until this block ends, after Start has returned, while the
        // application it receives stays in the library state. Its properties are set before Start.
        const std::unique_ptr<QObject> estensione(com::createObject(colonna(*rs, "programma")));
        com::setProperty(estensione.get(), QStringLiteral("CodiceStampa"), colonna(*rs, "codicestampe"));
        com::setProperty(estensione.get(), QStringLiteral("CodiceEsportazione"),
                         colonna(*rs, "codiceesportazioni"));
        com::setProperty(estensione.get(), QStringLiteral("Codice"), QStringLiteral("0"));
        com::setProperty(estensione.get(), QStringLiteral("Parametri"), colonna(*rs, "Parametri"));
        com::setProperty(estensione.get(), QStringLiteral("Applicazione"), QVariant::fromValue(oggetto));
        com::call(estensione.get(), QStringLiteral("Start"));
    } catch (const Error& e) {
        mostraErrore(e.number(), e.description());
    }
}

void FrmArchivi::closeEvent(QCloseEvent* event) {
    // The result is not used: if the operator keeps an edit, the record form is detached from this
    // window, which closes all the same.
    chiudiFrmContatori(this);
    // Only the last collector this window started, and only while it still runs; nothing is reported.
    if (collettore_ != 0 && sys::Processes::isRunning(collettore_))
        sys::Processes::terminate(collettore_);
    collettore_ = 0;
    event->accept();
}

} // namespace tiv::contatori
