#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tiv::test {

// A temporary installation folder with the standard sub-folders, removed when the object goes.
class TempInstallation {
public:
    TempInstallation();

    bool isValid() const { return dir_.isValid(); }
    // The folder, ending in "/", as the application object's Percorso holds it.
    QString path() const;
    // An absolute path below the folder.
    QString file(const QString& relative) const;
    // Writes a text file below the folder (folders are made as needed).
    void write(const QString& relative, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
};

} // namespace tiv::test
