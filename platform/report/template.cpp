/*
 * Turns the bytes of a JSON report template into a Template and refuses what does not fit.
 * parseTemplate first checks the envelope (readable JSON, an object, the format name, the
 * version), then reads page, font, queries, groups and bands; a Reader carries the path of the
 * file and turns each band and its items into structs. The checks end in refuse, which throws, so
 * a caller gets either a complete Template or an Error naming the file, not a half-read one.
 * Absent optional keys leave the defaults in place.
 */
#include "platform/report/template.h"

#include "platform/sys/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace tiv::report {

namespace {

// Does not return, which lets pick end on a call to it without a value and lets the code after
// each check rely on the condition having held.
[[noreturn]] void refuse(const QString& path, const QString& why) {
    // Both texts go into one arg call and are put in place in a single pass. With chained calls, a
    // path that itself contains "%2" would have that part replaced by the reason.
    throw Error(ErrNotATemplate,
                QStringLiteral("Il file %1 non è un modello di stampa valido: %2").arg(path, why));
}

struct Reader {
    QString path;

    // Compares names without regard to case, so "LANDSCAPE" works like "landscape". An absent or
    // null key gives the fallback. A value that is not a string, such as 4, reads as an empty
    // text, matches no name and is refused.
    template <typename T>
    T pick(const QJsonObject& o, const char* key, std::initializer_list<std::pair<const char*, T>> values,
           T fallback) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return fallback;
        const QString text = v.toString();
        for (const auto& [name, value] : values)
            if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return value;
        refuse(path, QStringLiteral("valore \"%1\" non ammesso per \"%2\"").arg(text, QLatin1String(key)));
    }

    // Unlike pick, it gives the fallback for an absent key only: a null, or a number written as
    // text like "12", is refused. Since negatives are refused too, an item cannot start above or
    // left of its band, and a line cannot run upwards or to the left.
    double number(const QJsonObject& o, const char* key, double fallback = 0) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() < 0)
            refuse(path, QStringLiteral("\"%1\" deve essere un numero non negativo").arg(QLatin1String(key)));
        return v.toDouble();
    }

    // Reads every property whatever the type of the item, and checks what the type requires at the
    // end. A bad "format" is therefore refused even on a line, which has no use for it.
    Item item(const QJsonObject& o) {
        Item it;
        it.type = pick<ItemType>(o, "type",
                                 {{"text", ItemType::Text},
                                  {"field", ItemType::Field},
                                  {"sum", ItemType::Sum},
                                  {"count", ItemType::Count},
                                  {"special", ItemType::Special},
                                  {"line", ItemType::Line},
                                  {"box", ItemType::Box}},
                                 ItemType::Text);
        it.rect = QRectF(number(o, "x"), number(o, "y"), number(o, "w"), number(o, "h"));
        it.text = o.value(QLatin1String("text")).toString();
        it.field = o.value(QLatin1String("field")).toString();
        // Only the first dot splits: "Parametri.Descr1" gives query "Parametri" and column
        // "Descr1", while plain "Importo" leaves the query empty, which means the detail query.
        // "Parametri." gives an empty column, caught by the check at the end for fields and sums.
        const qsizetype dot = it.field.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            it.query = it.field.left(dot);
            it.column = it.field.mid(dot + 1);
        } else {
            it.column = it.field;
        }
        it.caption = o.value(QLatin1String("caption")).toString();
        const QString captionField = o.value(QLatin1String("captionField")).toString();
        if (!captionField.isEmpty()) {
            // Stricter than "field": both parts must be there, because a heading is taken from the
            // first row of a named query. "g1", ".g1" and "Giorni." are all refused.
            const qsizetype punto = captionField.indexOf(QLatin1Char('.'));
            if (punto <= 0 || punto == captionField.size() - 1)
                refuse(path, QStringLiteral("una didascalia \"%1\" senza query e colonna").arg(captionField));
            it.captionQuery = captionField.left(punto);
            it.captionColumn = captionField.mid(punto + 1);
        }
        it.format = pick<Format>(o, "format",
                                 {{"text", Format::Text},
                                  {"date", Format::Date},
                                  {"datetime", Format::DateTime},
                                  {"time", Format::Time},
                                  {"money", Format::Money},
                                  {"number", Format::Number},
                                  {"integer", Format::Integer},
                                  {"yesno", Format::YesNo}},
                                 Format::Text);
        it.special = pick<Special>(o, "value",
                                   {{"title", Special::Title},
                                    {"author", Special::Author},
                                    {"page", Special::Page},
                                    {"pages", Special::Pages},
                                    {"printDate", Special::PrintDate}},
                                   Special::None);
        it.scope = pick<Scope>(o, "over", {{"group", Scope::Group}, {"report", Scope::Report}}, Scope::Group);
        it.align = pick<Qt::Alignment>(
            o, "align", {{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}},
            Qt::AlignLeft);
        it.bold = o.value(QLatin1String("bold")).toBool();
        it.italic = o.value(QLatin1String("italic")).toBool();
        it.size = number(o, "size");
        it.wrap = o.value(QLatin1String("wrap")).toBool();
        // The thickness of a line or box is "width"; the extent of the item is "w", read above
        // into the rectangle.
        it.lineWidth = number(o, "width", 0.2);
        // None has no name in the list given to pick, so it can only come from an absent or null
        // "value".
        if (it.type == ItemType::Special && it.special == Special::None)
            refuse(path, QStringLiteral("un valore speciale senza \"value\""));
        // A count is left out here because it counts rows and needs no column.
        if ((it.type == ItemType::Field || it.type == ItemType::Sum) && it.column.isEmpty())
            refuse(path, QStringLiteral("un campo senza \"field\""));
        return it;
    }

    // An absent or null band comes back with height 0 and no items, so its present() is false.
    // Items keep their order in the file.
    Band band(const QJsonValue& v) {
        Band b;
        if (v.isUndefined() || v.isNull())
            return b;
        if (!v.isObject())
            refuse(path, QStringLiteral("una sezione non è un oggetto"));
        const QJsonObject o = v.toObject();
        b.height = number(o, "height");
        for (const QJsonValue& i : o.value(QLatin1String("items")).toArray()) {
            if (!i.isObject())
                refuse(path, QStringLiteral("un elemento non è un oggetto"));
            b.items.push_back(item(i.toObject()));
        }
        return b;
    }
};

} // namespace

