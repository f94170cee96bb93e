/*
 * Adds check marks to the rows of a dataset model without writing to the dataset. Marks are kept
 * by key value, once in a list that holds the mark order and once in a set that answers lookups,
 * so every change has to alter both. Views read and toggle marks through data and setData on
 * column 0, which turn a row into its key; Mark and Unmark search the row of a key again to
 * repaint it.
 */
#include "export/gui/markedrowsmodel.h"

#include "platform/ado/dataset.h"
#include "platform/ado/datasetmodel.h"

TMarkedRowsModel::TMarkedRowsModel(TDataSetModel* source, const QString& keyField, QObject* parent)
    : QIdentityProxyModel(parent)
    , FSource(source)
    , FKeyField(keyField)
{
    setSourceModel(source);
}

TDataSet* TMarkedRowsModel::DataSet() const
{
    return FSource ? FSource->DataSet() : nullptr;
}

// Returns 0 for a closed dataset, a row out of range or a missing key field, so a stored key of 0
// looks the same as no row.
int TMarkedRowsModel::KeyOfRow(int row) const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || row < 0 || row >= ds->ViewCount())
        return 0;
    TField* f = ds->FindField(FKeyField);
    if (!f)
        return 0;
    return ds->ValueAtRow(row, f->Index()).toInt();
}

int TMarkedRowsModel::RowOfKey(int key) const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return -1;
    TField* f = ds->FindField(FKeyField);
    if (!f)
        return -1;
    const int n = ds->ViewCount();
    for (int row = 0; row < n; ++row) {
        if (ds->ValueAtRow(row, f->Index()).toInt() == key)
            return row;
    }
    return -1;
}

void TMarkedRowsModel::NotifyAll()
{
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 0), {Qt::CheckStateRole});
}

// A key without a row in the current view only skips the repaint; the listeners are still told.
void TMarkedRowsModel::KeyMarkChanged(int key)
{
    const int row = RowOfKey(key);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    if (!FMuted)
        emit marksChanged();
}

bool TMarkedRowsModel::Mark(int key)
{
    if (FMarkSet.contains(key))
        return false;
    FMarks.append(key);
    FMarkSet.insert(key);
    KeyMarkChanged(key);
    return true;
}

bool TMarkedRowsModel::Unmark(int key)
{
    // The set answers first, so the list is searched only for a key that is really marked.
    if (!FMarkSet.remove(key))
        return false;
    FMarks.removeOne(key);
    KeyMarkChanged(key);
    return true;
}

void TMarkedRowsModel::MarkAll()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    // Fills the containers directly instead of calling Mark, which would search the row and signal
    // once per key. With marks 7, 3 and rows 3, 5, 7 the list becomes 7, 3, 5.
    bool changed = false;
    const int n = ds->ViewCount();
    for (int row = 0; row < n; ++row) {
        const int key = KeyOfRow(row);
        if (!FMarkSet.contains(key)) {
            FMarks.append(key);
            FMarkSet.insert(key);
            changed = true;
        }
    }
    if (changed) {
        NotifyAll();
        if (!FMuted)
            emit marksChanged();
    }
}

void TMarkedRowsModel::ClearMarks()
{
    if (FMarks.isEmpty())
        return;
    FMarks.clear();
    FMarkSet.clear();
    NotifyAll();
    if (!FMuted)
        emit marksChanged();
}

void TMarkedRowsModel::DropMissing()
{
    // With a closed dataset the set of present keys stays empty, so all marks are dropped.
    TDataSet* ds = DataSet();
    QSet<int> present;
    if (ds && ds->Active()) {
        const int n = ds->ViewCount();
        for (int row = 0; row < n; ++row)
            present.insert(KeyOfRow(row));
    }
    QList<int> kept;
    for (int key : FMarks) {
        if (present.contains(key))
            kept.append(key);
    }
    if (kept.size() == FMarks.size())
        return;
    FMarks = kept;
    FMarkSet = QSet<int>(kept.begin(), kept.end());
    NotifyAll();
}

QVariant TMarkedRowsModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole && index.isValid() && index.column() == 0)
        return IsMarked(KeyOfRow(index.row())) ? Qt::Checked : Qt::Unchecked;
    return QIdentityProxyModel::data(index, role);
}

bool TMarkedRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::CheckStateRole && index.isValid() && index.column() == 0) {
        const int key = KeyOfRow(index.row());
        // Any state other than checked removes the mark. The call counts as handled even if the
        // mark was already as wanted.
        if (value.toInt() == Qt::Checked)
            Mark(key);
        else
            Unmark(key);
        return true;
    }
    return QIdentityProxyModel::setData(index, value, role);
}

Qt::ItemFlags TMarkedRowsModel::flags(const QModelIndex& index) const
{
    // Cells lose their edit flag, while the check box has a flag of its own and stays usable.
    Qt::ItemFlags f = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}
