#pragma once

#include <QTreeWidget>

#include <initializer_list>
#include <utility>

class QMouseEvent;

// The dialogs' list views: a tree widget that tells of a right-button press
// anywhere on it (with the row under the mouse, or none), keeps its rows
// sorted by one column compared as text, and widens chosen columns to fit
// their longest entry.
class MvListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MvListView(QWidget* parent = nullptr);

    // Header texts and widths in pixels, in column order.
    void SetColumns(std::initializer_list<std::pair<const char*, int>> columns);
    // Rows of every level sorted ascending by the column's text; the header
    // does not change it and shows no sort mark.
    void SortByColumnText(int column);
    // The column grows to fit its widest entry whenever rows change.
    void WidenToFit(int column);

signals:
    void rightButtonPressed(QTreeWidgetItem* item, const QPoint& globalPos, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FitColumns();

    QList<int> m_WideningColumns;
};
