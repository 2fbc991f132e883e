#include "advice/RecommendUnit.h"

#include <QFileInfo>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "advice/AdviceText.h"
#include "advice/OverviewUnit.h"
#include "advice/ReportPreview.h"
#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "app/Words.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/OpenDialog.h"
#include "platform/vcl/SaveDialog.h"

TRecommendations* Recommendations = nullptr;

namespace {

constexpr int kClientWidth = 880;
constexpr int kClientHeight = 580;
constexpr int kColumnWidth = 170;
constexpr int kChartHeight = 320;

const TFont kRegular{.Bold = false};
const TFont kTealBold{.Bold = true, .Color = clTeal};

// ---- The import

constexpr const char* kNotImported = "История не загружена.";
constexpr const char* kImportCaption = "Загрузить историю";

// A file of this many results shows its progress and can be cancelled; a shorter one is
// written before a person could read the dialog.
constexpr std::size_t kResultsWithProgress = 1000;

// The norms of a test could not be read: the import stops, and the failure is told as the
// database gave it.
struct TNormsUnread {};

// A test's results on one day: a day's records are one another's whatever their time.
using TTestDay = std::pair<int, double>;

TTestDay TestDayOf(const TResultRecord& record)
{
    return {record.TestId, std::trunc(record.Dt)};
}

// What the import writes, and what it tells of it.
struct TImport {
    std::vector<TBoundStatement> Statements;
    std::size_t Added = 0;
    std::size_t Kept = 0;  // the person's results kept in place of the file's
};

// Rows go into statements this many at a time: a round trip to a server for each would take
// most of the import's time. Their values stay within what any SQLite binds in one statement.
constexpr std::size_t kRowsPerStatement = 100;

using TRows = std::vector<std::vector<TFieldValue>>;

// `head` followed by `part` once for each of kRowsPerStatement rows, joined by `joint`, run for
// every group of that many rows; a last, shorter group runs a statement of its own.
std::vector<TBoundStatement> Grouped(const std::string& head, const std::string& part, const std::string& joint,
                                     const TRows& rows)
{
    std::vector<TBoundStatement> statements;
    std::size_t groupSize = 0;
    for (std::size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
        const std::size_t count = std::min(kRowsPerStatement, rows.size() - first);
        if (count != groupSize) {
            std::string text = head;
            for (std::size_t n = 0; n < count; ++n)
                text += (n == 0 ? "" : joint) + part;
            statements.push_back({std::move(text), {}});
            groupSize = count;
        }
        std::vector<TFieldValue> values;
        for (std::size_t n = first; n < first + count; ++n)
            values.insert(values.end(), rows[n].begin(), rows[n].end());
        statements.back().Rows.push_back(std::move(values));
    }
    return statements;
}

void Append(std::vector<TBoundStatement>& statements, std::vector<TBoundStatement> more)
{
    for (TBoundStatement& statement : more)
        statements.push_back(std::move(statement));
}

// The person's results of the days the file replaces: of that test, at any time of the day.
std::vector<TBoundStatement> ReplacedDays(long long user, const std::vector<TResultRecord>& replaced)
{
    TRows rows;
    for (const TResultRecord& record : replaced) {
        const double day = std::trunc(record.Dt);
        rows.push_back({TFieldValue::FromInteger(user), TFieldValue::FromInteger(record.TestId), TFieldValue::FromText(IsoDateTime(day)),
                        TFieldValue::FromText(IsoDateTime(day + 1))});
    }
    return Grouped("DELETE FROM TestResults WHERE ", "(UserID=? AND TestID=? AND Dt>=? AND Dt<?)", " OR ", rows);
}

// The records' rows, and the sit-up test marked as passed when they hold one of it: it counts as
// passed while the person has a result of it. The sit-up rows name no Value, a column that a
// database the further tests cannot use lacks.
std::vector<TBoundStatement> Inserted(long long user, const std::vector<TResultRecord>& records)
{
    TRows sitUp, further;
    for (const TResultRecord& record : records) {
        if (AdvisedTest(record.TestId)->Entry)
            further.push_back({TFieldValue::FromInteger(record.TestId), TFieldValue::FromInteger(user), TFieldValue::FromInteger(record.Result),
                               TFieldValue::FromReal(record.Value), TFieldValue::FromText(IsoDateTime(record.Dt))});
        else
            sitUp.push_back({TFieldValue::FromInteger(user), TFieldValue::FromInteger(record.Result), TFieldValue::FromText(IsoDateTime(record.Dt))});
    }
    std::vector<TBoundStatement> statements;
    if (!sitUp.empty())
        statements.push_back({"UPDATE users SET Test1=1 WHERE id=?", {{TFieldValue::FromInteger(user)}}});
    Append(statements, Grouped("INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES ", "(1, ?, ?, ?)", ", ",
                               sitUp));
    Append(statements, Grouped("INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES ",
                               "(?, ?, ?, ?, ?)", ", ", further));
    return statements;
}

// The file's records against the person's days that hold a result of their test already: the
// person's kept and the file's passed over, or the person's replaced by the file's.
TImport ImportOf(long long user, const std::vector<TResultRecord>& records, const std::set<TTestDay>& takenDays,
                 bool keepExisting)
{
    std::vector<TResultRecord> fresh, clashing;
    for (const TResultRecord& record : records)
        (takenDays.contains(TestDayOf(record)) ? clashing : fresh).push_back(record);
    if (keepExisting)
        return {Inserted(user, fresh), fresh.size(), clashing.size()};
    TImport import{ReplacedDays(user, clashing), records.size(), 0};
    Append(import.Statements, Inserted(user, records));
    return import;
}

// Whether any of the records is of a test other than the sit-up test.
bool HoldsFurtherTests(const std::vector<TResultRecord>& records)
{
    return std::any_of(records.begin(), records.end(),
                       [](const TResultRecord& record) { return AdvisedTest(record.TestId)->Entry.has_value(); });
}

bool KeepExisting(std::size_t clashes)
{
    return Application->MessageBox(
               "В файле " + IntToStr(static_cast<long long>(clashes)) + " " +
                   Plural(static_cast<double>(clashes), "результат", "результата", "результатов") +
                   " за дни, когда у вас уже есть результат того же теста.\nОставить ваши прежние результаты?\n"
                   "«Да» — оставить прежние, «Нет» — взять результаты из файла.",
               kImportCaption, MB_YESNO) == IDYES;
}

std::string ImportSummary(const TImport& import)
{
    return "История загружена.\nЗагружено результатов: " + IntToStr(static_cast<long long>(import.Added)) +
           ".\nОставлено прежних результатов: " + IntToStr(static_cast<long long>(import.Kept)) + ".";
}

enum class TWriteOutcome { Written, Cancelled, Failed };

// Writes the statements in one transaction; an import of many results shows its progress and
// can be cancelled, which writes nothing.
TWriteOutcome WriteShowingProgress(QWidget* owner, const TImport& import)
{
    std::unique_ptr<QProgressDialog> progress;
    if (import.Added >= kResultsWithProgress) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Загрузка истории…"), QStringLiteral("Отмена"),
                                                     0, 0, owner);
        progress->setWindowTitle(QString::fromUtf8(kImportCaption));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setAutoReset(false);
    }
    const bool written =
        Main->Query->ExecuteRowsInTransaction(import.Statements, [&](std::size_t done, std::size_t total) {
            if (!progress)
                return true;
            progress->setMaximum(static_cast<int>(total));
            progress->setValue(static_cast<int>(done));
            return !progress->wasCanceled();
        });
    if (written)
        return TWriteOutcome::Written;
    return progress && progress->wasCanceled() ? TWriteOutcome::Cancelled : TWriteOutcome::Failed;
}

} // namespace

