#include "platform/report/tests/reportfixture.h"

#include "platform/data/connection.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <zip.h>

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
    data::Connection cn(connectionString(database()), data::MissingFile::Create);
    cn.open();
    cn.beginTransaction();
    for (const QString& s : statements)
        cn.execute(s);
    cn.commit();
}

QString WorkFolder::write(const QString& name, const QByteArray& content) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return f.fileName();
}

QString runProgram(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000)) {
        ADD_FAILURE() << program.toStdString() << " did not run";
        return {};
    }
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf, int page) {
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    return runProgram(QStringLiteral("pdftotext"), args);
}

QByteArray zipEntry(const QString& zip, const char* name) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray content;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            content.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(f, content.data(), st.size);
            content.resize(n < 0 ? 0 : qsizetype(n));
            zip_fclose(f);
        }
    }
    zip_close(z);
    return content;
}

} // namespace tiv::report::test
