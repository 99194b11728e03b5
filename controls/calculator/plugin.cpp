// The calculator library's plugin entries: its one control.

#include "platform/com/plugin.h"
#include "controls/calculator/tivcalc.h"

TIV_COM_PLUGIN("TivCalcolatrice", "1.0.0",
               {"TivCalcolatrice.TivCalc", [] { return new tiv::calcolatrice::TivCalc; }})
