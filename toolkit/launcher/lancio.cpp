/*
 * Carries out a menu command given as text. analizzaComando splits the text into a code and two
 * selectors; eseguiComando uses the selectors to choose a table, finds the row with that code and
 * branches on its esecuzione value to drive a component by name, start a program, open a document
 * or show a notice. The work is divided into steps run by passo, which turns an exception into a
 * message box and lets the command continue. A row that cannot be read or is not found ends the
 * command, as does a declined confirmation.
 */
#include "toolkit/launcher/lancio.h"

#include "appobject/applicazione.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QStringList>
#include <cmath>
#include <memory>

namespace tiv::toolkit::lancio {

namespace {

constexpr int FileNotFound = 53;

// With no library name set, the box is shown without one; the error box below does not use this
// choice.
int box(const Opzioni& opzioni, const QString& text, int flags, const QString& title = {}) {
    return opzioni.libreria.isEmpty() ? ui::msgBox(text, flags, title)
                                      : ui::msgBoxFrom(opzioni.libreria, text, flags, title);
}

void mostraErrore(const Opzioni& opzioni, const QString& comando, const Error& e) {
    ui::msgBox(QStringLiteral("Si è verificato un errore nella funzione ") + opzioni.nomeFunzione +
                   QStringLiteral(" ->parametri:") + comando + QStringLiteral("\r\r") +
                   QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
               ui::Critical, QStringLiteral("Tivorex"));
}

// Runs one step; a failure is reported and the caller goes on. True when the step ran through.
template <typename Step> bool passo(const Opzioni& opzioni, const QString& comando, Step&& step) {
    // Error is caught first so that its own number reaches the user. Other standard exceptions
    // have none and are shown under err::Automation.
    try {
        step();
        return true;
    } catch (const Error& e) {
        mostraErrore(opzioni, comando, e);
    } catch (const std::exception& e) {
        mostraErrore(opzioni, comando, Error(err::Automation, QString::fromLocal8Bit(e.what())));
    }
    return false;
}

QString colonna(const app::RecordsetPtr& rs, const char* nome) {
    return sys::nullVuoto(rs->Fields(QString::fromLatin1(nome)).value());
}

QString telefonoAssistenza(app::ApplicazioneInterface* app) {
    const app::RecordsetPtr rs = app->OpenRecordSetMenu(
        QStringLiteral("select Valore from impostazioni where Sezione='%1' and Chiave='%2'")
            .arg(QLatin1String(SezioneAssistenza), QLatin1String(ChiaveTelefono)));
    // Without a stored number the notice simply ends after its last word.
    if (!rs || rs->isEOF())
        return {};
    return sys::nullVuoto(rs->Fields(0).value());
}

// A result of 0 from start means that nothing was launched. It becomes an exception here so that
// the surrounding passo reports it like any other failure.
void avvia(const QString& programma, const QStringList& argomenti) {
    if (sys::Processes::start(programma, argomenti, sys::Processes::Normal) == 0)
        throw Error(FileNotFound, QStringLiteral("Impossibile trovare il file"), programma);
}

} // namespace

// For "ABC,1,0" the code is ABC, preferito is read from "1" and personale from the final "0". Text
// without a comma is all code, and both selectors keep their defaults. Problems go to the errore
// callback, if there is one, and parsing continues.
Comando analizzaComando(const QString& testo, const std::function<void(const Error&)>& errore) {
    Comando c;
    const qsizetype virgola = testo.indexOf(u',');
    if (virgola < 0) {
        c.codice = testo;
        return c;
    }
    c.codice = testo.left(virgola);
    const QString resto = testo.mid(virgola + 1);
    const qsizetype seconda = resto.indexOf(u',');
    if (seconda < 0) {
        if (errore)
            errore(Error::standard(err::InvalidCall));
    } else if (const auto numero = sys::italianNumber(resto.left(seconda))) {
        // The sign is dropped, so -1 selects the same as 1.
        c.preferito = std::abs(*numero);
    } else if (errore) {
        errore(Error::standard(err::TypeMismatch));
    }
    // Only the last character counts, whatever stands between it and the second comma.
    c.personale = sys::val(resto.right(1));
    return c;
}

void eseguiComando(const Contesto& contesto, const QString& comando, const QVariant& codice, int flag,
                   const QString& parametri, const Opzioni& opzioni) {
    // A badly formed command is reported but still looked up with whatever could be parsed.
    const Comando c = analizzaComando(comando, [&](const Error& e) { mostraErrore(opzioni, comando, e); });

    app::RecordsetPtr rs;
    // Separates a quiet end, where there is nothing to run, from a failure that passo has already
    // reported.
    bool nessuno = false;
    const bool letto = passo(opzioni, comando, [&] {
        app::ApplicazioneInterface* app = app::applicazione(contesto.applicazione);
        if (!app)
            throw Error::standard(err::ObjectNotSet);
        // The code comes from the command text and goes inside an SQL literal, so it is passed
        // through quoteSql first.
        const QString dove = QStringLiteral(" where codice='") + sys::quoteSql(c.codice) + u'\'';
        // preferito is tested first and wins when both selectors are 1; with neither, the menu
        // table is used.
        if (c.preferito == 1) {
            rs = app->OpenRecordSetPreferenze(QStringLiteral("select * from EstensioniPreferite") + dove);
        } else if (c.personale == 1) {
            // With customisation switched off, the command ends without any message.
            if (app->Personalizzazione().compare(QLatin1String("True"), Qt::CaseInsensitive) != 0) {
                nessuno = true;
                return;
            }
            rs = app->OpenRecordSetPersonalizzazioni(QStringLiteral("select * from estensioni") + dove);
        } else {
            rs = app->OpenRecordSetMenu(QStringLiteral("select * from estensioni") + dove);
        }
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        nessuno = rs->isEOF();
    });
    if (!letto || nessuno)
        return;

    // Stays 0 when the column is null or cannot be read, and 0 matches no case below, so nothing
    // is run.
    int esecuzione = 0;
    passo(opzioni, comando, [&] {
        const QVariant v = rs->Fields(QStringLiteral("esecuzione")).value();
        esecuzione = sys::isNull(v) ? 0 : v.toInt();
    });

    const QString& percorso = contesto.percorso;
    // A lambda, so that the column is read inside the passo that calls it and a failure there is
    // reported too.
    auto programma = [&] {
        return sys::programPath(percorso, QStringLiteral("bin\\") + colonna(rs, "programma"));
    };

    switch (esecuzione) {
    // Asks first, with the second button (No) as the default, then continues exactly as code 1.
    case 3:
        if (box(opzioni,
                QStringLiteral(
                    "Attenzione!! Prima di eseguire l'operazione ricordarsi di effettuare un backup "
                    "dei dati.\r(per poter ripristinare la situazione precedente in caso di "
                    "problemi)\rL'operazione non è annullabile!!\r\rSei sivuro di voler procedere?"),
                ui::YesNo + ui::Exclamation + ui::DefaultButton2) != ui::Yes)
            return;
        [[fallthrough]];
    case 1: {
        // The extension's values live in its library; the object goes once Start has returned.
        std::unique_ptr<QObject> estensione;
        passo(opzioni, comando, [&] { estensione.reset(com::createObject(colonna(rs, "programma"))); });
        QObject* e = estensione.get();
        passo(opzioni, comando,
              [&] { com::setProperty(e, QStringLiteral("CodiceStampa"), colonna(rs, "codicestampe")); });
        passo(opzioni, comando, [&] {
            com::setProperty(e, QStringLiteral("CodiceEsportazione"), colonna(rs, "codiceesportazioni"));
        });
        passo(opzioni, comando, [&] { com::setProperty(e, QStringLiteral("Codice"), codice); });
        // With flag 1 the caller's parametri replace the value stored in the row.
        passo(opzioni, comando, [&] {
            com::setProperty(e, QStringLiteral("Parametri"),
                             flag == 1 ? parametri : colonna(rs, "Parametri"));
        });
        passo(opzioni, comando, [&] {
            com::setProperty(e, QStringLiteral("Applicazione"), QVariant::fromValue(contesto.applicazione));
        });
        // Start comes last because the component has to have its properties by then.
        passo(opzioni, comando, [&] { com::call(e, QStringLiteral("Start")); });
        break;
    }
    case 2:
        passo(opzioni, comando, [&] {
            app::ApplicazioneInterface* app = app::applicazione(contesto.applicazione);
            box(opzioni,
                QStringLiteral(
                    "Funzione non disponibile.\rContattare Quenfor per informazioni.\r\rAssistenza ") +
                    (app ? telefonoAssistenza(app) : QString()),
                ui::Information);
        });
        break;
    case 5:
    case 6:
        // The path and the row's parameters travel as one argument joined by a comma, not as two.
        passo(opzioni, comando, [&] { avvia(programma(), {percorso + u',' + colonna(rs, "Parametri")}); });
        // The callback belongs to code 6 alone and does not depend on the result of the start.
        if (esecuzione == 6 && opzioni.dopoCodice6)
            opzioni.dopoCodice6();
        break;
    case 7:
        passo(opzioni, comando, [&] {
            sys::Processes::openDocument(
                sys::resolvePath(percorso, colonna(rs, "Parametri") + colonna(rs, "programma")),
                QDir::rootPath());
        });
        break;
    case 8:
        passo(opzioni, comando, [&] { avvia(programma(), {}); });
        break;
    case 9:
        // Like code 5, with the company placed between the path and the parameters.
        passo(opzioni, comando, [&] {
            avvia(programma(), {percorso + u',' + contesto.azienda + u',' + colonna(rs, "Parametri")});
        });
        break;
    default:
        break;
    }
}

} // namespace tiv::toolkit::lancio
