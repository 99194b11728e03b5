#include "shell/program/frmlogin.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/password.h"
#include "platform/sys/process.h"
#include "platform/sys/runtime.h"
#include "platform/sys/settings.h"
#include "platform/ui/messages.h"
#include "shell/program/dichiarazioni.h"
#include "shell/shell.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tiv::shell {

namespace {

const QString Registro = QStringLiteral("TivSala");
const QString Sezione = QStringLiteral("Login");

QString campo(const app::RecordsetPtr& rs, const char* nome) {
    return NullVuoto(rs->Fields(QString::fromLatin1(nome)).value());
}

// A list whose items an assistive technology chooses through the accessibility interface: there the items
// are the cells of the drop-down view, and selecting one selects it in that view only. While the drop-down
// is closed no one but such a tool selects there, so the selection becomes the list's choice.
void sceltaAccessibile(QComboBox* lista) {
    QObject::connect(lista->view()->selectionModel(), &QItemSelectionModel::selectionChanged, lista,
                     [lista](const QItemSelection& scelti) {
                         if (lista->view()->isVisible() || scelti.indexes().isEmpty())
                             return;
                         const int riga = scelti.indexes().first().row();
                         if (riga != lista->currentIndex()) {
                             lista->setCurrentIndex(riga);
                             emit lista->activated(riga);
                         }
                     });
}

} // namespace

FrmLogin::FrmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    // A fixed dialog border: a title with its close button only, and one size that cannot be changed.
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("..:: Accesso al sistema ::.."));
    setFixedSize(Larghezza, Altezza);
    sfondo_ = immagineInstallazione(SfondoLogin);

    QFont lista(QStringLiteral("MS Sans Serif"), 12);
    txtUserName = new QComboBox(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setEditable(false);
    txtUserName->setFont(lista);
    sceltaAccessibile(txtUserName);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    CmdTastiera = new QPushButton(QStringLiteral("⌨"), this);
    CmdTastiera->setObjectName(QStringLiteral("CmdTastiera"));
    CmdTastiera->setAccessibleName(QStringLiteral("Tastiera a video"));
    CmdTastiera->setToolTip(CmdTastiera->accessibleName());
    CmdTastiera->setAutoDefault(false);
    CmbAzienda = new QComboBox(this);
    CmbAzienda->setObjectName(QStringLiteral("CmbAzienda"));
    CmbAzienda->setEditable(false);
    CmbAzienda->setFont(lista);
    sceltaAccessibile(CmbAzienda);
    txtData = creaCampoData(this);
    creaOkAnnulla(this, cmdOK, cmdCancel);

    auto* titolo = new QLabel(QStringLiteral("Accesso al sistema Ludora in corso"), this);
    titolo->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    QFont grassetto = titolo->font();
    grassetto.setBold(true);
    grassetto.setPointSize(11);
    titolo->setFont(grassetto);
    titolo->setGeometry(16, 14, Larghezza - 32, 28);

    auto* form = new QFormLayout;
    // Each label is its control's buddy: assistive tools read it as the control's label.
    auto etichetta = [&](const QString& testo, QWidget* compagno) {
        auto* l = new QLabel(testo, this);
        l->setBuddy(compagno);
        return l;
    };
    auto* riga = new QHBoxLayout;
    riga->addWidget(txtPassword);
    riga->addWidget(CmdTastiera);
    form->addRow(etichetta(QStringLiteral("&Nome utente:"), txtUserName), txtUserName);
    form->addRow(etichetta(QStringLiteral("&Password:"), txtPassword), riga);
    form->addRow(etichetta(QStringLiteral("&Azienda:"), CmbAzienda), CmbAzienda);
    form->addRow(etichetta(QStringLiteral("&Data Competenza:"), txtData), txtData);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    // The controls right of the picture's emblem and below its title band.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(MargineSinistro, 66, 16, 14);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(pulsanti);

    connect(cmdOK, &QPushButton::clicked, this, &FrmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmLogin::cmdCancel_Click);
    connect(CmdTastiera, &QPushButton::clicked, this, &FrmLogin::CmdTastiera_Click);

    Form_Load();
}

void FrmLogin::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter(this).drawImage(0, 0, sfondo_);
}

FrmLogin::~FrmLogin() {
    chiudiTastiera();
}

