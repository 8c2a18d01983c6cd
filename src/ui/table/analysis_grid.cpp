#include "ui/table/analysis_grid.h"

#include "ui/table/analysis_table_model.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace ostreva {

namespace {

const QColor k_table_background(184, 252, 240);
// A selected range keeps the colours of a selection, apart from the current cell.
const QColor k_selection_background(0, 120, 215);
const QColor k_selection_text(255, 255, 255);
// Cell texts start this far right of and below the cell's top-left corner.
constexpr int k_text_margin = 2;
constexpr int k_wheel_notch = 120;

// Paints the cells with the colours of the model's drawing rules, which win over the style's
// own selection colour, and hands the grid's key filter to every editor it opens.
class GridDelegate final : public QStyledItemDelegate {
public:
    GridDelegate(const AnalysisGrid& grid, bool fixed_columns, QObject* parent)
        : QStyledItemDelegate(parent), m_grid(grid), m_fixed_columns(fixed_columns) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AnalysisTableModel* model = m_grid.table_model();
        if (model == nullptr || index.model() != model || model->table() == nullptr) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int row = index.row() + 1;
        const int column = index.column();
        const bool current = row == model->current_row() && column == model->current_column();
        QColor background = k_selection_background;
        QColor text = k_selection_text;
        if (!option.state.testFlag(QStyle::State_Selected) || current) {
            const AnalysisTableModel::Look look = model->cell_look(row, column);
            background = look.background;
            text = look.text;
            // The fixed columns keep the colour of fixed cells where no rule colours them.
            if (look.plain && m_fixed_columns)
                background = option.palette.color(QPalette::Button);
        }
        painter->fillRect(option.rect, background);
        const std::string& cell = model->table()->grid.cell(row, column);
        if (cell.empty())
            return;
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(k_text_margin, k_text_margin, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QString::fromStdString(cell));
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The view puts this delegate's own filter on a new editor after creating it, then
        // fills it: installed here, the grid's filter sees every key first, Return and Escape
        // included. Installing it again later only keeps it in front.
        if (m_grid.editor_event_filter() != nullptr)
            editor->installEventFilter(m_grid.editor_event_filter());
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    const AnalysisGrid& m_grid;
    bool m_fixed_columns;
};

void set_up_headers(QTableView& view) {
    QHeaderView* heading = view.horizontalHeader();
    // Clicking a heading selects nothing (only its double click has a meaning).
    heading->setSectionsClickable(false);
    heading->setHighlightSections(false);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setMinimumSectionSize(8);
    heading->setDefaultSectionSize(AnalysisGrid::k_default_column_width);
    heading->setFixedHeight(AnalysisGrid::k_heading_height);
    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(AnalysisGrid::k_row_height);
    rows->setSectionResizeMode(QHeaderView::Fixed);
}

} // namespace

// The fixed columns: a view over the same model and selection, laid over the grid's left edge.
class AnalysisGrid::FrozenView final : public QTableView {
public:
    using QTableView::QTableView;
    bool edit_cell(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
        return edit(index, trigger, event);
    }
};

AnalysisGrid::AnalysisGrid(QWidget* parent) : QTableView(parent), m_frozen(new FrozenView(this)) {
    m_frozen->setObjectName(QStringLiteral("StringGrid1_frozen"));
    for (QTableView* view : {static_cast<QTableView*>(this), static_cast<QTableView*>(m_frozen)}) {
        set_up_headers(*view);
        view->setSelectionMode(ContiguousSelection);
        view->setSelectionBehavior(SelectItems);
        // A double click toggles flags and groups: editing starts on a typed key or F2.
        view->setEditTriggers(AnyKeyPressed | EditKeyPressed);
        view->setHorizontalScrollMode(ScrollPerPixel);
        view->setVerticalScrollMode(ScrollPerItem);
        view->setWordWrap(false);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, k_table_background);
        view->setPalette(palette);
    }
    setItemDelegate(new GridDelegate(*this, false, this));
    m_frozen->setItemDelegate(new GridDelegate(*this, true, m_frozen));

    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    viewport()->stackUnder(m_frozen);
    m_frozen->viewport()->installEventFilter(this);
    m_frozen->installEventFilter(this);
    horizontalHeader()->installEventFilter(this);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical_index, int, int new_size) {
                if (logical_index < fixed_columns()) {
                    m_frozen->setColumnWidth(logical_index, new_size);
                    update_frozen_geometry();
                }
            });
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical_index, int, int new_size) {
                if (!m_syncing_frozen && logical_index < fixed_columns())
                    setColumnWidth(logical_index, new_size);
            });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &AnalysisGrid::heading_double_clicked);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &AnalysisGrid::heading_double_clicked);
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // An editor closed in the frozen view gives the keys back to the grid.
    connect(m_frozen->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { setFocus(); });
}

