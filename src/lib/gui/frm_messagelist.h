#pragma once
// The message list window ("Fehlerliste"): shows the problems a run collected,
// one per line, and lets the user switch word wrap, save and print them.

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QStatusBar;

class TFrm_MessageList : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_MessageList(QWidget* owner = nullptr);
    ~TFrm_MessageList() override;

    void setLines(const QStringList& lines);
    QStringList lines() const;
    // Loads the file (UTF-8) into the list and remembers its name.
    void setFilename(const QString& fileName);
    const QString& Filename() const { return FFilename; }
    void setReadOnly(bool readOnly);

    // Asks for the printer; the default shows the print dialog. Tests put a
    // PDF printer here.
    std::function<bool(QPrinter& printer)> PrintDialog;

    QFrame* Panel1 = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSave = nullptr;
    QCheckBox* chbxZeilenumbruch = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QStatusBar* StatusBar1 = nullptr;

public slots:
    void btnCloseClick();
    void btnSaveClick();
    void btnPrintClick();
    void chbxZeilenumbruchClick();

private:
    QString FFilename;
    bool FLoadedUtf8 = false;
};
