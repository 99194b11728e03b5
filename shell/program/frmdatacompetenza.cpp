/*
 * Lets the operator change the competence date kept by the application object. The dialog opens on
 * the current date, OK writes the chosen one back as short-date text, and cancelling leaves it as
 * it was. It is shown through the shared modal helper and takes the application object from
 * stato().
 */
#include "shell/program/frmdatacompetenza.h"

#include "platform/sys/dates.h"
#include "shell/program/dichiarazioni.h"
#include "shell/shell.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace tiv::shell {

FrmDataCompetenza::FrmDataCompetenza(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmDataCompetenza"));
    // The dialog deletes itself on closing, so it has to be created with new and not used after
    // mostraModale returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("..:: Data Competenza ::.."));

    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto* etichetta = new QLabel(QStringLiteral("&Data Competenza:"), this);
    etichetta->setObjectName(QStringLiteral("lblLabels_4"));
    etichetta->setForegroundRole(QPalette::Highlight);
    txtData = creaCampoData(this);
    // The buddy link makes the label's mnemonic, Alt+D, move the focus to the date box.
    etichetta->setBuddy(txtData);
    creaOkAnnulla(this, cmdOK, cmdCancel);

    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed border: no resizing
    layout->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(etichetta, 0, 1);
    layout->addWidget(txtData, 1, 1);
    layout->addWidget(cmdOK, 2, 1);
    layout->addWidget(cmdCancel, 2, 2);

    connect(cmdOK, &QPushButton::clicked, this, &FrmDataCompetenza::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmDataCompetenza::cmdCancel_Click);

    // Form_Load.
    adjustSize();
    centra(this);
    app::ApplicazioneInterface* app = stato().app;
    // Without an application object, or when its text cannot be read as a date, the box starts on
    // today's date.
    const auto data = app ? sys::parseDateText(app->Data()) : std::optional<QDateTime>();
    txtData->setDate(data ? data->date() : sys::Clock::today());
}

void FrmDataCompetenza::cmdOK_Click() {
    // The object is looked up again at the click rather than kept from the constructor; if there
    // is none, the dialog just closes.
    if (app::ApplicazioneInterface* app = stato().app)
        app->setData(sys::shortDate(txtData->date()));
    accept();
}

void FrmDataCompetenza::cmdCancel_Click() {
    reject();
}

void MostraFrmDataCompetenza(QWidget* parent) {
    // The result is not passed on: a caller that needs the date reads it from the application
    // object.
    mostraModale(new FrmDataCompetenza(parent));
}

} // namespace tiv::shell