QTableView* AnalysisGrid::frozen_view() const {
    return m_frozen;
}

void AnalysisGrid::set_table_model(AnalysisTableModel* model) {
    for (const QMetaObject::Connection& connection : m_model_connections)
        disconnect(connection);
    m_model_connections.clear();
    m_model = model;
    QTableView::setModel(model);
    m_frozen->setModel(model);
    m_frozen->setSelectionModel(selectionModel());
    if (model != nullptr) {
        m_model_connections = {
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                    &AnalysisGrid::save_column_widths),
            connect(model, &QAbstractItemModel::modelReset, this, &AnalysisGrid::table_reset),
            connect(model, &QAbstractItemModel::columnsInserted, this,
                    &AnalysisGrid::sync_frozen_columns),
            connect(model, &QAbstractItemModel::columnsRemoved, this,
                    &AnalysisGrid::sync_frozen_columns),
            connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this](const QModelIndex& current) { current_index_changed(current); })};
    }
    sync_frozen_columns();
}

void AnalysisGrid::save_column_widths() {
    const int columns = model() == nullptr ? 0 : model()->columnCount();
    m_saved_widths.resize(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column)
        m_saved_widths[static_cast<std::size_t>(column)] = columnWidth(column);
}

void AnalysisGrid::table_reset() {
    // A reset gives every heading its default width: the columns that remain keep theirs.
    const int columns = model()->columnCount();
    const int kept = std::min(columns, static_cast<int>(m_saved_widths.size()));
    for (int column = 0; column < kept; ++column)
        setColumnWidth(column, m_saved_widths[static_cast<std::size_t>(column)]);
    m_saved_widths.clear();
    // New rows may bring wider numbers; a width the user gave stays when it is enough.
    if (columns > 0)
        setColumnWidth(0, std::max(columnWidth(0), number_column_width()));
    sync_frozen_columns();

    // The selection model forgets the current cell without a word: put back the model's one,
    // where the user was, without scrolling.
    const int row = m_model->current_row();
    const int column = m_model->current_column();
    const QModelIndex index = row >= 1 ? m_model->index(row - 1, column) : QModelIndex();
    if (!index.isValid()) {
        current_index_changed(QModelIndex());
        return;
    }
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

void AnalysisGrid::current_index_changed(const QModelIndex& current) {
    const int row = current.isValid() ? current.row() + 1 : 0;
    const int column = current.isValid() ? current.column() : -1;
    if (m_model != nullptr)
        m_model->set_current_cell(row, column);
    Q_EMIT current_cell_changed(row, column);
}

void AnalysisGrid::set_default_column_widths() {
    QAbstractItemModel* table = model();
    if (table == nullptr)
        return;
    const int columns = table->columnCount();
    for (int column = 0; column < columns; ++column) {
        const QString heading = table->headerData(column, Qt::Horizontal).toString().trimmed();
        int width = k_default_column_width;
        if (column == 0)
            width = number_column_width();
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

int AnalysisGrid::number_column_width() const {
    constexpr int k_narrowest = 28;
    constexpr int k_widest = 120; // a long text in "n" must not push "Nom" out of the fixed part
    if (m_model == nullptr || m_model->table() == nullptr)
        return k_narrowest;
    const TextGrid& grid = m_model->table()->grid;
    if (grid.col_count() == 0)
        return k_narrowest;
    // The column is painted by the frozen view while it is fixed, by the grid otherwise, and
    // the two need not share a font: the wider measure holds for both.
    const QFontMetrics grid_metrics(font());
    const QFontMetrics frozen_metrics(m_frozen->font());
    int widest = 0;
    for (int row = 1; row < grid.row_count(); ++row) {
        const std::string& cell = grid.cell(row, 0);
        if (cell.empty())
            continue;
        const QString text = QString::fromStdString(cell);
        widest = std::max(
            {widest, grid_metrics.horizontalAdvance(text), frozen_metrics.horizontalAdvance(text)});
    }
    // the text starts 2 px in: as much again on the right keeps its last digit off the line
    return std::clamp(widest + 2 * k_text_margin, k_narrowest, k_widest);
}

void AnalysisGrid::set_fixed_columns(int count) {
    m_fixed_columns = std::clamp(count, 0, k_max_fixed_columns);
    sync_frozen_columns();
    // A current cell that was fixed and now scrolls must not stay hidden under the others.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

int AnalysisGrid::fixed_columns() const {
    const int columns = model() == nullptr ? 0 : model()->columnCount();
    return std::min(m_fixed_columns, columns);
}

void AnalysisGrid::set_current_cell(int row, int column) {
    if (model() == nullptr || selectionModel() == nullptr || row < 1 || column < 0)
        return;
    const QModelIndex index = model()->index(row - 1, column);
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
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
    const int fixed = fixed_columns();
    const int columns = model() == nullptr ? 0 : model()->columnCount();
    const int edge = frozen_width();
    int column = columnAt(edge);
    if (column < 0)
        return fixed;
    // A column cut by the frozen edge is not in view: the next one is the left column.
    if (columnViewportPosition(column) < edge && column + 1 < columns)
        ++column;
    return std::max(column, fixed);
}

void AnalysisGrid::set_left_column(int column) {
    if (model() == nullptr || model()->columnCount() == 0)
        return;
    executeDelayedItemsLayout();
    column = std::clamp(column, fixed_columns(), model()->columnCount() - 1);
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(column) - frozen_width());
}

int AnalysisGrid::top_row() const {
    const int row = rowAt(0);
    if (row < 0)
        return 1;
    if (rowViewportPosition(row) < 0 && row + 1 < model()->rowCount())
        return row + 2;
    return row + 1;
}

void AnalysisGrid::set_top_row(int row) {
    if (model() == nullptr || model()->rowCount() == 0)
        return;
    executeDelayedItemsLayout();
    row = std::clamp(row, 1, model()->rowCount());
    if (verticalScrollMode() == ScrollPerItem)
        verticalScrollBar()->setValue(row - 1);
    else
        verticalScrollBar()->setValue(verticalHeader()->sectionPosition(row - 1));
}

int AnalysisGrid::visible_columns() const {
    const int columns = model() == nullptr ? 0 : model()->columnCount();
    const int width = viewport()->width();
    int count = 0;
    for (int column = left_column(); column < columns; ++column) {
        if (columnViewportPosition(column) + columnWidth(column) > width)
            break;
        ++count;
    }
    return count;
}

int AnalysisGrid::visible_rows() const {
    return viewport()->height() / k_row_height;
}

void AnalysisGrid::keep_current_cell_visible() {
    const int row = current_row();
    const int column = current_column();
    if (row < 1 || column < 0)
        return;
    const int left = left_column();
    if (column >= fixed_columns() && (column < left || column >= left + visible_columns()))
        set_left_column(column);
    const int top = top_row();
    if (row < top || row >= top + visible_rows())
        set_top_row(row);
}

AnalysisGrid::Range AnalysisGrid::selected_range() const {
    Range range;
    range.top = range.bottom = current_row();
    range.left = range.right = current_column();
    if (selectionModel() == nullptr)
        return range;
    // The ranges of the selection, never its cells: a whole table holds a million of them.
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return range;
    range.top = range.left = INT_MAX;
    range.bottom = range.right = -1;
    for (const QItemSelectionRange& block : selection) {
        range.top = std::min(range.top, block.top() + 1);
        range.bottom = std::max(range.bottom, block.bottom() + 1);
        range.left = std::min(range.left, block.left());
        range.right = std::max(range.right, block.right());
    }
    return range;
}

void AnalysisGrid::keyboardSearch(const QString&) {}

bool AnalysisGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_frozen->viewport())
        return frozen_viewport_event(event);
    if (watched == horizontalHeader() && event->type() == QEvent::FontChange)
        m_frozen->horizontalHeader()->setFont(horizontalHeader()->font());
    if (watched == m_frozen) {
        // The frozen view takes no focus; should it get keys all the same, the grid handles them.
        if (event->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            keyReleaseEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void AnalysisGrid::changeEvent(QEvent* event) {
    // The frozen view is given the grid's font outright (and its heading the grid heading's):
    // left to inheritance it was drawn in the larger application font inside the main window.
    if (event->type() == QEvent::FontChange)
        m_frozen->setFont(font());
    QTableView::changeEvent(event);
}

bool AnalysisGrid::frozen_viewport_event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_frozen->indexAt(mouse->position().toPoint());
        setFocus(Qt::MouseFocusReason);
        if (index.isValid() && mouse->button() == Qt::RightButton) {
            Q_EMIT cell_right_clicked(index.row() + 1, index.column());
            return true;
        }
        if (index.isValid() && mouse->button() == Qt::LeftButton)
            Q_EMIT cell_clicked(index.row() + 1, index.column());
        return false; // the frozen view selects, on the grid's own selection model
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_frozen->indexAt(mouse->position().toPoint());
        if (index.isValid() && mouse->button() == Qt::LeftButton)
            Q_EMIT cell_double_clicked(index.row() + 1, index.column());
        return false;
    }
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    default:
        return false;
    }
}

void AnalysisGrid::keyPressEvent(QKeyEvent* event) {
    if (m_key_handler && m_key_handler(*event, true))
        return;
    QTableView::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        keep_current_cell_visible();
        break;
    default:
        break;
    }
}

