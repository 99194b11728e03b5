/*
 * Turns a report template and its queries into laid-out pages and an export table, and draws the
 * pages on any painter. Report::run() reads the queries into memory, then sends a Walker over the
 * detail rows twice: once into a Paginator, which fills the Document, and once into a
 * TableBuilder, which fills the Table. Both results are kept until the data source changes, and
 * document() and table() call run() when theirs is missing. Positions stay in millimetres until
 * Document::paint() scales them, so preview and printer share one layout.
 */
#include "platform/report/report.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <map>
#include <optional>

namespace tiv::report {

namespace {

// The rows of one query, with its columns found without regard to case.
struct QueryRows {
    QHash<QString, int> index; // lower-case name -> column
    std::vector<std::vector<QVariant>> rows;

    // Gives -1 for an unknown name, which the callers read as "no such column" and not as an
    // error. When two columns differ only in case, the later one has replaced the earlier in the
    // index.
    int column(const QString& name) const { return index.value(name.toLower(), -1); }
};

// Copies the whole result into memory, because the rows are gone through more than once and out of
// step with the recordset: the walker compares neighbouring rows and steps back to the previous
// one for footers.
QueryRows readQuery(data::Connection& cn, const QString& sql) {
    data::RecordsetOptions options;
    options.lock = data::LockType::ReadOnly;
    auto rs = data::Recordset::open(cn.database(), cn.dialect(), cn.prepare(sql), sql, cn.connectionString(),
                                    options);
    QueryRows q;
    const QStringList names = rs->fieldNames();
    for (int i = 0; i < names.size(); ++i)
        q.index.insert(names[i].toLower(), i);
    q.rows.reserve(size_t(rs->RecordCount()));
    while (!rs->isEOF()) {
        std::vector<QVariant> row(size_t(names.size()));
        for (int i = 0; i < names.size(); ++i)
            row[size_t(i)] = rs->Fields(i).value();
        q.rows.push_back(std::move(row));
        rs->MoveNext();
    }
    return q;
}

bool isMoney(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>();
}

// A sum kept exact: amounts and whole numbers in the money form, other numbers beside it.
struct Sum {
    Money exact;
    double inexact = 0;
    bool anyInexact = false;

    // Nulls leave the sum untouched. Text counts as exact when it parses as an amount; otherwise
    // its double reading is added, which is 0 for text that is no number.
    void add(const QVariant& v) {
        if (sys::isNull(v))
            return;
        if (isMoney(v)) {
            exact += v.value<Money>();
            return;
        }
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::Bool:
            // Multiplies one unit by the number times Scale, so a whole number enters the money
            // form without passing through a double.
            exact += Money::fromUnits(1) * (v.toLongLong() * Money::Scale);
            return;
        case QMetaType::QString:
            if (auto m = Money::parse(v.toString())) {
                exact += *m;
                return;
            }
            break;
        default:
            break;
        }
        inexact += v.toDouble();
        anyInexact = true;
    }
    // One inexact addend turns the whole result into a double: the amount 10.50 and the double
    // 0.25 give the double 10.75. With nothing added the result is a zero amount, not Null.
    QVariant value() const {
        return anyInexact ? QVariant(exact.toDouble() + inexact) : QVariant::fromValue(exact);
    }
};

// The sums and the row count of one scope: the report (level 0) or one group (level 1 … n).
struct Totals {
    QHash<QString, Sum> sums; // lower-case column -> sum
    qint64 count = 0;
};

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };

// Goes through the detail rows once and hands each band to the sink as it comes, with the values of its
// items at that moment.
class Walker {
public:
    // Keeps references to the template and the query rows, and detail_ points into the map, so
    // both must outlive the walker. Query names are looked up in lower case, the form run() stores
    // them in. A detail query that is not found leaves detail_ null and the report runs without
    // rows.
    Walker(const Template& t, const std::map<QString, QueryRows>& queries)
        : t_(t)
        , queries_(queries)
        , totals_(t.groups.size() + 1) {
        auto it = queries_.find(t.detailQuery.toLower());
        detail_ = it == queries_.end() ? nullptr : &it->second;
        // Gathers the summed columns of all bands beforehand, since a row is added to the totals
        // when it is read, long before the footer that prints them.
        auto collect = [this](const Band& b) {
            for (const Item& i : b.items)
                if (i.type == ItemType::Sum)
                    sumColumns_ << i.column.toLower();
        };
        for (const Group& g : t.groups) {
            collect(g.header);
            collect(g.footer);
        }
        for (const Band* b : {&t.reportHeader, &t.pageHeader, &t.detail, &t.pageFooter, &t.reportFooter})
            collect(*b);
        // Needed for correct sums: with two items summing the same column, walk() would otherwise
        // add a row's 10 twice and print 20.
        sumColumns_.removeDuplicates();
    }

    int groupCount() const { return int(t_.groups.size()); }

    // Order for a row that opens a new group: footers of the groups that ended, headers of those
    // that begin, totals, detail band. Page headers and footers are not sent, since only the
    // paginator knows where pages break. The report totals are never reset, so a Walker serves for
    // a single walk.
    template <typename Sink> void walk(Sink& sink) {
        sink.band(t_.reportHeader, BandKind::ReportHeader, 0);
        const qsizetype n = detail_ ? qsizetype(detail_->rows.size()) : 0;
        const int groups = groupCount();
        for (qsizetype r = 0; r < n; ++r) {
            // The outermost group that starts anew at this row; groups from here inwards restart
            // as well. With groups region and month, a new month gives 1 and closes only the
            // month, a new region gives 0 and closes both, and an unchanged key gives 2, so
            // neither loop runs. The first row keeps 0 and opens all groups.
            int changed = 0;
            if (r > 0) {
                changed = groups;
                for (int g = 0; g < groups; ++g)
                    if (!sameKey(g, r - 1, r)) {
                        changed = g;
                        break;
                    }
                // Closing footers belong to the group that ended, so their fields must read its
                // last row. They go from the innermost group outwards, the reverse of the headers.
                row_ = r - 1;
                for (int g = groups - 1; g >= changed; --g)
                    sink.band(t_.groups[size_t(g)].footer, BandKind::GroupFooter, g + 1);
            }
            row_ = r;
            for (int g = changed; g < groups; ++g) {
                // Reset only now, after the old footer has read the totals, and for the restarted
                // groups alone; outer groups go on adding up.
                totals_[size_t(g + 1)] = {};
                sink.band(t_.groups[size_t(g)].header, BandKind::GroupHeader, g + 1);
            }
            // The row is counted before its detail band is sent, so a sum or count placed there is
            // a running total that includes the row: amounts 10 and 5 show 10 and 15.
            for (Totals& tot : totals_) {
                ++tot.count;
                for (const QString& c : sumColumns_)
                    tot.sums[c].add(detailValue(c));
            }
            sink.band(t_.detail, BandKind::Detail, groups);
        }
        // The loop closes a group only when a following row differs, so the groups still open
        // after the last row are closed here, with row_ still on that row. Without rows no group
        // was opened and none is closed, but the report footer is still sent.
        if (n > 0)
            for (int g = groups - 1; g >= 0; --g)
                sink.band(t_.groups[size_t(g)].footer, BandKind::GroupFooter, g + 1);
        sink.band(t_.reportFooter, BandKind::ReportFooter, 0);
    }

    // The value an item shows in a band of the given level (0 report, 1 … n groups); Null for texts,
    // lines, boxes and special values.
    QVariant value(const Item& i, int level) const {
        switch (i.type) {
        case ItemType::Field:
            // A field of another query shows that query's first row throughout the report; an
            // empty query name means the detail query and follows the current row.
            if (!i.query.isEmpty() && i.query.compare(t_.detailQuery, Qt::CaseInsensitive) != 0)
                return firstRowValue(i.query, i.column);
            return detailValue(i.column);
        case ItemType::Sum:
            // A column without a total, as when there are no rows, yields a default Sum and so a
            // zero amount.
            return scope(i, level).sums.value(i.column.toLower()).value();
        case ItemType::Count:
            return QVariant(scope(i, level).count);
        default:
            return {};
        }
    }