// QPageSize gives its sizes upright, so landscape swaps the sides: A4 goes from 210 x 297 to 297 x
// 210.
QSizeF Template::pageSizeMm() const {
    const QSizeF s = QPageSize(pageSize).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

// Ignores case and returns the first match. An empty result stands both for an unknown name and
// for a query whose SQL is empty; the check of the detail query in parseTemplate refuses both
// alike.
QString Template::querySql(const QString& name) const {
    for (const auto& [n, sql] : queries)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return sql;
    return {};
}

Template parseTemplate(const QByteArray& bytes, const QString& path) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError)
        refuse(
            path,
            QStringLiteral("testo JSON danneggiato (%1, posizione %2)").arg(pe.errorString()).arg(pe.offset));
    if (!doc.isObject())
        refuse(path, QStringLiteral("il testo non è un oggetto JSON"));
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("format")).toString() != QLatin1String(Template::FormatName))
        refuse(path, QStringLiteral("manca il formato \"%1\"").arg(QLatin1String(Template::FormatName)));
    const QJsonValue version = o.value(QLatin1String("version"));
    // toInt gives 0 for a number that is not whole, so 1.5 fails the comparison, while 1.0 passes
    // as 1.
    if (!version.isDouble() || version.toDouble() != version.toInt() || version.toInt() < 1)
        refuse(path, QStringLiteral("versione mancante o non valida"));
    if (version.toInt() > Template::Version)
        refuse(path, QStringLiteral("versione %1 più recente di quella gestita (%2)")
                         .arg(version.toInt())
                         .arg(Template::Version));

    Reader r{path};
    Template t;
    t.title = o.value(QLatin1String("title")).toString();
    const QJsonObject page = o.value(QLatin1String("page")).toObject();
    t.pageSize = r.pick<QPageSize::PageSizeId>(page, "size",
                                               {{"A3", QPageSize::A3},
                                                {"A4", QPageSize::A4},
                                                {"A5", QPageSize::A5},
                                                {"Letter", QPageSize::Letter},
                                                {"Legal", QPageSize::Legal}},
                                               QPageSize::A4);
    t.orientation = r.pick<QPageLayout::Orientation>(
        page, "orientation", {{"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}},
        QPageLayout::Portrait);
    const QJsonArray margins = page.value(QLatin1String("margins")).toArray();
    // An absent or empty list keeps the default margins. Any other length than four is refused,
    // which also keeps the loop below inside the array of four.
    if (!margins.isEmpty() && margins.size() != 4)
        refuse(path, QStringLiteral("\"margins\" vuole quattro numeri"));
    for (int i = 0; i < margins.size(); ++i)
        t.margins[i] = margins[i].toDouble();
    const QJsonObject font = o.value(QLatin1String("font")).toObject();
    if (font.contains(QLatin1String("family")))
        t.fontFamily = font.value(QLatin1String("family")).toString();
    t.fontSize = r.number(font, "size", t.fontSize);
    // number lets 0 through, but an item of size 0 takes the base font's size, so the base itself
    // must be positive.
    if (t.fontSize <= 0)
        t.fontSize = 9;
    const QJsonObject queries = o.value(QLatin1String("queries")).toObject();
    for (auto it = queries.begin(); it != queries.end(); ++it)
        t.queries.emplace_back(it.key(), it.value().toString());
    t.detailQuery = o.value(QLatin1String("detailQuery")).toString();
    // A template may do without a detail query, but one that it names must exist. The lookup
    // ignores case, so "righe" finds "Righe".
    if (!t.detailQuery.isEmpty() && t.querySql(t.detailQuery).isEmpty())
        refuse(path, QStringLiteral("la query \"%1\" del dettaglio non esiste").arg(t.detailQuery));
    for (const QJsonValue& g : o.value(QLatin1String("groups")).toArray()) {
        const QJsonObject go = g.toObject();
        Group group;
        for (const QJsonValue& c : go.value(QLatin1String("by")).toArray())
            group.by << c.toString();
        // An entry that is not an object reads as an empty one and ends here too, for want of
        // columns.
        if (group.by.isEmpty())
            refuse(path, QStringLiteral("un raggruppamento senza colonne"));
        group.header = r.band(go.value(QLatin1String("header")));
        group.footer = r.band(go.value(QLatin1String("footer")));
        t.groups.push_back(std::move(group));
    }
    t.reportHeader = r.band(o.value(QLatin1String("reportHeader")));
    t.pageHeader = r.band(o.value(QLatin1String("pageHeader")));
    t.detail = r.band(o.value(QLatin1String("detail")));
    t.reportFooter = r.band(o.value(QLatin1String("reportFooter")));
    t.pageFooter = r.band(o.value(QLatin1String("pageFooter")));
    return t;
}

} // namespace tiv::report
