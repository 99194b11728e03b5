/*
 * Builds the menu window from a table of buttons and routes each click to the registry form it
 * stands for. A click looks up the registry's slot and maker in a RegistriSala shared by the
 * menus, and the toolkit's single-window helper receives both. Three of the buttons first write
 * CodiceStampa and turn an Error into a message box. On closing, the menu asks each open form to
 * close in a fixed order, and it closes even when one refuses.
 */
#include "extensions/registry/frmarchivi.h"

#include "extensions/registry/frmoperatori.h"
#include "extensions/registry/frmordine.h"
#include "extensions/registry/frmzone.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "toolkit/apparecchi/frmapparecchi.h"
#include "toolkit/extension/finestre.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStyle>

namespace tiv::archivi {

namespace {

struct Pulsante {
    const char* nome;
    const char* didascalia;
    QRect posto; // twips
    QStyle::StandardPixmap figura;
};

constexpr int Larghezza = 15675, Altezza = 10035;

// The constructor looks the buttons up again by the first column, so a name changed here must be
// changed there as well. The rectangles are left, top, width and height.
const Pulsante Pulsanti[6] = {
    {"Command1", "Modifica &Operatori", {120, 120, 5055, 4215}, QStyle::SP_DirHomeIcon},
    {"Command2", "Modifica &Apparecchi", {5280, 120, 5115, 4215}, QStyle::SP_ComputerIcon},
    {"Command3", "Modifica &Zone ", {10500, 120, 5055, 4215}, QStyle::SP_DirIcon},
    {"CmdOrdine", "Ordine Incasso", {120, 5700, 5055, 4215}, QStyle::SP_FileDialogListView},
    {"Command6", "", {5280, 5700, 5055, 4215}, QStyle::SP_FileIcon},
    {"Command4", "&Chiudi", {10440, 5700, 5115, 4215}, QStyle::SP_DialogCloseButton},
};

constexpr Registro OrdineChiusura[NumeroRegistri] = {Registro::Operatori, Registro::Zone,
                                                     Registro::Apparecchi, Registro::Ordine};

} // namespace

RegistriSala& registriSala() {
    // The makers are filled in once, on the first call. Later calls return the same object, so
    // menus opened with the default argument share the same open forms.
    static RegistriSala registri = [] {
        RegistriSala r;
        r.maker(Registro::Apparecchi) = toolkit::apparecchi::apriFrmApparecchi;
        r.maker(Registro::Operatori) = apriFrmOperatori;
        r.maker(Registro::Zone) = apriFrmZone;
        r.maker(Registro::Ordine) = apriFrmOrdine;
        return r;
    }();
    return registri;
}

// Both references are kept and used by later clicks and by closeEvent, so the objects behind them
// must outlive the menu.
FrmArchivi::FrmArchivi(toolkit::ValoriEstensione& valori, RegistriSala& registri, QWidget* parent)
    : QDialog(parent)
    , valori_(valori)
    , registri_(registri) {
    setObjectName(QStringLiteral("FrmArchivi"));
    setWindowTitle(QStringLiteral("..:: Gestione Archivi ::.."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("#FrmArchivi { background: #004040; } "
                                 "QPushButton { font-family: 'MS Sans Serif'; font-size: 13.5pt; }"));
    for (const Pulsante& p : Pulsanti) {
        auto* b = new QPushButton(QString::fromUtf8(p.didascalia), this);
        b->setObjectName(QString::fromLatin1(p.nome));
        b->setGeometry(ui::pixels(p.posto.x(), p.posto.y(), p.posto.width(), p.posto.height()));
        b->setIcon(style()->standardIcon(p.figura));
        b->setIconSize(QSize(64, 64));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them.
        b->setAutoDefault(false);
    }
    // An unknown name gives a null pointer, which the uses below do not check.
    const auto pulsante = [this](const char* nome) {
        return findChild<QPushButton*>(QString::fromLatin1(nome));
    };
    const auto apriCon = [this](Registro r, const char* codice) {
        // The pointer to the code can be kept in the handler because the callers pass string
        // literals, which live as long as the program.
        return [this, r, codice] {
            valori_.CodiceStampa = QString::fromLatin1(codice);
            mostraGuardato(r);
        };
    };
    connect(pulsante("Command1"), &QPushButton::clicked, this, apriCon(Registro::Operatori, "Operatori"));
    connect(pulsante("Command2"), &QPushButton::clicked, this, apriCon(Registro::Apparecchi, "Apparecchi"));
    connect(pulsante("Command3"), &QPushButton::clicked, this, apriCon(Registro::Zone, "Zone"));
    // The collection order leaves CodiceStampa as it is and has no error box of its own.
    connect(pulsante("CmdOrdine"), &QPushButton::clicked, this, [this] { mostra(Registro::Ordine); });
    pulsante("Command6")->setEnabled(false);
    connect(pulsante("Command4"), &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(ui::pixels(Larghezza), ui::pixels(Altezza));
    toolkit::Centra(this);
}

void FrmArchivi::mostra(Registro r) {
    const ApriRegistro& apri = registri_.maker(r);
    // The maker is handed over as a function and not called here, which leaves it to the helper
    // whether a new form is needed. A registry without a maker yields null.
    toolkit::mostraFinestraUnica(
        registri_.aperto(r), [&]() -> QWidget* { return apri ? apri(valori_) : nullptr; }, this);
}

void FrmArchivi::mostraGuardato(Registro r) {
    try {
        mostra(r);
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QString::number(e.number()) + QStringLiteral(" -> ") + e.description(),
                       ui::OkOnly | ui::Critical);
    }
}

void FrmArchivi::closeEvent(QCloseEvent* event) {
    for (Registro r : OrdineChiusura) {
        QWidget* form = registri_.aperto(r);
        // The slot is a QPointer, so a form already destroyed reads as null and is skipped.
        // close() returns false when the form refuses.
        if (!form || form->close())
            continue;
        // The operator kept the edit: the form outlives the menu, as a window of its own.
        if (form->parentWidget() == this) {
            // A child widget is destroyed with its parent, so the form is detached from the menu
            // first. Changing the parent also hides a widget, hence the show() that follows.
            form->setParent(nullptr, form->windowFlags() | Qt::Window);
            form->show();
        }
    }
    event->accept();
}

} // namespace tiv::archivi
