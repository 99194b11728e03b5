#include "extensions/maintenance/frmarchivi.h"

#include "extensions/maintenance/controlladata.h"
#include "extensions/maintenance/finestre.h"
#include "extensions/maintenance/frmeseguiquery.h"
#include "extensions/maintenance/frmfondocassa.h"
#include "extensions/maintenance/frmritiro.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/finestre.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>

namespace tiv::manutenzione {

namespace {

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

} // namespace

FrmArchivi::FrmArchivi(toolkit::ValoriEstensione& valori, QWidget* parent)
    : QDialog(parent)
    , valori_(valori) {
    setObjectName(QStringLiteral("FrmArchivi"));
    setWindowTitle(QStringLiteral("..:: Manutenzione Archivi ::.."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral(
        "#FrmArchivi { background: rgb(0, 64, 64); } "
        "#FrmArchivi > QPushButton { background: white; font-size: 14pt; font-weight: bold; }"));

    auto* griglia = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(Pulsanti[i].didascalia), this);
        b->setObjectName(QString::fromLatin1(Pulsanti[i].nome));
        b->setMinimumSize(220, 160);
        b->setAutoDefault(false);
        griglia->addWidget(b, i / 3, i % 3);
    }
    connect(findChild<QPushButton*>(QStringLiteral("CmdAltro")), &QPushButton::clicked, this,
            [this] { azione([this] { ritiroApparecchio(); }); });
    connect(findChild<QPushButton*>(QStringLiteral("Command5")), &QPushButton::clicked, this,
            [this] { azione([this] { eseguiQuery(); }); });
    connect(findChild<QPushButton*>(QStringLiteral("Command3")), &QPushButton::clicked, this,
            [this] { azione([this] { fondoCassa(); }); });
    connect(findChild<QPushButton*>(QStringLiteral("Command4")), &QPushButton::clicked, this,
            [this] { azione([this] { chiudi(); }); });
    setFixedSize(sizeHint());
    toolkit::Centra(this);
}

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
    if (ui::msgBoxFrom(
            QString::fromLatin1(Libreria),
            QStringLiteral("Attenzione!! Questa funzione può compromettere il corretto funzionamento del "
                           "programma. Si desidera procedere ugualmente?"),
            ui::YesNo | ui::Question | ui::DefaultButton2, QStringLiteral("Attenzione!!")) != ui::Yes)
        return;
    // Opened anew every time: an open one goes first, with whatever was typed in it.
    if (QPointer<QWidget>& aperta = finestraAperta(QStringLiteral("FrmEseguiQuery"))) {
        aperta->close();
        delete aperta.data();
    }
    mostraFinestra(QStringLiteral("FrmEseguiQuery"), this, [this] { return apriFrmEseguiQuery(valori_); });
}

void FrmArchivi::fondoCassa() {
    valori_.CodiceStampa = QStringLiteral("FondoCassa");
    mostraFinestra(QStringLiteral("FrmFondoCassa"), this, [this] { return apriFrmFondoCassa(valori_); });
}

void FrmArchivi::chiudi() {
    // A window being edited asks its own question first; one kept open outlives the menu.
    if (QWidget* aperta = finestraAperta(QStringLiteral("FrmFondoCassa")))
        aperta->close();
    close();
}

void FrmArchivi::closeEvent(QCloseEvent* evento) {
    liberaFinestre(this);
    evento->accept();
}

} // namespace tiv::manutenzione
