/*
 * Builds the menu window from a table of buttons and turns a click on a print button into a
 * freshly built print dialog. The click passes its print code to one of two methods, and both hand
 * over to the template apri, which stores the code in the shared valori_ before it creates the
 * dialog, because the dialog reads it there while it is being built. The dialogs are held in
 * QPointers, which go null by themselves when a dialog is destroyed, so closing one needs no
 * bookkeeping here. Exceptions caught in apri end in a message box.
 */
#include "extensions/hallprints/frmarchivi.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/configura.h"
#include "toolkit/extension/finestre.h"

#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace tiv::stampesala {

namespace {

// Twips, fitted to the table of buttons: the right column ends at 10560 + 5115 = 15675 and the
// lower row at 4500 + 4215 = 8715, and a margin of 120 gives 15795 by 8835.
constexpr int Larghezza = 15795, Altezza = 8835;

// The pictures of the buttons, drawn on a square of 64 pixels.
enum class Figura { Refill, Acconti, Hopper, Pos, Versamenti, Uscita };

struct Pulsante {
    const char* nome;
    const char* didascalia;
    QRect posto; // twips
    Figura figura;
    const char* codiceStampa; // nullptr for "&Chiudi"
    bool setteGiorni;
};

// A print code here has to be one that definizione() knows, otherwise the click ends in an error
// message instead of a dialog.
const Pulsante Pulsanti[6] = {
    {"CmdRefill", "Stampa Refill", {120, 120, 5115, 4275}, Figura::Refill, "StampaRefill", true},
    {"CmdAcconti", "Stampa Acconti", {5340, 120, 5115, 4275}, Figura::Acconti, "StampaAcconti", true},
    {"CmdHopper", "Stampa Hopper", {10560, 120, 5115, 4275}, Figura::Hopper, "StampaHopper", true},
    {"CmdPos", "Stampa POS", {120, 4500, 5115, 4215}, Figura::Pos, "StampaPOS", false},
    {"CmdVersamenti",
     "Stampa Versamenti",
     {5340, 4500, 5115, 4215},
     Figura::Versamenti,
     "StampaVersamenti",
     false},
    {"CmdChiudi", "&Chiudi", {10560, 4500, 5115, 4215}, Figura::Uscita, nullptr, false},
};

QIcon disegna(Figura f) {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 40), 3));
    // A sheet with lines: every print; its mark tells which.
    auto foglio = [&](const QColor& segno) {
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(10, 4, 36, 48);
        for (int r = 0; r < 4; ++r)
            p.drawLine(16, 14 + r * 8, 40, 14 + r * 8);
        // The mark is painted last, over the sheet's lower right corner and the end of the fourth
        // line, which lies at y = 14 + 3 * 8 = 38.
        p.setBrush(segno);
        p.drawEllipse(34, 34, 26, 26);
    };
    switch (f) {
    case Figura::Refill:
        foglio(QColor(240, 170, 40));
        break;
    case Figura::Acconti:
        foglio(QColor(230, 110, 50));
        break;
    case Figura::Hopper:
        foglio(QColor(200, 200, 60));
        break;
    case Figura::Pos:
        foglio(QColor(70, 160, 220));
        break;
    case Figura::Versamenti:
        foglio(QColor(90, 190, 110));
        break;
    case Figura::Uscita:
        p.setPen(QPen(QColor(200, 40, 40), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(14, 14, 50, 50);
        p.drawLine(50, 14, 14, 50);
        break;
    }
    return QIcon(pm);
}

void mostraErrore(int numero, const QString& descrizione) {
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   QString::number(numero) + QStringLiteral(" -> ") + descrizione, ui::OkOnly | ui::Critical);
}

} // namespace

FrmArchivi::FrmArchivi(toolkit::ValoriEstensione& valori, Orologio oggi, QWidget* parent)
    : QDialog(parent)
    , valori_(valori)
    , oggi_(std::move(oggi)) {
    toolkit::impostaMenuFigure(this, QStringLiteral("..:: Gestione Stampe Cassa ::.."));
    for (const Pulsante& p : Pulsanti) {
        // The picture above the caption.
        auto* b = new QToolButton(this);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolkit::impostaPulsanteFigura(b, QString::fromLatin1(p.nome), QString::fromUtf8(p.didascalia),
                                       p.posto, disegna(p.figura));
        if (!p.codiceStampa) {
            connect(b, &QToolButton::clicked, this, &QWidget::close);
            continue;
        }
        const QString codice = QString::fromLatin1(p.codiceStampa);
        if (p.setteGiorni)
            connect(b, &QToolButton::clicked, this, [this, codice] { ApriStampaUltimi7Giorni(codice); });
        else
            connect(b, &QToolButton::clicked, this, [this, codice] { ApriStampaPosVer(codice); });
    }
    setFixedSize(ui::pixels(Larghezza), ui::pixels(Altezza));
    toolkit::Centra(this);
}

// The seven-day dialog goes with the menu.
FrmArchivi::~FrmArchivi() {
    delete ultimi7Giorni_.data();
}

namespace {

// The two print dialogs open centred on the screen: the second goes down and to the right of the first by a
// title bar's height, kept on the screen, so that the first stays in view.
void scosta(QWidget* nuovo, const QWidget* altro) {
    if (!altro || !altro->isVisible())
        return;
    const int passo = nuovo->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, nuovo) + 8;
    QPoint dove = altro->pos() + QPoint(passo, passo);
    if (const QScreen* schermo = altro->screen()) {
        const QRect area = schermo->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow, when the dialog is wider than the screen. With an area from 0 to 1919
        // and a dialog 800 wide, x = 1300 becomes 1119.
        dove.setX(std::clamp(dove.x(), area.left(),
                             std::max(area.left(), area.right() - nuovo->frameGeometry().width())));
        dove.setY(std::clamp(dove.y(), area.top(),
                             std::max(area.top(), area.bottom() - nuovo->frameGeometry().height())));
    }
    nuovo->move(dove);
}

} // namespace

template <typename D>
void FrmArchivi::apri(QPointer<D>& dialogo, const QString& codiceStampa, QWidget* altro) {
    try {
        // Set before the dialog is built, since its constructor looks the definition up by this
        // code. The other dialog, if open, keeps the definition it found when it was built.
        valori_.CodiceStampa = codiceStampa;
        // Deleting clears the QPointer, so dialogo is null, not dangling, if building the new
        // dialog throws. After a close it is null already and the delete does nothing.
        delete dialogo.data();
        dialogo = toolkit::FrmStampa::apri<D>(valori_, oggi_);
        dialogo->setAttribute(Qt::WA_DeleteOnClose);
        dialogo->show();
        // Comes after show(), because frameGeometry() counts the title bar and borders only once
        // the window has them.
        scosta(dialogo, altro);
    } catch (const Error& e) {
        mostraErrore(e.number(), e.description());
    } catch (const std::exception& e) {
        mostraErrore(0, QString::fromUtf8(e.what()));
    }
}

void FrmArchivi::ApriStampaUltimi7Giorni(const QString& codiceStampa) {
    apri(ultimi7Giorni_, codiceStampa, posVer_.data());
}

void FrmArchivi::ApriStampaPosVer(const QString& codiceStampa) {
    apri(posVer_, codiceStampa, ultimi7Giorni_.data());
}

} // namespace tiv::stampesala
