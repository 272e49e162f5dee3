/*
 * Keeps chosen columns wide enough for their content: the model's signals for inserted rows and
 * changed data lead to FitColumns, which looks only at the columns registered through WidenToFit.
 */
#include "MvListView.h"

#include "MvHelpers.h"

#include <QHeaderView>
#include <QMouseEvent>

MvListView::MvListView(QWidget* parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &MvListView::FitColumns);
    connect(model(), &QAbstractItemModel::dataChanged, this, &MvListView::FitColumns);
}

void MvListView::SetColumns(std::initializer_list<std::pair<const char*, int>> columns)
{
    QStringList labels;
    for (const auto& column : columns)
        labels << LocalToQString(column.first);
    setColumnCount(int(labels.size()));
    setHeaderLabels(labels);
    int i = 0;
    for (const auto& column : columns)
        setColumnWidth(i++, column.second);
}

void MvListView::SortByColumnText(int column)
{
    // QTreeWidgetItem compares display texts code unit by code unit, so "10"
    // comes before "9".
    setSortingEnabled(true);
    sortByColumn(column, Qt::AscendingOrder);
    // Sorted without a mark: the header shows its labels only.
    header()->setSortIndicatorShown(false);
}

void MvListView::WidenToFit(int column)
{
    m_WideningColumns << column;
    FitColumns();
}

void MvListView::FitColumns()
{
    // Widths grow and never shrink here: a column of 100 pixels with a hint of 140 becomes 140,
    // and a later hint of 80 leaves it so.
    for (int column : m_WideningColumns) {
        const int needed = sizeHintForColumn(column);
        if (needed > columnWidth(column))
            setColumnWidth(column, needed);
    }
}

void MvListView::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, so the selection is up to date when a receiver of
    // the signal opens a menu for the row.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    // itemAt gives null below the last row, columnAt -1 beyond the last column.
    const QPoint at = event->position().toPoint();
    emit rightButtonPressed(itemAt(at), event->globalPosition().toPoint(), columnAt(at.x()));
}