    // The column heading of a detail field in the table exports: the first row's value of its caption
    // field, when it has one that is not empty, otherwise its caption.
    QString heading(const Item& i) const {
        if (!i.captionQuery.isEmpty()) {
            const QString t = formatValue(firstRowValue(i.captionQuery, i.captionColumn), Format::Text);
            if (!t.isEmpty())
                return t;
        }
        return i.caption;
    }

    // What a text item shows (special values are filled in when the page is painted).
    QString text(const Item& i, int level) const {
        if (i.type == ItemType::Text)
            return i.text;
        // A count whose format is Text is shown as Integer; TableBuilder::footer() applies the
        // same rule to the exports.
        if (i.type == ItemType::Field || i.type == ItemType::Sum || i.type == ItemType::Count)
            return formatValue(value(i, level), i.type == ItemType::Count && i.format == Format::Text
                                                    ? Format::Integer
                                                    : i.format);
        return {};
    }

private:
    // Index 0 holds the report totals and index g + 1 those of group g. An item not scoped to the
    // report takes the totals of its band's level, so in a report footer, level 0, it still reads
    // the report's. The clamp keeps the index inside totals_.
    const Totals& scope(const Item& i, int level) const {
        return totals_[size_t(i.scope == Scope::Report ? 0 : std::clamp(level, 0, groupCount()))];
    }

    QVariant detailValue(const QString& column) const {
        if (!detail_ || row_ < 0 || row_ >= qsizetype(detail_->rows.size())) {
            // Before the first row (or with no rows) a detail column reads the first row, as headers do.
            if (detail_ && !detail_->rows.empty()) {
                const int c = detail_->column(column);
                return c < 0 ? QVariant() : detail_->rows.front()[size_t(c)];
            }
            return {};
        }
        const int c = detail_->column(column);
        return c < 0 ? QVariant() : detail_->rows[size_t(row_)][size_t(c)];
    }

    QVariant firstRowValue(const QString& query, const QString& column) const {
        auto it = queries_.find(query.toLower());
        if (it == queries_.end() || it->second.rows.empty())
            return {};
        const int c = it->second.column(column);
        return c < 0 ? QVariant() : it->second.rows.front()[size_t(c)];
    }

    // Two Nulls count as equal, and a Null differs from a value. A column missing from the query
    // is skipped, so a group with no other columns never breaks. Text is compared with its case:
    // "Nord" and "NORD" are two groups.
    bool sameKey(int group, qsizetype a, qsizetype b) const {
        for (const QString& col : t_.groups[size_t(group)].by) {
            const int c = detail_->column(col);
            if (c < 0)
                continue;
            const QVariant& x = detail_->rows[size_t(a)][size_t(c)];
            const QVariant& y = detail_->rows[size_t(b)][size_t(c)];
            if (sys::isNull(x) != sys::isNull(y))
                return false;
            if (!sys::isNull(x) && !(x == y))
                return false;
        }
        return true;
    }

    const Template& t_;
    const std::map<QString, QueryRows>& queries_;
    const QueryRows* detail_ = nullptr;
    std::vector<Totals> totals_;
    QStringList sumColumns_;
    // -1 until the first row is reached; the report header and first page header are laid out in
    // that state, and detailValue() then reads the first row.
    qsizetype row_ = -1;
};

// Moves an item from its place inside the band to its place on the page and reduces fields, sums
// and counts to plain text. Special values are only marked, because the number of pages is not
// known until the layout is done.
PageItem placed(const Item& i, double left, double top, const QString& text) {
    PageItem p;
    p.type = (i.type == ItemType::Line || i.type == ItemType::Box) ? i.type : ItemType::Text;
    p.rect = i.rect.translated(left, top);
    p.text = text;
    p.special = i.type == ItemType::Special ? i.special : Special::None;
    p.align = i.align;
    p.bold = i.bold;
    p.italic = i.italic;
    p.size = i.size;
    p.wrap = i.wrap;
    p.lineWidth = i.lineWidth;
    return p;
}

