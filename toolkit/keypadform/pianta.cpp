/*
 * Works out where the parts of a keypad form go, in twips, without touching a widget. disegno
 * gives the fixed measures of a form, postiIniziali turns them into starting places, and disponi
 * fits those places to a client area. disponi takes the previous places and returns new ones,
 * carrying over what it does not compute, so it must be fed places that began in postiIniziali.
 * pixel converts a finished place for the screen.
 */
#include "toolkit/keypadform/pianta.h"

#include <cmath>

namespace tiv::tastiera {

Disegno disegno(Forma forma) {
    // Each case sets only what differs for its form; the other fields keep the defaults of
    // Disegno.
    Disegno d;
    d.forma = forma;
    switch (forma) {
    case Forma::Conteggio:
        d.griglia = Griglia::A;
        d.imageTop = 300;
        d.imageSize = 2130;
        d.coloreApparecchio = {0, 255, 255};
        break;
    case Forma::Pos:
        d.griglia = Griglia::B;
        d.clientWidth = 13335;
        d.clientHeight = 10815;
        d.coloreApparecchio = {0, 255, 255};
        break;
    case Forma::VersamentiCassa:
    case Forma::VersamentiCaveau:
        d.griglia = Griglia::B;
        d.clientWidth = 12570;
        d.clientHeight = 10275;
        d.imageTop = forma == Forma::VersamentiCassa ? 180 : -60;
        d.imageSize = 2250;
        d.coloreApparecchio = {255, 0, 255};
        break;
    case Forma::Acconti:
        d.coloreApparecchio = {255, 128, 0};
        break;
    case Forma::Refill:
        d.pictureLeft = d.pictureTop = 60;
        d.apparecchiLeft = 60;
        d.clientWidth = 15270;
        d.clientHeight = 10785;
        d.coloreApparecchio = {0, 192, 0};
        d.statoTop = 2880;
        d.bottoneLeft = 120;
        d.testoBottoneLeft = 840;
        break;
    case Forma::Hopper:
        d.imageTop = 360;
        d.coloreApparecchio = {0, 255, 255};
        break;
    }
    return d;
}

namespace {

// A width or a height: applied only when it is not below 0.
void dimensione(float& campo, float valore) {
    // In a window too small for the layout the last usable size stays, instead of a negative one.
    if (valore >= 0)
        campo = valore;
}

} // namespace

Posti disponi(const Disegno& d, float w, float h, Posti p) {
    Posto& pic = p.picture1;
    Posto& tas = p.frmTastiera;
    Posto& app = p.frmApparecchi;
    dimensione(pic.width, w - 2 * pic.left);                  // 1
    tas.top = pic.top + pic.height;                           // 2
    app.top = pic.top + pic.height;                           // 3
    dimensione(app.height, h - app.top - 50);                 // 4
    dimensione(tas.height, h - tas.top - 50);                 // 5
    // Needs the band's new width from step 1, since the keypad is aligned to the band's right
    // edge. Its own width is never changed here.
    tas.left = pic.left + pic.width - tas.width;              // 6
    // The last 50 is the gap before the keypad. With w 15270, both left margins 60 and a keypad
    // 5000 wide, the frame is 10100 wide and ends at 10160, and the keypad starts at 10210.
    dimensione(app.width, w - 2 * app.left - tas.width - 50); // 7

    // 8: the cell size and the grid's origin.
    const float m = p.riga[0].left, t = p.riga[0].top, b = p.riga[0].height;
    int colonne = 4;
    float cw = 0, ch = 0, x0 = 0, y0 = 0;
    switch (d.griglia) {
    case Griglia::A:
        cw = (app.width - 50) / 4;
        ch = (app.height - 50) / 4;
        break;
    case Griglia::B:
        colonne = 2;
        cw = (app.width - 100) / 2;
        ch = (app.height - 100) / 2;
        x0 = y0 = 50;
        break;
    case Griglia::C:
        cw = (app.width - 2 * m) / 4;
        ch = (app.height - 2 * t - b) / 4;
        x0 = m;
        y0 = t + b;
        break;
    }

    p.frmConto.left = pic.width - p.frmConto.width - 100; // 9
    p.image1.left = p.frmConto.left - p.image1.width;     // 10

    // 11: button by button, row by row; a hidden button keeps its cell.
    p.pulsanti.resize(std::size_t(d.pulsanti()));
    for (int k = 0; k < d.pulsanti(); ++k) {
        Posto& q = p.pulsanti[std::size_t(k)];
        q.left = x0 + float(k % colonne) * cw;
        // The division is done on integers before the cast, which gives the row: with 4 columns, k
        // = 5 falls in column 1, row 1.
        q.top = y0 + float(k / colonne) * ch;
        dimensione(q.width, cw);
        dimensione(q.height, ch);
    }

    // 12: the navigation row, five equal parts of the grid's width.
    if (d.navigazione()) {
        // With m = 100 and a frame 8100 wide, u is 1580; the fifth button starts at 6420 and ends
        // at 8000, leaving the same margin on the right.
        const float u = (app.width - 2 * m) / 5;
        dimensione(p.riga[0].width, u);
        for (int i = 1; i < 5; ++i) {
            dimensione(p.riga[std::size_t(i)].width, u);
            p.riga[std::size_t(i)].left = m + float(i) * u;
        }
    }
    return p;
}

Posti postiIniziali(const Disegno& d) {
    // Sets what disponi only carries over, such as the keypad's width and the row's top and
    // height. The zeros are places that disponi fills in.
    Posti p;
    p.picture1 = {d.pictureLeft, d.pictureTop, d.clientWidth - 2 * d.pictureLeft, d.pictureHeight};
    p.frmTastiera.width = d.tastieraWidth;
    p.frmApparecchi.left = d.apparecchiLeft;
    p.frmConto = {0, 0, d.contoWidth, d.contoHeight};
    p.image1 = {0, d.imageTop, d.imageSize, d.imageSize};
    for (Posto& r : p.riga)
        r = {d.dietroLeft, d.dietroTop, 0, d.dietroHeight};
    return disponi(d, d.clientWidth, d.clientHeight, std::move(p));
}

QRect pixel(const Posto& p) {
    const auto px = [](float twips) { return int(std::lround(double(twips) / double(TwipsPerPixel))); };
    const int x = px(p.left), y = px(p.top);
    // Edges are rounded, not sizes, so neighbours meet without a gap. At 15 twips a pixel, two
    // 22-twip cells from 0 get edges 0, 1 and 3, while rounding each width would give 1 twice and
    // lose a pixel.
    return QRect(x, y, px(p.left + p.width) - x, px(p.top + p.height) - y);
}

} // namespace tiv::tastiera
