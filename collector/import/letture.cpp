/*
 * Turns each meter line of the terminal into a row added through the meter readings writer.
 * importaLetture first asks leggiRigaLetture whether the line qualifies, then takes date and time
 * from fixed positions and the meters from the "~" fields, and saves the row in a registration of
 * its own. passoLetture wraps this for the tick and shows refusals in a box.
 */
#include "collector/import/letture.h"

#include "collector/common/lettura.h"
#include "toolkit/contatori/letture.h"
#include "toolkit/journal/giornale.h"

#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

#include <QTime>

namespace tiv::collector {

namespace {

constexpr int TipoLetturaContatori = 113;

// A meter of the terminal, a whole number of cents, as euros.
Money centesimi(const QString& campo) {
    // The division turns cents into euros, so a field of "1234" becomes 12.34.
    return Money::fromDouble(sys::val(campo) / 100);
}

} // namespace

RigaLetture leggiRigaLetture(const QString& riga) {
    RigaLetture r;
    r.lettura = campoTrim(riga, 19, 98);
    if (r.lettura.isEmpty())
        return r;
    const QStringList campi = r.lettura.split(u'~');
    r.daImportare = campi.size() >= 5 && sys::val(campi.at(0)) == TipoLetturaContatori;
    return r;
}

int importaLetture(app::ApplicazioneInterface& app, QByteArrayView contenuto,
                   const std::function<void(const Error&, int riga)>& rifiutata) {
    namespace cnt = toolkit::contatori;
    const QStringList righe = righeFile(contenuto);
    giornale::Giornale giornale(app, QStringLiteral("TivoraRadioSALA"));
    int contate = 0;
    for (const QString& riga : righe) {
        ++contate;
        const RigaLetture r = leggiRigaLetture(riga);
        if (!r.daImportare)
            continue;
        // The line is already counted here, so a reading without a usable date or time is passed
        // over silently but remains in the total.
        const auto data = campoData(riga, 1);
        const QTime ora = QTime::fromString(campo(riga, 11, 18), u"HH:mm:ss");
        if (!data || !ora.isValid())
            continue;
        const QStringList campi = r.lettura.split(u'~');
        cnt::Lettura l;
        l.codiceAams = campi.at(3);
        l.dataContatore = *data;
        l.oraLettura = ora;
        l.lettura = r.lettura;
        // The meters are fields 5 and 6 counted from 0 and may be absent: five fields set both
        // flags, six give only the in meter, seven give both.
        l.senzaIn = campi.size() < 6;
        l.senzaOut = campi.size() < 7;
        if (!l.senzaIn)
            l.in = centesimi(campi.at(5));
        if (!l.senzaOut)
            l.out = centesimi(campi.at(6));
        try {
            giornale.registraOSolleva([&] {
                const app::RecordsetPtr contatori = cnt::ApriContatori(app);
                if (!contatori)
                    throw Error(err::Database, QStringLiteral("Contatori"));
                cnt::AggiungiLettura(*contatori, app, cnt::Tipo::Terminale, l);
            });
        } catch (const Error& e) {
            rifiutata(e, contate);
        }
    }
    return contate;
}

PassoFile passoLetture() {
    PassoFile p;
    p.nome = QStringLiteral("reg.S");
    p.righe = [](ValoriTick& t, QByteArrayView contenuto) {
        return importaLetture(t.app, contenuto, [](const Error& e, int) {
            ui::msgBoxFrom(QStringLiteral("TivoraRadioSALA"), e.description(), ui::Exclamation);
        });
    };
    return p;
}

} // namespace tiv::collector