// Lays the bands out on pages: the page header on top of every page, the page footer at the foot of every
// page, a new page when the next band does not fit above the footer.
class Paginator {
public:
    Paginator(const Template& t, Walker& w, Document& doc)
        : t_(t)
        , w_(w)
        , doc_(doc) {
        doc_.pageSizeMm = t.pageSizeMm();
        // The lowest point the body may reach. Margin 3 is the bottom one, so a page 297 mm high
        // with a 10 mm margin and an 8 mm footer gives 279.
        footerTop_ = doc_.pageSizeMm.height() - t.margins[3] - t.pageFooter.height;
        // The first page exists before any band arrives but has no page header yet, since the
        // report header must come above it.
        newPage();
    }

    void band(const Band& b, BandKind kind, int level) {
        if (kind == BandKind::ReportHeader) {
            // The first page: the report header above the page header.
            put(b, level);
            put(t_.pageHeader, w_.groupCount());
            bodyTop_ = y_;
            return;
        }
        // Checked after the report header case, so the first page gets its page header even when
        // the template has no report header.
        if (!b.present())
            return;
        // With the footer at 279 and y_ at 275, a band of 4 mm still fits and one of 6 mm opens a
        // new page. The second test lets a band taller than the body print at the top of a page
        // instead of leaving an empty page before it. The 1e-9 absorbs rounding from adding up
        // heights.
        if (y_ + b.height > footerTop_ + 1e-9 && y_ > bodyTop_ + 1e-9) {
            finishPage();
            newPage();
            put(t_.pageHeader, w_.groupCount());
            bodyTop_ = y_;
        }
        put(b, level);
    }

    // To be called once after the walk: a page gets its footer when it is left, and no later band
    // closes the last one.
    void finish() { finishPage(); }

private:
    void newPage() {
        doc_.pages.emplace_back();
        y_ = t_.margins[1];
        bodyTop_ = y_;
    }
    // put() writes at y_ and moves it on, so y_ is set to the footer's place and then restored.
    void finishPage() {
        const double y = y_;
        y_ = footerTop_;
        put(t_.pageFooter, w_.groupCount());
        y_ = y;
    }
    // Texts are fixed here, from the row and totals the walker holds at this moment, so a band
    // must be put while the walker is still at it.
    void put(const Band& b, int level) {
        Page& page = doc_.pages.back();
        for (const Item& i : b.items)
            page.items.push_back(placed(i, t_.margins[0], y_, w_.text(i, level)));
        y_ += b.height;
    }

    const Template& t_;
    Walker& w_;
    Document& doc_;
    double y_ = 0;
    double bodyTop_ = 0;
    double footerTop_ = 0;
};

// Collects the table of the exports: the report header's texts, one row per detail record, a row per
// footer that holds aggregates.
class TableBuilder {
public:
    TableBuilder(const Template& t, Walker& w, Table& table)
        : w_(w)
        , table_(table) {
        // A detail item becomes an export column only when it has a caption or a caption field.
        // The pointers refer to items of the template, which must not change while the builder is
        // in use.
        for (const Item& i : t.detail.items)
            if (!i.caption.isEmpty() || !i.captionQuery.isEmpty())
                columns_.push_back(&i);
        // Columns follow the printed order from left to right, whatever their order in the
        // template; items at the same x keep that order.
        std::stable_sort(columns_.begin(), columns_.end(),
                         [](const Item* a, const Item* b) { return a->rect.x() < b->rect.x(); });
        for (const Item* c : columns_)
            table_.captions << w_.heading(*c);
    }

