/*
 * Lets the user choose between the movie menu and the picture menu in a small modal dialog of
 * fixed size. Saving goes through confirmation, storing, a notice and the end of the program, in
 * that order, and a refusal or a storing error stops the chain before anything later happens.
 * Storing and ending are held as replaceable functions, with defaults set in the constructor, so
 * the click handler does not depend on how either is done.
 */
#include "shell/window/frmtipomenu.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "shell/shell.h"
#include "shell/window/disegni.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

namespace tiv::shell {

namespace {

QToolButton* pulsante(QWidget* parent, const char* name, const QString& caption, const QImage& picture,
                      const QRect& place) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setIcon(QIcon(QPixmap::fromImage(picture)));
    // The icon is drawn at the picture's own size; otherwise the style's default icon size would
    // apply.
    b->setIconSize(picture.size());
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setGeometry(place);
    return b;
}

void sfondo(QToolButton* b, const QColor& colour) {
    b->setAutoFillBackground(true);
    // The border is the same colour with its brightness divided by 1.5: for the green 0, 192, 0 it
    // becomes 0, 128, 0.
    b->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid %2; }")
                         .arg(colour.name(), colour.darker(150).name()));
}

} // namespace

FrmTipoMenu::FrmTipoMenu(QWidget* parent)
    : QDialog(parent)
    , terminaProgramma([] { QCoreApplication::exit(0); })
    , salvaStile([](const QString& valore) {
        // The application object is looked up when the style is saved, not when the dialog is
        // built.
        if (auto* app = stato().app)
            app->SalvaSettaggio(QStringLiteral("StileMenu"), QStringLiteral("Salvataggio"), valore);
    })
    , OptAnimato(pulsante(this, "OptAnimato", QStringLiteral("Menu Dinamico"), disegnoMenuDinamico(),
                          ui::pixels(0, 0, 3315, 2595)))
    , Option1(pulsante(this, "Option1", QStringLiteral("Menu Statico"), disegnoMenuStatico(),
                       ui::pixels(3300, 0, 3315, 2595)))
    , gruppo_(new QButtonGroup(this))
    , CmdSalva(pulsante(this, "CmdSalva", QStringLiteral("Salva"), disegnoSalva(),
                        ui::pixels(4080, 2580, 1275, 1275)))
    , CmdCanc(pulsante(this, "CmdCanc", QStringLiteral("Annulla"), disegnoAnnulla(),
                       ui::pixels(5340, 2580, 1275, 1275)))
    , Label1(new QLabel(this)) {
    setObjectName(QStringLiteral("FrmTipoMenu"));
    setWindowTitle(QStringLiteral("..:: Tipo Menu ::.."));
    setWindowIcon(iconaTipoMenu());
    // A fixed border: a title and the close button, no minimise or maximise button, no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The controls fill the dialog exactly, in twips: 3300 + 3315 = 6615 across and 2580 + 1275 =
    // 3855 down. Moving or resizing a button means changing this too.
    setFixedSize(ui::pixels(6615), ui::pixels(3855));
    setModal(true);

    for (QToolButton* option : {OptAnimato, Option1}) {
        option->setCheckable(true);
        option->setFont(fontSansSerif(12, true));
        gruppo_->addButton(option);
    }
    // Checking one option releases the other, so the save step needs to read just one of them.
    gruppo_->setExclusive(true);

    CmdSalva->setFont(fontSansSerif(18, true));
    sfondo(CmdSalva, QColor(0, 192, 0));
    CmdCanc->setFont(fontSansSerif(13.5));
    sfondo(CmdCanc, QColor(192, 0, 0));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral(
        "Informazione : La modifica dello stile dell'interfaccia richiede il riavvio del programma"));
    Label1->setWordWrap(true);
    Label1->setGeometry(ui::pixels(60, 2760, 3915, 975));

    connect(CmdSalva, &QToolButton::clicked, this, &FrmTipoMenu::CmdSalva_Click);
    connect(CmdCanc, &QToolButton::clicked, this, &FrmTipoMenu::CmdCanc_Click);

    // The window centres itself on the whole screen.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // On a second monitor the area does not start at 0: with left 1920, width 1920 and a
        // dialog 440 wide, x is 1920 + 740 = 2660.
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void FrmTipoMenu::CmdSalva_Click() {
    if (ui::msgBox(QStringLiteral("Confermi la modifica dello stile del menu?"), ui::YesNo | ui::Question,
                   QStringLiteral("Settaggi")) == ui::No)
        return;
    // The main window tests for "Dinamico" at its next start and takes other text as the grid, so
    // the word must stay the same in both places.
    const QString valore = OptAnimato->isChecked() ? QStringLiteral("Dinamico") : QStringLiteral("Statico");
    try {
        // Calling an empty std::function would throw, so a step without a function is skipped.
        if (salvaStile)
            salvaStile(valore);
    } catch (const tiv::Error& e) {
        // Nothing was stored: the error is shown, the chooser stays open and the program goes on.
        ui::msgBox(QString::number(e.number()) + QStringLiteral(" - ") + e.description(), ui::Critical);
        return;
    }
    ui::msgBox(QStringLiteral("La modifica verrà attivata dopo il riavvio del programma. "), ui::Information);
    if (terminaProgramma)
        terminaProgramma();
}

void FrmTipoMenu::CmdCanc_Click() {
    // Closing ends the exec() loop of the caller and leaves the stored style as it was.
    close();
}

} // namespace tiv::shell