TRecommendations::TRecommendations()
{
    SetCaption("Рекомендации");
    MakeColumnWindowFrame(this, kClientWidth, kClientHeight, kColumnWidth, Panel1, Panel2);

    MakeColumn();
    MakeChart();
    MakeAdviceText();

    EscapeButton = SpeedButton_Exit;

    OnShow = vcl::Bind(this, &TRecommendations::FormShow);
}

TRecommendations::~TRecommendations()
{
    // The window is made again when it is next needed.
    if (Recommendations == this)
        Recommendations = nullptr;
}

void TRecommendations::MakeColumn()
{
    Image1 = new TImage(Panel1);
    Image1->SetBounds(1, 1, kColumnWidth - 2, 130);
    LoadPicture(Image1, "advice.jpg");

    Label1 = MakeLabel(Panel1, 10, 142, "Последний результат:", kRegular);
    Label_Score = MakeLabel(Panel1, 10, 158, "", TFont{.Height = 13, .Color = clDarkPurple});
    Label2 = MakeLabel(Panel1, 10, 200, "Ваши нормы:", kTealBold);
    constexpr int kNormsTop = 218;
    // The buttons stand one under another: two in the column's width would not hold their
    // captions. The report and the overview first, then the history's export and import, the
    // exit apart below them; the norms of five tests keep the room above.
    const int reportTop = kClientHeight - 156;
    const int overviewTop = reportTop + 30;
    const int saveTop = overviewTop + 30;
    const int loadTop = saveTop + 30;
    const int exitTop = loadTop + 36;
    Label_Norms = MakeLabel(Panel1, 10, kNormsTop, "", kRegular);
    Label_Norms->SetAutoSize(false);
    Label_Norms->SetBounds(10, kNormsTop, kColumnWidth - 16, reportTop - 8 - kNormsTop);
    Label_Norms->setWordWrap(true);
    Label_Norms->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Report_shad = MakeShadow(Panel1, 9, reportTop + 3, 156, 22);
    Overview_shad = MakeShadow(Panel1, 9, overviewTop + 3, 156, 22);
    Save_shad = MakeShadow(Panel1, 9, saveTop + 3, 156, 22);
    Load_shad = MakeShadow(Panel1, 9, loadTop + 3, 156, 22);
    Exit_shad = MakeShadow(Panel1, 9, exitTop + 3, 156, 22);
    MakePanelButton(Panel1, Panel_Report, SpeedButton_Report, 6, reportTop, 156, 22, "Отчёт…", "glyph-report.png",
                    blGlyphRight);
    SpeedButton_Report->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_ReportClick);
    MakePanelButton(Panel1, Panel_Overview, SpeedButton_Overview, 6, overviewTop, 156, 22, "Все результаты…",
                    "glyph-overview.png", blGlyphRight);
    SpeedButton_Overview->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_OverviewClick);
    MakePanelButton(Panel1, Panel_Save, SpeedButton_Save, 6, saveTop, 156, 22, "Сохранить историю…",
                    "glyph-save.png", blGlyphRight);
    SpeedButton_Save->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_SaveClick);
    MakePanelButton(Panel1, Panel_Load, SpeedButton_Load, 6, loadTop, 156, 22, "Загрузить историю…",
                    "glyph-load.png", blGlyphRight);
    SpeedButton_Load->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_LoadClick);
    MakePanelButton(Panel1, Panel_Exit, SpeedButton_Exit, 6, exitTop, 156, 22, " Выход",
                    "glyph-exit.png", blGlyphLeft);
    SpeedButton_Exit->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_ExitClick);
}

