#include "collector/import/articoli.h"

#include "toolkit/journal/giornale.h"

#include <cmath>
#include <optional>

namespace tiv::collector {

namespace {

// A value compared as a number; nothing for a Null or one that is no number.
std::optional<double> numero(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double n = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// A key of a stock row: a whole number, or nothing (no row can have it).
std::optional<qint64> chiave(const QVariant& v) {
    const auto n = numero(v);
    if (!n || *n != std::floor(*n) || std::abs(*n) > 9e15)
        return std::nullopt;
    return static_cast<qint64>(*n);
}

// The article's stock table, the column its key is matched on and its venue column.
struct Magazzino {
    const char* tabella;
    const char* chiave;
    const char* locale;
};

std::optional<Magazzino> magazzinoDi(double tipo) {
    if (tipo == ArticoloScheda)
        return Magazzino{"Apparecchi", "idscheda", "CodLocale"};
    if (tipo == ArticoloMobile)
        return Magazzino{"magMobili", "id", "CodLocale"};
    if (tipo == ArticoloPda)
        return Magazzino{"magPda", "id", "CodiceLocale"};
    if (tipo == ArticoloProdottoFinito)
        return Magazzino{"MagProdottoFinito", "id", "CodLocale"};
    return std::nullopt;
}

struct Movimento {
    std::optional<double> tipo;
    QVariant codLocale;
    QVariant codMagazzino;
};

// The movement's columns set on the current row of `rs`, and the row saved.
void muovi(data::Recordset& rs, const Magazzino& m, const Movimento& mov) {
    const QString locale = QLatin1String(m.locale);
    if (mov.tipo == MovimentoInstallazione) {
        rs.setValue(locale, mov.codLocale);
        rs.setValue(QStringLiteral("CodMagazzino"), QVariant());
    } else if (mov.tipo == MovimentoVendita) {
        rs.setValue(QStringLiteral("venduto"), -1);
    } else {
        rs.setValue(locale, QVariant());
        if (!mov.codMagazzino.isNull() && !mov.codMagazzino.toString().isEmpty())
            rs.setValue(QStringLiteral("CodMagazzino"), mov.codMagazzino);
    }
    rs.Update();
}

// The article's row by its key; nothing when it is not there.
app::RecordsetPtr articolo(app::ApplicazioneInterface& app, const Magazzino& m, const QVariant& codice) {
    const auto k = chiave(codice);
    if (!k)
        return nullptr;
    app::RecordsetPtr rs = apriOSolleva(app, QStringLiteral("select * from %1 where %2=%3")
                                                 .arg(QLatin1String(m.tabella), QLatin1String(m.chiave))
                                                 .arg(*k));
    return rs->isEOF() ? nullptr : rs;
}

} // namespace

app::RecordsetPtr apriOSolleva(app::ApplicazioneInterface& app, const QString& query) {
    app::RecordsetPtr rs = app.OpenRecordSet(query);
    if (!giornale::valido(rs))
        throw Error(err::Database, QStringLiteral("Lettura non riuscita: ") + query);
    return rs;
}

void SpostaArticolo(app::ApplicazioneInterface& app, const QVariant& TipoArticolo,
                    const QVariant& CodiceArticolo, const QVariant& CodLocale, const QVariant& CodMagazzino,
                    const QVariant& TipoMovimento) {
    const auto tipo = numero(TipoArticolo);
    const auto magazzino = tipo ? magazzinoDi(*tipo) : std::nullopt;
    if (!magazzino)
        return;
    const Movimento mov{numero(TipoMovimento), CodLocale, CodMagazzino};
    const app::RecordsetPtr rs = articolo(app, *magazzino, CodiceArticolo);
    if (!rs)
        return;
    if (*tipo != ArticoloProdottoFinito) {
        muovi(*rs, *magazzino, mov);
        return;
    }
    const app::RecordsetPtr parti =
        apriOSolleva(app, QStringLiteral("select * from MagProdottoDistinta where IdProdottoFinito=") +
                              rs->value(QStringLiteral("ID")).toString());
    muovi(*rs, *magazzino, mov);
    for (; !parti->isEOF(); parti->MoveNext()) {
        const auto parte = numero(parti->value(QStringLiteral("TipoArticolo")));
        QVariant codice;
        if (parte == ArticoloScheda)
            codice = parti->value(QStringLiteral("LinkScheda"));
        else if (parte == ArticoloMobile)
            codice = parti->value(QStringLiteral("linkMobile"));
        else
            continue;
        // The bill names its board by the machine's ID, as the collection rows do (a terminal names it by
        // idscheda, which can be another machine's ID).
        const Magazzino m =
            parte == ArticoloScheda ? Magazzino{"Apparecchi", "ID", "CodLocale"} : *magazzinoDi(*parte);
        if (const app::RecordsetPtr riga = articolo(app, m, codice))
            muovi(*riga, m, mov);
    }
}

} // namespace tiv::collector
