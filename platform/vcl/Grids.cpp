#include "platform/vcl/Grids.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QRect>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {

// A column's body texts, UTF-8 as the windows give them, one after another in one buffer: a fill
// of thousands of rows costs no allocation a cell, and a row more an amortised append. A text
// replaced by a longer one and a dropped row leave their bytes behind; once those outweigh the
// texts and rows the column holds, the buffer is packed, so each byte is moved an amortised once.
class TextColumn {
public:
    std::string_view Text(int row) const
    {
        const Span& span = spans_[row];
        return std::string_view(bytes_).substr(span.start, span.size);
    }
    void SetText(int row, std::string_view text);
    // Rows dropped and grown again start empty.
    void SetRowCount(int count);

private:
    struct Span {
        std::size_t start = 0;
        std::size_t size = 0;
    };

    void PackIfMostlyLeftBehind();

    std::string bytes_;
    std::vector<Span> spans_;
    std::size_t textBytes_ = 0;
};

void TextColumn::SetText(int row, std::string_view text)
{
    Span& span = spans_[row];
    textBytes_ -= span.size;
    if (text.size() > span.size) {
        span = {};
        PackIfMostlyLeftBehind();
        span.start = bytes_.size();
        bytes_.append(text);
    } else {
        text.copy(bytes_.data() + span.start, text.size());
    }
    span.size = text.size();
    textBytes_ += text.size();
}

void TextColumn::SetRowCount(int count)
{
    const auto kept = std::min(spans_.size(), static_cast<std::size_t>(count));
    for (auto dropped = spans_.begin() + kept; dropped != spans_.end(); ++dropped)
        textBytes_ -= dropped->size;
    spans_.resize(count);
}

void TextColumn::PackIfMostlyLeftBehind()
{
    if (bytes_.size() - textBytes_ <= textBytes_ + spans_.size())
        return;
    std::string packed;
    packed.reserve(textBytes_);
    for (Span& span : spans_) {
        const std::size_t start = packed.size();
        packed.append(bytes_, span.start, span.size);
        span.start = start;
    }
    bytes_.swap(packed);
}

} // namespace

// The grid's texts: a TextColumn each column, or the rows a source makes. The cells are what the
// base class makes them: enabled, selectable, never editable.
//
// The views hear of new rows and changed texts only when TellViews is called, so that a grid
// filled row by row tells them once rather than once a row and a cell. Rows that go are told at
// once, since the views must hear of them while they are still there.
class TStringGrid::CellTexts final : public QAbstractTableModel {
public:
    explicit CellTexts(QObject* parent) : QAbstractTableModel(parent) {}

    int RowCount() const { return rows_; }
    void SetRowCount(int count);
    void SetColumnCount(int count);
    const std::string& Title(int column) const { return columns_[column].title; }
    void SetTitle(int column, const std::string& title);
    std::string Text(int column, int row) const;
    void SetText(int column, int row, std::string_view text);
    bool HasSource() const { return static_cast<bool>(source_); }
    // Leaves the body to `source`, `count` rows; told to the views as new rows are.
    void SetSource(int count, TStringGrid::TRowTexts source);
    void TellViews();

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : toldRows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Column {
        std::string title;
        TextColumn body;
    };

    int Columns() const { return static_cast<int>(columns_.size()); }
    void SetBodyRowCount(int count);
    void RemoveToldRows(int from);

    std::vector<Column> columns_;
    // Makes the body's texts when set; body row r is the source's row r+1.
    TStringGrid::TRowTexts source_;
    int rows_ = 0;
    // The rows the views know of: the first rows_, or fewer while new rows wait for TellViews.
    int toldRows_ = 0;
    // The cells of told rows whose texts changed since the views last heard (x column, y row).
    QRect untoldTexts_;
};

void TStringGrid::CellTexts::SetRowCount(int count)
{
    // The source's rows have no texts of the grid's own to keep.
    if (HasSource()) {
        RemoveToldRows(0);
        source_ = {};
        rows_ = 0;
    }
    if (count < toldRows_)
        RemoveToldRows(count);
    SetBodyRowCount(count);
}

void TStringGrid::CellTexts::RemoveToldRows(int from)
{
    if (from >= toldRows_)
        return;
    beginRemoveRows({}, from, toldRows_ - 1);
    toldRows_ = from;
    endRemoveRows();
}

void TStringGrid::CellTexts::SetSource(int count, TStringGrid::TRowTexts source)
{
    RemoveToldRows(0);
    SetBodyRowCount(0);
    untoldTexts_ = QRect();
    source_ = std::move(source);
    rows_ = count;
}

std::string TStringGrid::CellTexts::Text(int column, int row) const
{
    if (HasSource())
        return source_(column, row + TStringGrid::FixedRows());
    return std::string(columns_[column].body.Text(row));
}

void TStringGrid::CellTexts::SetBodyRowCount(int count)
{
    for (Column& column : columns_)
        column.body.SetRowCount(count);
    rows_ = count;
}

