#pragma once

#include <QString>
#include <stdexcept>

namespace tiv {

// Error numbers the system tests for. Platform errors carry one of these, or the database driver's.
namespace err {
constexpr int InvalidCall = 5;          // invalid procedure call or argument
constexpr int Overflow = 6;             // a value beyond the range of its type
constexpr int DivisionByZero = 11;      // division by zero
constexpr int FileAccess = 75;          // path or file access error (a file that cannot be written)
constexpr int TypeMismatch = 13;        // type mismatch
constexpr int ObjectNotSet = 91;        // object variable not set
constexpr int CannotCreateObject = 429; // the component cannot create the object
constexpr int MemberNotSupported = 438; // the object has no such property or method
constexpr int WrongArgumentCount = 450; // wrong number of arguments or invalid property assignment
constexpr int BadArguments = 3001;      // arguments of the wrong type, out of range or in conflict
constexpr int NoCurrentRecord = 3021;   // BOF or EOF, or the current row was deleted
constexpr int NotUpdatable = 3251;      // the recordset or the column cannot be written
constexpr int ItemNotFound = 3265;      // no column of that name or number
constexpr int ObjectClosed = 3704;      // not allowed while the object is closed
constexpr int ObjectOpen = 3705;        // not allowed while the object is open
constexpr int Database = -2147217900;   // a statement the database refused; the text is the driver's
constexpr int Automation = -2147467259; // an object failed while being created or called
constexpr int RowChanged = -2147217864; // optimistic update: the row changed or went since it was read
} // namespace err

// The one error type of the platform layer: a number, a description and where it came from.
class Error : public std::runtime_error {
public:
    Error(int number, QString description, QString source = {}, QString nativeCode = {})
        : std::runtime_error(description.toStdString())
        , number_(number)
        , description_(std::move(description))
        , source_(std::move(source))
        , nativeCode_(std::move(nativeCode)) {}

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    // The database driver's own number of a statement it refused ("1213"), empty for other errors.
    const QString& nativeCode() const { return nativeCode_; }

    // The error with the standard Italian description of its number.
    static Error standard(int number, const QString& source = {});
    // The standard description of a number, empty when it has none.
    static QString standardDescription(int number);

    // Error 75 for a file that cannot be written: "Errore di accesso al percorso/file: " and the path, with
    // the system's reason in brackets when there is one.
    static Error fileAccess(const QString& path, const QString& why = {});

private:
    int number_;
    QString description_;
    QString source_;
    QString nativeCode_;
};

} // namespace tiv
