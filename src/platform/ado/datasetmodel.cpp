/*
 * Shows a dataset as a Qt table by keeping one field index per column and reading each cell on
 * demand through ValueAtRow, so no cell values are cached. A listener registered with the dataset
 * turns its notifications, scrolling excepted, into a full model reset that rebuilds the column
 * list. Without an open dataset, Rebuild leaves that list empty and rowCount answers 0.
 */
#include "platform/ado/datasetmodel.h"

#include "platform/ado/dataset.h"

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent)
{
    SetDataSet(dataSet);
}

TDataSetModel::~TDataSetModel()
{
    // The listener captures this model, so it must be gone before the model is. Dataset ids start
    // at 1, which leaves 0 to mean not registered.
    if (FDataSet && FListener)
        FDataSet->RemoveListener(FListener);
}

void TDataSetModel::SetDataSet(TDataSet* dataSet)
{
    beginResetModel();
    if (FDataSet && FListener)
        FDataSet->RemoveListener(FListener);
    FDataSet = dataSet;
    FListener = 0;
    if (FDataSet)
        FListener = FDataSet->AddListener([this](TDataEvent e) {
            // A scroll changes only the current record, not the cells. MoveTo scrolls too, so a
            // reset here would make views drop the selection that led to the move.
            if (e == deDataSetScroll)
                return;
            beginResetModel();
            Rebuild();
            endResetModel();
        });
    Rebuild();
    endResetModel();
}

void TDataSetModel::SetFieldNames(const QStringList& names)
{
    beginResetModel();
    FFieldNames = names;
    Rebuild();
    endResetModel();
}

void TDataSetModel::Rebuild()
{
    FColumns.clear();
    if (!FDataSet || !FDataSet->Active())
        return;
    if (FFieldNames.isEmpty()) {
        for (int i = 0; i < FDataSet->FieldCount(); ++i)
            if (FDataSet->Fields()[i]->Visible)
                FColumns.append(i);
    } else {
        // Names the dataset does not know are skipped, so there can be fewer columns than names.
        // Visible is not checked here: a field named explicitly is shown even when hidden.
        for (const QString& n : FFieldNames)
            if (TField* f = FDataSet->FindField(n))
                FColumns.append(f->Index());
    }
}

TField* TDataSetModel::FieldOfColumn(int column) const
{
    if (!FDataSet || column < 0 || column >= FColumns.size() || !FDataSet->Active())
        return nullptr;
    return FDataSet->Fields()[FColumns[column]];
}

int TDataSetModel::RowOfCurrentRecord() const
{
    return FDataSet ? FDataSet->CurrentRow() : -1;
}

void TDataSetModel::MoveTo(int row)
{
    // View rows count from 0 and record numbers from 1, so row 4 goes to record 5. A row of -1 (no
    // selection) is ignored.
    if (FDataSet && FDataSet->Active() && row >= 0)
        FDataSet->SetRecNo(row + 1);
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !FDataSet || !FDataSet->Active())
        return 0;
    return FDataSet->ViewCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FColumns.size();
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    TField* f = FieldOfColumn(index.column());
    if (!f || index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    const QVariant v = FDataSet->ValueAtRow(index.row(), f->Index());
    if (role == ValueRole)
        return v;
    if (role == Qt::DisplayRole) {
        if (!v.isValid() || v.isNull())
            return QString();
        return TField::VariantToString(v, f->DataType());
    }
    if (role == Qt::TextAlignmentRole && f->IsNumeric())
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        TField* f = FieldOfColumn(section);
        return f ? f->DisplayLabel() : QVariant();
    }
    return section + 1;
}
