#pragma once

// The bar-and-tobacco library: its two cash books, the bar's (FrmBar) and the tobacco counter's
// (FrmTabacchi), and the Start that opens one of them by the print code.

#include "toolkit/extension/configura.h"
#include "toolkit/librocassa/frmlibrocassa.h"

class QWidget;

namespace tiv::bartabacchi {

inline constexpr char Libreria[] = "TivBarTabacchi";

// The values the library keeps for both windows.
librocassa::StatoLibreria& statoLibreria();

class FrmBar : public librocassa::FrmLibroCassa {
    Q_OBJECT

public:
    FrmBar(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
};

class FrmTabacchi : public librocassa::FrmLibroCassa {
    Q_OBJECT

public:
    FrmTabacchi(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
};

// The window Start shows for the print code: "Bar" the bar's book, "Tabacchi" the tobacco book (the letter
// case ignored), loaded; nullptr for any other code. An open window of that kind is closed first, with what
// was typed in it. A Load that fails leaves no window and raises its error.
QWidget* apri(toolkit::ValoriEstensione& valori);

} // namespace tiv::bartabacchi
