/*
 * Shows a table whose first columns stay in place while the others scroll sideways, by laying a
 * second table view over the left edge of the main one. Both views share one model and one
 * selection model, their vertical scroll bars drive each other, and column widths flow from the
 * main view to the overlay. Rows in the public calls count from 1 and columns from 0, so rows
 * shift by one on the way to the model. The model has to be set before the fixed columns or the
 * default widths, since both depend on its column count.
 */
#include "app/analysis_grid.h"

#include "app/analysis_table_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace ostreva {

AnalysisGrid::AnalysisGrid(QWidget* parent)
    : QTableView(parent), m_frozen(new QTableView(this)) {
    m_frozen->setObjectName(QStringLiteral("StringGrid1_frozen"));
    // The overlay takes no focus, so keys go on reaching the main grid and its key handler.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setWordWrap(false);
    // The fixed columns are drawn like the headings, as in the grid users know.
    QPalette palette = m_frozen->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::AlternateBase, palette.color(QPalette::Button));
    m_frozen->setPalette(palette);
    // The overlay must lie above the viewport, or the scrolling cells would cover the fixed
    // columns.
    viewport()->stackUnder(m_frozen);

    // Scroll values must be in pixels: set_left_column, set_top_row and moveCursor combine them
    // with pixel positions, and the linked vertical bars exchange raw values, so both views need
    // the same unit.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Equal row heights keep each frozen cell level with the rest of its row.
    verticalHeader()->setDefaultSectionSize(k_row_height);
    m_frozen->verticalHeader()->setDefaultSectionSize(k_row_height);

    // Width changes made by code arrive here too, so set_default_column_widths needs no extra step
    // for the overlay.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical_index, int, int new_size) {
                if (logical_index < m_fixed_columns) {
                    m_frozen->setColumnWidth(logical_index, new_size);
                    update_frozen_geometry();
                }
            });
    // The two links cannot loop for ever, because setValue emits nothing when the value is already
    // held.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void AnalysisGrid::set_table_model(AnalysisTableModel* model) {
    m_model = model;
    // Cut the old model's signals while model() still returns it; otherwise its resets would go on
    // calling sync_frozen_columns.
    if (QAbstractItemModel* old = this->model(); old != nullptr) {
        disconnect(old, nullptr, this, nullptr);
    }
    QTableView::setModel(model);
    m_frozen->setModel(model);
    // Has to follow both setModel calls: each gives its view a new selection model, and a shared
    // one must belong to the model both views show.
    m_frozen->setSelectionModel(selectionModel());
    if (model != nullptr) {
        // After a reset the frozen view's header shows every column again.
        connect(model, &QAbstractItemModel::modelReset, this,
                &AnalysisGrid::sync_frozen_columns);
        connect(model, &QAbstractItemModel::columnsInserted, this,
                &AnalysisGrid::sync_frozen_columns);
    }
    sync_frozen_columns();
}

void AnalysisGrid::set_default_column_widths() {
    QAbstractItemModel* table = model();
    if (table == nullptr)
        return;
    horizontalHeader()->setDefaultSectionSize(k_default_column_width);
    const int columns = table->columnCount();
    for (int column = 0; column < columns; ++column) {
        // Headings must match exactly once trimmed; column 0 gets its narrow width whatever its
        // heading says.
        const QString heading = table->headerData(column, Qt::Horizontal).toString().trimmed();
        int width = k_default_column_width;
        if (column == 0)
            width = 28;
        else if (heading == QStringLiteral("Nom") || heading == QStringLiteral("Libellé"))
            width = 120;
        else if (heading == QStringLiteral("Date"))
            width = 70;
        else if (heading == QStringLiteral("Groupe"))
            width = 40;
        else if (heading == QStringLiteral("Schoeller"))
            width = 50;
        setColumnWidth(column, width);
    }
}

