/*
 * Shows everyone's latest results in a modal window: a sortable table beside a column with the
 * colour legend and the buttons for printing, saving and closing. ShowOverview creates the window
 * when there is none, has it read the database afresh, and shows it only if the reading succeeded.
 * The data lives in the table's model, which answers the view, sorts its rows in place and is also
 * what printing and CSV take, so both come out in the order seen on screen. Activating a row reads
 * that person's full results and opens their report.
 */
#include "advice/OverviewUnit.h"

#include <QFileInfo>
#include <QHeaderView>

#include <algorithm>
#include <map>

#include "advice/HistoryFile.h"
#include "advice/ReportPreview.h"
#include "app/Looks.h"
#include "app/MainUnit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Printing.h"
#include "platform/vcl/SaveDialog.h"

// Null while no window exists; the destructor clears it, and ShowOverview then makes a new one.
TOverviewForm* OverviewForm = nullptr;

namespace {

constexpr int kClientWidth = 1100;
constexpr int kClientHeight = 560;
constexpr int kColumnWidth = 170;
// A column's number less this is the test's place in Tests and Cells, so column 3 is place 0. The
// headings in headerData and the cases in data, SortRows and FitColumns rely on the same three
// columns.
constexpr int kFixedColumns = 3;  // Имя, Год рождения, Пол
constexpr const char* kCaption = "Все результаты";

const TFont kTitle{.Height = 13, .Bold = true, .Color = clDarkPurple};
const TFont kRegular{.Bold = false};

// Asked both for the overview and for a single person's report, so the two read the same set of
// tests.
bool FurtherTestsHeld()
{
    return Main->FurtherTestsUnavailable.empty();
}

// The score of the cell for sorting; none while not taken, which sorts last either way.
std::optional<int> ScoreOf(const TOverviewRow& row, std::size_t place)
{
    const std::optional<TResultRecord>& latest = row.Cells[place].Latest;
    return latest ? std::optional<int>(latest->Result) : std::nullopt;
}

// The legend of the cells' colours: a swatch and its words, from the worst band up.
struct TLegendLine {
    const char* Words;
    double Place;  // 0 the worst band, 1 the best
};
constexpr TLegendLine kLegend[] = {
    {"ниже нормы", 0}, {"в пределах нормы", 0.5}, {"отличный результат", 1}};

// False for an overview without people as well as for one where nobody has taken a test.
bool AnyResult(const TOverview& overview)
{
    return std::any_of(overview.Rows.begin(), overview.Rows.end(), [](const TOverviewRow& row) {
        return std::any_of(row.Cells.begin(), row.Cells.end(),
                           [](const TOverviewCell& cell) { return cell.Latest.has_value(); });
    });
}

// What a screen reader says of a cell: the test, then the result and its band in words, or
// that the test is not taken, rather than the dash the eye reads.
QString SpokenCell(const TAdvisedTest& test, const TOverviewCell& cell)
{
    if (!cell.Latest)
        return QString::fromStdString(test.Name + ": тест не пройден");
    // The band's heading follows just when there is a band, so a result without norms is read out
    // without a dangling comma.
    return QString::fromStdString(test.Name + ": " + IntToStr(cell.Latest->Result) + " %, " +
                                  DateToStr(cell.Latest->Dt) + (cell.Band ? ", " + std::string(cell.Band->Heading) : ""));
}

} // namespace

// ---- The table's model

void TOverviewTable::SetOverview(TOverview overview)
{
    // The reset makes the view drop its selection and every index it held; that is why ReadAfresh
    // selects a row again afterwards.
    beginResetModel();
    overview_ = std::move(overview);
    endResetModel();
}

// A table's cells have no children, so any valid parent has no rows; columnCount answers likewise.
int TOverviewTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(overview_.Rows.size());
}

int TOverviewTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kFixedColumns + static_cast<int>(overview_.Tests.size());
}

// The three fixed columns answer for their text alone, apart from the name's tip, and leave the
// other roles to the view's defaults. The test columns also give colours, alignment and a spoken
// text that differs from the one shown.
QVariant TOverviewTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TOverviewRow& row = Row(index.row());
    if (index.column() < kFixedColumns) {
        // A long name is cut short in its column: the tip shows it whole.
        if (role == Qt::ToolTipRole && index.column() == 0)
            return QString::fromStdString(row.Person.Name);
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        switch (index.column()) {
        case 0:
            return QString::fromStdString(row.Person.Name);
        case 1:
            return row.Person.Year;
        default:
            return QString::fromStdString(SexText(row.Person.Sex));
        }
    }
    const auto place = static_cast<std::size_t>(index.column() - kFixedColumns);
    const TOverviewCell& cell = row.Cells[place];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(CellText(cell));
    case Qt::AccessibleTextRole:
        return SpokenCell(*overview_.Tests[place], cell);
    case Qt::BackgroundRole:
        return BandColour(*overview_.Tests[place], cell);
    // The backgrounds are white or pale whatever the desktop's theme, so the text is set to black
    // rather than left to a palette that might make it light.
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::ToolTipRole:
        // An empty value means no tip at all.
        return cell.Band ? QString::fromUtf8(cell.Band->Heading) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

