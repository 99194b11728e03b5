#include "search/filtro.h"

#include "platform/data/filter.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "search/adattaquery.h"

#include <QLocale>
#include <QRegularExpression>

namespace tiv::ricerca {
namespace {

enum class Genere { Numero, Data, Testo };

Genere genereDi(int tipo) {
    switch (tipo) {
    case 11:  // Boolean
    case 6:   // Currency
    case 14:  // Decimal
    case 5:   // Double
    case 3:   // Integer
    case 131: // Numeric
        return Genere::Numero;
    case 7:   // Date
    case 133: // DBDate
    case 134: // DBTime
    case 135: // DBTimeStamp
        return Genere::Data;
    default:
        return Genere::Testo;
    }
}

// The fixed entries of the value list, matched whole and without regard to case; others compare.
enum class Modo { Vuoto, Nullo, NonVuoto, Confronto };

Modo modoDi(const QString& testo) {
    if (testo.compare(u"[Vuoti]", Qt::CaseInsensitive) == 0) {
        return Modo::Vuoto;
    }
    if (testo.compare(u"[Nulli]", Qt::CaseInsensitive) == 0) {
        return Modo::Nullo;
    }
    if (testo.compare(u"[Non vuoti]", Qt::CaseInsensitive) == 0) {
        return Modo::NonVuoto;
    }
    return Modo::Confronto;
}

// The comparison of a value: W LIKE / W O 'V' for texts, F O V otherwise; "" for a date text that is no date.
QString confronto(const QString& campo, int tipo, const QString& testo, int tipoRicerca) {
    const QString op = tipoRicerca == Diverso ? QStringLiteral("<>") : QStringLiteral("=");
    switch (genereDi(tipo)) {
    case Genere::Numero: {
        if (tipo == 11) {
            const QChar primo = testo.isEmpty() ? QChar() : testo.front().toUpper();
            const bool falso = testo == u"0" || primo == u'N' || primo == u'F';
            return campo + op + (falso ? u'0' : u'1');
        }
        QString v = testo;
        v.replace(u',', u'.');
        // Only a number goes into the filter as it is: any other text would be read as filter syntax.
        static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
        if (!numero.match(v).hasMatch()) {
            throw ValoreRifiutato(data::ErrBadArguments,
                                  QStringLiteral("Filtro non valido \"%1\": \"%2\" non è un numero")
                                      .arg(campo + op + testo, testo.trimmed()));
        }
        return campo + op + v;
    }
    case Genere::Data: {
        const std::optional<QDateTime> d = sys::parseDateText(testo);
        if (!d) {
            return {};
        }
        return campo + op + u'#' + d->date().toString(QStringLiteral("dd-MM-yyyy")) + u'#';
    }
    case Genere::Testo:
        break;
    }
    QString v = testo;
    v.replace(u'\'', QStringLiteral("''"));
    const QString scritto = campo.contains(u"Null", Qt::CaseInsensitive) ? u'[' + campo + u']' : campo;
    if (tipoRicerca == Contiene || (tipoRicerca != Uguale && tipoRicerca != Diverso)) {
        return scritto + QStringLiteral(" LIKE '*") + v + QStringLiteral("*'");
    }
    return scritto + u' ' + op + QStringLiteral(" '") + v + u'\'';
}

QString condizione(const CellaFiltro& c, const QString& testo, int tipo, int tipoRicerca, bool inverti) {
    const bool testoS = genereDi(tipo) == Genere::Testo;
    const QString& f = c.campo;
    switch (modoDi(testo)) {
    case Modo::NonVuoto:
        if (inverti) {
            return testoS ? f + QStringLiteral("=NULL OR ") + f + QStringLiteral("=''")
                          : f + QStringLiteral("=NULL");
        }
        return testoS ? f + QStringLiteral("<>NULL AND ") + f + QStringLiteral("<>''")
                      : f + QStringLiteral("<>NULL");
    case Modo::Vuoto:
        if (inverti) {
            return testoS ? f + QStringLiteral("<>''") : f + QStringLiteral("<>NULL");
        }
        return testoS ? f + QStringLiteral("=''") : f + QStringLiteral("=NULL");
    case Modo::Nullo:
        return f + (inverti ? QStringLiteral("<>NULL") : QStringLiteral("=NULL"));
    case Modo::Confronto:
        break;
    }
    return confronto(f, tipo, testo, tipoRicerca);
}

void aggiungi(QString& risultato, const QString& parte, QStringView unione) {
    if (parte.isEmpty()) {
        return;
    }
    if (!risultato.isEmpty()) {
        risultato += unione;
    }
    risultato += parte;
}

void mostraErrore(const std::exception& e) {
    if (const auto* errore = dynamic_cast<const Error*>(&e)) {
        erroreModulo(*errore);
    } else {
        erroreModulo(Error(0, QString::fromUtf8(e.what())));
    }
}

} // namespace

int TipoRicerca(bool contiene, bool uguale, bool diverso) {
    Q_UNUSED(contiene);
    if (diverso) {
        return Diverso;
    }
    return uguale ? Uguale : Contiene;
}

QString CostruisciFiltro(const QList<CellaFiltro>& colonne, const TipoCampo& tipo, int tipoRicerca) {
    try {
        QString risultato;
        for (const CellaFiltro& c : colonne) {
            if (c.testo.trimmed().isEmpty()) {
                continue;
            }
            aggiungi(risultato, condizione(c, c.testo, tipo(c.campo), tipoRicerca, false), u" AND ");
        }
        return risultato;
    } catch (const ValoreRifiutato&) {
        throw;
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
    return {};
}

QString CondizioneMultipla(const CellaFiltro& colonna, const QString& valore, const TipoCampo& tipo,
                           int tipoRicerca) {
    try {
        if (valore.trimmed().isEmpty()) {
            return {};
        }
        return condizione(colonna, valore, tipo(colonna.campo), tipoRicerca, tipoRicerca == Diverso);
    } catch (const ValoreRifiutato&) {
        throw;
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
    return {};
}

QString CostruisciFiltroMultiplo(const QList<CellaFiltro>& colonne, const TipoCampo& tipo, int tipoRicerca,
                                 const QString& separatore) {
    try {
        const QStringView unione = tipoRicerca == Diverso ? QStringView(u" AND ") : QStringView(u" OR ");
        QString risultato;
        for (const CellaFiltro& c : colonne) {
            if (c.testo.isEmpty()) {
                continue;
            }
            QString colonna;
            for (const QString& valore : c.testo.split(separatore)) {
                aggiungi(colonna, CondizioneMultipla(c, valore, tipo, tipoRicerca), unione);
            }
            aggiungi(risultato, colonna, u" AND ");
        }
        return risultato;
    } catch (const ValoreRifiutato&) {
        throw;
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
    return {};
}

namespace {

QString operatoreSql(data::FilterOp op) {
    switch (op) {
    case data::FilterOp::Equal:
        return QStringLiteral("=");
    case data::FilterOp::NotEqual:
        return QStringLiteral("<>");
    case data::FilterOp::Less:
        return QStringLiteral("<");
    case data::FilterOp::Greater:
        return QStringLiteral(">");
    case data::FilterOp::LessEqual:
        return QStringLiteral("<=");
    case data::FilterOp::GreaterEqual:
        return QStringLiteral(">=");
    case data::FilterOp::Like:
        return QStringLiteral(" LIKE ");
    }
    return {};
}

QString clausolaSql(const data::FilterClause& c) {
    const data::FilterValue& v = c.value;
    switch (v.kind) {
    case data::FilterValue::Null:
        if (c.op == data::FilterOp::Equal) {
            return c.field + QStringLiteral(" IS NULL");
        }
        if (c.op == data::FilterOp::NotEqual) {
            return c.field + QStringLiteral(" IS NOT NULL");
        }
        throw Error(data::ErrBadArguments, QStringLiteral("Confronto con NULL non valido"));
    case data::FilterValue::Text: {
        QString t = v.text;
        if (c.op == data::FilterOp::Like) {
            t.replace(u'*', u'%');
        }
        t.replace(u'\'', QStringLiteral("''"));
        return c.field + operatoreSql(c.op) + u'\'' + t + u'\'';
    }
    case data::FilterValue::Number:
        return c.field + operatoreSql(c.op) + QString::number(v.number, 'g', QLocale::FloatingPointShortest);
    case data::FilterValue::Date: {
        const bool ora = v.date.time() != QTime(0, 0);
        return c.field + operatoreSql(c.op) + u'#' +
               v.date.toString(ora ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd")) +
               u'#';
    }
    }
    return {};
}

} // namespace

QString CondizioneSql(const QString& filtro) {
    const data::FilterExpression espressione = data::parseFilter(filtro);
    QString risultato;
    for (const QList<data::FilterClause>& gruppo : espressione.anyOf) {
        QString parte;
        for (const data::FilterClause& c : gruppo) {
            aggiungi(parte, clausolaSql(c), u" AND ");
        }
        aggiungi(risultato, u'(' + parte + u')', u" OR ");
    }
    return risultato;
}

} // namespace tiv::ricerca
