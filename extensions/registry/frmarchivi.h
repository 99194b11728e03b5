#pragma once

// The registry menu: six big buttons leading to the hall's four registries (users, machines, zones and the
// collection order). The registry forms exist once per library: a second click brings the open one forward,
// and closing any menu closes them all.

#include "toolkit/extension/configura.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

namespace tiv::archivi {

inline constexpr char Libreria[] = "TivArchiviSala";

// The four registries, in the order the menu closes them.
enum class Registro { Operatori, Zone, Apparecchi, Ordine };
inline constexpr int NumeroRegistri = 4;

// Makes a registry form; an Error it throws is shown by the menu. A registry whose form does not exist yet
// has no maker and its button does nothing.
using ApriRegistro = std::function<QWidget*(toolkit::ValoriEstensione&)>;

// The registry forms of the library: the one open of each kind and how to make a new one.
struct RegistriSala {
    std::array<ApriRegistro, NumeroRegistri> apri;
    std::array<QPointer<QWidget>, NumeroRegistri> aperti;

    ApriRegistro& maker(Registro r) { return apri[static_cast<int>(r)]; }
    QPointer<QWidget>& aperto(Registro r) { return aperti[static_cast<int>(r)]; }
};

// The library's registry forms, made on first use with the library's own makers.
RegistriSala& registriSala();

class FrmArchivi : public QDialog {
    Q_OBJECT

public:
    explicit FrmArchivi(toolkit::ValoriEstensione& valori, RegistriSala& registri = registriSala(),
                        QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the registry's open form, or makes and shows a new one as a window of the menu.
    void mostra(Registro r);
    // As mostra; an error shows its number, " -> " and its description, and the menu stays.
    void mostraGuardato(Registro r);

    toolkit::ValoriEstensione& valori_;
    RegistriSala& registri_;
};

} // namespace tiv::archivi
