#pragma once

#include "platform/data/dialect.h"
#include "platform/data/fieldtypes.h"
#include "platform/data/filter.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace tiv::data {

class Recordset;
struct RecordsetStore;

// Error numbers of the recordset besides those of tiv::err.
constexpr int ErrNotUpdatable =
    err::NotUpdatable; // the recordset (a join, an aggregate) or the column cannot be written
constexpr int ErrClosed = err::ObjectClosed; // the recordset is closed

// Lock types in the platform's numbering.
enum class LockType { ReadOnly = 1, Pessimistic = 2, Optimistic = 3, BatchOptimistic = 4 };

struct RecordsetOptions {
    LockType lock = LockType::Optimistic;
    // The caller only adds rows: the statement is not run, only its columns are read, so that
    // "select * from T" or "... where id=-1" costs nothing on a big table.
    bool addOnly = false;
    // openAsync: rows read before it returns; the rest arrive on the event loop.
    int fetchFirst = 1024;
};

// One column of a recordset, seen at the recordset's current row. A Field is a small handle: it stays
// valid as long as its recordset lives, and always reads the row that is current when it is used.
class Field {
public:
    Field() = default;
    Field(Recordset* rs, int index)
        : rs_(rs)
        , index_(index) {}

    QString name() const;
    int type() const;        // type code (3 Integer, 7 Date, 202 text, ...)
    int definedSize() const; // declared length of texts, byte size of fixed types
    int index() const { return index_; }
    // Null is an invalid QVariant, distinct from "".
    QVariant value() const;
    void setValue(const QVariant& value);
    bool isNull() const { return value().isNull(); }
    // The day and time of day of the value, read without making a local date-time (which asks the time
    // zone for every value): what value() gives of a date, nothing for Null or a value that holds no date.
    std::optional<sys::DateParts> dateParts() const;

private:
    Recordset* rs_ = nullptr;
    int index_ = -1;
};

// A client-side keyset recordset: all rows are held in memory, the caller filters, sorts, finds and moves
// without asking the database again, and writes each changed row back at once (optimistic locking) or all of
// them at UpdateBatch (batch-optimistic locking).
//
// Ownership: recordsets are made by open(), openAsync(), failed() and Clone() and held by
// std::shared_ptr. The QObject has no parent; when a recordset is passed by late binding as a property value
// (a QObject*), the caller that set it keeps its shared_ptr alive for as long as the receiver uses it.
//
// Every member raises tiv::Error: 3021 without a current row, 3265 for an unknown field, 3001 for a filter,
// criterion or sort text it refuses, 3251 for writes to what cannot be written, the driver's text (number
// tiv::err::Database) for a statement the database refuses, tiv::err::RowChanged when an optimistic write
// finds the row changed or gone since it was read (the change then stays pending), 91 on a failed().
class Recordset : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Bof READ isBOF)
    Q_PROPERTY(bool Eof READ isEOF)
    Q_PROPERTY(qint64 RecordCount READ RecordCount)
    Q_PROPERTY(qint64 AbsolutePosition READ AbsolutePosition WRITE setAbsolutePosition)
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(QString Sort READ Sort WRITE setSort)
    Q_PROPERTY(QVariant Bookmark READ Bookmark WRITE setBookmark)
    Q_PROPERTY(int State READ State)
    Q_PROPERTY(QString Source READ Source)
    Q_PROPERTY(QString ActiveConnection READ ActiveConnection)
    Q_PROPERTY(int FieldCount READ FieldCount)

