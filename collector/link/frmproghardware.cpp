/*
 * Programs a concentrator by sending it a list of commands built from the values in a dialog. A
 * button picks a builder function; esegui collects the current values, has the builder turn them
 * into commands and passes these to the sending routine with a pause object. The dialog can close
 * while the sending is still under way, so the pause is shared and the routine gets a check on
 * whether the window still exists. The driver is held by reference and must outlive the dialog and
 * a sending in progress.
 */
#include "collector/link/frmproghardware.h"

#include "collector/link/controlli.h"
#include "collector/link/driverkemb.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tiv::collector {

namespace {

QLabel* etichetta(QWidget* parent, const QString& testo, QRect posto) {
    auto* l = new QLabel(testo, parent);
    l->setGeometry(posto);
    return l;
}

QCheckBox* spunta(QWidget* parent, const char* nome, const QString& testo, QRect posto) {
    auto* c = new QCheckBox(testo, parent);
    c->setObjectName(QLatin1String(nome));
    // Ticked at the start, so the three advanced flags reach the builders as true unless the user
    // clears them.
    c->setChecked(true);
    c->setGeometry(posto);
    return c;
}

} // namespace

using namespace controlli;

// A caller can supply the pause; without one the dialog makes its own. Either way pausa_ is not
// null, which esegui relies on when it dereferences it.
frmProgHardware::frmProgHardware(DriverKemb& driver, QWidget* parent, std::shared_ptr<Pausa1Secondo> pausa)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , driver_(driver)
    , pausa_(pausa ? std::move(pausa) : std::make_shared<Pausa1Secondo>()) {
    setObjectName(QStringLiteral("frmProgHardware"));
    // Closing destroys the object, so code that runs across a closing needs a guarded pointer, as
    // in esegui.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Tools di programmazione Concentratori KEMB"));
    setFixedSize(470, 330);

    auto* titolo = new QLabel(QStringLiteral("PROGRAMMAZIONE HARDWARE DISPOSITIVI KEMB"), this);
    titolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont grassetto = titolo->font();
    grassetto.setBold(true);
    grassetto.setPointSizeF(grassetto.pointSizeF() * 1.2);
    titolo->setFont(grassetto);
    titolo->setAlignment(Qt::AlignCenter);
    titolo->setGeometry(10, 8, 450, 24);

    const int x = 16, xBox = 120, xUnita = 180;
    etichetta(this, QStringLiteral("Stand By........:"), {x, 48, 100, 22});
    txtStandBy_ = casella(this, "txtStandBy", QStringLiteral("5"), {xBox, 48, 54, 22});
    etichetta(this, QStringLiteral("sec"), {xUnita, 48, 60, 22});
    etichetta(this, QStringLiteral("Codice Ditta...:"), {x, 76, 100, 22});
    txtCodiceDitta_ = casella(this, "txtCodiceDitta", QStringLiteral("8"), {xBox, 76, 54, 22});
    etichetta(this, QStringLiteral("Canale RF"), {xUnita, 76, 60, 22});
    etichetta(this, QStringLiteral("Time Out.......:"), {x, 104, 100, 22});
    txtTimeOut_ = casella(this, "txtTimeOut", QStringLiteral("3"), {xBox, 104, 54, 22});
    etichetta(this, QStringLiteral("sec"), {xUnita, 104, 60, 22});
    etichetta(this, QStringLiteral("Max Terminali:"), {x, 132, 100, 22});
    txtMaxTem_ = casella(this, "txtMaxTem", QStringLiteral("5"), {xBox, 132, 54, 22});
    etichetta(this, QStringLiteral("num."), {xUnita, 132, 60, 22});

    auto* avanzati = new QGroupBox(QStringLiteral("Parametri avanzati"), this);
    avanzati->setObjectName(QStringLiteral("FrameAvanzati"));
    avanzati->setGeometry(x, 166, 230, 100);
    ckStxEtx_ = spunta(avanzati, "ckStxEtx", QStringLiteral("Protocollo STX/ETX"), {8, 20, 216, 22});
    ckWaitCh_ =
        spunta(avanzati, "ckWaitCh", QStringLiteral("Attesa CARATTERI di risposta PC"), {8, 44, 216, 22});
    ckWaitMsg_ =
        spunta(avanzati, "ckWaitMsg", QStringLiteral("Attesa MESSAGGIO risposta PC"), {8, 68, 216, 22});

    const int xb = 266, wb = 188, hb = 30;
    connect(pulsante(this, "cmdProgRDA", QStringLiteral("Programma RDA"), {xb, 48, wb, hb}),
            &QPushButton::clicked, this, [this] { esegui(concentratore::rda); });
    // This button and the NOR31 one only show a message; no values are read and no command is
    // sent.
    connect(pulsante(this, "cmdProgNOR30", QStringLiteral("Programma NOR30"), {xb, 82, wb, hb}),
            &QPushButton::clicked, this, &frmProgHardware::nonDisponibile);
    connect(pulsante(this, "cmdProgNOR31", QStringLiteral("Programma NOR31"), {xb, 116, wb, hb}),
            &QPushButton::clicked, this, &frmProgHardware::nonDisponibile);
    // V1.2 and V1.7 share one builder and differ only in its flag, false here and true for the
    // next button.
    connect(pulsante(this, "cmdProgNOR32a", QStringLiteral("Programma NOR32 - V1.2"), {xb, 150, wb, hb}),
            &QPushButton::clicked, this,
            [this] { esegui([](const ValoriConcentratore& v) { return concentratore::nor32(v, false); }); });
    connect(pulsante(this, "cmdProgNOR32b", QStringLiteral("Programma NOR32 - V1.7"), {xb, 184, wb, hb}),
            &QPushButton::clicked, this,
            [this] { esegui([](const ValoriConcentratore& v) { return concentratore::nor32(v, true); }); });
    // This sequence takes no values, so the boxes have no effect on it; the lambda only gives it
    // the signature that esegui expects.
    connect(pulsante(this, "cmdTx", QStringLiteral("TX"), {xb, 218, wb, hb}), &QPushButton::clicked, this,
            [this] { esegui([](const ValoriConcentratore&) { return concentratore::tx(); }); });
    // The cancel button: Escape presses it.
    connect(pulsante(this, "cmdExit", QStringLiteral("EXIT"), {xb, 280, wb, hb}), &QPushButton::clicked, this,
            &QDialog::reject);
}

