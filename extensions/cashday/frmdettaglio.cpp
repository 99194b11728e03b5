/*
 * Shows three lists of entries side by side with check boxes, and deletes the ticked ones or moves
 * them to another date. The reading, the permission checks and the changes belong to dettaglio_;
 * the dialog only turns its lists into tree items and the ticked items back into VoceDettaglio
 * values. After a permitted command the lists are read again, whatever the answer to the question.
 * The widgets have no layout manager: disponi() computes their positions at the opening and at
 * each resize.
 */
#include "extensions/cashday/frmdettaglio.h"

#include "extensions/cashday/conteggi.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/finestre.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace tiv::conteggi {

namespace {

// Left margin of the top panel, kept on both sides of both panels and between the columns.
constexpr int Margine = 8;
constexpr int AltezzaPicture1 = 64;
constexpr int AltezzaPicture2 = 56;
constexpr int Spazio = 6;
// Two item roles are in use: this one for the entry's key and the next, RuoloVoce + 1, for its
// amount.
constexpr int RuoloVoce = Qt::UserRole;

// In the order of the trees: Figure[i] is drawn above alberi_[i].
const QStyle::StandardPixmap Figure[3] = {QStyle::SP_DriveNetIcon, QStyle::SP_DialogApplyButton,
                                          QStyle::SP_BrowserReload};

} // namespace

FrmDettaglio::FrmDettaglio(app::ApplicazioneInterface& app, QWidget* parent)
    : QDialog(parent)
    , app_(app)
    , dettaglio_(app) {
    setObjectName(QStringLiteral("FrmDettaglio"));
    setWindowTitle(QStringLiteral("..:: Dettaglio Dati ::.."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    picture1_ = new QFrame(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setStyleSheet(QStringLiteral("#Picture1 { background: black; }"));
    // The index ties icon, tree and list together: carica() puts list i into tree i.
    for (int i = 0; i < 3; ++i) {
        immagini_[i] = new QLabel(picture1_);
        immagini_[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        immagini_[i]->setPixmap(style()->standardIcon(Figure[i]).pixmap(48, 48));
        immagini_[i]->resize(48, 48);
        alberi_[i] = new QTreeWidget(this);
        alberi_[i]->setObjectName(QStringLiteral("TreeView%1").arg(i + 1));
        alberi_[i]->setHeaderHidden(true);
        alberi_[i]->setRootIsDecorated(false);
        alberi_[i]->setColumnCount(1);
    }

    picture2_ = new QFrame(this);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    auto* elimina = new QPushButton(QStringLiteral("Elimina le registrazioni selezionate"), picture2_);
    elimina->setObjectName(QStringLiteral("CmdElimina"));
    auto* cambia = new QPushButton(QStringLiteral("Cambia data registrazione"), picture2_);
    cambia->setObjectName(QStringLiteral("CmdCAmbiaData"));
    auto* etichetta = new QLabel(QStringLiteral("Nuova data per le registrazioni selezionate"), picture2_);
    etichetta->setObjectName(QStringLiteral("Label1"));
    txtData_ = new QDateEdit(picture2_);
    txtData_->setObjectName(QStringLiteral("txtData"));
    txtData_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    txtData_->setCalendarPopup(true);
    // If the application's date does not parse, the current date is proposed.
    const auto competenza = sys::parseDateText(app_.Data());
    txtData_->setDate(competenza ? competenza->date() : QDate::currentDate());
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), picture2_);
    chiudi->setObjectName(QStringLiteral("CmdChiudi"));
    // Keeps Enter in the date field from pressing one of these buttons, deletion among them.
    for (QPushButton* b : {elimina, cambia, chiudi})
        b->setAutoDefault(false);
    elimina->setGeometry(Margine, 8, 250, 40);
    cambia->setGeometry(Margine + 258, 8, 190, 40);
    etichetta->setGeometry(Margine + 456, 4, 300, 20);
    txtData_->setGeometry(Margine + 456, 24, 130, 26);
    // The positions inside the panel are fixed. This button ends at 8 + 770 + 100 = 878, within
    // the 884 pixels the panel has at the opening width of 900.
    chiudi->setGeometry(Margine + 770, 8, 100, 40);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setSizeGripEnabled(false);

    connect(elimina, &QPushButton::clicked, this, &FrmDettaglio::elimina);
    connect(cambia, &QPushButton::clicked, this, &FrmDettaglio::cambiaData);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::close);

    resize(900, 560);
    // Called directly because a hidden widget gets its resize event only when it is about to be
    // shown.
    disponi();
    toolkit::Centra(this);
    carica();
}

// The trees are emptied before the reading, so a failed one leaves them blank rather than showing
// old entries. Every item starts unticked, and earlier ticks are lost.
void FrmDettaglio::carica() {
    for (QTreeWidget* t : alberi_)
        t->clear();
    const auto liste = dettaglio_.carica();
    if (!liste)
        return;
    for (int i = 0; i < 3; ++i)
        for (const VoceDettaglio& v : (*liste)[i]) {
            auto* nodo = new QTreeWidgetItem(alberi_[i], {v.testo});
            // The id is stored as a key text; spuntate() turns it back with idDaChiave, so the two
            // conversions must stay a matching pair.
            nodo->setData(0, RuoloVoce, chiaveDettaglio(v.id));
            nodo->setData(0, RuoloVoce + 1, QVariant::fromValue(v.importo));
            nodo->setFlags(nodo->flags() | Qt::ItemIsUserCheckable);
            nodo->setCheckState(0, Qt::Unchecked);
        }
}

// Goes through the trees from first to third, each from top to bottom, and gives an empty list
// when nothing is ticked. Top-level items are enough, since carica() creates no others.
QList<VoceDettaglio> FrmDettaglio::spuntate() const {
    QList<VoceDettaglio> voci;
    for (QTreeWidget* t : alberi_)
        for (int n = 0; n < t->topLevelItemCount(); ++n) {
            const QTreeWidgetItem* nodo = t->topLevelItem(n);
            if (nodo->checkState(0) == Qt::Checked)
                voci << VoceDettaglio{idDaChiave(nodo->data(0, RuoloVoce).toString()), nodo->text(0),
                                      nodo->data(0, RuoloVoce + 1).value<Money>()};
        }
    return voci;
}

// Without permission the method returns before the question, and the ticks stay. The second
// button, No, is the default here, so a stray Enter deletes nothing. Answering No still reloads
// and clears the ticks.
void FrmDettaglio::elimina() {
    if (!dettaglio_.abilitatoCancellazione())
        return;
    if (ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QStringLiteral("Confermi la cancellazione delle registrazioni selezionate?"),
                       ui::YesNo | ui::Question | ui::DefaultButton2, QStringLiteral("Elimina")) == ui::Yes)
        dettaglio_.elimina(spuntate());
    carica();
}

