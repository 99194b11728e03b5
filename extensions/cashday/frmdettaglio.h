#pragma once

// The detail window of the open entries: the open POS, ACC and REF headers in three lists with check
// boxes, which the operator deletes or moves to another registration date before a cash day closes them.

#include "appobject/applicazione.h"
#include "extensions/cashday/dettaglio.h"

#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace tiv::conteggi {

class FrmDettaglio : public QDialog {
    Q_OBJECT

public:
    explicit FrmDettaglio(app::ApplicazioneInterface& app, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void carica();
    // The ticked entries, POS first, each list in tree order.
    QList<VoceDettaglio> spuntate() const;
    void elimina();
    void cambiaData();
    void disponi();

    app::ApplicazioneInterface& app_;
    Dettaglio dettaglio_;
    QFrame* picture1_;
    QLabel* immagini_[3];
    QTreeWidget* alberi_[3];
    QFrame* picture2_;
    QDateEdit* txtData_;
    QStatusBar* statusBar_;
};

} // namespace tiv::conteggi
