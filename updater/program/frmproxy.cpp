/*
 * Shows the proxy settings and stores them on request. Values live in two places: the store behind
 * registro_ and stato(), which holds those in force for this run. The constructor reads the store
 * into stato() and fills the controls from there; saving writes the controls to the store and
 * reads them back into stato(). The tick box drives whether the other fields can be used, for a
 * user's click and for the first filling alike.
 */
#include "updater/program/frmproxy.h"

#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tiv::updara {

FrmProxy::FrmProxy(Registro& registro, QWidget* parent)
    : QDialog(parent)
    , registro_(registro) {
    setObjectName(QStringLiteral("FrmProxy"));
    setWindowTitle(QStringLiteral("Configurazione Proxy"));
    setFixedSize(ui::pixels(4800), ui::pixels(2580));
    const auto posto = [](QWidget* w, int x, int y, int larghezza, int altezza) {
        w->setGeometry(ui::pixels(x, y, larghezza, altezza));
    };

    auto* label10 = new QLabel(this);
    label10->setObjectName(QStringLiteral("Label10"));
    ui::setCaption(label10, QStringLiteral("Parametri Configurazione Accesso a Internet"));
    QFont grassetto = label10->font();
    grassetto.setBold(true);
    label10->setFont(grassetto);
    posto(label10, 120, 120, 4560, 285);

    ChkProxy_ = new QCheckBox(this);
    ChkProxy_->setObjectName(QStringLiteral("ChkProxy"));
    ui::setCaption(ChkProxy_, QStringLiteral("Utilizza un server Proxy"));
    posto(ChkProxy_, 240, 540, 3600, 285);

    Lblp1_ = new QLabel(this);
    Lblp1_->setObjectName(QStringLiteral("Lblp1"));
    ui::setCaption(Lblp1_, QStringLiteral("Server Proxy: "));
    posto(Lblp1_, 240, 1005, 1200, 255);
    txtProxyServer_ = new QLineEdit(this);
    txtProxyServer_->setObjectName(QStringLiteral("txtProxyServer"));
    posto(txtProxyServer_, 1440, 960, 3120, 315);
    Lblp2_ = new QLabel(this);
    Lblp2_->setObjectName(QStringLiteral("Lblp2"));
    ui::setCaption(Lblp2_, QStringLiteral("Port:"));
    posto(Lblp2_, 240, 1425, 1200, 255);
    txtProxyPort_ = new QLineEdit(this);
    txtProxyPort_->setObjectName(QStringLiteral("txtProxyPort"));
    posto(txtProxyPort_, 1440, 1380, 1095, 315);
    // Matches the box, which starts unticked. toggled fires on a change, so when the stored
    // setting is "no proxy" the setChecked below emits nothing, and the fields keep the state
    // given here.
    for (QWidget* w : campi())
        w->setEnabled(false);

    auto* salva = new QPushButton(this);
    salva->setObjectName(QStringLiteral("CmdSalva"));
    ui::setCaption(salva, QStringLiteral("Salva"));
    posto(salva, 2040, 1980, 1215, 375);
    auto* annulla = new QPushButton(this);
    annulla->setObjectName(QStringLiteral("CmdAnnulla"));
    ui::setCaption(annulla, QStringLiteral("&Annulla"));
    posto(annulla, 3360, 1980, 1215, 375);
    // Buttons in a dialog are auto-default from the start, so Enter in a text box would press one
    // of them. Switched off, saving and cancelling need a deliberate click.
    for (QPushButton* b : {salva, annulla})
        b->setAutoDefault(false);
    // Connected before the values are filled in, because a stored "use proxy" ticks the box below
    // and has to enable the fields through this same connection.
    connect(ChkProxy_, &QCheckBox::toggled, this, &FrmProxy::ChkProxy_Click);
    connect(salva, &QPushButton::clicked, this, &FrmProxy::CmdSalva_Click);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);

    // The stored values in force, whatever the dialog ends with; a value that does not read keeps the one in
    // force.
    Stato& s = stato();
    leggiProxy(registro_, s);
    ChkProxy_->setChecked(s.UsaProxy);
    txtProxyServer_->setText(s.IndirizzoProxy);
    txtProxyPort_->setText(QString::number(s.PortaProxy));
}

// Reads the four pointers at the time of the call, so the constructor may use it only after the
// last of them has been created.
std::array<QWidget*, 4> FrmProxy::campi() const {
    return {Lblp1_, Lblp2_, txtProxyServer_, txtProxyPort_};
}

void FrmProxy::ChkProxy_Click() {
    const bool spuntata = ChkProxy_->isChecked();
    for (QWidget* w : campi())
        w->setEnabled(spuntata);
}

void FrmProxy::CmdSalva_Click() {
    const bool usa = ChkProxy_->isChecked();
    // The port is checked only when the proxy is to be used, so a user who switches the proxy off
    // is not held up by a bad number. On a refusal nothing is stored, and the dialog stays open
    // with the focus on the port.
    if (usa && !leggiPorta(txtProxyPort_->text())) {
        ui::msgBox(QStringLiteral("La porta del proxy deve essere un numero da 1 a 65535."), ui::Exclamation,
                   QStringLiteral("UpdaraS"));
        txtProxyPort_->setFocus();
        return;
    }
    salvaProxy(registro_, usa, txtProxyServer_->text(), txtProxyPort_->text());
    // Reads back what was just stored instead of copying the controls, so the values in force
    // follow the same reading rules as at the next start.
    leggiProxy(registro_, stato());
    accept();
}

} // namespace tiv::updara
