#pragma once

// The quick links of the record forms' side bars: the group of the library's links read from the menu
// database, and the run of a clicked link, which starts another extension on the related record or opens
// the search window on a saved query and starts an extension on the row picked there.

#include <QString>
#include <functional>

class QLabel;
class QObject;

namespace tiv::data {
class Recordset;
}
namespace tiv::ui {
class SideBar;
}

namespace tiv::toolkit {

struct ValoriEstensione;

class ModuloEstensioni {
public:
    // Objects are made by ProgID through `crea` (the registered libraries when none is given).
    explicit ModuloEstensioni(ValoriEstensione& valori, std::function<QObject*(const QString&)> crea = {});

    // The group "LINK" with the library's links in ascending `ordine` (those marked "I" left out for a user
    // with the takings right), then the group "MULTI2" with the text item "NEWFOLDER" carrying `testo`.
    // Errors reach the caller.
    void CaricaLinkRapidi(ui::SideBar& barra, const QString& testo);
    // Runs the link of the side-bar item `chiave` on the current row of `recordset`; `etiId` shows the record
    // in error messages. Every error ends in the routine's message box.
    void CaricaEstensioniLink(const QString& chiave, QLabel* etiId, data::Recordset* recordset);

private:
    ValoriEstensione& valori_;
    std::function<QObject*(const QString&)> crea_;
};

} // namespace tiv::toolkit