QVariant TOverviewTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const fixed[kFixedColumns] = {"Имя", "Год рождения", "Пол"};
    if (section < kFixedColumns)
        return QString::fromUtf8(fixed[section]);
    return QString::fromStdString(overview_.Tests[static_cast<std::size_t>(section - kFixedColumns)]->Name);
}

// Follows the order Qt asks of a model that rearranges itself: announce the change, note the
// persistent indexes, move the rows, map the old indexes to new ones, announce the end. A column
// out of range, such as the -1 a header gives for no sorting, changes nothing.
void TOverviewTable::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    // Must come before persistentIndexList(), because views may create persistent indexes in
    // answer to this signal.
    emit layoutAboutToBeChanged();
    // The selection and the current cell stay with their person.
    const QModelIndexList kept = persistentIndexList();
    std::vector<long long> keptPeople;
    // The ids are noted while the rows still stand in the old order; after the sort an old row
    // number would name somebody else.
    for (const QModelIndex& index : kept)
        keptPeople.push_back(Row(index.row()).Person.Id);
    SortRows(column, order == Qt::AscendingOrder);
    std::map<long long, int> rowOf;
    for (int row = 0; row < rowCount(); ++row)
        rowOf[Row(row).Person.Id] = row;
    QModelIndexList moved;
    // The new index keeps its column and takes the person's new row: if person 7 was selected in
    // row 2 and is now first, the index moves to row 0. The two lists must match entry by entry.
    for (int n = 0; n < kept.size(); ++n)
        moved.push_back(index(rowOf[keptPeople[static_cast<std::size_t>(n)]], kept[n].column()));
    changePersistentIndexList(kept, moved);
    emit layoutChanged();
}

// Names go to SortByName for the Russian order. The other columns use a stable sort, so people
// with equal values keep the order they had: sorting by name and then by year leaves each year's
// people in order of name.
void TOverviewTable::SortRows(int column, bool ascending)
{
    if (column == 0) {
        SortByName(overview_.Rows, ascending);
        return;
    }
    // Whether a comes before b in the order asked for; a cell not taken comes after every score.
    const auto before = [&](const TOverviewRow& a, const TOverviewRow& b) {
        switch (column) {
        case 1:
            return ascending ? a.Person.Year < b.Person.Year : a.Person.Year > b.Person.Year;
        case 2:
            return ascending ? a.Person.Sex < b.Person.Sex : a.Person.Sex > b.Person.Sex;
        default: {
            const auto place = static_cast<std::size_t>(column - kFixedColumns);
            const std::optional<int> first = ScoreOf(a, place);
            const std::optional<int> second = ScoreOf(b, place);
            // True only when a has a score and b has none. Two missing scores count as equal, as
            // the sort requires. Scores 40, none, 90 become 40, 90, none upwards and 90, 40, none
            // downwards.
            if (!first || !second)
                return first.has_value() && !second.has_value();
            return ascending ? *first < *second : *first > *second;
        }
        }
    };
    std::stable_sort(overview_.Rows.begin(), overview_.Rows.end(), before);
}

// ---- The window

TOverviewForm::TOverviewForm()
{
    // The frame comes first, as it provides the two panels the rest is placed on; the tab order
    // comes last, when the table and the buttons exist.
    SetCaption(kCaption);
    MakeColumnWindowFrame(this, kClientWidth, kClientHeight, kColumnWidth, Panel1, Panel2);

    MakeTable();
    MakeColumn();

    vcl::SetTabOrder({Table, SpeedButton_Print, SpeedButton_Csv, SpeedButton_Exit});
    EscapeButton = SpeedButton_Exit;
}

TOverviewForm::~TOverviewForm()
{
    // Clears the global just when it refers to this window, so another one would not be forgotten.
    if (OverviewForm == this)
        OverviewForm = nullptr;
}

