#pragma once

// What the report tests share: a work database built in the test, template files, and readers of the
// outputs (the text of a PDF page, its metadata, an entry of a zip archive).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tiv::report::test {

// A folder of the test with a work database "lavoro.mdb" holding table Righe (Id, Gruppo, Descr,
// Importo money, Valore double, Giorno date, Pagato yes/no) and table Parametri (Descr1).
class WorkFolder {
public:
    WorkFolder();
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString database() const { return path(QStringLiteral("lavoro.mdb")); }
    // Runs statements (Access notation) on the work database, in one transaction.
    void execute(const QStringList& statements) const;
    // Writes a file of the folder and gives its path.
    QString write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
};

// A program's standard output, "" when it cannot run; the test fails when it exits with an error.
QString runProgram(const QString& program, const QStringList& arguments);
// The text of one page (1-based) of a PDF, or of all pages when page is 0.
QString pdfText(const QString& pdf, int page = 0);
// One entry of a zip archive; empty when missing.
QByteArray zipEntry(const QString& zip, const char* name);

} // namespace tiv::report::test