public:
    // Positions AbsolutePosition reports without a current row.
    static constexpr qint64 PosUnknown = -1, PosBOF = -2, PosEOF = -3;

    // Runs `sqlAsRun` (already written for the database) and reads every row; positioned on the first.
    // `commandText` is what Source shows, `connectionText` what ActiveConnection shows. A statement the
    // database refuses raises tiv::Error with the driver's text.
    static std::shared_ptr<Recordset> open(QSqlDatabase db, Dialect dialect, const QString& sqlAsRun,
                                           const QString& commandText, const QString& connectionText,
                                           const RecordsetOptions& options = {});
    // Returns after the first options.fetchFirst rows; the others are read on the event loop of the calling
    // thread, and RecordCount, Find and the moves see the rows read so far. fetchComplete() tells the end.
    // On an SQLite file in WAL mode, outside a transaction, the rows are read through a read-only connection
    // of the recordset's own, so that the fetch never holds a read open on `db`; it is closed when the fetch
    // ends or the recordset goes.
    static std::shared_ptr<Recordset> openAsync(QSqlDatabase db, Dialect dialect, const QString& sqlAsRun,
                                                const QString& commandText, const QString& connectionText,
                                                const RecordsetOptions& options = {});
    // What a caller gets in place of a recordset whose query failed: every use raises error 91.
    static std::shared_ptr<Recordset> failed();
    // A column of a recordset made from rows held by the caller.
    struct Column {
        QString name;
        FieldType type;
    };
    // A read-only recordset with no connection behind it, on rows that the caller read elsewhere (a file):
    // each row one value per column, as the caller assigns values (toStoredValue's rules, error 13 or 6 for
    // a value that does not suit its column). Positioned on the first row; Requery keeps the rows.
    static std::shared_ptr<Recordset> fromRows(const std::vector<Column>& columns,
                                               const std::vector<QVariantList>& rows,
                                               const QString& source = QString());

    ~Recordset() override;

    // Fields.
    int FieldCount() const;
    Field Fields(int index);
    Field Fields(const QString& name);
    Q_INVOKABLE QVariant value(const QVariant& nameOrIndex);
    Q_INVOKABLE void setValue(const QVariant& nameOrIndex, const QVariant& value);
    Q_INVOKABLE QStringList fieldNames() const;

    // Position.
    bool isBOF() const;
    bool isEOF() const;
    qint64 RecordCount() const;
    qint64 AbsolutePosition() const; // 1-based
    void setAbsolutePosition(qint64 position);
    Q_INVOKABLE void MoveFirst();
    Q_INVOKABLE void MoveLast();
    Q_INVOKABLE void MoveNext();
    Q_INVOKABLE void MovePrevious();
    Q_INVOKABLE void Move(qint64 rows);
    QVariant Bookmark() const;
    void setBookmark(const QVariant& bookmark);
    // Reads by position (0-based, in the rows shown) without moving the cursor and without signals, as a
    // grid reads its cells. The current row reads its pending change, if any.
    QVariant valueAt(qint64 position, int column) const;
    QVariant bookmarkAt(qint64 position) const;
    // The 0-based position of a bookmark among the rows shown, -1 when the row is not shown.
    qint64 positionOf(const QVariant& bookmark) const;
    // A second cursor over the same rows, with no filter or sort, on the first row.
    std::shared_ptr<Recordset> Clone();
    // A new read-only recordset on this recordset's connection: `sql` in the system's notation, made ready
    // for the database as the connection makes its statements.
    std::shared_ptr<Recordset> openOnConnection(const QString& sql) const;

    // Selection.
    QString Filter() const;
    void setFilter(const QString& filter);
    QString Sort() const;
    void setSort(const QString& sort);
    // From the current row (included, after `skip` rows), forward or backward; no match leaves the
    // recordset at EOF (forward) or BOF (backward).
    Q_INVOKABLE void Find(const QString& criterion, qint64 skip = 0, bool forward = true);

    // Changes.
    Q_INVOKABLE void AddNew();
    Q_INVOKABLE void Update();
    Q_INVOKABLE void CancelUpdate();
    Q_INVOKABLE void Delete();
    Q_INVOKABLE void UpdateBatch();
    bool editing() const; // a changed or new row waits for Update
    bool updatable() const;

    // Life.
    Q_INVOKABLE void Requery();
    Q_INVOKABLE void Close();
    int State() const; // 0 closed, 1 open
    QString Source() const;
    QString ActiveConnection() const;
    LockType lockType() const;
    bool fetching() const; // an async open still reads rows

signals:
    void currentChanged();
    void rowsChanged();
    void fetchComplete();

private:
    friend class Field;
    friend struct RecordsetStore;
    enum class Edit { None, Change, Add };

    explicit Recordset(std::shared_ptr<RecordsetStore> store);
    static std::shared_ptr<Recordset> openImpl(QSqlDatabase db, Dialect dialect, const QString& sqlAsRun,
                                               const QString& commandText, const QString& connectionText,
                                               const RecordsetOptions& options, bool async);

    RecordsetStore& store() const; // raises 91 on failed(), 3704 when closed
    int column(const QString& name) const;
    int checkedColumn(int index) const;
    int currentRow() const; // index into the store, raises 3021
    QVariant fieldValue(int column) const;
    // The column's value at the current row (its pending change, if any) as stored.
    const QVariant& storedValue(int column) const;
    void setFieldValue(int column, const QVariant& value);
    BoundFilter::Resolver resolver() const;
    void rebuildView();
    void setPosition(qint64 pos);
    void finishEdit(); // an edit in progress is updated before the cursor moves
    void clearEdit();
    // Notifications from the store.
    void rowsAppended(int first, bool ownAdd);
    void rowRemoved(int row);
    void storeReset();

    std::shared_ptr<RecordsetStore> store_;
    bool failed_ = false;
    bool closed_ = false;
    std::vector<int> view_; // store rows shown, in order
    qint64 pos_ = 0;        // -1 BOF, view_.size() EOF
    bool onDeleted_ = false;
    QString filterText_;
    BoundFilter filter_;
    bool hasFilter_ = false;
    QString sortText_;
    QList<SortKey> sort_;
    Edit edit_ = Edit::None;
    int editRow_ = -1;
    QVariantList editValues_;
    std::vector<bool> editChanged_;
};

} // namespace tiv::data
