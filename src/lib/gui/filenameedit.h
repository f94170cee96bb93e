#pragma once
// A file-name edit with a browse button: the name can be typed, or chosen in
// the open-file prompt of the interaction layer, which starts in the folder
// of the name already there and uses the edit's filter.

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TFilenameEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFilenameEdit(QWidget* parent = nullptr);

    QString FileName() const;
    void SetFileName(const QString& fileName);
    // "Caption|*.ext|Caption|*.ext" as the open-file prompt takes it.
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& filter) { FFilter = filter; }
    // The caption of the open-file prompt.
    QString DialogTitle() const { return FDialogTitle; }
    void SetDialogTitle(const QString& title) { FDialogTitle = title; }
    // The folder the prompt starts in while no name is there.
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& dir) { FInitialDir = dir; }

    QLineEdit* Edit = nullptr;
    QToolButton* BrowseButton = nullptr;

public slots:
    // Shows the open-file prompt; a chosen file replaces the name.
    void Browse();

signals:
    // After the open-file prompt; confirmed when a file was chosen.
    void AfterDialog(bool confirmed);

private:
    QString FInitialDir;
    QString FFilter;
    QString FDialogTitle;
};
