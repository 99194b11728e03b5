/*
 * Shows the driver's trace live in a window as wide as the screen, placed above the driver window.
 * The constructor copies the text the trace already holds, then registers `aggiorna`, which
 * appends each addition or reloads everything after a cut. Closing switches the trace's viewing
 * flag off and destroys the window. The destructor withdraws the callback, so the `Traccia` has to
 * outlive the window.
 */
#include "collector/link/frmview.h"

#include "collector/link/traccia.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

namespace tiv::collector {

namespace {

// The trace's lines end in CR LF; the box breaks them on the LF.
QString visibile(QString testo) {
    testo.remove(u'\r');
    return testo;
}

} // namespace

frmView::frmView(Traccia& traccia, int altezzaDriver, int altezzaDriverInterna, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , traccia_(traccia)
    , altezzaDriverInterna_(altezzaDriverInterna)
    , txtView_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("View - Traccia dei dati"));
    resize(ui::pixels(7335), ui::pixels(4920));
    txtView_->setObjectName(QStringLiteral("txtView"));
    txtView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(8.25);
    txtView_->setFont(font);
    QPalette p = txtView_->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    txtView_->setPalette(p);
    txtView_->setPlainText(visibile(traccia_.testoVista()));
    colloca(altezzaDriver);
    // The callback holds `this`, which is why the destructor has to clear it. It is registered
    // after the box is filled, since an append needs the earlier text in place.
    traccia_.suCambioVista([this](const QString& aggiunto, bool tagliato) { aggiorna(aggiunto, tagliato); });
    traccia_.impostaVistaAttiva(true);
}

frmView::~frmView() {
    traccia_.suCambioVista({});
    traccia_.impostaVistaAttiva(false);
}

void frmView::colloca(int altezzaDriver) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    resize(s.width(), height());
    // Heights as the platform counts them include the title bar, taken as the driver window's.
    const int bordo = altezzaDriver - altezzaDriverInterna_;
    // `bottom()` is the last row inside the screen, so 1 is added to reach the lower edge. With a
    // driver window of 76 pixels framed and 46 inside, `bordo` is 30, and 106 pixels are left for
    // the two frames and the driver's content.
    move(s.left(), s.bottom() + 1 - height() - bordo - altezzaDriver - ui::pixels(450));
    txtView_->setGeometry(0, 0, width() - ui::pixels(500), height() - ui::pixels(500));
}

void frmView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    txtView_->resize(width() - ui::pixels(100), height() - ui::pixels(400));
}

void frmView::closeEvent(QCloseEvent* event) {
    traccia_.impostaVistaAttiva(false);
    QWidget::closeEvent(event);
}

void frmView::aggiorna(const QString& aggiunto, bool tagliato) {
    if (tagliato) {
        txtView_->setPlainText(visibile(traccia_.testoVista()));
    } else {
        // The insertion uses a copy of the cursor moved to the end, so a click or selection
        // elsewhere in the box does not decide where new text lands.
        QTextCursor c = txtView_->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(visibile(aggiunto));
        txtView_->setTextCursor(c);
    }
    txtView_->verticalScrollBar()->setValue(txtView_->verticalScrollBar()->maximum());
}

} // namespace tiv::collector
