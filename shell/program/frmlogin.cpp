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

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace tiv::shell {

namespace {

const QString Registro = QStringLiteral("TivSala");
const QString Sezione = QStringLiteral("Login");

// Set to print the login's control names and end the program as soon as the login shows (start-up checks).
constexpr char SondaControlli[] = "LUDORA_SONDA_LOGIN";

QString campo(const app::RecordsetPtr& rs, const char* nome) {
    return NullVuoto(rs->Fields(QString::fromLatin1(nome)).value());
}

} // namespace

FrmLogin::FrmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("..:: Accesso al sistema ::.."));

    QFont lista(QStringLiteral("MS Sans Serif"), 12);
    txtUserName = new QComboBox(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setEditable(false);
    txtUserName->setFont(lista);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    CmdTastiera = new QPushButton(QStringLiteral("⌨"), this);
    CmdTastiera->setObjectName(QStringLiteral("CmdTastiera"));
    CmdTastiera->setAutoDefault(false);
    CmbAzienda = new QComboBox(this);
    CmbAzienda->setObjectName(QStringLiteral("CmbAzienda"));
    CmbAzienda->setEditable(false);
    CmbAzienda->setFont(lista);
    txtData = creaCampoData(this);
    creaOkAnnulla(this, cmdOK, cmdCancel);

    auto* form = new QFormLayout;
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Accesso al sistema Ludora in corso"), this));
    layout->addLayout(form);
    layout->addLayout(pulsanti);

    connect(cmdOK, &QPushButton::clicked, this, &FrmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmLogin::cmdCancel_Click);
    connect(CmdTastiera, &QPushButton::clicked, this, &FrmLogin::CmdTastiera_Click);

    Form_Load();
}

FrmLogin::~FrmLogin() {
    chiudiTastiera();
}

void FrmLogin::Form_Load() {
    try {
        txtData->setDate(sys::Clock::today());
        adjustSize();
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
    CmbAzienda->setCurrentIndex(CmbAzienda->findText(
        sys::UserSettings::get(Registro, Sezione, QStringLiteral("Azienda"), QStringLiteral("base")),
        Qt::MatchFixedString));
    txtPassword->setFocus();
}

void FrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtPassword->setFocus();
    if (qEnvironmentVariableIsEmpty(SondaControlli))
        return;
    QTextStream out(stdout);
    out << objectName();
    for (const QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            out << u' ' << w->objectName();
    out << Qt::endl;
    FineProgramma();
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
}

void FrmLogin::chiudiTastiera() {
    if (tastiera_ != 0)
        TerminaProcesso(tastiera_, 0);
    tastiera_ = 0;
}

} // namespace tiv::shell
