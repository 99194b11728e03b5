#pragma once

// The trace window: the driver's trace as it is written, while the window is shown.

#include <QWidget>

class QPlainTextEdit;

namespace tiv::collector {

class Traccia;

class frmView : public QWidget {
    Q_OBJECT
public:
    // The driver window's height in pixels with and without its frame: the trace window stands just above it.
    frmView(Traccia& traccia, int altezzaDriver, int altezzaDriverInterna, QWidget* parent = nullptr);
    ~frmView() override;

    QPlainTextEdit* txtView() const { return txtView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void colloca(int altezzaDriver);
    void aggiorna(const QString& aggiunto, bool tagliato);
    Traccia& traccia_;
    int altezzaDriverInterna_;
    QPlainTextEdit* txtView_;
};

} // namespace tiv::collector
