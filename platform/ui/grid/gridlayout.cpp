// Layout files of the grid: UTF-8 JSON of our own,
//   {"format": "tivorex-grid-layouts", "version": 1, "layouts": {name: layout, ...}}
// holding several named layouts. Loading never writes; adding a layout rewrites the file whole through a
// temporary file, keeping the other layouts. A file of another format counts as holding no layout, and a save
// replaces it; a damaged file of ours (or one of a newer version) is refused, so its layouts are not lost.

#include "platform/sys/error.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/gridfiles.h"
#include "platform/ui/twips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace tiv::ui {

namespace {

const QString Format = QStringLiteral("tivorex-grid-layouts");
constexpr int Version = 1;
const QString Source = QStringLiteral("DataGrid");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Error notFound(const QString& description) {
    return Error(griderr::LayoutNotFound, description, Source);
}

Error unreadable(const QString& path, const QString& reason) {
    return Error(griderr::LayoutUnreadable,
                 QStringLiteral("Il file di layout %1 non può essere letto: %2").arg(shown(path), reason),
                 Source);
}

// What a file holds: the layouts of a file of ours, or nothing for a file of another format. A file of ours
// that cannot be read raises griderr::LayoutUnreadable.
struct LayoutFile {
    bool ours = false;
    QJsonObject layouts;
};

LayoutFile readLayoutFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw unreadable(path, file.errorString());
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        // Broken JSON that carries our tag is a damaged file of ours; anything else is another format.
        if (bytes.contains(Format.toUtf8()))
            throw unreadable(path, QStringLiteral("file danneggiato (%1 al carattere %2)")
                                       .arg(parse.errorString())
                                       .arg(parse.offset));
        return {};
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != Format)
        return {};
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != double(version.toInt()) || version.toInt() < 1)
        throw unreadable(path, QStringLiteral("versione non valida"));
    if (version.toInt() > Version)
        throw unreadable(path,
                         QStringLiteral("versione %1 più recente di quella letta da questo programma (%2)")
                             .arg(version.toInt())
                             .arg(Version));
    if (!root.value(QStringLiteral("layouts")).isObject())
        throw unreadable(path, QStringLiteral("elenco dei layout mancante"));
    return {true, root.value(QStringLiteral("layouts")).toObject()};
}

