#pragma once
// The project box of the main window: an editable combo box listing the
// project names of the catalog. Typing completes from the list in a
// drop-down; closing the drop-down (after a choice or without one) and
// pressing Enter in the text both report a close-up.

#include <QComboBox>

class TProjectComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TProjectComboBox(QWidget* parent = nullptr);
    void hidePopup() override;

signals:
    // The drop-down closed or the typed text was confirmed.
    void closeUp();
};
