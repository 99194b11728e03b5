/*
 * Lays three boxes, for date, amount and cash desk name, on the page of a FormRecord and leaves
 * loading and storing to that base class. What it adds follows the user's moves: a new row starts
 * with today's date and the focus on the amount, and the date box is checked through eventFilter
 * when the focus leaves it. The flag controllo_ spans that check, so that focus changes it causes
 * do not start a second one.
 */
#include "extensions/maintenance/frmfondocassa.h"

#include "extensions/maintenance/controlladata.h"
#include "platform/sys/dates.h"
#include "toolkit/extension/moduloform.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tiv::manutenzione {

namespace {

using toolkit::recordform::sullaPagina;

toolkit::recordform::DefinizioneForm definizione() {
    toolkit::recordform::DefinizioneForm d;
    d.nome = QStringLiteral("FrmFondoCassa");
    d.didascalia = QStringLiteral("..:: Impostazione Fondo Cassa ::..");
    d.schedaTab = QStringLiteral("Fondo Cassa");
    d.dimensioni = {10335, 5160};
    d.posizioneTab = {120, 600, 6855, 4095};
    d.posizioneBarra = {7080, 480, 3135, 4215};
    d.posizioneId = {5400, 480, 1215, 255};
    d.posizioneTastiera = {6000, 3360, 555, 555};
    d.tabella = QStringLiteral("FondoCassa");
    d.queryTutte = QStringLiteral("select * from FondoCassa ");
    d.titoloRegistro = QStringLiteral("Anagrafica Fondo Cassa ");
    d.didascaliaRicerca = QStringLiteral("Anagrafica Fondo Cassa");
    d.parolaPosizione = QStringLiteral("Banca ");
    d.stile = toolkit::recordform::StileLegame::Zone;
    return d;
}

} // namespace

FrmFondoCassa::FrmFondoCassa(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormRecord(valori, definizione(), parent) {
    QWidget* p = pagina();
    int indice = 0;
    // top is the box's own position and the label sits 255 units higher: 1140 puts the label at
    // 885. indice numbers the labels in call order, from Label(0) to Label(2).
    const auto casella = [&](const char* nome, const char* etichetta, int top, int width, const char* tag) {
        auto* l = new QLabel(QString::fromUtf8(etichetta), p);
        l->setObjectName(QStringLiteral("Label(%1)").arg(indice++));
        l->setGeometry(sullaPagina(480, top - 255, 4000, 240));
        auto* t = new QLineEdit(p);
        t->setObjectName(QString::fromLatin1(nome));
        t->setGeometry(sullaPagina(480, top, width, 285));
        t->setProperty(toolkit::ProprietaTag, QString::fromLatin1(tag));
        return t;
    };
    txtDataVariazione_ =
        casella("txtDataVariazione", "Data Variazione Fondo Cassa", 1140, 1635, "obbligatorio");
    txtFondoCassa_ = casella("txtFondoCassa", "Importo Fondo Cassa", 1860, 1635, "obbligatorio");
    txtFondoCassa_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    casella("txtCassa", "Nome della Cassa", 2580, 5655, "required")->setMaxLength(40);
    // Widgets made later lie above their earlier siblings, so the base class's button is raised
    // once the boxes exist.
    CmdTastiera->raise();
}

void FrmFondoCassa::NuovoRecord() {
    FormRecord::NuovoRecord();
    // Set after the base class has prepared the new row, so that its preparation cannot overwrite
    // the date.
    txtDataVariazione_->setText(sys::shortDate(sys::Clock::today()));
    txtFondoCassa_->setFocus();
}

QWidget* FrmFondoCassa::primoControllo() {
    return txtFondoCassa_;
}

// The template watches every event of the application; the date box's focus events come through here.
bool FrmFondoCassa::eventFilter(QObject* oggetto, QEvent* evento) {
    // While the check runs, a further FocusOut of the date box skips this branch and goes to the
    // base class.
    if (oggetto == txtDataVariazione_ && evento->type() == QEvent::FocusOut && !controllo_) {
        // Only a move to another control: a message box or another window taking the focus is no leaving.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            controllo_ = true;
            ControllaData(txtDataVariazione_);
            controllo_ = false;
        }
        // False lets the box handle its own FocusOut as usual; the base class's filter does not
        // see this event.
        return false;
    }
    return FormRecord::eventFilter(oggetto, evento);
}

QWidget* apriFrmFondoCassa(toolkit::ValoriEstensione& valori) {
    auto* form = new FrmFondoCassa(valori);
    form->Form_Load();
    return form;
}

} // namespace tiv::manutenzione