void TOverviewForm::MakeTable()
{
    Model = new TOverviewTable;
    // The view does not take ownership of its model, so the form is made its parent and deletes
    // it.
    Model->setParent(this);
    Table = new QTableView(Panel2);
    Table->setGeometry(1, 1, kClientWidth - kColumnWidth - 2, kClientHeight - 2);
    Table->setModel(Model);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    Table->setTextElideMode(Qt::ElideRight);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setHighlightSections(false);
    // Interactive lets the person drag the columns, but FitColumns sets the widths anew at every
    // reading.
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The name takes what the other columns leave.
    Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Turning this on sorts at once by the header's current indicator; the model is still empty,
    // so that costs nothing.
    Table->setSortingEnabled(true);
    // By name until the person clicks another header; the header's own default is descending.
    Table->sortByColumn(0, Qt::AscendingOrder);
    vcl::SetAccessibleName(Table, "Все результаты: строка — пользователь, столбец — тест");
    // A double click reaches it as well as Enter.
    QObject::connect(Table, &QTableView::activated, this, [this](const QModelIndex& index) { TableActivated(index); });

    // Made after the table on the same panel, so it lies above it. It stays hidden until
    // ReadAfresh finds that there is nobody.
    Label_Empty = new TLabel(Panel2);
    Label_Empty->SetAutoSize(false);
    Label_Empty->SetBounds(20, 60, kClientWidth - kColumnWidth - 40, 80);
    Label_Empty->SetFont(TFont{.Height = 14, .Bold = true, .Color = clTeal});
    Label_Empty->SetCaption(kNobodyYet);
    Label_Empty->setAlignment(Qt::AlignCenter);
    Label_Empty->setWordWrap(true);
    Label_Empty->hide();
}

// Builds the narrow column from the top down, with the buttons measured up from the bottom. The
// legend lines stand at 80, 100 and 120, which puts the hint at 150 to 260; the buttons start at
// 560 - 110 = 450, well below it.
void TOverviewForm::MakeColumn()
{
    Label1 = MakeLabel(Panel1, 10, 12, kCaption, kTitle);
    Label_Date = MakeLabel(Panel1, 10, 32, "", kRegular);
    Label2 = MakeLabel(Panel1, 10, 60, "Цвет ячейки:", TFont{.Bold = true, .Color = clTeal});
    int top = 80;
    for (const TLegendLine& line : kLegend) {
        auto* swatch = new TLabel(Panel1);
        swatch->SetAutoSize(false);
        swatch->SetBounds(10, top, 16, 14);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, BandScaleColour(line.Place));
        swatch->setPalette(palette);
        // Without this the label would not paint its Window colour and the swatch would show the
        // panel behind it.
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        vcl::SetAccessibleName(swatch, std::string("Цвет ячейки: ") + line.Words);
        MakeLabel(Panel1, 32, top, line.Words, kRegular);
        top += 20;
    }
    auto* hint = MakeLabel(Panel1, 10, top + 10, "", kRegular);
    hint->SetAutoSize(false);
    hint->SetBounds(10, top + 10, kColumnWidth - 16, 110);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->SetCaption("«—» — тест ещё не пройден.\n\nЩелчок по заголовку столбца сортирует по нему. "
                     "Двойной щелчок или Enter по строке открывает отчёт этого пользователя.");
    Label_Hint = hint;

    const int printTop = kClientHeight - 110;
    // The shadows are made before the buttons, so that the buttons cover them, and stand three
    // pixels further right and down, which leaves just an edge in sight. A button that is moved
    // needs its shadow moved too.
    MakeShadow(Panel1, 9, printTop + 3, 156, 22);
    MakeShadow(Panel1, 9, printTop + 33, 156, 22);
    MakeShadow(Panel1, 9, printTop + 73, 156, 22);
    MakePanelButton(Panel1, Panel_Print, SpeedButton_Print, 6, printTop, 156, 22, "Печать…", "glyph-history.png",
                    blGlyphRight);
    SpeedButton_Print->OnClick = vcl::Bind(this, &TOverviewForm::SpeedButton_PrintClick);
    MakePanelButton(Panel1, Panel_Csv, SpeedButton_Csv, 6, printTop + 30, 156, 22, "Сохранить CSV…",
                    "glyph-save.png", blGlyphRight);
    SpeedButton_Csv->OnClick = vcl::Bind(this, &TOverviewForm::SpeedButton_CsvClick);
    MakePanelButton(Panel1, Panel_Exit, SpeedButton_Exit, 6, printTop + 70, 156, 22, "Закрыть", "glyph-exit.png",
                    blGlyphLeft);
    SpeedButton_Exit->OnClick = vcl::Bind(this, &TOverviewForm::SpeedButton_ExitClick);
}

