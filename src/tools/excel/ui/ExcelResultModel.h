#pragma once
// The Excel result window's model: a view over the ExcelResult's lines.
// Nothing is copied; each cell's text is made when it is drawn, so a
// million lines open and scroll at once.
#include "tools/excel/ExcelResult.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

namespace kvl {

class ExcelResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ExcelResultModel(ExcelResult& result, QObject* parent = nullptr);

    // The lines changed as a whole (removed, ticks changed).
    void LinesChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Data role: the line's indent (0 a header, 1 a member).
    static constexpr int kIndentRole = Qt::UserRole + 1;

private:
    ExcelResult& result_;
    int lines_ = 0;
};

// Draws a member line's first cell one indent step in.
class ExcelLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kIndentStep = 16;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kvl
