#include "search/esporta.h"

#include "platform/data/fieldtypes.h"
#include "platform/data/recordset.h"
#include "platform/excel/workbook.h"
#include "platform/sys/error.h"
#include "platform/ui/grid/celltext.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "search/adattaquery.h"
#include "search/filtro.h"

#include <QRegularExpression>

namespace tiv::ricerca {

QString QueryRigheIntere(const QString& comando, const QString& filtro) {
    if (filtro.isEmpty())
        return comando;
    static const QRegularExpression ordine(QStringLiteral(R"(\border\s+by\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString q = comando;
    const QRegularExpressionMatch m = ordine.match(q);
    if (m.hasMatch())
        q.truncate(m.capturedStart());
    q.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    togliOptionFast(q);
    q = q.trimmed();
    if (q.endsWith(u';'))
        q.chop(1);
    return QStringLiteral("SELECT * FROM (") + q + QStringLiteral(") myTR WHERE ") + CondizioneSql(filtro);
}

void ScriviRigheXlsx(data::Recordset& righe, const QString& file) {
    excel::Workbook libro(file, true);
    excel::Sheet& foglio = libro.addSheet(QStringLiteral("Foglio1"));
    const int campi = righe.FieldCount();
    std::vector<data::TypeClass> classi;
    for (int c = 0; c < campi; ++c)
        classi.push_back(data::typeClass(righe.Fields(c).type()));
    int riga = 0;
    for (; !righe.isEOF(); righe.MoveNext(), ++riga) {
        for (int c = 0; c < campi; ++c) {
            const QVariant v = righe.Fields(c).value();
            if (!v.isValid() || v.isNull())
                continue;
            switch (classi[size_t(c)]) {
            case data::TypeClass::Number:
            case data::TypeClass::Currency:
            case data::TypeClass::Boolean:
                foglio.writeNumber(riga, c, v.toDouble());
                break;
            case data::TypeClass::Date: {
                const QDateTime quando = v.toDateTime();
                if (quando.isValid() && excel::holdsDate(quando.date()))
                    foglio.writeDateTime(riga, c, quando, {excel::DateFormat});
                else
                    foglio.writeText(riga, c, v.toString());
                break;
            }
            default:
                foglio.writeText(riga, c, v.toString());
            }
        }
    }
    libro.save();
}

QString TestoBlocco(const ui::DataGrid& griglia, int& colonne) {
    colonne = 0;
    data::Recordset* rs = griglia.recordset();
    if (!rs)
        throw Error::standard(err::ObjectNotSet);
    std::vector<const ui::GridColumn*> visibili;
    for (int i = griglia.selStartCol(); i >= 0 && i <= griglia.selEndCol(); ++i) {
        const ui::GridColumn* c = griglia.column(i);
        if (c->visible())
            visibili.push_back(c);
    }
    QString testo;
    for (const ui::GridColumn* c : visibili)
        testo += c->caption() + u'\t';
    testo += QLatin1String("\r\n");
    colonne = int(visibili.size());
    const std::shared_ptr<data::Recordset> copia = rs->Clone();
    // The fields by name once; an unknown name fails the copy before anything is built.
    std::vector<data::Field> campi;
    std::vector<int> tipi;
    for (const ui::GridColumn* c : visibili) {
        campi.push_back(copia->Fields(c->dataField()));
        tipi.push_back(campi.back().type());
    }
    for (int r = 0; r < griglia.selectedCount(); ++r) {
        copia->setBookmark(griglia.selectedBookmark(r));
        for (size_t i = 0; i < campi.size(); ++i) {
            testo += ui::cellText(campi[i].value(), tipi[i], visibili[i]->numberFormat());
            testo += u'\t';
        }
        testo += QLatin1String("\r\n");
    }
    return testo;
}

} // namespace tiv::ricerca
