#pragma once

// The maintenance menu: six big buttons leading to the library's windows. The menu may be open more than
// once (each Start makes one); the windows it opens modelessly exist once per library and are shared by all
// its menus: a second press brings the open one forward as it stands.

#include "toolkit/extension/configura.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

namespace tiv::manutenzione {

// The modeless windows of the library.
enum class Finestra { Apparecchi, FondoCassa, EseguiQuery, VariazioneFondo };
inline constexpr int NumeroFinestre = 4;

// Makes a window, loaded; an Error it throws is shown by the menu. A window without a maker is not opened.
using ApriFinestra = std::function<QWidget*(toolkit::ValoriEstensione&)>;

// The library's windows: the one open of each kind and how to make a new one.
struct FinestreManutenzione {
    std::array<ApriFinestra, NumeroFinestre> apri;
    std::array<QPointer<QWidget>, NumeroFinestre> aperte;

    ApriFinestra& maker(Finestra f) { return apri[static_cast<int>(f)]; }
    QPointer<QWidget>& aperta(Finestra f) { return aperte[static_cast<int>(f)]; }
};

// The library's windows, made on first use with the library's own makers.
FinestreManutenzione& finestreManutenzione();

class FrmArchivi : public QDialog {
    Q_OBJECT

public:
    explicit FrmArchivi(toolkit::ValoriEstensione& valori,
                        FinestreManutenzione& finestre = finestreManutenzione(), QWidget* parent = nullptr);

protected:
    // Closes the menu alone: the windows still open stay, handed to another menu or left on their own.
    void closeEvent(QCloseEvent* event) override;

private:
    void ritiroApparecchio();
    void eseguiQuery();
    // A record window: CodiceStampa set to its code (searches keep their views under it), then shown.
    void apriRecord(Finestra f, const char* codiceStampa);
    // Asks the hall-fund password; the hall fund window opens only when it matches.
    void fondoCaveau();
    // Closes the record and print windows (each may ask its own question), then the menu.
    void chiudi();
    // Shows the window's open instance, or makes and shows a new one.
    void mostra(Finestra f);
    // Runs a button's action; an error shows its number, " -> " and its description.
    template <typename Azione> void azione(Azione&& a);

    toolkit::ValoriEstensione& valori_;
    FinestreManutenzione& finestre_;
};

} // namespace tiv::manutenzione