frmProgHardware::~frmProgHardware() = default;

// The numbers stay text as typed, with no check here: "300" in a box reaches the builder as "300".
ValoriConcentratore frmProgHardware::valori() const {
    ValoriConcentratore v;
    v.standBy = txtStandBy_->text();
    v.codiceDitta = txtCodiceDitta_->text();
    v.timeOut = txtTimeOut_->text();
    v.maxTem = txtMaxTem_->text();
    v.stxEtx = ckStxEtx_->isChecked();
    v.waitCh = ckWaitCh_->isChecked();
    v.waitMsg = ckWaitMsg_->isChecked();
    return v;
}

void frmProgHardware::esegui(const std::function<QList<QByteArray>(const ValoriConcentratore&)>& sequenza) {
    QList<QByteArray> comandi;
    try {
        // The whole list is built before the first command goes out, so a value refused late in
        // the sequence does not leave the concentrator half programmed.
        comandi = sequenza(valori());
    } catch (const Error& e) {
        // A number beyond what the commands can carry: nothing is sent.
        ui::msgBox(e.description(), 16);
        return;
    }
    // The window may close during a pause: the pause and the driver outlive it.
    const std::shared_ptr<Pausa1Secondo> pausa = pausa_;
    // Turns null when the dialog is destroyed, and the check below then answers false. The check
    // captures this local by reference, so it is valid only during the call.
    QPointer<frmProgHardware> io(this);
    // The dialog may be gone when this returns, so no member may be used after it; the local copy
    // keeps the pause alive even when pausa_ is destroyed with the dialog.
    programmaConcentratore(driver_, *pausa, comandi, [&io] { return !io.isNull(); });
}

void frmProgHardware::nonDisponibile() {
    ui::msgBox(QStringLiteral("Funzione non disponibile"));
}

} // namespace tiv::collector
