/*
 * Builds the menu's six buttons and leads each press through azione, which turns exceptions into
 * messages, to a modal form or a modeless window. The modeless ones live in a table indexed by
 * Finestra, with one maker and one QPointer per kind; the default table is a single static object,
 * so the menus made with it see the same open windows. A window is also a Qt child of the menu
 * that holds it, and Qt deletes children with their parent, so closeEvent has to pass the windows
 * on before the menu is gone.
 */
#include "extensions/maintenance/frmarchivi.h"

#include "extensions/maintenance/controlladata.h"
#include "extensions/maintenance/fondosala.h"
#include "extensions/maintenance/frmeseguiquery.h"
#include "extensions/maintenance/frmfondocassa.h"
#include "extensions/maintenance/frmritiro.h"
#include "extensions/maintenance/frmvariazionefondocaveau.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/apparecchi/frmapparecchi.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/recordform/frmstampa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>

namespace tiv::manutenzione {

namespace {

// nome becomes the button's object name and is the key by which the constructor finds it again, so
// a name changed in the table must change in the collega calls too. didascalia is UTF-8, and its &
// marks the shortcut key.
struct Pulsante {
    const char* nome;
    const char* didascalia;
};

// In two rows of three.
constexpr Pulsante Pulsanti[6] = {
    {"CmdAltro", "Ritiro Apparecchio"},         {"Command5", "Esegui Query"},
    {"Command2", "Modifica &Apparecchi"},       {"Command3", "Imposta &Fondo Cassa"},
    {"CmdFondoCaveau", "Imposta Fondo Ludora"}, {"Command4", "&Chiudi"},
};

// What "&Chiudi" closes before the menu, in this order; the print windows follow.
constexpr Finestra ChiuseDalMenu[] = {Finestra::FondoCassa, Finestra::Apparecchi};

// Another menu of the library that is still open, to take over the shared windows of one that closes.
QWidget* altroMenu(const QWidget* menu) {
    // A closed menu can still be among the top-level widgets until it is deleted; the visibility
    // test keeps windows from being handed to one that is on its way out.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != menu && qobject_cast<FrmArchivi*>(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

FinestreManutenzione& finestreManutenzione() {
    static FinestreManutenzione finestre = [] {
        FinestreManutenzione f;
        f.maker(Finestra::Apparecchi) = toolkit::apparecchi::apriFrmApparecchiManutenzione;
        f.maker(Finestra::FondoCassa) = apriFrmFondoCassa;
        f.maker(Finestra::EseguiQuery) = apriFrmEseguiQuery;
        f.maker(Finestra::VariazioneFondo) = [](toolkit::ValoriEstensione& valori) -> QWidget* {
            return new FrmVariazioneFondoCaveau(valori);
        };
        return f;
    }();
    return finestre;
}

FrmArchivi::FrmArchivi(toolkit::ValoriEstensione& valori, FinestreManutenzione& finestre, QWidget* parent)
    : QDialog(parent)
    , valori_(valori)
    , finestre_(finestre) {
    setObjectName(QStringLiteral("FrmArchivi"));
    setWindowTitle(QStringLiteral("..:: Manutenzione Archivi ::.."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The big-button look for the menu's own buttons only, not for those of the windows it holds.
    setStyleSheet(QStringLiteral(
        "#FrmArchivi { background: rgb(0, 64, 64); } "
        "#FrmArchivi > QPushButton { background: white; font-size: 14pt; font-weight: bold; }"));

    auto* griglia = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(Pulsanti[i].didascalia), this);
        b->setObjectName(QString::fromLatin1(Pulsanti[i].nome));
        b->setMinimumSize(220, 160);
        // Push buttons in a QDialog are auto-default, so without this the Enter key would press
        // one of them.
        b->setAutoDefault(false);
        // Array order is grid order: index 4, CmdFondoCaveau, goes to row 4 / 3 = 1 and column 4 %
        // 3 = 1, the middle of the second row.
        griglia->addWidget(b, i / 3, i % 3);
    }
    // The step is copied into the connected lambda because the parameter is gone by the time of a
    // click. The buttons must already exist here, since findChild looks them up by name.
    const auto collega = [this](const char* nome, auto&& passo) {
        connect(findChild<QPushButton*>(QString::fromLatin1(nome)), &QPushButton::clicked, this,
                [this, passo] { azione(passo); });
    };
    collega("CmdAltro", [this] { ritiroApparecchio(); });
    collega("Command5", [this] { eseguiQuery(); });
    collega("Command2", [this] { apriRecord(Finestra::Apparecchi, "Apparecchi"); });
    collega("Command3", [this] { apriRecord(Finestra::FondoCassa, "FondoCassa"); });
    collega("CmdFondoCaveau", [this] { fondoCaveau(); });
    collega("Command4", [this] { chiudi(); });
    setFixedSize(sizeHint());
    toolkit::Centra(this);
}

// Runs inside a Qt slot, where an exception must not escape into the event loop. An Error keeps
// its own number; another standard exception has none and is shown with 0.
template <typename Azione> void FrmArchivi::azione(Azione&& a) {
    try {
        a();
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QString::number(e.number()) + QStringLiteral(" -> ") + e.description(),
                       ui::OkOnly | ui::Critical);
    } catch (const std::exception& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria), QStringLiteral("0 -> ") + QString::fromUtf8(e.what()),
                       ui::OkOnly | ui::Critical);
    }
}