// Follows the same steps as elimina(), with the new date taken from txtData_ after the
// confirmation.
void FrmDettaglio::cambiaData() {
    if (!dettaglio_.abilitatoModifica())
        return;
    if (ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QStringLiteral("Confermi la modifica della data delle registrazioni selezionate?"),
                       ui::YesNo | ui::Question, QStringLiteral("Conferma")) == ui::Yes)
        dettaglio_.cambiaData(spuntate(), txtData_->date());
    carica();
}

void FrmDettaglio::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    disponi();
}

// At 900 by 560 with a status bar 20 high, the lower panel starts at 560 - 20 - 56 = 484 and the
// trees fill 70 to 478. Columns are (900 - 8) / 3 = 297 apart, so the trees are 289 wide at x 8,
// 305 and 602. The max calls keep sizes from going negative in a very small window.
void FrmDettaglio::disponi() {
    const int larghezza = std::max(0, width() - 2 * Margine);
    const int barra = statusBar_->sizeHint().height();
    statusBar_->setGeometry(0, height() - barra, width(), barra);
    picture1_->setGeometry(Margine, 0, larghezza, AltezzaPicture1);
    picture2_->setGeometry(Margine, std::max(0, height() - barra - AltezzaPicture2), larghezza,
                           AltezzaPicture2);
    const int cima = AltezzaPicture1 + Spazio;
    const int altezza = std::max(0, picture2_->y() - Spazio - cima);
    const int colonna = std::max(0, (width() - Margine) / 3);
    for (int i = 0; i < 3; ++i) {
        alberi_[i]->setGeometry(Margine + i * colonna, cima, std::max(0, colonna - Margine), altezza);
        QLabel* img = immagini_[i];
        // The icon lives in picture1_ while the tree's x is relative to the dialog, hence the
        // subtraction. For the first tree: 8 + (289 - 48) / 2 - 8 = 120.
        img->move(alberi_[i]->x() + (alberi_[i]->width() - img->width()) / 2 - picture1_->x(),
                  (AltezzaPicture1 - img->height()) / 2);
    }
}

} // namespace tiv::conteggi