void AnalysisGrid::set_fixed_columns(int count) {
    const int columns = model() == nullptr ? 0 : model()->columnCount();
    // The column count caps the request: 5 asked of a 3-column model gives at most 3, and without
    // a model the result is 0.
    m_fixed_columns = std::clamp(count, 0, std::min(k_max_fixed_columns, columns));
    sync_frozen_columns();
}

void AnalysisGrid::set_current_cell(int row, int column) {
    if (model() == nullptr || row < 1 || column < 0)
        return;
    const QModelIndex index = model()->index(row - 1, column);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index);
}

int AnalysisGrid::current_row() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

int AnalysisGrid::current_column() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : -1;
}

int AnalysisGrid::left_column() const {
    // Probes just right of the overlay, since columns beneath it are hidden from the user;
    // columnAt gives -1 when no column lies there.
    const int column = columnAt(frozen_width() + 1);
    return column < 0 ? m_fixed_columns : column;
}

void AnalysisGrid::set_left_column(int column) {
    if (model() == nullptr)
        return;
    column = std::clamp(column, m_fixed_columns, std::max(model()->columnCount() - 1, 0));
    // Viewport position plus scroll value is the column's fixed offset in the table. With a frozen
    // column of 28 pixels and a next one of 120, column 2 starts at 148, so the bar goes to 120
    // and the column lands at 28, against the overlay.
    horizontalScrollBar()->setValue(columnViewportPosition(column) +
                                    horizontalScrollBar()->value() - frozen_width());
}

int AnalysisGrid::top_row() const {
    const int row = rowAt(0);
    return row < 0 ? 1 : row + 1;
}

void AnalysisGrid::set_top_row(int row) {
    if (model() == nullptr || row < 1)
        return;
    verticalScrollBar()->setValue(rowViewportPosition(row - 1) + verticalScrollBar()->value());
}

// Counts the columns that fit whole, laying them out from the overlay's edge. With 28 pixels
// frozen, a viewport of 300 and columns of 120, the edges fall at 148, 268 and 388, which gives 2.
int AnalysisGrid::visible_columns() const {
    int count = 0;
    int x = frozen_width();
    const int width = viewport()->width();
    for (int column = left_column(); model() != nullptr && column < model()->columnCount();
         ++column) {
        x += columnWidth(column);
        if (x > width)
            break;
        ++count;
    }
    return count;
}

int AnalysisGrid::visible_rows() const {
    const int height = verticalHeader()->defaultSectionSize();
    // The division drops a row cut off at the bottom, and the result may exceed the number of rows
    // in the table.
    return height > 0 ? viewport()->height() / height : 0;
}

void AnalysisGrid::keep_current_cell_visible() {
    const int row = current_row();
    const int column = current_column();
    if (row < 1 || column < 0)
        return;
    // Fixed columns are skipped because they are in view at any scroll position. A cell out of
    // view becomes the leftmost or top one, as far as the scroll range allows.
    if (column >= m_fixed_columns &&
        (column < left_column() || column >= left_column() + visible_columns()))
        set_left_column(column);
    if (row < top_row() || row >= top_row() + visible_rows())
        set_top_row(row);
}

// Gives the smallest rectangle around the selection, which may take in unselected cells: row 2,
// column 3 with row 5, column 1 gives rows 2 to 5 and columns 1 to 3. Without a selection it is
// the current cell, or row 0 and column -1 when there is none.
AnalysisGrid::Range AnalysisGrid::selected_range() const {
    Range range;
    range.top = range.bottom = current_row();
    range.left = range.right = current_column();
    const QModelIndexList selected = selectionModel() == nullptr
                                         ? QModelIndexList()
                                         : selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return range;
    // Extreme starting values let the first selected cell set all four bounds.
    range.top = range.left = INT_MAX;
    range.bottom = range.right = -1;
    for (const QModelIndex& index : selected) {
        range.top = std::min(range.top, index.row() + 1);
        range.bottom = std::max(range.bottom, index.row() + 1);
        range.left = std::min(range.left, index.column());
        range.right = std::max(range.right, index.column());
    }
    return range;
}

bool AnalysisGrid::eventFilter(QObject* watched, QEvent* event) {
    return QTableView::eventFilter(watched, event);
}

