#pragma once

// The screen plan of the keypad forms, without widgets: the design values of each of the seven forms and the
// layout that places the title band Picture1, the keypad frame FrmTastiera, the choice frame FrmApparecchi,
// the entry panel FrmConto, the picture Image1, the choice buttons CmdApparecchio(k) and the navigation row
// for a client area of W x H twips.
//
// Places are in twips, in single precision, with their fractions: they are made whole only when they are
// turned into pixels.

#include <QRect>

#include <array>
#include <vector>

namespace tiv::tastiera {

// The seven keypad forms.
enum class Forma {
    Conteggio,        // FrmConteggio, coin and note count
    Pos,              // FrmPos1, card and cheque deposits
    VersamentiCassa,  // FrmVersamenti, bank deposit from the hall cash
    VersamentiCaveau, // FrmVersamenti, bank deposit from the vault
    Acconti,          // FrmAccont, advances
    Refill,           // FrmRefill, refills
    Hopper,           // FrmHopper, hopper levels
};

// How the choice frame is divided: A 4 x 4 cells without margin, B 2 x 2 with a margin of 50, C the
// navigation row and 4 x 4 cells under it.
enum class Griglia { A, B, C };

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The design values the layout reads, and the rest of each form's design.
struct Disegno {
    Forma forma = Forma::Acconti;
    Griglia griglia = Griglia::C;
    float pictureLeft = 0, pictureTop = 0, pictureHeight = 2715;
    float apparecchiLeft = 0;
    float tastieraWidth = 5175;
    float contoWidth = 5115, contoHeight = 2595;
    // CmdDietro's Left, Top and Height: the navigation row's place and the grid's margins (variant C).
    float dietroLeft = 60, dietroTop = 120, dietroHeight = 1275;
    // The client area of the restored window.
    float clientWidth = 13980, clientHeight = 10665;
    float imageTop = 420, imageSize = 1920;
    Rgb coloreApparecchio; // LabApparecchio's text
    // Where the state labels Bottone and testoBottone stand (they are 60 lower on the refill form).
    float statoTop = 2820, bottoneLeft = 60, testoBottoneLeft = 780;

    int pulsanti() const { return griglia == Griglia::B ? 4 : 16; }
    bool navigazione() const { return griglia == Griglia::C; }
};

Disegno disegno(Forma forma);

// A place in twips.
struct Posto {
    float left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Posto&, const Posto&) = default;
};

// The places the layout sets.
struct Posti {
    Posto picture1, frmTastiera, frmApparecchi, frmConto, image1;
    std::vector<Posto> pulsanti;    // CmdApparecchio(k)
    std::array<Posto, 5> riga = {}; // CmdDietro, Opt1, Opt2, Opt3, CmdAvanti (variant C)
    friend bool operator==(const Posti&, const Posti&) = default;
};

// The twelve rules, in their order, applied to the places the controls hold now (each rule reads what the
// rules before it set). A width or a height that comes out below 0 is not applied: the control keeps its
// previous one. A Left or a Top below 0 is applied.
Posti disponi(const Disegno& d, float w, float h, Posti posti);

// The places of a newly loaded form: its fixed design values, laid out at its design client area.
Posti postiIniziali(const Disegno& d);

// Twips per pixel at the logical resolution (96 per inch).
inline constexpr float TwipsPerPixel = 15;
// A place in pixels: its edges, each rounded to the nearest pixel (so that touching cells stay touching).
QRect pixel(const Posto& p);

} // namespace tiv::tastiera