void TRecommendations::MakeChart()
{
    ResultsChart = new TResultsChart(font());
    Chart = new QChartView(ResultsChart, Panel2);
    Chart->setGeometry(1, 1, Panel2->width() - 2, kChartHeight);
    // The size the view gives it once shown, for the lines fitted before that.
    ResultsChart->resize(Chart->size());
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setFocusPolicy(Qt::NoFocus);
    vcl::SetAccessibleName(Chart, "График результатов тестов");

    Label_Empty = new TLabel(Panel2);
    Label_Empty->SetAutoSize(false);
    Label_Empty->SetBounds(1, 1, Panel2->width() - 2, kChartHeight);
    Label_Empty->SetFont(TFont{.Height = 14, .Bold = true, .Color = clTeal});
    Label_Empty->SetCaption("Результатов пока нет.\nПройдите любой из тестов — и здесь появится график.");
    Label_Empty->setAlignment(Qt::AlignCenter);
    Label_Empty->setWordWrap(true);
}

void TRecommendations::MakeAdviceText()
{
    AdviceText = new QTextBrowser(Panel2);
    AdviceText->setGeometry(1, 1 + kChartHeight, Panel2->width() - 2, kClientHeight - 2 - kChartHeight);
    AdviceText->setFrameShape(QFrame::NoFrame);
    AdviceText->setOpenLinks(false);
    vcl::SetAccessibleName(AdviceText, "Советы и план на неделю");
    AdviceText->document()->setDocumentMargin(10);
    QPalette advicePalette = AdviceText->palette();
    advicePalette.setColor(QPalette::Base, clPaleCyan.ToQColor());
    AdviceText->setPalette(advicePalette);
}

