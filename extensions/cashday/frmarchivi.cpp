/*
 * Builds the cash menu from the Pulsanti table and sends each click to its action. The step
 * windows and the print are reached through the functions in finestre_, which apri calls after
 * setting the print code in the shared valori_; the undo buttons create an Annullamenti for the
 * single click. A timer that fires once can start the opening right after the menu appears. When
 * the menu finishes or is destroyed, it closes the step windows.
 */
#include "extensions/cashday/frmarchivi.h"

#include "extensions/cashday/annullamenti.h"
#include "extensions/cashday/frmapertura.h"
#include "extensions/cashday/frmchiusura.h"
#include "extensions/cashday/frmdettaglio.h"
#include "extensions/cashday/frmprechiusura.h"
#include "platform/sys/error.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/stampa/frmstampaaperturechiusure.h"

#include <QGridLayout>

#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace tiv::conteggi {

namespace {

// What the window frame and a button's own border take, in pixels.
constexpr int MargineFinestra = 16;
constexpr int MargineTesto = 12;

const QString StampaIncassi = QStringLiteral("IncassiSlot");
const QString StampaApertureChiusure = QStringLiteral("ApertureChiusure");

struct Pulsante {
    // The name serves three times: as object name, as selector in the style sheet and as the key
    // by which the clicks are connected. It must therefore be unique in the table.
    const char* nome;
    const char* didascalia;
    const char* colore; // empty: the default look
    QStyle::StandardPixmap figura;
    // Only a large button uses figura, so the value given for the small ones has no effect.
    bool grande;
};

// Three rows of three: the steps, their undo paths in the same colours, then print, detail and close.
constexpr Pulsante Pulsanti[9] = {
    {"CmdApertura", "Apertura di Cassa", "rgb(0, 192, 0)", QStyle::SP_DialogOpenButton, true},
    {"CmdPreChiusura", "Pre Chiusura", "rgb(192, 192, 0)", QStyle::SP_FileDialogContentsView, true},
    {"CmdChiusura", "&Chiusura di cassa", "rgb(192, 64, 0)", QStyle::SP_DialogSaveButton, true},
    {"CmdEliminaApertura", "Elimina Apertura", "rgb(0, 192, 0)", QStyle::SP_CustomBase, false},
    {"CmdAnnullaPreChiusura", "Annulla Pre Chiusura", "rgb(192, 192, 0)", QStyle::SP_CustomBase, false},
    {"Command4", "Annulla Chiusura", "rgb(192, 64, 0)", QStyle::SP_CustomBase, false},
    {"Command2", "Stampa Aperture/Chiusure", "", QStyle::SP_FileDialogDetailedView, true},
    {"CmdDettaglio", "Modifica ed eliminazione Acconti/Refill/Pos Antechiusura", "",
     QStyle::SP_FileDialogListView, true},
    {"CmdChiudi", "&Chiudi", "", QStyle::SP_DialogCloseButton, true},
};

// An Error with number 5 and description X reads "5 -> X"; another exception has no number and
// reads "0 -> " and its own text.
QString testoErrore(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    return errore ? QString::number(errore->number()) + QStringLiteral(" -> ") + errore->description()
                  : QStringLiteral("0 -> ") + QString::fromUtf8(e.what());
}

void apertura(toolkit::ValoriEstensione& valori) {
    if (auto* app = valori.app())
        FrmApertura::mostra(*app);
}

void preChiusura(toolkit::ValoriEstensione& valori) {
    if (auto* app = valori.app())
        FrmPreChiusura::mostra(*app);
}

void chiusura(toolkit::ValoriEstensione& valori) {
    if (valori.app())
        FrmChiusura::mostra(valori);
}

// The openings and closings print dialog, once per library: loaded and shown without being modal, or brought
// to the front as it stands when it is open already.
void stampaApertureChiusure(toolkit::ValoriEstensione& valori) {
    // The pointer empties when the dialog is deleted on closing, so the next call loads a new one.
    static QPointer<toolkit::FrmStampaApertureChiusure> dialogo;
    if (!dialogo) {
        dialogo = toolkit::FrmStampa::apri<toolkit::FrmStampaApertureChiusure>(valori);
        dialogo->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
}

} // namespace

FinestreCassa finestreCassa() {
    // The four functions are matched to the fields of FinestreCassa by position, so the order here
    // must follow that type.
    return {apertura, preChiusura, chiusura, stampaApertureChiusure};
}

FrmArchivi::FrmArchivi(toolkit::ValoriEstensione& valori, FinestreCassa finestre, QWidget* parent)
    : QDialog(parent)
    , valori_(valori)
    , finestre_(std::move(finestre))
    , timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("FrmArchivi"));
    setWindowTitle(QStringLiteral("..:: Gestione Cassa ::.."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QString stile = QStringLiteral("#FrmArchivi { background: rgb(0, 64, 64); } "
                                   "QPushButton { font-family: 'MS Sans Serif'; font-size: 13.5pt; }");
    auto* griglia = new QGridLayout(this);
    griglia->setSpacing(12);
    for (int i = 0; i < 9; ++i) {
        const Pulsante& p = Pulsanti[i];
        auto* b = new QPushButton(QString::fromUtf8(p.didascalia), this);
        b->setObjectName(QString::fromLatin1(p.nome));
        // Keeps Enter from pressing a button just because QDialog made it the default.
        b->setAutoDefault(false);
        if (p.grande) {
            b->setMinimumSize(260, 140);
            b->setIcon(style()->standardIcon(p.figura));
            b->setIconSize(QSize(48, 48));
        } else {
            b->setMinimumSize(260, 44);
        }
        if (*p.colore)
            stile +=
                QStringLiteral(" #%1 { background-color: %2; border: 1px solid black; border-radius: 3px; }")
                    .arg(QString::fromLatin1(p.nome), QString::fromLatin1(p.colore));
        // Fills the grid row by row: entry 5, Command4, lands in row 1, column 2, right under the
        // closing it undoes.
        griglia->addWidget(b, i / 3, i % 3);
    }
    // Applied before anything is measured, because the font set in it changes the size hints read
    // below.
    setStyleSheet(stile);
    // Three columns of one width, whatever their captions, and the whole menu on the screen: a caption too
    // long for its column goes on two lines.
    int larghezza = 0;
    // Only the bottom row sets the common width. A longer caption in the rows above is wrapped
    // further down.
    for (int c = 0; c < 3; ++c)
        larghezza = std::max(larghezza, griglia->itemAtPosition(2, c)->widget()->sizeHint().width());
    const QMargins bordi = griglia->contentsMargins();
    const int schermo = screen()->availableGeometry().width() - bordi.left() - bordi.right() -
                        2 * griglia->horizontalSpacing() - 2 * MargineFinestra;
    // No column may exceed a third of the usable width. On a screen 1280 wide with margins of 11,
    // 1280 - 22 - 24 - 32 leaves 1202, so the limit is 400.
    larghezza = std::min(larghezza, schermo / 3);
    for (int c = 0; c < 3; ++c)
        griglia->setColumnMinimumWidth(c, larghezza);
    for (int i = 0; i < 9; ++i) {
        auto* b = qobject_cast<QPushButton*>(griglia->itemAt(i)->widget());
        // On a narrow screen the minimum of 260 is lowered too, otherwise it would push the column
        // past the limit.
        b->setMinimumWidth(std::min(b->minimumWidth(), larghezza));
        // The caption gets what the icon and three text margins leave: a column of 400 with a 48
        // pixel icon leaves 400 - 48 - 36 = 316.
        if (b->sizeHint().width() > larghezza)
            ui::setWrappedCaption(b, b->text(),
                                  larghezza - (b->icon().isNull() ? 0 : b->iconSize().width()) -
                                      3 * MargineTesto);
    }
    // The lookup is by object name, so each name passed below must be spelled as in Pulsanti, or
    // its button would stay without an action.
    const auto collega = [this](const char* nome, auto azione) {
        connect(findChild<QPushButton*>(QString::fromLatin1(nome)), &QPushButton::clicked, this, azione);
    };
    collega("CmdApertura", [this] { apertura(); });
    collega("CmdPreChiusura", [this] { apri(finestre_.preChiusura, StampaIncassi, false); });
    collega("CmdChiusura", [this] { apri(finestre_.chiusura, StampaIncassi, false); });
    collega("CmdEliminaApertura", [this] {
        // The application is asked for at each click, and without one the button does nothing.
        if (auto* a = app())
            Annullamenti(*a).EliminaApertura();
    });
    collega("CmdAnnullaPreChiusura", [this] {
        if (auto* a = app())
            Annullamenti(*a).AnnullaPreChiusura();
    });
    collega("Command4", [this] {
        if (auto* a = app())
            Annullamenti(*a).AnnullaChiusura();
    });
    collega("Command2", [this] { apri(finestre_.stampaApertureChiusure, StampaApertureChiusure, true); });
    collega("CmdDettaglio", [this] { dettaglio(); });
    collega("CmdChiudi", [this] { close(); });
    // The size is frozen only now, after the wrapping has settled the height of the buttons.
    setFixedSize(sizeHint());
    toolkit::Centra(this);

    // The menu takes the windows of the steps with it when it unloads.
    const auto chiudiPassi = [] {
        FrmApertura::chiudi();
        FrmPreChiusura::chiudi();
        FrmChiusura::chiudi();
    };
    connect(this, &QDialog::finished, this, chiudiPassi);
    connect(this, &QObject::destroyed, chiudiPassi);

    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, &FrmArchivi::primoTick);
    timer_->start();
}

