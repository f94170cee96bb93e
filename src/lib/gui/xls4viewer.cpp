/*
 * Shows a workbook sheet by sheet in a read-only grid and can save it under a chosen name. Loading
 * replaces the tabs but writes no cells; the grid is filled when the dialog is shown and again
 * when the current tab changes, both through FillPreviewGrid. Load the workbook and set the
 * preview limit before showing the dialog, so that the first fill sees them. OK just accepts or,
 * in mode 'S', saves first and accepts only on success.
 */
#include "lib/gui/xls4viewer.h"

#include "lib/gui/formscaling.h"
#include "lib/xlspreview.h"
#include "platform/ui/interaction.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

TFrm_XLS4Viewer::TFrm_XLS4Viewer(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Vorschau"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setObjectName(QStringLiteral("Frm_XLS4Viewer"));

    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setMinimumSectionSize(1);
    Grid->verticalHeader()->setDefaultSectionSize(16);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    TabSet = new QTabBar(this);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setExpanding(false);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    btnOK = new QPushButton(QStringLiteral("OK"), Panel1);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TabSet, 1);
    bottom->addWidget(Panel1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Grid, 1);
    main->addLayout(bottom);

    connect(TabSet, &QTabBar::currentChanged, this, &TFrm_XLS4Viewer::TabSetChange);
    connect(btnOK, &QPushButton::clicked, this, &TFrm_XLS4Viewer::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(768, 441);
    // The primary screen can be null, and then the position is left alone. On a screen 1920 wide
    // starting at 0 the centre is 959 and the dialog's own is 383, so the left edge lands at 576.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs last because it scales the finished controls and creates the workbook; until then Fxls
    // is null.
    FormCreate();
}

TFrm_XLS4Viewer::~TFrm_XLS4Viewer()
{
    // The workbook is a plain pointer owned here, unlike the controls, which Qt deletes through
    // their parents. A reference obtained from XLS() ends with it.
    delete Fxls; // FormDestroy
}

void TFrm_XLS4Viewer::FormCreate()
{
    AutoScaleForm(this);
    Grid->setColumnWidth(0, 30);
    FFilename.clear();
    FUse2007 = true;
    FMaxPreview = 5000;
    Fxls = new TXlsWorkbook;
}

void TFrm_XLS4Viewer::SetMode(QChar mode)
{
    FMode = mode;
    if (mode == u'S') {
        btnOK->setText(QStringLiteral("Speichern"));
        btnCancel->setText(QStringLiteral("Schließen"));
    }
}

void TFrm_XLS4Viewer::SetFilename(const QString& fileName)
{
    Fxls->LoadFromFile(fileName);
    AfterLoad();
}

void TFrm_XLS4Viewer::SetStream(const QByteArray& bytes)
{
    Fxls->LoadFromStream(bytes);
    AfterLoad();
}

void TFrm_XLS4Viewer::AfterLoad()
{
    // Removing tabs and adding the first one would emit currentChanged and fill the grid while the
    // tabs are still incomplete.
    const QSignalBlocker block(TabSet);
    while (TabSet->count() > 0)
        TabSet->removeTab(0);
    for (int i = 0; i < Fxls->Count(); ++i) {
        TabSet->addTab(Fxls->Sheet(i).Name());
        // This changes the workbook in memory, the same one btnOKClick saves.
        Fxls->Sheet(i).SetPrintFitWidth(2);
    }
    // Without sheets the current index stays -1, which FillPreviewGrid answers with an empty grid.
    TabSet->setCurrentIndex(0);
    Grid->viewport()->update();
}

int TFrm_XLS4Viewer::SelectedSheet() const
{
    return TabSet->currentIndex();
}

QString TFrm_XLS4Viewer::ColumnLetters(int col)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::ColumnLetters(col);
}

void TFrm_XLS4Viewer::FillPreviewGrid(int sheet)
{
    // clear() deletes the items but keeps the row and column counts, so the branch for a sheet out
    // of range sets both to 0 itself.
    Grid->clear();
    if (sheet < 0 || sheet >= Fxls->Count()) {
        Grid->setRowCount(0);
        Grid->setColumnCount(0);
        return;
    }
    const QList<QStringList> texts = PreviewGridTexts(Fxls->Sheet(sheet), FMaxPreview);
    Grid->setRowCount(int(texts.size()));
    // first() needs at least one row; its length sets the column count for the whole grid.
    Grid->setColumnCount(int(texts.first().size()));
    const QBrush fixed = palette().button();
    for (int r = 0; r < texts.size(); ++r)
        for (int c = 0; c < texts.at(r).size(); ++c) {
            auto* item = new QTableWidgetItem(texts.at(r).at(c));
            // Row 0 and column 0 stand in for the hidden Qt headers: coloured like a button and,
            // with ItemIsEnabled alone, not selectable.
            if (r == 0 || c == 0) {
                item->setBackground(fixed);
                item->setFlags(Qt::ItemIsEnabled);
                if (c == 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            Grid->setItem(r, c, item);
        }
    Grid->setColumnWidth(0, 30);
}

void TFrm_XLS4Viewer::FormShow()
{
    FillPreviewGrid(SelectedSheet());
}

void TFrm_XLS4Viewer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_XLS4Viewer::TabSetChange(int index)
{
    FillPreviewGrid(index);
}

void TFrm_XLS4Viewer::btnOKClick()
{
    if (FMode != u'S') {
        accept();
        return;
    }
    TFileRequest request;
    request.caption = QStringLiteral("Speichern unter");
    request.fileName = FFilename;
    request.filter = FUse2007 ? QStringLiteral("Excel (*.xlsx)|*.xlsx") : QStringLiteral("Excel (*.xls)|*.xls");
    request.defaultExt = FUse2007 ? QStringLiteral("xlsx") : QStringLiteral("xls");
    request.overwritePrompt = true;
    const QString name = Interaction().saveFileName(request);
    if (name.isEmpty())
        return; // nothing chosen: the preview stays open
    try {
        // FFilename takes the name SaveToFile returns and keeps its old value when that throws;
        // after the error box the dialog stays open for another try.
        FFilename = Fxls->SaveToFile(name);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, TMsgDlgButtons{mbOK});
        return;
    }
    accept();
}