void TRecommendations::FormShow(QObject*)
{
    ShowResults();
    AdviceText->setFocus();
}

void TRecommendations::ShowResults()
{
    Model = ReadChosenResults();
    ShowChart();
    ShowLatest();
    ShowNorms();
    ShowAdvice();
}

void TRecommendations::ShowChart()
{
    const bool empty = Model.Results.empty();
    Chart->setVisible(!empty);
    Label_Empty->setVisible(empty);
    ResultsChart->ShowResults(Model);
}

void TRecommendations::ShowLatest()
{
    if (Model.Results.empty()) {
        Label_Score->SetCaption("пока нет");
        return;
    }
    const TResultRecord& latest = Model.Results.back();
    Label_Score->SetCaption(AdvisedTest(latest.TestId)->Name + "\n" + IntToStr(latest.Result) + " % (" +
                            DateToStr(latest.Dt) + ")");
}

void TRecommendations::ShowNorms()
{
    Label_Norms->SetCaption(NormsText(Model));
}

void TRecommendations::ShowAdvice()
{
    AdviceText->setHtml(QString::fromStdString(AdviceHtml(Model)));
}

void TRecommendations::SpeedButton_SaveClick(QObject*)
{
    if (Model.Results.empty()) {
        ShowMessage("Сохранять пока нечего: результатов ещё нет.");
        return;
    }
    TSaveDialog dialog(this);
    dialog.Title = "Сохранить историю";
    dialog.Filter = "Таблицы CSV (*.csv)";
    dialog.DefaultExt = "csv";
    dialog.FileName = HistoryFileName(Model.Person.Name, Now());
    if (!dialog.Execute())
        return;
    // The measurements of every result, which the window's own results leave out, read as they
    // are stored now.
    const std::optional<std::vector<TResultRecord>> results =
        ReadEveryResult(*Main->Query, Main->FurtherTestsUnavailable.empty(), Model.Person);
    if (!results) {
        Main->TellFailure("Не удалось прочитать результаты, и история не сохранена. Попробуйте ещё раз.");
        return;
    }
    if (!WriteFileSafely(dialog.FileName, HistoryCsv(*results)))
        ShowMessage("Не удалось сохранить историю в файл \"" + dialog.FileName +
                    "\".\nПроверьте, что папка существует и в неё можно записывать, и "
                    "попробуйте ещё раз.");
}