    void band(const Band& b, BandKind kind, int level) {
        switch (kind) {
        case BandKind::ReportHeader: {
            // The texts of one line of the header make one row, as the print reads them ("Dal ", the
            // start date, " al ", the end date).
            QString riga;
            std::optional<double> y;
            // Items come sorted by height, so a change of y means that the line is complete. The
            // last line has no successor and is added after the loop.
            for (const Item* i : readingOrder(b)) {
                if (y && i->rect.y() != *y) {
                    if (!riga.isEmpty())
                        table_.headerTexts << riga;
                    riga.clear();
                }
                y = i->rect.y();
                riga += w_.text(*i, level);
            }
            if (!riga.isEmpty())
                table_.headerTexts << riga;
            break;
        }
        case BandKind::Detail: {
            std::vector<TableCell> row;
            // Cells keep the raw value beside its format, so an export can write numbers and dates
            // as such and not as text.
            for (const Item* c : columns_)
                row.push_back({w_.value(*c, level), c->format});
            table_.rows.push_back(std::move(row));
            break;
        }
        case BandKind::GroupFooter:
        case BandKind::ReportFooter:
            footer(b, level);
            break;
        default:
            break;
        }
    }

private:
    // Top to bottom, then left to right. Lines, boxes and special values are left out because they
    // have no text at this stage.
    static std::vector<const Item*> readingOrder(const Band& b) {
        std::vector<const Item*> items;
        for (const Item& i : b.items)
            if (i.type != ItemType::Line && i.type != ItemType::Box && i.type != ItemType::Special)
                items.push_back(&i);
        std::stable_sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
            return a->rect.y() != b->rect.y() ? a->rect.y() < b->rect.y() : a->rect.x() < b->rect.x();
        });
        return items;
    }

    // Adds a row only when the footer holds a sum or a count. With columns Cliente, Data and
    // Importo, a footer with the text "Totale" and the sum of Importo first puts the sum in the
    // third cell, then the text in the first free one: "Totale", empty, sum.
    void footer(const Band& b, int level) {
        const std::vector<const Item*> items = readingOrder(b);
        if (std::none_of(items.begin(), items.end(), [](const Item* i) {
                return i->type == ItemType::Sum || i->type == ItemType::Count;
            }))
            return;
        const size_t width = std::max<size_t>(columns_.size(), 1);
        std::vector<TableCell> row(width);
        std::vector<bool> used(width, false);
        // Finds the first unused cell or adds one at the end, growing row and used together, so a
        // row may become wider than the captions. It does not mark the cell; the caller does.
        auto freeColumn = [&]() -> size_t {
            for (size_t c = 0; c < used.size(); ++c)
                if (!used[c])
                    return c;
            row.emplace_back();
            used.push_back(false);
            return row.size() - 1;
        };
        // Aggregates first, each under the column of the detail field it sums.
        for (const Item* i : items) {
            if (i->type != ItemType::Sum && i->type != ItemType::Count)
                continue;
            size_t at = SIZE_MAX;
            // The search does not stop at the first match, so of several free columns with the
            // same field the rightmost is taken. A second sum of a column already used goes to a
            // free cell, as a count does.
            if (i->type == ItemType::Sum)
                for (size_t c = 0; c < columns_.size(); ++c)
                    if (!used[c] && columns_[c]->column.compare(i->column, Qt::CaseInsensitive) == 0)
                        at = c;
            if (at == SIZE_MAX)
                at = freeColumn();
            const Format f =
                i->type == ItemType::Count && i->format == Format::Text ? Format::Integer : i->format;
            row[at] = {w_.value(*i, level), f};
            used[at] = true;
        }
        // Texts come second so that they cannot take the cell a sum belongs under.
        for (const Item* i : items) {
            if (i->type == ItemType::Sum || i->type == ItemType::Count)
                continue;
            const QString text = w_.text(*i, level);
            if (text.isEmpty())
                continue;
            const size_t at = freeColumn();
            row[at] = {text, Format::Text};
            used[at] = true;
        }
        table_.rows.push_back(std::move(row));
    }

    Walker& w_;
    Table& table_;
    std::vector<const Item*> columns_;
};

} // namespace

