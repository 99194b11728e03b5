/*
 * Reads and writes the updater's per-user settings and turns their stored text into checked
 * values. Access goes through a virtual store passed in by the caller, so the same readers work on
 * a substitute store. The parsers return nothing for text they do not accept, and the proxy reader
 * uses that to keep the state's previous value and report the key.
 */
#include "updater/core/impostazioni.h"

#include "platform/sys/settings.h"

#include <exception>

namespace tiv::updara {

QString Registro::leggi(const QString& app, const QString& sezione, const QString& chiave,
                        const QString& predefinito) const {
    return sys::UserSettings::get(app, sezione, chiave, predefinito);
}

void Registro::salva(const QString& app, const QString& sezione, const QString& chiave,
                     const QString& valore) {
    sys::UserSettings::save(app, sezione, chiave, valore);
}

Registro& registroUtente() {
    // Built at the first call and shared by all callers; the returned reference stays valid while
    // the program runs.
    static Registro r;
    return r;
}

bool canaleTest(const Registro& registro) {
    // A missing value reads as empty and so gives false. Blanks are not trimmed here, so a value
    // with a space around it does not match.
    return registro.leggi(AppPelvar, SezioneTest, ChiavePuntatore, QString())
               .compare(QLatin1String("YulBrak58"), Qt::CaseInsensitive) == 0;
}

QString titoloGuida(bool test, const QString& versione) {
    return (test ? QStringLiteral("..::(Updara Test IV)::.. TEST - Ver ")
                 : QStringLiteral("..:: Updara IV ::.. {Ludora} - Ver ")) +
           versione;
}

namespace {

// A whole number written with digits alone, an optional sign before them.
std::optional<qint64> intero(QStringView t, bool conSegno) {
    bool negativo = false;
    if (conSegno && !t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negativo = t.front() == u'-';
        t = t.mid(1);
    }
    // Nine digits give at most 999999999, so the sum cannot overflow. Leading zeros count towards
    // the nine.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    qint64 n = 0;
    for (const QChar c : t) {
        // Compares with the ASCII digits, so digits of other scripts are refused. For "-12" n goes
        // 1, 12 and the result is -12.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return negativo ? -n : n;
}

} // namespace

std::optional<bool> leggiVero(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Reached when neither word matches: "-1" gives true, "0" false, and "yes" nothing.
    if (const auto n = intero(t, true))
        return *n != 0;
    return std::nullopt;
}

std::optional<quint16> leggiPorta(const QString& testo) {
    // Signs are not allowed, so "+80" gives nothing, while "0080" gives 80.
    const auto n = intero(QStringView(testo).trimmed(), false);
    if (!n || *n < 1 || *n > 65535)
        return std::nullopt;
    return quint16(*n);
}

QStringList leggiProxy(const Registro& registro, Stato& s) {
    QStringList fallite;
    // A setter that returns false and a store that throws end alike: the key is listed and the
    // next value is still read. Setters assign after parsing succeeds, which is what keeps the old
    // value in the state.
    const auto leggi = [&](const QString& chiave, const QString& predefinito, auto&& metti) {
        try {
            if (metti(registro.leggi(AppTivora, SezioneUpdara, chiave, predefinito)))
                return;
        } catch (const std::exception&) {
        }
        fallite << chiave;
    };
    leggi(ChiaveProxy, QStringLiteral("False"), [&](const QString& t) {
        const auto v = leggiVero(t);
        if (v)
            s.UsaProxy = *v;
        return v.has_value();
    });
    leggi(ChiaveIndirizzo, QString(), [&](const QString& t) {
        s.IndirizzoProxy = t;
        return true;
    });
    leggi(ChiavePorta, QStringLiteral("0"), [&](const QString& t) {
        // Zero means no port and has to be taken here, since leggiPorta refuses it. "00" is not
        // this case and is reported as failed.
        if (t.trimmed().isEmpty() || t.trimmed() == QLatin1String("0")) {
            s.PortaProxy = 0;
            return true;
        }
        const auto p = leggiPorta(t);
        if (p)
            s.PortaProxy = *p;
        return p.has_value();
    });
    return fallite;
}

// The port is stored unchecked and judged at the next reading. Nothing is caught, so when one save
// throws, the values before it are already stored.
void salvaProxy(Registro& registro, bool usa, const QString& indirizzo, const QString& porta) {
    registro.salva(AppTivora, SezioneUpdara, ChiaveProxy,
                   usa ? QStringLiteral("True") : QStringLiteral("False"));
    registro.salva(AppTivora, SezioneUpdara, ChiaveIndirizzo, indirizzo);
    registro.salva(AppTivora, SezioneUpdara, ChiavePorta, porta);
}

} // namespace tiv::updara