void FrmArchivi::ritiroApparecchio() {
    // Modal over the menu, so there is never more than one.
    FrmRitiro ritiro(valori_, this);
    ritiro.exec();
}

void FrmArchivi::eseguiQuery() {
    if (!verificaAmministratore(valori_))
        return;
    // The second button, No, is the default, so a hasty Enter does not open the window.
    if (ui::msgBoxFrom(
            QString::fromLatin1(Libreria),
            QStringLiteral("Attenzione!! Questa funzione può compromettere il corretto funzionamento del "
                           "programma. Si desidera procedere ugualmente?"),
            ui::YesNo | ui::Question | ui::DefaultButton2, QStringLiteral("Attenzione!!")) != ui::Yes)
        return;
    // Opened anew every time: an open one goes first, with whatever was typed in it.
    if (QPointer<QWidget>& aperta = finestre_.aperta(Finestra::EseguiQuery)) {
        aperta->close();
        // close() may leave the object alive, for a later deletion or because it was refused.
        // Deleting it here empties the slot at once, so that mostra makes a new window instead of
        // raising the old one. If close() has already destroyed it, the QPointer is null and the
        // delete does nothing.
        delete aperta.data();
    }
    mostra(Finestra::EseguiQuery);
}

void FrmArchivi::apriRecord(Finestra f, const char* codiceStampa) {
    // Set before the window is shown, because the maker receives this same valori_; it is set
    // again when the window is already open, as another button may have changed it meanwhile.
    valori_.CodiceStampa = QString::fromLatin1(codiceStampa);
    mostra(f);
}

void FrmArchivi::fondoCaveau() {
    const QString digitata =
        ui::inputBoxFrom(QString::fromLatin1(Libreria), QStringLiteral("Inserire Password"),
                         QStringLiteral("Variazione Fondo"), {}, true);
    app::ApplicazioneInterface* a = valori_.app();
    if (!a || !passwordFondoValida(*a, digitata)) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria), QStringLiteral("Password Errata!"), ui::OkOnly);
        return;
    }
    mostra(Finestra::VariazioneFondo);
}

void FrmArchivi::mostra(Finestra f) {
    // A window of the menu, which hands it on when it closes (closeEvent).
    const ApriFinestra& apri = finestre_.maker(f);
    toolkit::mostraFinestraUnica(
        finestre_.aperta(f), [&]() -> QWidget* { return apri ? apri(valori_) : nullptr; }, this);
}

void FrmArchivi::chiudi() {
    // The result of close() is not looked at: a window that refuses stays open, the menu closes
    // all the same, and closeEvent hands that window on. The statement and hall fund windows are
    // not in this list and stay open too.
    for (Finestra f : ChiuseDalMenu)
        if (QWidget* finestra = finestre_.aperta(f))
            finestra->close();
    for (const QPointer<QWidget>& finestra : finestre_.aperte)
        if (finestra)
            for (auto* stampa : finestra->findChildren<toolkit::recordform::FrmStampa*>())
                stampa->close();
    close();
}

void FrmArchivi::closeEvent(QCloseEvent* event) {
    QWidget* erede = altroMenu(this);
    for (const QPointer<QWidget>& finestra : finestre_.aperte) {
        // Windows held by another menu already have a living parent and are left there.
        if (!finestra || finestra->parentWidget() != this)
            continue;
        const bool visibile = finestra->isVisible();
        // setParent hides a widget, hence the visibility read before and the show() after.
        // Qt::Window keeps it a window of its own instead of a panel inside the new parent. With
        // menus A and B open, closing A moves its windows to B; closing B then finds no heir, and
        // the null parent leaves them independent.
        finestra->setParent(erede, finestra->windowFlags() | Qt::Window);
        if (visibile)
            finestra->show();
    }
    event->accept();
}

} // namespace tiv::manutenzione
