/*
 * Builds the Access database of a test in a temporary folder and reads outputs back through
 * outside tools. The constructor creates the tables, so a test only adds rows with execute, and
 * pdfText gets its text by running pdftotext through runProgram.
 */
#include "platform/report/tests/reportfixture.h"

#include "platform/data/connection.h"
#include "platform/excel/tests/xlsxread.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace tiv::report::test {

namespace {

QString connectionString(const QString& file) {
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file +
           QStringLiteral(";Uid=Admin;Pwd=;");
}

} // namespace

WorkFolder::WorkFolder() {
    execute({QStringLiteral("CREATE TABLE Righe (Id INTEGER, Gruppo VARCHAR(20), Descr VARCHAR(50), "
                            "Importo CURRENCY, Valore DOUBLE, Giorno DATETIME, Pagato YESNO)"),
             QStringLiteral("CREATE TABLE Parametri (Descr1 VARCHAR(50))")});
}

void WorkFolder::execute(const QStringList& statements) const {
    // The file does not exist on the first call, made by the constructor, so opening has to be
    // allowed to create it.
    data::Connection cn(connectionString(database()), data::MissingFile::Create);
    cn.open();
    cn.beginTransaction();
    for (const QString& s : statements)
        cn.execute(s);
    cn.commit();
}

QString WorkFolder::write(const QString& name, const QByteArray& content) const {
    QFile f(path(name));
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The file is
    // closed when f goes out of scope.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return f.fileName();
}

QString runProgram(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // False both when the program could not start and when it runs longer than 30 seconds.
    if (!p.waitForFinished(30000)) {
        ADD_FAILURE() << program.toStdString() << " did not run";
        return {};
    }
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf, int page) {
    QStringList args;
    // First and last page are set to the same number to get just one.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // The closing "-" sends the text to standard output, where runProgram collects it.
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    return runProgram(QStringLiteral("pdftotext"), args);
}

QByteArray zipEntry(const QString& zip, const char* name) {
    return excel::test::zipEntry(zip, name);
}

} // namespace tiv::report::test
