/*
 * Shows the machines with their balances at a chosen date and opens the movement list of the one
 * touched. The constructor hands the machine page a function that computes a balance, then sets
 * the date, and last opens the machines' recordset and gives it to the page. A touch comes back as
 * the page's signal with the button's index; the handler copies that button's machine into
 * stato(), where the list window finds it.
 */
#include "extensions/changemachines/frmsaldo.h"

#include "extensions/changemachines/frmlista.h"
#include "extensions/changemachines/movimenti.h"
#include "extensions/changemachines/paginaapparecchi.h"
#include "extensions/changemachines/stato.h"
#include "platform/sys/dates.h"
#include "platform/ui/caption.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/keypad/tastierino.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace tiv::cambiamonete {

FrmSaldo::FrmSaldo(app::ApplicazioneInterface& app, QWidget* parent, std::function<void(QWidget*)> apriLista)
    : QDialog(parent)
    , app_(app)
    , apriLista_(std::move(apriLista)) {
    setObjectName(QStringLiteral("frmSaldo"));
    setWindowTitle(QStringLiteral("Saldi Cambiamonete"));
    // Sizeable, with minimise and maximise boxes.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(ui::pixels(11685), ui::pixels(7755));

    PaginaApparecchi::Opzioni opzioni;
    opzioni.avvisaSenzaApparecchi = true;
    // Reads the date box at the moment of the call, not now: txtData_ is still null here, so the
    // page must not ask for a balance before the box exists and has its date. An empty result
    // means the balance could not be read or does not fit the money type, which differs from a
    // balance of zero.
    opzioni.saldo = [this](qint64 idscheda) -> std::optional<QString> {
        const std::optional<Money> saldo = Movimenti(app_).SaldoCambiamonete(idscheda, txtData_->date());
        if (!saldo)
            return std::nullopt;
        return saldo->toText();
    };
    pagina_ = new PaginaApparecchi(std::move(opzioni), this);
    pagina_->move(0, 0);
    connect(pagina_, &PaginaApparecchi::scelto, this, &FrmSaldo::CmdApparecchio_Click);

    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("CmdChiudi"));
    chiudi->setGeometry(ui::pixels(10320, 6780, 1215, 855));
    chiudi->setIcon(tastierino::iconaTasto(false));
    chiudi->setIconSize(QSize(24, 24));
    chiudi->setAutoDefault(false);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);

    auto* lab = new QLabel(QStringLiteral("Data"), this);
    lab->setObjectName(QStringLiteral("Lab1(2)"));
    lab->setGeometry(ui::pixels(8700, 6900, 1455, 375));
    lab->setForegroundRole(QPalette::Highlight);
    txtData_ = new QDateEdit(this);
    txtData_->setObjectName(QStringLiteral("txtData"));
    txtData_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    txtData_->setCalendarPopup(true);
    txtData_->setGeometry(ui::pixels(8700, 7140, 1455, 375));

    toolkit::Centra(this);
    // The competence date; a new date counts from the next fill.
    const auto competenza = sys::parseDateText(app_.Data());
    // Falls back to the computer's clock when the application's date text cannot be parsed. This
    // must come before the page is opened, since the balances are counted up to this date.
    txtData_->setDate(competenza ? competenza->date() : sys::Clock::today());
    const app::RecordsetPtr apparecchi = app_.OpenRecordSet(QueryCambiamonete);
    // A list that could not be opened (the application object has said why) leaves sixteen empty buttons.
    pagina_->apri(aperto(apparecchi) ? apparecchi : nullptr);
}

FrmSaldo::~FrmSaldo() = default;

void FrmSaldo::CmdApparecchio_Click(int indice) {
    const QPushButton* b = pagina_->apparecchio(indice);
    // Both values are written before the list is opened, because FrmLista takes its title and runs
    // its first query inside its constructor.
    stato().ApparecchioScelto = b->property(toolkit::ProprietaTag).toString();
    stato().DescrizioneApparecchio = ui::caption(b);
    // A function given to the constructor replaces the list window altogether.
    if (apriLista_) {
        apriLista_(this);
        return;
    }
    FrmLista lista(app_, this);
    lista.exec();
}

} // namespace tiv::cambiamonete
