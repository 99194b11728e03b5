/*
 * Turns the program's arguments into the collector's start values. The line is cut at its commas
 * from the left, and a form that cannot be read yields zero terminals and a log entry, while the
 * fields already cut stay filled. The globals do not change until the result is applied to them as
 * a separate step.
 */
#include "collector/shell/rigacomando.h"

#include "platform/sys/runtime.h"

#include <QDir>

#include <cmath>

namespace tiv::collector {

namespace {

const QString NonValida = QStringLiteral("Riga di comando non valida");

QString conBarra(QString cartella) {
    if (!cartella.isEmpty() && !cartella.endsWith(u'/'))
        cartella += u'/';
    return cartella;
}

// A whole number of terminals, a half to the even one; false when the text is no number at all.
bool numeroIntero(const QString& testo, double* valore) {
    bool ok = false;
    const double v = testo.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *valore = std::nearbyint(v);
    return true;
}

} // namespace

RigaComando leggiRigaComando(const QStringList& argomenti, const QString& cartellaProgramma) {
    RigaComando r;
    r.testo = argomenti.join(u' ');
    r.testo.replace(u'\\', u'/');
    const QString& riga = r.testo;
    qsizetype virgola = riga.indexOf(u',');
    if (virgola < 0) {
        // From "/opt/suite/bin/" this makes "/opt/suite/".
        r.PercorsoInstallazione = conBarra(QDir::cleanPath(cartellaProgramma + QStringLiteral("/..")));
        r.CodiceDitta = QStringLiteral("BASE");
        r.TerminaliAttesi = 1;
        return r;
    }
    r.PercorsoInstallazione = conBarra(riga.left(virgola));
    QString resto = riga.mid(virgola + 1);
    virgola = resto.indexOf(u',');
    double terminali = 0;
    bool valida = true;
    if (virgola < 0) {
        // Folder and company only.
        r.CodiceDitta = resto;
        valida = false;
    } else {
        r.CodiceDitta = resto.left(virgola);
        resto = resto.mid(virgola + 1);
        virgola = resto.indexOf(u',');
        if (virgola < 0) {
            valida = numeroIntero(resto, &terminali);
        } else {
            // In the form with a mode the count's text raises no error of its own: `valida` stays
            // true whatever sys::val makes of it.
            terminali = std::nearbyint(sys::val(QStringView(resto).left(virgola)));
            const QString modo = resto.mid(virgola + 1);
            const auto e = [&](const char* parola) {
                return modo.compare(QLatin1String(parola), Qt::CaseInsensitive) == 0;
            };
            // These modes are accepted and leave the modem and the address empty; without this
            // branch they would end as invalid.
            if (e("Mdb") || e("Filemdb") || e("Usamdb")) {
            } else if (e("Gsmmdb")) {
                r.TipoModem = QStringLiteral("gsm");
            } else if (e("IPADDRESS")) {
                r.IndirizzoRemoto = QStringLiteral("IPADDRESS");
            } else if (const qsizetype c = modo.indexOf(u','); c >= 0) {
                // A mode with a comma of its own is split at the first one into modem and address:
                // "x,y,z" gives "x" and "y,z".
                r.TipoModem = modo.left(c);
                r.IndirizzoRemoto = modo.mid(c + 1);
            } else {
                valida = false;
            }
        }
    }
    if (!valida) {
        r.TerminaliAttesi = 0;
        r.voci << NonValida;
        return r;
    }
    // Compared before the cast, so 1e12 becomes 9999 instead of overflowing the 32-bit count.
    if (terminali > MassimoTerminali) {
        r.TerminaliAttesi = MassimoTerminali;
        r.voci << QStringLiteral("Numero terminali non valido");
    } else {
        r.TerminaliAttesi = static_cast<qint32>(terminali);
    }
    return r;
}

void applica(const RigaComando& riga, Globali& g) {
    g.PercorsoInstallazione = riga.PercorsoInstallazione;
    g.CodiceDitta = riga.CodiceDitta;
    g.TerminaliAttesi = riga.TerminaliAttesi;
    g.TipoModem = riga.TipoModem;
    g.IndirizzoRemoto = riga.IndirizzoRemoto;
}

} // namespace tiv::collector
