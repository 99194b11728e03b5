#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace tiv::shell {

// An analogue clock face with hour, minute and second hands, ticking once a second. A click with the left
// button raises Click.
class OrologioAnalogico : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor colorelancettasecondi READ colorelancettasecondi WRITE setColorelancettasecondi)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)

public:
    explicit OrologioAnalogico(QWidget* parent = nullptr);

    QColor colorelancettasecondi() const { return seconds_; }
    void setColorelancettasecondi(const QColor& colour);
    QColor ForeColor() const { return fore_; }
    void setForeColor(const QColor& colour);
    QColor BackColor() const { return back_; }
    void setBackColor(const QColor& colour);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor seconds_{192, 192, 0};
    QColor fore_{Qt::black};
    QColor back_{Qt::white};
    bool pressed_ = false;
    QTimer* tick_ = nullptr;
};

} // namespace tiv::shell