QString formatValue(const QVariant& value, Format format) {
    // Tested before Null, so a Null also prints one of the two words, while in the other formats
    // it gives an empty text.
    if (format == Format::YesNo)
        return sys::truth(value) ? QStringLiteral("Sì") : QStringLiteral("No");
    if (sys::isNull(value))
        return {};
    // Text that cannot be read as a date gives an invalid date-time, which the date formats pass
    // on.
    auto dateTime = [&]() -> QDateTime {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime();
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay();
        return sys::parseDateText(value.toString()).value_or(QDateTime());
    };
    // An amount or a readable text is taken directly; other types go through a double. No result
    // means the value is not a number, and the callers then print it as it stands.
    auto money = [&]() -> std::optional<Money> {
        if (isMoney(value))
            return value.value<Money>();
        if (value.typeId() == QMetaType::QString)
            return Money::parse(value.toString());
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return Money::fromDouble(d);
    };
    switch (format) {
    case Format::Date:
        return sys::shortDate(dateTime().date());
    case Format::DateTime:
        return sys::dateTimeText(dateTime());
    case Format::Time:
        return sys::timeText(dateTime().time());
    case Format::Money:
        if (auto m = money())
            return m->toText(2);
        return value.toString();
    case Format::Integer:
        if (auto m = money())
            return m->rounded(0).toText(0);
        return value.toString();
    case Format::Number:
    case Format::Text:
    default:
        if (isMoney(value))
            return value.value<Money>().toText();
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return sys::generalNumber(value.toDouble());
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            // A time of exactly midnight is taken as a plain date and not printed.
            return dt.time() == QTime(0, 0) ? sys::shortDate(dt.date()) : sys::dateTimeText(dt);
        }
        case QMetaType::QDate:
            return sys::shortDate(value.toDate());
        default:
            // The one difference between Number and Text: Number also rewrites whole numbers and
            // numeric text in the money form, while Text leaves them as they are.
            if (format == Format::Number)
                if (auto m = money())
                    return m->toText();
            return value.toString();
        }
    }
}