void AnalysisGrid::keyPressEvent(QKeyEvent* event) {
    // A handler that returns true consumes the key; the flag tells it a press from a release.
    if (m_key_handler && m_key_handler(*event, true))
        return;
    QTableView::keyPressEvent(event);
}

void AnalysisGrid::keyReleaseEvent(QKeyEvent* event) {
    if (m_key_handler && m_key_handler(*event, false))
        return;
    QTableView::keyReleaseEvent(event);
}

void AnalysisGrid::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 per wheel notch, positive when turned away from the user, so -240 becomes 2
    // notches down. Smaller steps, such as 60, round to 0 and are left to the normal scrolling.
    const int notches = -event->angleDelta().y() / 120;
    if (notches != 0 && m_wheel_handler && m_wheel_handler(notches)) {
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void AnalysisGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Returning before the base class leaves the current cell and the selection as they were on a
    // right click.
    if (index.isValid() && event->button() == Qt::RightButton) {
        Q_EMIT cell_right_clicked(index.row() + 1, index.column());
        return;
    }
    // Emitted before the base class handles the press, so directly connected slots still see the
    // previous current cell.
    if (index.isValid() && event->button() == Qt::LeftButton)
        Q_EMIT cell_clicked(index.row() + 1, index.column());
    QTableView::mousePressEvent(event);
}

void AnalysisGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        Q_EMIT cell_double_clicked(index.row() + 1, index.column());
    QTableView::mouseDoubleClickEvent(event);
}

void AnalysisGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    update_frozen_geometry();
}

QModelIndex AnalysisGrid::moveCursor(CursorAction cursor_action,
                                               Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(cursor_action, modifiers);
    // A cell reached by moving left may lie under the frozen columns: scroll it out.
    if (cursor_action == MoveLeft && current.column() >= m_fixed_columns) {
        // With 28 pixels frozen and the cell's left edge at -50, 78 pixels are hidden; scrolling
        // back by 78 puts the edge at 28.
        const int hidden_by = frozen_width() - visualRect(current).left();
        if (hidden_by > 0) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden_by);
        }
    }
    return current;
}

void AnalysisGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.column() >= m_fixed_columns) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen cell is always in view sideways: only the rows may need to move.
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    // Without this, choosing a frozen cell could throw the other columns back to the left.
    horizontalScrollBar()->setValue(horizontal);
}

void AnalysisGrid::updateGeometries() {
    // The base class lays out the headers first, as the overlay copies their size.
    QTableView::updateGeometries();
    update_frozen_geometry();
}

void AnalysisGrid::sync_frozen_columns() {
    const QAbstractItemModel* table = model();
    const int columns = table == nullptr ? 0 : table->columnCount();
    for (int column = 0; column < columns; ++column) {
        // Covers every column, so that those leaving or joining the fixed set are hidden or shown
        // again.
        m_frozen->setColumnHidden(column, column >= m_fixed_columns);
        if (column < m_fixed_columns)
            m_frozen->setColumnWidth(column, columnWidth(column));
    }
    m_frozen->setVisible(columns > 0);
    update_frozen_geometry();
}

int AnalysisGrid::frozen_width() const {
    const QAbstractItemModel* table = model();
    // The model may have shrunk since the fixed count was set, hence the smaller of the two.
    const int columns = table == nullptr ? 0 : std::min(table->columnCount(), m_fixed_columns);
    int width = 0;
    for (int column = 0; column < columns; ++column)
        width += columnWidth(column);
    return width;
}

void AnalysisGrid::update_frozen_geometry() {
    if (m_frozen == nullptr)
        return;
    // The overlay is a child of the grid, not of the viewport, so its position must allow for the
    // frame and its height must include the heading row.
    const int left = (verticalHeader()->isVisible() ? verticalHeader()->width() : 0) + frameWidth();
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->setGeometry(left, frameWidth(), frozen_width(),
                          viewport()->height() + horizontalHeader()->height());
}

} // namespace ostreva
