/*
 * Paints an analogue clock face and turns a left press and release into the Click signal. The
 * one-second timer and the colour setters request repaints, and each paint reads the time afresh,
 * so a late tick leaves no lasting error. The press handler sets a flag that the release handler
 * consumes.
 */
#include "shell/window/orologio.h"

#include "platform/sys/dates.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tiv::shell {

OrologioAnalogico::OrologioAnalogico(QWidget* parent)
    : QWidget(parent)
    , tick_(new QTimer(this)) {
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    tick_->start();
}

void OrologioAnalogico::setColorelancettasecondi(const QColor& colour) {
    seconds_ = colour;
    update();
}

void OrologioAnalogico::setForeColor(const QColor& colour) {
    fore_ = colour;
    update();
}

void OrologioAnalogico::setBackColor(const QColor& colour) {
    back_ = colour;
    update();
}

void OrologioAnalogico::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), back_);

    const int side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // The shorter side spans 200 units around the centre: at 100 pixels, the ring's radius of 94
    // becomes 47.
    p.scale(side / 200.0, side / 200.0);

    // Dial: a ring and the twelve hour marks, with a longer mark each quarter.
    p.setPen(QPen(fore_, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 94, 94);
    for (int i = 0; i < 12; ++i) {
        p.setPen(QPen(fore_, i % 3 == 0 ? 5 : 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, i % 3 == 0 ? -72 : -80), QPointF(0, -88));
        // Twelve turns of 30 degrees make a full circle, leaving the painter upright for the
        // hands.
        p.rotate(30);
    }

    const QTime now = sys::Clock::now().time();
    // Angle 0 points to twelve, as negative y is up; save and restore keep one hand's rotation out
    // of the next.
    const auto hand = [&p](double angle, double length, double width, const QColor& colour) {
        p.save();
        p.rotate(angle);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 12), QPointF(0, -length));
        p.restore();
    };
    // At 15:30 this gives 30 * 3.5 = 105 degrees.
    hand(30.0 * ((now.hour() % 12) + now.minute() / 60.0), 48, 7, fore_);
    hand(6.0 * (now.minute() + now.second() / 60.0), 70, 4.5, fore_);
    hand(6.0 * now.second(), 80, 2, seconds_);
    p.setPen(Qt::NoPen);
    p.setBrush(seconds_);
    p.drawEllipse(QPointF(0, 0), 5, 5);
}

void OrologioAnalogico::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void OrologioAnalogico::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before emitting, so a slot running a nested event loop finds no press pending.
    pressed_ = false;
    if (click)
        emit Click();
}

} // namespace tiv::shell
