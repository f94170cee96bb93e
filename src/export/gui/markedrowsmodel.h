#pragma once
// The marks of a selection grid: a check box in the first column of every
// row of a dataset model, and the marked rows as the key values (an integer
// field, "ID") in the order in which they were marked. A row is marked once;
// marking it again keeps its place.

#include <QIdentityProxyModel>
#include <QList>
#include <QSet>

class TDataSet;
class TDataSetModel;

class TMarkedRowsModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    TMarkedRowsModel(TDataSetModel* source, const QString& keyField, QObject* parent = nullptr);

    // The keys of the marked rows in mark order.
    const QList<int>& Marks() const { return FMarks; }
    bool IsMarked(int key) const { return FMarkSet.contains(key); }
    int MarkCount() const { return int(FMarks.size()); }
    // Marks / unmarks the row with the key; true when a mark changed.
    bool Mark(int key);
    bool Unmark(int key);
    // Marks every row of the dataset in row order (rows already marked keep their place).
    void MarkAll();
    void ClearMarks();
    // Drops the marks of keys the dataset no longer holds.
    void DropMissing();
    // The key of a view row; 0 when there is none.
    int KeyOfRow(int row) const;
    int RowOfKey(int key) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void marksChanged();

private:
    // Tells the views and the listeners that the mark of a key changed.
    void KeyMarkChanged(int key);

    TDataSet* DataSet() const;
    void NotifyAll();

    TDataSetModel* FSource;
    QString FKeyField;
    QList<int> FMarks;
    QSet<int> FMarkSet;
    bool FMuted = false;
};