void TStringGrid::CellTexts::SetColumnCount(int count)
{
    const int old = Columns();
    if (count > old) {
        beginInsertColumns({}, old, count - 1);
        columns_.resize(count);
        for (auto added = columns_.begin() + old; added != columns_.end(); ++added)
            added->body.SetRowCount(HasSource() ? 0 : rows_);
        endInsertColumns();
    } else if (count < old) {
        beginRemoveColumns({}, count, old - 1);
        columns_.resize(count);
        endRemoveColumns();
    }
}

void TStringGrid::CellTexts::SetTitle(int column, const std::string& title)
{
    columns_[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TStringGrid::CellTexts::SetText(int column, int row, std::string_view text)
{
    columns_[column].body.SetText(row, text);
    if (row < toldRows_)
        untoldTexts_ |= QRect(column, row, 1, 1);
}

void TStringGrid::CellTexts::TellViews()
{
    const QRect changed = untoldTexts_ & QRect(0, 0, Columns(), toldRows_);
    untoldTexts_ = QRect();
    if (!changed.isEmpty())
        emit dataChanged(index(changed.top(), changed.left()), index(changed.bottom(), changed.right()));
    if (rows_ > toldRows_) {
        beginInsertRows({}, toldRows_, rows_ - 1);
        toldRows_ = rows_;
        endInsertRows();
    }
}

QVariant TStringGrid::CellTexts::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const std::string text = Text(index.column(), index.row());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant TStringGrid::CellTexts::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Columns())
        return QString::fromStdString(Title(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

namespace {

void FixSections(QHeaderView& header)
{
    header.setSectionResizeMode(QHeaderView::Fixed);
    header.setMinimumSectionSize(0);
    header.setStretchLastSection(false);
}

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : Control<QTableView>(parent), texts_(new CellTexts(this))
{
    setModel(texts_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setWordWrap(false);
    verticalHeader()->hide();
    FixSections(*verticalHeader());
    QHeaderView& header = *horizontalHeader();
    FixSections(header);
    header.setSectionsClickable(false);
    header.setHighlightSections(false);
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header.setDefaultSectionSize(64 + kGridLine);
    SetColCount(5);
    SetRowCount(5);
    SetDefaultRowHeight(24);
}

int TStringGrid::ColCount() const
{
    return texts_->columnCount();
}

void TStringGrid::SetColCount(int count)
{
    texts_->SetColumnCount(std::max(0, count));
}

int TStringGrid::RowCount() const
{
    return FixedRows() + texts_->RowCount();
}

void TStringGrid::SetRowCount(int count)
{
    const int rows = std::max(0, count - FixedRows());
    const bool growing = rows > texts_->RowCount();
    texts_->SetRowCount(rows);
    // A view redoes its geometry for every row it hears of, which costs more than the row's
    // cells. While nobody sees the grid, its views hear of the rows it grew by once it shrinks,
    // as a fill ends, or shows.
    if (!growing || isVisible())
        texts_->TellViews();
    SelectFirstRowIfNone();
}

void TStringGrid::SetRowTexts(int rows, TRowTexts texts)
{
    texts_->SetSource(std::max(0, rows), std::move(texts));
    if (isVisible())
        texts_->TellViews();
    SelectFirstRowIfNone();
}

void TStringGrid::SetColWidth(int column, int width)
{
    setColumnWidth(column, width + kGridLine);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    rowHeight_ = height;
    verticalHeader()->setDefaultSectionSize(height + kGridLine);
    horizontalHeader()->setFixedHeight(height + kGridLine);
}

std::string TStringGrid::Cells(int column, int row) const
{
    CheckCell(column, row);
    return row == 0 ? texts_->Title(column) : texts_->Text(column, row - FixedRows());
}

void TStringGrid::SetCells(int column, int row, const std::string& text)
{
    CheckCell(column, row);
    if (row == 0) {
        texts_->SetTitle(column, text);
        return;
    }
    if (texts_->HasSource())
        throw Exception("Ячейка (" + IntToStr(column) + ", " + IntToStr(row) + ") показывает текст, который таблица не хранит");
    texts_->SetText(column, row - FixedRows(), text);
    // The views read every cell when the grid shows; until then they need not hear of each.
    if (isVisible())
        texts_->TellViews();
}

void TStringGrid::CheckCell(int column, int row) const
{
    if (column < 0 || column >= ColCount() || row < 0 || row >= RowCount())
        throw Exception("Ячейка (" + IntToStr(column) + ", " + IntToStr(row) + ") лежит вне таблицы");
}

void TStringGrid::SelectFirstRowIfNone()
{
    if (texts_->rowCount() > 0 && !currentIndex().isValid())
        setCurrentIndex(texts_->index(0, 0));
}

void TStringGrid::showEvent(QShowEvent* event)
{
    texts_->TellViews();
    SelectFirstRowIfNone();
    Control::showEvent(event);
}

int TStringGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + FixedRows() : 0;
}

void TStringGrid::SetRow(int row)
{
    const int last = texts_->rowCount() - 1;
    if (last >= 0)
        setCurrentIndex(texts_->index(std::clamp(row - FixedRows(), 0, last), 0));
}

void TStringGrid::AddRowStep(const std::string& caption, const TRowStep& step, Qt::Key key)
{
    vcl::RowSteps::Of(*this).Add(caption, [step](int row) { step(row + FixedRows()); }, key);
}
