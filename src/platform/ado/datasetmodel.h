#pragma once
// A table model over a dataset for grids and lookup boxes. Columns are the
// visible fields (header: DisplayLabel), rows the records of the dataset's
// view in order (filter and sort applied). Reading a cell never moves the
// dataset; the model resets when the dataset opens, closes, changes its
// filter or sort, or a record is posted or deleted.

#include <QAbstractTableModel>
#include <QList>

class TDataSet;
class TField;

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet* dataSet = nullptr, QObject* parent = nullptr);
    ~TDataSetModel() override;

    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return FDataSet; }
    // Restricts and orders the columns; empty: all visible fields.
    void SetFieldNames(const QStringList& names);
    TField* FieldOfColumn(int column) const;
    int RowOfCurrentRecord() const;
    // Moves the dataset to the row (a grid's selection).
    void MoveTo(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Role giving the raw field value (QVariant) of a cell.
    static constexpr int ValueRole = Qt::UserRole + 1;

private:
    void Rebuild();
    TDataSet* FDataSet = nullptr;
    int FListener = 0;
    QStringList FFieldNames;
    QList<int> FColumns; // field indexes
};
