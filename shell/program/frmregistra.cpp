#include "shell/program/frmregistra.h"

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "shell/program/dichiarazioni.h"
#include "shell/shell.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <memory>

namespace tiv::shell {

namespace {

constexpr int LimiteRegistrazione = 10000;
constexpr int UsoNonValidoDiNull = 94;

const QString FallitoAvvio = QStringLiteral("Process failed in obtaining entry point or creating thread.");

// A version text read as a number once its dots are gone; blanks around it are ignored and an empty text is
// 0. A text that is not a whole number raises the type mismatch, one too long for the number an overflow, so
// that the walk reports it instead of comparing it as 0.
qint64 numeroVersione(const QString& testo) {
    const QString cifre = QString(testo).remove(u'.').trimmed();
    if (cifre.isEmpty())
        return 0;
    for (QChar c : cifre)
        if (c < u'0' || c > u'9')
            throw Error::standard(err::TypeMismatch);
    bool ok = false;
    const qint64 numero = cifre.toLongLong(&ok);
    if (!ok)
        throw Error::standard(err::Overflow);
    return numero;
}

} // namespace

void RegistraLibreria(const QString& file, const QString& operazione) {
    bool annulla = false;
    if (operazione.isEmpty())
        annulla = false;
    else if (operazione == QLatin1String("U") || operazione == QLatin1String("u"))
        annulla = true;
    else {
        ui::msgBox(QStringLiteral("Unknown command handle"), ui::OkOnly);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int esito = com::registerLibrary(file, annulla, LimiteRegistrazione);
    QApplication::restoreOverrideCursor();
    switch (esito) {
    case com::registration::LoadFailed:
        ui::msgBox(QStringLiteral("Attenzione! problema registrando il file: \r") + file +
                       QStringLiteral("\rFile inesistente o danneggiato"),
                   ui::Critical);
        break;
    case com::registration::NoEntry:
        ui::msgBox(FallitoAvvio, ui::OkOnly);
        break;
    case com::registration::TimedOut:
        ui::msgBox(QStringLiteral("Process failed in signaled state or time-out."), ui::OkOnly);
        break;
    default: // the entry's own result is not examined
        break;
    }
}

FrmRegistra::FrmRegistra(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("FrmRegistra"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(625, 38);
    Bar1 = new QProgressBar(this);
    Bar1->setObjectName(QStringLiteral("Bar1"));
    Bar1->setGeometry(0, 0, 625, 37);
    Bar1->setRange(0, 100);
    Bar1->setValue(0);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmRegistra::Timer1_Timer);
    Timer1->start();
}

void FrmRegistra::Timer1_Timer() {
    Timer1->stop();
    app::ApplicazioneInterface* app = stato().app;
    rs_ = app ? app->OpenRecordSetMenu(QStringLiteral("select * from versionidll")) : nullptr;
    qint64 righe = 0;
    try {
        // A table that cannot be read counts as empty: the start-up goes on to the login.
        righe = rs_ && !rs_->isEOF() ? rs_->RecordCount() : 0;
    } catch (const Error&) {
        righe = 0;
    }
    if (righe == 0) {
        close();
        return;
    }
    Bar1->setMaximum(int(righe + 1));
    VerificaLibrerie();
}

void FrmRegistra::avanza() {
    ++passi_;
    Bar1->setValue(passi_);
    Bar1->repaint();
}

void FrmRegistra::VerificaLibrerie() {
    Dichiarazioni& s = stato();
    const bool runtime = parolaComando(s.RigaComando) == Parola::Runtime;
    QString nomedll;
    QString file;
    auto passo = [&](auto&& lavoro) {
        try {
            lavoro();
        } catch (const Error& e) {
            ui::msgBox(QStringLiteral("Si è verificato un errore durante la registrazione del modulo:\r") +
                           file + u'\r' + QString::number(e.number()) + QStringLiteral(" - ") +
                           e.description(),
                       ui::Critical);
        }
    };
    auto finito = [&] {
        bool eof = true;
        passo([&] { eof = rs_->isEOF(); });
        return eof;
    };

    while (!finito()) {
        nomedll.clear();
        passo([&] { nomedll = NullVuoto(rs_->Fields(QStringLiteral("nomedll")).value()); });
        file = sys::programPath(s.PercorsoInstallazione, QStringLiteral("bin\\") + nomedll);

        if (nomedll.contains(QLatin1String(".ocx"), Qt::CaseInsensitive)) {
            RegistraLibreria(file, {});
        } else {
            std::unique_ptr<QObject> oggetto;
            int errore = 0;
            try {
                oggetto.reset(com::createObject(NullVuoto(rs_->Fields(QStringLiteral("classe")).value())));
            } catch (const Error& e) {
                errore = e.number();
            }
            if (errore == err::CannotCreateObject) {
                RegistraLibreria(file, {});
            } else {
                QString installata;
                passo(
                    [&] { installata = com::getProperty(oggetto.get(), QStringLiteral("Ver")).toString(); });
                if (runtime)
                    passo([&] {
                        rs_->Fields(QStringLiteral("Versione")).setValue(installata);
                        rs_->Update();
                    });
                passo([&] {
                    const QVariant richiesta = rs_->Fields(QStringLiteral("Versione")).value();
                    if (sys::isNull(richiesta))
                        throw Error(UsoNonValidoDiNull, QStringLiteral("Uso non valido di Null"));
                    const QString testo = richiesta.toString();
                    if (numeroVersione(testo) > numeroVersione(installata)) {
                        ui::msgBox(
                            QStringLiteral("Versione File ") + nomedll +
                                QStringLiteral("\r\rAttualmente installata: ") + installata +
                                QStringLiteral("\rVersione minima richiesta: ") + testo +
                                QStringLiteral("\r\rRiavviare il computer per risolvere il problema, se "
                                               "l'errore persiste segnalare il problema all'assistenza "
                                               "tecnica."),
                            ui::Information);
                        RegistraLibreria(file, QStringLiteral("U"));
                        RegistraLibreria(file, {});
                    }
                });
            }
            avanza();
        }
        bool mosso = false;
        passo([&] {
            rs_->MoveNext();
            mosso = true;
        });
        if (!mosso)
            break; // a cursor that cannot move would walk the same row for ever
    }
    close();
}

} // namespace tiv::shell
