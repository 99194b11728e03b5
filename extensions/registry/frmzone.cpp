/*
 * Builds the zone editor by describing it to the generic record form. definizione supplies the
 * table, the texts, the geometry and the binding style to the FormRecord constructor, after which
 * the FrmZone constructor places the three fields and the colour button on the page that the base
 * provides. CmdColore_Click changes only what the colour field shows; its text is the value that
 * the colour dialog starts from next time.
 */
#include "extensions/registry/frmzone.h"

#include "platform/sys/runtime.h"
#include "platform/ui/color.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/moduloform.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tiv::archivi {

namespace {

// The tab's header: the tops below are measured on the tab, the page starts under its header.
constexpr int Intestazione = 360;

// Only the top is shifted, before the conversion to pixels: a field measured at 1140 on the tab
// lands at 780 on the page.
QRect sullaPagina(int left, int top, int width, int height) {
    return ui::pixels(left, top - Intestazione, width, height);
}

// A free function, because its result is an argument of the base constructor and so is needed
// before any FrmZone member exists.
toolkit::recordform::DefinizioneForm definizione() {
    toolkit::recordform::DefinizioneForm d;
    d.nome = QStringLiteral("FrmZone");
    d.didascalia = QStringLiteral("..:: Anagrafica Zone ::..");
    d.schedaTab = QStringLiteral("Anagrafica Zone");
    d.dimensioni = {10335, 5160};
    d.posizioneTab = {120, 600, 6855, 4095};
    d.posizioneBarra = {7080, 480, 3135, 4215};
    d.posizioneId = {5400, 480, 1215, 255};
    d.posizioneTastiera = {6000, 3360, 555, 555};
    d.tabella = QStringLiteral("LudoraArea");
    d.queryTutte = QStringLiteral("select * from LudoraArea ");
    d.titoloRegistro = QStringLiteral("Anagrafica Zone ");
    d.didascaliaRicerca = QStringLiteral("Anagrafica Zone");
    d.parolaPosizione = QStringLiteral("Banca ");
    d.stile = toolkit::recordform::StileLegame::Zone;
    return d;
}

} // namespace

FrmZone::FrmZone(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormRecord(valori, definizione(), parent) {
    QWidget* p = pagina();
    int indice = 0;
    // Makes a label and its field as a pair. The counter is captured by reference, so the labels
    // become Label(0), Label(1) and Label(2) in call order; reordering the calls renames them.
    const auto casella = [&](const char* nome, const char* etichetta, int left, int top, int width) {
        auto* l = new QLabel(QString::fromUtf8(etichetta), p);
        l->setObjectName(QStringLiteral("Label(%1)").arg(indice++));
        // The label starts 255 above the field and is 240 high, which leaves a gap of 15 between
        // them.
        l->setGeometry(sullaPagina(left, top - 255, width, 240));
        auto* t = new QLineEdit(p);
        t->setObjectName(QString::fromLatin1(nome));
        t->setGeometry(sullaPagina(left, top, width, 285));
        return t;
    };
    txtCodiceArea_ = casella("txtCodiceArea", "Codice Area", 480, 1140, 2235);
    txtCodiceArea_->setProperty(toolkit::ProprietaTag, QStringLiteral("obbligatorio"));
    QLineEdit* descrizione = casella("txtDescrizioneArea", "Descrizione Area", 480, 1860, 5655);
    descrizione->setProperty(toolkit::ProprietaTag, QStringLiteral("required"));
    descrizione->setMaxLength(40);
    txcColore_ = casella("txcColore", "Colore", 480, 2580, 2235);
    txcColore_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CmdColore = new QPushButton(QStringLiteral("&Cambia Colore"), p);
    CmdColore->setObjectName(QStringLiteral("CmdColore"));
    CmdColore->setGeometry(sullaPagina(2880, 2535, 2535, 375));
    connect(CmdColore, &QPushButton::clicked, this, &FrmZone::CmdColore_Click);
    // Later siblings are stacked above earlier ones, so the button is raised back over them.
    CmdTastiera->raise();
}

void FrmZone::CmdColore_Click() {
    QColorDialog dialogo(this);
    dialogo.setObjectName(QStringLiteral("Dialog1"));
    // An empty field leaves the dialog at its own starting colour.
    if (!txcColore_->text().isEmpty())
        dialogo.setCurrentColor(ui::colorFromBgr(static_cast<qint64>(sys::val(txcColore_->text()))));
    // The return comes before any change, so a cancel keeps both the number and the background.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Red 255, green 128, blue 0 gives 255 + 256 x 128 = 33023, the number written into the field.
    const qint64 valore = ui::bgrFromColor(dialogo.selectedColor());
    toolkit::impostaSfondo(txcColore_, valore);
    txcColore_->setText(QString::number(valore));
}

QWidget* FrmZone::primoControllo() {
    return txtCodiceArea_;
}

QWidget* apriFrmZone(toolkit::ValoriEstensione& valori) {
    auto* form = new FrmZone(valori);
    // Loaded after construction, when virtual calls such as primoControllo already reach the
    // FrmZone overrides.
    form->Form_Load();
    return form;
}

} // namespace tiv::archivi
