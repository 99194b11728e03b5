#include "collector/import/note.h"

#include "collector/common/lettura.h"
#include "collector/import/incassi.h"
#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"
#include "toolkit/journal/giornale.h"

#include <QDateTime>

namespace tiv::collector {

namespace {

const QString NomeFile = QStringLiteral("NOTEINC.S");
const QString Descrizione = QStringLiteral("Vosko");

// The causal codes of the import's own headers that take a note, in the order they are preferred.
const QStringList Preferite{QStringLiteral("INC6"), QStringLiteral("INC"), QStringLiteral("CP")};

QDateTime giorno(QDate d) {
    return QDateTime(d, QTime(0, 0));
}

// The id of the header that takes the venue's note of that day: the import's own, by causal code as
// preferred, the lowest id first; 0 when there is none. A header of another writer (a van movement, a header
// written by hand) is never one: its text stays as it is.
qint64 testaDellaNota(ValoriTick& t, const QString& codLocale, QDate data) {
    app::RecordsetPtr rs = apriRiga(
        t, QStringLiteral("select id, CodCausale from NoteTeste where (codLocale='") +
               ReplaceApice(codLocale) + QStringLiteral("' and dataregistrazione=") + letteraleData(data) +
               QStringLiteral(" and Descrizione='vosko' and CodCausale in ('INC6', 'INC', "
                              "'CP')) order by id"));
    qint64 scelta = 0;
    int rango = int(Preferite.size());
    for (; !rs->isEOF(); rs->MoveNext()) {
        const int r =
            int(Preferite.indexOf(sys::nullVuoto(rs->value(QStringLiteral("CodCausale"))).toUpper()));
        if (r >= 0 && r < rango) {
            rango = r;
            scelta = rs->value(QStringLiteral("id")).toLongLong();
        }
    }
    return scelta;
}

void registraNota(ValoriTick& t, const QString& riga, double idLocale) {
    const auto data = campoData(riga, 146);
    if (!data)
        throw Error(err::TypeMismatch, QStringLiteral("Data non valida: ") + campo(riga, 146, 155));
    app::RecordsetPtr locale = apriLocale(t, idLocale, campoTrim(riga, 1, 5));
    const QString codLocale = sys::nullVuoto(locale->value(QStringLiteral("CodLocale")));
    const qint64 id = testaDellaNota(t, codLocale, *data);
    app::RecordsetPtr h =
        apriRiga(t, QStringLiteral("select * from NoteTeste where id=") + QString::number(id ? id : -1));
    if (h->isEOF()) {
        h->AddNew();
        h->setValue(QStringLiteral("totintrodotto"), 0);
        h->setValue(QStringLiteral("totuscite"), 0);
        h->setValue(QStringLiteral("DataRegistrazione"), giorno(*data));
        h->setValue(QStringLiteral("CodLocale"), codLocale);
        h->setValue(QStringLiteral("CodEsattore"), t.codiceEsattore);
        h->setValue(QStringLiteral("CodCausale"), QStringLiteral("CP"));
        h->setValue(QStringLiteral("descrizione"), Descrizione);
        h->setValue(QStringLiteral("iddata"), giorno(sys::Clock::today()));
        h->setValue(QStringLiteral("idOperatore"), OperatoreVosko);
        h->setValue(QStringLiteral("incassogettoni"), 1);
        h->setValue(QStringLiteral("IncassoTasse"), 1);
        h->setValue(QStringLiteral("bloccato"), 0);
    }
    h->setValue(QStringLiteral("Annotazioni"), campoTrim(riga, 6, 145));
    h->Update();
}

int importaNote(ValoriTick& t, QByteArrayView contenuto) {
    const FileTerminale& file = fileTerminale(NomeFile);
    const QStringList righe = righeFile(contenuto);
    int contate = 0;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString& riga = righe.at(i);
        const double idLocale = campoNumero(riga, 1, 5);
        if (!(idLocale > 0)) {
            // The file ends here; what follows is reported, not lost without a trace.
            QStringList dopo;
            for (qsizetype j = i + 1; j < righe.size(); ++j)
                if (!righe.at(j).trimmed().isEmpty())
                    dopo << righe.at(j);
            if (!dopo.isEmpty())
                scriviErroreFile(t, file,
                                 QStringLiteral("Righe non importate dopo una riga senza locale: ") +
                                     QString::number(dopo.size()),
                                 dopo.first());
            break;
        }
        registraRiga(t, file, riga, [&] { registraNota(t, riga, idLocale); });
        ++contate;
    }
    return contate;
}

} // namespace

PassoFile passoNote() {
    return {NomeFile, [](ValoriTick&) {}, importaNote, [](ValoriTick&) {}};
}

} // namespace tiv::collector