// Replaces an existing menu instead of reusing it, so the new one starts with the given values and
// its own first tick. It is returned without being shown.
FrmArchivi* FrmArchivi::nuovo(toolkit::ValoriEstensione& valori) {
    static QPointer<FrmArchivi> menu;
    if (menu) {
        menu->close();
        menu->deleteLater();
    }
    menu = new FrmArchivi(valori);
    return menu;
}

app::ApplicazioneInterface* FrmArchivi::app() const {
    return valori_.app();
}

void FrmArchivi::primoTick() {
    // Stopped before anything opens: an error message runs its own event loop, in which a live
    // timer would tick again and open the window once more.
    timer_->stop();
    if (valori_.Parametri.compare(QLatin1String("Apertura"), Qt::CaseInsensitive) == 0)
        apertura();
}

void FrmArchivi::apri(const Apri& finestra, const QString& codiceStampa, bool mostraErrori) {
    try {
        // Set before the window opens, so that the window finds its code in valori_. The code
        // stays there until the next call replaces it.
        valori_.CodiceStampa = codiceStampa;
        finestra(valori_);
    } catch (const std::exception& e) {
        // The pre-closing and the closing end without a message; the menu stays in every case.
        if (mostraErrori)
            ui::msgBoxFrom(QString::fromLatin1(Libreria), testoErrore(e), ui::OkOnly | ui::Critical);
    }
}

void FrmArchivi::apertura() {
    // The button and the first tick share this path, so a failed opening is reported in both
    // cases.
    apri(finestre_.apertura, StampaIncassi, true);
}

void FrmArchivi::dettaglio() {
    auto* a = app();
    if (!a)
        return;
    FrmDettaglio finestra(*a, this);
    // Runs modally, so the menu takes no clicks until the detail window closes, and the local
    // object outlives its use.
    finestra.exec();
}

} // namespace tiv::conteggi