// On failure the model and the labels keep what they had, and false tells ShowOverview not to open
// the window.
bool TOverviewForm::ReadAfresh()
{
    std::optional<TOverview> overview = ReadOverview(*Main->Query, FurtherTestsHeld(), Now());
    if (!overview) {
        Main->TellFailure("Не удалось прочитать результаты всех пользователей. Откройте «Все результаты» ещё раз.");
        return false;
    }
    Label_Date->SetCaption("на " + DateToStr(overview->Today));
    // Taken before the next line moves the overview into the model, after which its rows can no
    // longer be relied on.
    const bool nobody = overview->Rows.empty();
    Model->SetOverview(std::move(*overview));
    // It comes sorted by name; an order the person chose by a header is kept.
    const QHeaderView* header = Table->horizontalHeader();
    // The fresh rows are in name order, so a sort is needed only when the header's indicator says
    // something else; without it the arrow would not match the rows.
    if (header->sortIndicatorSection() != 0 || header->sortIndicatorOrder() != Qt::AscendingOrder)
        Model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    FitColumns();
    Label_Empty->setVisible(nobody);
    // After the sorting, so that the selected row is the first one seen.
    if (!nobody)
        Table->selectRow(0);
    Table->setFocus();
    return true;
}

// Needs the new overview in the model, which supplies the number of columns, their headings and
// the day. Column 0 is left out because the header stretches it.
void TOverviewForm::FitColumns()
{
    // From the widest text a column can hold rather than from every row, which a thousand
    // people would make slow.
    const QFontMetrics metrics(Table->font());
    const QFontMetrics heading(Table->horizontalHeader()->font());
    constexpr int kPadding = 16;
    // The same sample text as on paper, and it must follow the form of CellText in the same way.
    const int score = metrics.horizontalAdvance(QStringLiteral("-100 % · ") + QString::fromStdString(DateToStr(Model->Overview().Today))) + kPadding;
    for (int column = 1; column < Model->columnCount(); ++column) {
        const int title = heading.horizontalAdvance(Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
                          kPadding;
        const int cells = column == 1   ? metrics.horizontalAdvance(QStringLiteral("0000")) + kPadding
                          : column == 2 ? metrics.horizontalAdvance(QString::fromStdString(SexText(1))) + kPadding
                                        : score;
        Table->setColumnWidth(column, std::max(title, cells));
    }
}

// The row number is the one on screen, and the model's rows are kept in that order, so any cell of
// a row leads to its person. The report's results are read from the database now, not taken from
// the table.
void TOverviewForm::TableActivated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const TPerson person = Model->Row(index.row()).Person;
    PreviewReport(this, ReadResultsModel(*Main->Query, FurtherTestsHeld(), person));
}

void TOverviewForm::SpeedButton_PrintClick(QObject*)
{
    // A copy, which the painting function then carries by value, so the pages do not depend on the
    // model however late or often they are painted.
    const TOverview overview = Model->Overview();
    PreviewPages(this, kCaption, OverviewFileName(overview.Today, "pdf"),
                 [overview](QPagedPaintDevice& device) { PaintOverview(overview, device); });
}

void TOverviewForm::SpeedButton_CsvClick(QObject*)
{
    const TOverview& overview = Model->Overview();
    // Checked before the dialog, so that nobody is asked to name a file that would hold just a
    // header.
    if (!AnyResult(overview)) {
        ShowMessage("Сохранять пока нечего: результатов ещё нет.");
        return;
    }
    TSaveDialog dialog(this);
    dialog.Title = "Сохранить все результаты";
    dialog.Filter = "Таблицы CSV (*.csv)";
    dialog.DefaultExt = "csv";
    dialog.FileName = OverviewFileName(overview.Today, "csv");
    // Cancelling leaves without writing and without a message.
    if (!dialog.Execute())
        return;
    // The message gives the file's name without its folders.
    if (!WriteFileSafely(dialog.FileName, OverviewCsv(overview)))
        ShowMessage("Не удалось сохранить результаты в файл «" +
                    QFileInfo(QString::fromStdString(dialog.FileName)).fileName().toStdString() +
                    "».\nПроверьте, что папка существует и в неё можно записывать, и попробуйте ещё раз.");
}

void TOverviewForm::SpeedButton_ExitClick(QObject*)
{
    Close();
}

void ShowOverview()
{
    // An existing window is used again, with the sort order chosen in it; its data is still read
    // anew each time.
    if (OverviewForm == nullptr)
        Application->CreateForm(OverviewForm);
    if (OverviewForm->ReadAfresh())
        OverviewForm->ShowModal();
}