void TRecommendations::SpeedButton_LoadClick(QObject*)
{
    TOpenDialog dialog(this);
    dialog.Title = kImportCaption;
    dialog.Filter = "Таблицы CSV (*.csv);;Все файлы (*)";
    if (!dialog.Execute())
        return;
    try {
        const THistoryReading reading = ReadHistoryFile(dialog.FileName);
        if (!reading.Refusal.empty())
            ShowMessage(std::string(kNotImported) + "\n" + reading.Refusal);
        else
            ImportRecords(reading.Records);
    } catch (const TNormsUnread&) {
        Main->TellFailure(std::string(kNotImported) + " Попробуйте ещё раз.");
    }
}

THistoryReading TRecommendations::ReadHistoryFile(const std::string& path) const
{
    const QFileInfo file(QString::fromStdString(path));
    const std::string name = "«" + file.fileName().toStdString() + "»";
    // Not read in at all: a file this large is no history, and may not fit in memory.
    if (file.size() > static_cast<qint64>(kHistoryMostBytes))
        return {{}, "Файл " + name + " слишком велик для истории результатов. Выберите файл, сохранённый "
                                      "кнопкой «Сохранить историю…»."};
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const Exception&) {
        return {{}, "Не удалось прочитать файл " + name + ". Проверьте, что он есть и его можно открыть, и "
                                                           "попробуйте ещё раз."};
    }
    return ReadHistoryCsv(bytes, [this](const TAdvisedTest& test, int year) { return NormsInYear(test, year); });
}

std::optional<TNorms> TRecommendations::NormsInYear(const TAdvisedTest& test, int year) const
{
    TSQLQuery* query = Main->Query;
    if (!query->Select(NormsStatement({&test}, year - Model.Person.Year, Model.Person.Sex)))
        throw TNormsUnread{};
    std::optional<TNorms> norms;
    if (!query->Eof())
        norms = TNorms{query->FieldAsFloat("Good"), query->FieldAsFloat("Bad")};
    query->CloseQuery();
    return norms;
}

void TRecommendations::ImportRecords(const std::vector<TResultRecord>& records)
{
    if (records.empty()) {
        ShowMessage(std::string(kNotImported) + "\nВ файле нет ни одного результата.");
        return;
    }
    if (!Main->FurtherTestsUnavailable.empty() && HoldsFurtherTests(records)) {
        ShowMessage(std::string(kNotImported) + "\nВ этой базе данных сейчас можно хранить только результаты "
                    "сит-ап теста: " + Main->FurtherTestsUnavailable + ".");
        return;
    }
    // The days as they are now, another seat's results of them included, shown as the person is
    // asked about them.
    ShowResults();
    std::set<TTestDay> takenDays;
    for (const TResultRecord& record : Model.Results)
        takenDays.insert(TestDayOf(record));
    const std::size_t clashes = std::count_if(records.begin(), records.end(), [&](const TResultRecord& record) {
        return takenDays.contains(TestDayOf(record));
    });
    const TImport import =
        ImportOf(Model.Person.Id, records, takenDays, clashes > 0 && KeepExisting(clashes));
    switch (WriteShowingProgress(this, import)) {
    case TWriteOutcome::Cancelled:
        ShowMessage(std::string(kNotImported) + "\nЗагрузка отменена, ни один результат из файла не записан.");
        return;
    case TWriteOutcome::Failed:
        Main->TellFailure(std::string(kNotImported) + " Ни один результат из файла не записан, попробуйте ещё раз.");
        return;
    case TWriteOutcome::Written:
        break;
    }
    ShowResults();
    Main->ShowStatus();
    ShowMessage(ImportSummary(import));
}

// Read anew first: another seat may have stored results since the window was shown.
void TRecommendations::SpeedButton_ReportClick(QObject*)
{
    ShowResults();
    PreviewReport(this, Model);
}

void TRecommendations::SpeedButton_OverviewClick(QObject*)
{
    ShowOverview();
}

void TRecommendations::SpeedButton_ExitClick(QObject*)
{
    Close();
}