// The key of a layout name in the file: the same spelling first, else the same name in other letter case.
QString keyOf(const QJsonObject& layouts, const QString& name) {
    if (layouts.contains(name))
        return name;
    for (auto it = layouts.begin(); it != layouts.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

bool flag(const QJsonObject& o, const char* key, bool fallback) {
    return o.value(QLatin1String(key)).toBool(fallback);
}
// A whole number within [low, high]; what is not one, or lies outside, gives the fallback.
int number(const QJsonObject& o, const char* key, int fallback, int low = 0, int high = 1 << 30) {
    const int v = o.value(QLatin1String(key)).toInt(fallback);
    return v >= low && v <= high ? v : fallback;
}

// A colour: a whole number that the grid's 32-bit colour values hold (a BGR value or a system colour, in
// either spelling of the top bit); what is not one gives the fallback.
qint64 color(const QJsonObject& o, const char* key, qint64 fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    if (!(d >= -2147483648.0 && d <= 4294967295.0) || d != std::floor(d))
        return fallback;
    return qint64(d);
}

// Limits that keep a hand-edited or damaged layout from making the grid unusable.
constexpr int MaxWidth = 200000;    // twips (some 3.5 m)
constexpr int MaxRowHeight = 14400; // twips (ten inches)
constexpr double MaxFontSize = 200; // points

} // namespace

QJsonObject DataGrid::layout() const {
    QJsonArray columns;
    for (int v = 0; v < columnCount(); ++v) {
        const GridColumn& c = *columns_[std::size_t(horizontalHeader()->logicalIndex(v))];
        columns.append(QJsonObject{{"DataField", c.dataField()},
                                   {"Caption", c.caption()},
                                   {"Visible", c.visible()},
                                   {"Width", c.width()},
                                   {"Presentation", c.presentation()},
                                   {"FilterButton", c.filterButton()},
                                   {"NumberFormat", c.numberFormat()}});
    }
    QJsonArray grouped;
    for (const QString& f : groupColumns())
        grouped.append(f);
    return QJsonObject{{"columns", columns},
                       {"font", QJsonObject{{"family", fontName()},
                                            {"size", fontSize()},
                                            {"bold", fontBold()},
                                            {"italic", fontItalic()}}},
                       {"MultiSelect", multiSelect()},
                       {"DataView", dataView()},
                       {"GroupColumns", grouped},
                       {"split", QJsonObject{{"AllowColMove", allowColMove()},
                                             {"AllowRowSizing", allowRowSizing()},
                                             {"AllowSizing", allowSizing()},
                                             {"AlternatingRowStyle", alternatingRowStyle()},
                                             {"EvenRowBackColor", double(evenRowBackColor())},
                                             {"OddRowBackColor", double(oddRowBackColor())},
                                             {"RowHeight", rowHeightTwips_}}}};
}

void DataGrid::applyLayout(const QJsonObject& layout) {
    const QStringList groupedBefore = groupColumns();
    QStringList fields;
    if (rs_)
        fields = rs_->fieldNames();
    auto hasField = [&](const QString& name) {
        return std::any_of(fields.begin(), fields.end(), [&](const QString& f) {
            return f.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
        });
    };

    replaceColumns([&] {
        QStringList named;
        for (const QJsonValue& v : layout.value(QStringLiteral("columns")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString field = o.value(QStringLiteral("DataField")).toString();
            if ((rs_ && !hasField(field)) || named.contains(field, Qt::CaseInsensitive))
                continue; // the recordset has no such field (or it is named twice): the column is left out
            named << field;
            GridColumn* c = makeColumn(field, o.value(QStringLiteral("Caption")).toString(field));
            c->visible_ = flag(o, "Visible", true);
            c->width_ = number(o, "Width", c->width_, 0, MaxWidth);
            c->presentation_ = number(o, "Presentation", GridColumn::PresentationNormal);
            c->filterButton_ = flag(o, "FilterButton", false);
            c->format_ = o.value(QStringLiteral("NumberFormat")).toString();
        }
        for (const QString& f : fields) // fields the layout does not name come last, as a new grid shows them
            if (std::none_of(named.begin(), named.end(),
                             [&](const QString& n) { return n.compare(f, Qt::CaseInsensitive) == 0; }))
                makeColumn(f, f);
    });

    const QJsonObject font = layout.value(QStringLiteral("font")).toObject();
    changeFont([&](QFont& f) {
        if (!font.value(QStringLiteral("family")).toString().isEmpty())
            f.setFamily(font.value(QStringLiteral("family")).toString());
        const double size = font.value(QStringLiteral("size")).toDouble();
        if (size >= 1 && size <= MaxFontSize)
            f.setPointSizeF(size);
        f.setBold(flag(font, "bold", f.bold()));
        f.setItalic(flag(font, "italic", f.italic()));
    });
    setMultiSelect(number(layout, "MultiSelect", multiSelect_, MultiSelectNone, MultiSelectExtended));
    const QJsonObject split = layout.value(QStringLiteral("split")).toObject();
    setAllowColMove(flag(split, "AllowColMove", allowColMove()));
    setAllowRowSizing(flag(split, "AllowRowSizing", allowRowSizing_));
    setAllowSizing(flag(split, "AllowSizing", allowSizing_));
    setAlternatingRowStyle(flag(split, "AlternatingRowStyle", alternating_));
    setEvenRowBackColor(color(split, "EvenRowBackColor", evenColor_));
    setOddRowBackColor(color(split, "OddRowBackColor", oddColor_));
    setRowHeight(number(split, "RowHeight", 0, 0, MaxRowHeight));

    // The grouping: only columns the grid now has.
    for (const QJsonValue& v : layout.value(QStringLiteral("GroupColumns")).toArray())
        for (GridColumn* c : columns_)
            if (c->dataField().compare(v.toString(), Qt::CaseInsensitive) == 0 &&
                std::find(grouped_.begin(), grouped_.end(), c) == grouped_.end())
                grouped_.push_back(c);
    dataView_ = -1; // applied anew below, with the heading's band
    setDataView(number(layout, "DataView", DataViewNormal) == DataViewGroup ? DataViewGroup : DataViewNormal);
    if (groupColumns() != groupedBefore)
        emit GroupingChanged(groupColumns());
}

void DataGrid::LoadLayout() {
    const QString path = existingSpelling(layoutFileName_);
    if (!QFileInfo(path).isFile())
        throw notFound(QStringLiteral("Layout \"%1\" non trovato: il file %2 non esiste")
                           .arg(layoutName_, shown(layoutFileName_)));
    const LayoutFile file = readLayoutFile(path);
    if (!file.ours)
        throw notFound(
            QStringLiteral("Layout \"%1\" non trovato: il file %2 non è un file di layout della griglia")
                .arg(layoutName_, shown(path)));
    const QString key = keyOf(file.layouts, layoutName_);
    if (key.isEmpty() || !file.layouts.value(key).isObject())
        throw notFound(QStringLiteral("Layout \"%1\" non trovato nel file %2").arg(layoutName_, shown(path)));
    applyLayout(file.layouts.value(key).toObject());
}

void DataGrid::addLayout(const QString& name, const CommitStep& commit) const {
    const QString path = existingSpelling(layoutFileName_);
    QJsonObject layouts;
    if (QFileInfo(path).isFile()) {
        const LayoutFile file = readLayoutFile(path); // a damaged file of ours is refused here
        if (file.ours)
            layouts = file.layouts;
    }
    const QString key = keyOf(layouts, name);
    if (!key.isEmpty())
        layouts.remove(key);
    layouts.insert(name, layout());
    const QJsonObject root{{"format", Format}, {"version", Version}, {"layouts", layouts}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    writeFileWhole(
        path, [&](QIODevice& out) { out.write(bytes); }, commit);
}

} // namespace tiv::ui
