#pragma once

// Helpers of the saved-view tests: the dialog run through its build's opener, the rows of viste and the
// files of an installation as they stand.

#include "platform/ui/grid/tests/grid_fixture.h"
#include "viewconfig/frmconfigura.h"

#include <QMap>
#include <QStringList>
#include <functional>

namespace tiv::data {
class Connection;
}

namespace tiv::viewconfig::test {

// A grid bound to the rows of a local file, and an installation folder holding "pers" and "parametri".
class InstallationTest : public ui::test::SqliteGridTest {
protected:
    void SetUp() override;
    // Writes a layout of the rows with column Nome hidden at `relative` under the installation, under the
    // name `layout`, and leaves the grid with Nome shown.
    void writeLayout(const QString& relative, const QString& layout);

    QString inst;
};

// Opens the dialog of `c` through its build's opener over `rows`, runs `body` once the first tick has run
// and closes the dialog afterwards when the body left it open. False when the dialog never showed.
bool throughOpener(const Contesto& c, std::shared_ptr<data::Recordset> rows,
                   const std::function<void(FrmConfigura&)>& body, Prove prove = {});

// The rows of viste read afresh, in id order, as "operator|search|name|preferred" (preferred 1 or 0).
QStringList visteRows(data::Connection& connection);

// Every file under the folder, by its path relative to the folder, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& folder);

} // namespace tiv::viewconfig::test
