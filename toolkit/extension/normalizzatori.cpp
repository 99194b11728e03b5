// The readers of what the operator types: numbers, dates and amounts with the Italian conventions.

#include "toolkit/extension/moduloform.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

#include <QDate>
#include <QLineEdit>
#include <QRegularExpression>

namespace tiv::toolkit {

namespace {

[[noreturn]] void nonUnaData() {
    throw Error::standard(err::TypeMismatch);
}

int cifre(const QString& testo) {
    bool ok = false;
    const int n = testo.toInt(&ok);
    if (!ok || testo.isEmpty() || !testo.front().isDigit())
        nonUnaData();
    return n;
}

// A two-digit year: 00-29 are 2000-2029, 30-99 are 1930-1999.
int secolo(int anno) {
    return anno < 30 ? 2000 + anno : 1900 + anno;
}

QDate data(int anno, int mese, int giorno) {
    const QDate d(anno, mese, giorno);
    if (!d.isValid())
        nonUnaData();
    return d;
}

// Any other date text, read as the date fields and the competence date read it.
QDate leggiData(const QString& testo) {
    const std::optional<QDateTime> letta = sys::parseDateText(testo);
    if (!letta)
        nonUnaData();
    return letta->date();
}

// The digits at the start of the text, blanks before them skipped: a blank ends them, as any other
// character does.
QString cifreIniziali(const QString& testo) {
    qsizetype i = 0;
    while (i < testo.size() && testo.at(i).isSpace())
        ++i;
    qsizetype fine = i;
    while (fine < testo.size() && testo.at(fine) >= u'0' && testo.at(fine) <= u'9')
        ++fine;
    return testo.mid(i, fine - i);
}

// Blanks as separators: blanks around a "/", "-" or "." go, and a run of blanks between two digits
// becomes "/".
QString blanchiComeSeparatori(const QString& testo) {
    static const QRegularExpression intorno(QStringLiteral("\\s*([/.-])\\s*"));
    static const QRegularExpression traCifre(QStringLiteral("(?<=\\d)\\s+(?=\\d)"));
    QString t = testo;
    t.replace(intorno, QStringLiteral("\\1"));
    t.replace(traCifre, QStringLiteral("/"));
    return t;
}

QDate ddmmyyyy(const QString& cifreData) {
    return data(cifre(cifreData.mid(4, 4)), cifre(cifreData.mid(2, 2)), cifre(cifreData.mid(0, 2)));
}

} // namespace

QString NormalizzaDataDigitata(const QString& digitato, QDate oggi, RegoleData regole) {
    const QString testo = regole.comeDigitato ? digitato : digitato.trimmed();
    QDate d;
    if (regole.comeDigitato) {
        const QString numero = cifreIniziali(testo);
        if (numero.size() > 18 || numero.toLongLong() > 1000000)
            d = ddmmyyyy(numero);
    } else if (sys::val(testo) > 1000000) {
        // Eight digits are the whole date: neither the length nor the century rule applies.
        return sys::shortDate(ddmmyyyy(testo));
    }
    if (!d.isValid()) {
        if (testo.size() == 6)
            d = data(secolo(cifre(testo.mid(4, 2))), cifre(testo.mid(2, 2)), cifre(testo.mid(0, 2)));
        else
            d = leggiData(regole.comeDigitato ? blanchiComeSeparatori(testo) : testo);
    }

    // Ten characters were typed as a whole date: the reading only checked them.
    if (testo.size() == 10)
        return testo;
    QString risultato = sys::shortDate(d);
    if (d > oggi) {
        // A date after today was probably meant in the century before.
        if (risultato.size() == 8) {
            if (oggi <= QDate(2000, 1, 1))
                risultato = risultato.left(6) + QStringLiteral("19") + risultato.right(2);
        } else if (risultato.size() != 10) {
            risultato = sys::shortDate(d.addDays(-36525));
        }
    }
    return risultato;
}

double ValoreNumerico(const QString& testo, const QString& libreria) {
    QString numero = testo;
    numero.replace(u'.', u',');
    if (const std::optional<double> v = sys::italianNumber(numero))
        return *v;
    ui::msgBoxFrom(libreria, Error::standardDescription(err::TypeMismatch), ui::OkOnly);
    return 0;
}

std::optional<bool> ControllaData(QLineEdit* casella, const ValoriEstensione& estensione, DataE e) {
    try {
        if (casella->text().contains(u':'))
            casella->setText(casella->text().replace(u':', u'/'));
        const QString testo = casella->text().trimmed();
        if (testo.compare(QLatin1String("e"), Qt::CaseInsensitive) == 0) {
            if (e == DataE::Oggi) {
                casella->setText(sys::shortDate(sys::Clock::today()));
            } else {
                app::ApplicazioneInterface* app = estensione.app();
                if (!app)
                    throw Error::standard(err::ObjectNotSet);
                casella->setText(app->Data());
            }
            return std::nullopt;
        }

        casella->setText(NormalizzaDataDigitata(testo, sys::Clock::today()));
        return true;
    } catch (const Error& errore) {
        if (casella->text().isEmpty())
            return false;
        ui::msgBoxFrom(estensione.libreria, errore.description(), ui::OkOnly);
        casella->clear();
        casella->setFocus();
        return std::nullopt;
    }
}

QString FormattaImporto(const QString& importo, const QString& valuta) {
    const QString testo = importo.trimmed();
    if (testo.contains(u'L', Qt::CaseInsensitive) || testo.contains(u'E', Qt::CaseInsensitive) ||
        testo.contains(u'€'))
        return testo;
    const bool lire = valuta.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0;

    if (!lire) {
        // A "." standing second or third from the end is a decimal point; otherwise the mark is ",".
        const qsizetype punto = testo.indexOf(u'.');
        const qsizetype dopo = punto < 0 ? -1 : testo.size() - punto - 1;
        const QChar separatore = (dopo == 1 || dopo == 2) ? u'.' : u',';
        if (testo.contains(separatore)) {
            QString numero = testo;
            numero.replace(u'.', u',');
            const std::optional<double> v = sys::italianNumber(numero);
            return v ? sys::generalNumber(sys::roundHalfEven(*v, 2)) : QString();
        }
    }

    QString intero = testo;
    intero.remove(u'.');
    if (const std::optional<double> v = sys::italianNumber(intero); v && *v == 0 && !intero.startsWith(u'-'))
        intero.clear();

    if (!lire) {
        const double v = sys::val(intero);
        return (v == 0 ? QStringLiteral("0") : sys::generalNumber(v)) + QStringLiteral(",00");
    }
    if (intero.size() < 6)
        intero += QStringLiteral(".000.000");
    return intero;
}

} // namespace tiv::toolkit