void FrmLogin::Form_Load() {
    try {
        txtData->setDate(sys::Clock::today());
        centra(this);
    } catch (const Error& e) {
        ui::msgBox(
            QStringLiteral("Si è verificato un errore durante la lettura dei parametri operativi base\r") +
                QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
            ui::Information);
        return;
    }
    const Dichiarazioni& s = stato();
    // From here on a list that cannot be read stays empty.
    try {
        if (s.rsOperatori && s.rsOperatori->RecordCount() > 0) {
            s.rsOperatori->MoveFirst();
            for (; !s.rsOperatori->isEOF(); s.rsOperatori->MoveNext())
                txtUserName->addItem(campo(s.rsOperatori, "codiceutente"));
        }
    } catch (const Error&) {
    }
    try {
        if (s.app) {
            const app::RecordsetPtr aziende =
                s.app->OpenRecordSetTivorex(QStringLiteral("select * from aziende"));
            for (; aziende && !aziende->isEOF(); aziende->MoveNext())
                CmbAzienda->addItem(campo(aziende, "codiceazienda"));
        }
    } catch (const Error&) {
    }
    txtUserName->setCurrentIndex(txtUserName->findText(
        sys::UserSettings::get(Registro, Sezione, QStringLiteral("User"), QStringLiteral("Administrator")),
        Qt::MatchFixedString));
    // A company remembered from another installation, or no longer listed, is not chosen: the list keeps
    // its first company.
    if (const int ricordata = CmbAzienda->findText(
            sys::UserSettings::get(Registro, Sezione, QStringLiteral("Azienda"), QStringLiteral("base")),
            Qt::MatchFixedString);
        ricordata >= 0)
        CmbAzienda->setCurrentIndex(ricordata);
    txtPassword->setFocus();
}

void FrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtPassword->setFocus();
}

void FrmLogin::cmdOK_Click() {
    Dichiarazioni& s = stato();
    app::ApplicazioneInterface* app = s.app;
    const QString utente = txtUserName->currentText();
    const QString azienda = CmbAzienda->currentText();
    s.UtenteCorrente = utente;
    if (!app)
        return;
    app->setUser(utente);

    if (!app->ApriDitta(azienda)) {
        ui::msgBox(QStringLiteral("Impossibile aprire l'azienda ") + azienda +
                       QStringLiteral(". Verificare la connessione al suo archivio e riprovare."),
                   ui::Exclamation);
        CmbAzienda->setFocus();
        return;
    }

    const app::RecordsetPtr rs = app->OpenRecordSet(
        QStringLiteral("select * from operatori where CodiceUtente='") + sys::quoteSql(utente) + u'\'');
    bool trovato = false;
    try {
        trovato = rs && !rs->isEOF();
    } catch (const Error&) {
        // The application object has already shown why the table could not be read.
        CmbAzienda->setFocus();
        return;
    }
    if (!trovato) {
        ui::msgBox(
            QStringLiteral("Utente Non Abilitato!!. Richiedere l'autorizzazione all'amministratore del "
                           "sistema"),
            ui::Exclamation);
        txtUserName->setFocus();
        return;
    }

    bool riscrivere = false;
    QVariant memorizzata;
    try {
        memorizzata = rs->Fields(QStringLiteral("txtPassword")).value();
    } catch (const Error&) {
    }
    if (!sys::verifyPassword(txtPassword->text(), memorizzata, &riscrivere)) {
        ui::msgBox(QStringLiteral("Password non valida. Riprovare."), ui::OkOnly, QStringLiteral("Accesso"));
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    if (riscrivere) {
        try {
            rs->Fields(QStringLiteral("txtPassword")).setValue(sys::hashPassword(txtPassword->text()));
            rs->Update();
        } catch (const Error&) {
            // The password matched; the row is converted at a later login.
        }
    }

    app->setData(sys::shortDate(txtData->date()));
    sys::UserSettings::save(Registro, Sezione, QStringLiteral("User"), utente);
    sys::UserSettings::save(Registro, Sezione, QStringLiteral("Azienda"), azienda);
    s.AziendaCorrente = azienda;

    finito_ = true;
    accept();
    ScaricaFinestra(QStringLiteral("FrmSplash"));
    MostraFrmMenuPrincipale();
}

void FrmLogin::cmdCancel_Click() {
    reject();
}

void FrmLogin::reject() {
    // Annulla, Escape and the window's close button unload the form and end the program.
    const bool fine = !finito_;
    finito_ = true;
    QDialog::reject();
    if (fine)
        FineProgramma();
}

void FrmLogin::closeEvent(QCloseEvent* event) {
    chiudiTastiera();
    QDialog::closeEvent(event);
}

void FrmLogin::CmdTastiera_Click() {
    chiudiTastiera();
    tastiera_ = sys::Processes::startKeyboard();
    if (tastiera_ == 0)
        ui::msgBox(QStringLiteral("Impossibile avviare la tastiera a video (") +
                       sys::Processes::keyboardProgram() +
                       QStringLiteral(").\rVerificare che il programma sia installato."),
                   ui::Exclamation);
}

void FrmLogin::chiudiTastiera() {
    if (tastiera_ != 0)
        TerminaProcesso(tastiera_, 0);
    tastiera_ = 0;
}

} // namespace tiv::shell