void AnalysisGrid::keyReleaseEvent(QKeyEvent* event) {
    if (m_key_handler && m_key_handler(*event, false))
        return;
    QTableView::keyReleaseEvent(event);
}

void AnalysisGrid::wheelEvent(QWheelEvent* event) {
    // A sideways wheel (or Shift) scrolls the columns as usual: the handler moves rows.
    if (!m_wheel_handler || event->angleDelta().y() == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    // Fine-grained wheels send parts of a notch: the handler moves by whole notches.
    m_wheel_delta += event->angleDelta().y();
    const int notches = -m_wheel_delta / k_wheel_notch;
    m_wheel_delta %= k_wheel_notch;
    event->accept();
    if (notches != 0 && m_wheel_handler(notches)) {
        keep_current_cell_visible();
        return;
    }
    if (notches != 0) {
        m_wheel_delta = 0;
        QTableView::wheelEvent(event);
    }
}

void AnalysisGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::RightButton) {
        Q_EMIT cell_right_clicked(index.row() + 1, index.column());
        return;
    }
    if (index.isValid() && event->button() == Qt::LeftButton)
        Q_EMIT cell_clicked(index.row() + 1, index.column());
    QTableView::mousePressEvent(event);
}

void AnalysisGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton)
        Q_EMIT cell_double_clicked(index.row() + 1, index.column());
    QTableView::mouseDoubleClickEvent(event);
}

void AnalysisGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    update_frozen_geometry();
}

void AnalysisGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A fixed cell is always in view sideways: only the rows may need to move.
    if (index.column() < fixed_columns()) {
        horizontalScrollBar()->setValue(horizontal);
        return;
    }
    // The base view knows nothing of the frozen columns laid over its left edge.
    const int hidden_by = frozen_width() - columnViewportPosition(index.column());
    if (hidden_by > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden_by);
    // Moving by cells scrolls by whole columns, as in a grid: the left column starts right at
    // the fixed ones, and no column is cut by their edge.
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(left_column()) -
                                    frozen_width());
}

bool AnalysisGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && index.column() < fixed_columns())
        return m_frozen->edit_cell(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

void AnalysisGrid::updateGeometries() {
    QTableView::updateGeometries();
    update_frozen_geometry();
}

void AnalysisGrid::sync_frozen_columns() {
    const int columns = model() == nullptr ? 0 : model()->columnCount();
    const int fixed = fixed_columns();
    m_syncing_frozen = true;
    for (int column = 0; column < columns; ++column) {
        if (column < fixed)
            m_frozen->setColumnWidth(column, columnWidth(column));
        m_frozen->setColumnHidden(column, column >= fixed);
    }
    m_syncing_frozen = false;
    m_frozen->setVisible(fixed > 0);
    update_frozen_geometry();
}

int AnalysisGrid::frozen_width() const {
    const int fixed = fixed_columns();
    int width = 0;
    for (int column = 0; column < fixed; ++column)
        width += columnWidth(column);
    return width;
}

void AnalysisGrid::update_frozen_geometry() {
    if (m_frozen == nullptr)
        return;
    const int left = (verticalHeader()->isVisible() ? verticalHeader()->width() : 0) + frameWidth();
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->setGeometry(left, frameWidth(), frozen_width(),
                          viewport()->height() + horizontalHeader()->height());
}

} // namespace ostreva