std::unique_ptr<Report> Report::open(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw Error(ErrFileNotFound, QStringLiteral("Impossibile trovare il file: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error::fileAccess(path);
    std::unique_ptr<Report> r(new Report);
    r->path_ = path;
    r->template_ = parseTemplate(file.readAll(), path);
    r->title_ = r->template_.title;
    return r;
}

Report::~Report() = default;

// Takes a file path or a connection string. The connection is dropped because run() would prefer
// it, and the results because they came from the old source; references obtained from document()
// or table() end here.
void Report::setDatabase(const QString& pathOrConnectionString) {
    database_ = pathOrConnectionString;
    connection_.reset();
    document_.reset();
    table_.reset();
}

void Report::setConnection(std::shared_ptr<data::Connection> connection) {
    connection_ = std::move(connection);
    database_.clear();
    document_.reset();
    table_.reset();
}

// Builds everything in local objects and stores the results at the end, so an error while reading
// or laying out leaves the previous document and table in place.
void Report::run() {
    std::map<QString, QueryRows> rows;
    if (!template_.queries.empty()) {
        std::shared_ptr<data::Connection> cn = connection_;
        if (!cn) {
            if (database_.isEmpty())
                throw Error(err::InvalidCall,
                            QStringLiteral("Nessun database di lavoro indicato per la stampa ") + path_);
            // An '=' marks a connection string; a plain path such as dati.mdb becomes the Dbq part
            // of an Access one. This connection is local to the run, while one given through
            // setConnection() is opened if needed and left open.
            const QString cs = database_.contains(QLatin1Char('='))
                                   ? database_
                                   : QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") +
                                         database_ + QStringLiteral(";Uid=Admin;Pwd=;");
            cn = std::make_shared<data::Connection>(cs);
        }
        if (!cn->isOpen())
            cn->open();
        for (const auto& [name, sql] : template_.queries)
            rows.emplace(name.toLower(), readQuery(*cn, sql));
    }
    auto doc = std::make_unique<Document>();
    doc->fontFamily = template_.fontFamily;
    // Taken once, so the print date is the same on all pages and does not change when the document
    // is painted again later.
    doc->printed = sys::Clock::now();
    {
        Walker w(template_, rows);
        Paginator p(template_, w, *doc);
        w.walk(p);
        p.finish();
    }
    auto table = std::make_unique<Table>();
    {
        // A fresh walker, since the first one has already added the rows to its report totals.
        Walker w(template_, rows);
        TableBuilder b(template_, w, *table);
        w.walk(b);
    }
    // A size of zero or less in the template stands for the report's own font size and is settled
    // here.
    for (Page& page : doc->pages)
        for (PageItem& i : page.items)
            if (i.size <= 0)
                i.size = template_.fontSize;
    document_ = std::move(doc);
    table_ = std::move(table);
}

const Document& Report::document() {
    if (!document_)
        run();
    return *document_;
}

const Table& Report::table() {
    if (!table_)
        run();
    return *table_;
}

// Draws one page, and nothing for an index out of range. dotsPerMm must agree with the painter's
// device resolution: it scales the rectangles, while fonts in points follow the device, and the
// two would drift apart.
void Document::paint(QPainter& painter, int index, double dotsPerMm, const QString& title,
                     const QString& author) const {
    if (index < 0 || index >= int(pages.size()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    auto dev = [dotsPerMm](const QRectF& r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
    };
    QFont font(fontFamily);
    for (const PageItem& i : pages[size_t(index)].items) {
        if (i.type == ItemType::Line || i.type == ItemType::Box) {
            QPen pen(Qt::black);
            // At least one dot wide: a 0.1 mm line at 3.78 dots per millimetre would be only 0.38
            // and is drawn as 1.
            pen.setWidthF(std::max(i.lineWidth * dotsPerMm, 1.0));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const QRectF r = dev(i.rect);
            if (i.type == ItemType::Line)
                painter.drawLine(r.topLeft(), r.bottomRight());
            else
                painter.drawRect(r);
            continue;
        }
        QString text = i.text;
        switch (i.special) {
        case Special::Title:
            text = title;
            break;
        case Special::Author:
            text = author;
            break;
        case Special::Page:
            text = QString::number(index + 1);
            break;
        case Special::Pages:
            text = QString::number(pages.size());
            break;
        case Special::PrintDate:
            text = sys::shortDate(printed.date());
            break;
        case Special::None:
            break;
        }
        if (text.isEmpty())
            continue;
        font.setPointSizeF(i.size > 0 ? i.size : 9);
        font.setBold(i.bold);
        font.setItalic(i.italic);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Wrapped text starts at the top of its rectangle and breaks between words; other text is
        // centred vertically.
        const int flags =
            int(i.align) | (i.wrap ? int(Qt::AlignTop | Qt::TextWordWrap) : int(Qt::AlignVCenter));
        painter.drawText(dev(i.rect), flags, text);
    }
    painter.restore();
}

void Report::print(QPrinter& printer) {
    // Comes first so that a failing query raises its error before a print job is started.
    const Document& doc = document();
    printer.setPageSize(QPageSize(template_.pageSize));
    printer.setPageOrientation(template_.orientation);
    // Coordinates then start at the paper's edge. The items already include the template's
    // margins, which would otherwise be added to the printer's own.
    printer.setFullPage(true);
    printer.setDocName(title_);
    printer.setCreator(author_);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(ErrFileAccess, QStringLiteral("Impossibile avviare la stampa di ") + title_);
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int p = 0; p < int(doc.pages.size()); ++p) {
        // begin() has already opened the first page, so a new one is asked for only between pages
        // and no blank sheet follows the last.
        if (p > 0)
            printer.newPage();
        doc.paint(painter, p, dotsPerMm, title_, author_);
    }
    painter.end();
}

// The template's page size and orientation are set in print(), after the dialog, and so replace
// what was chosen there. Errors from print() pass to the caller.
bool Report::printWithDialog(QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    print(printer);
    return true;
}

} // namespace tiv::report
