#include "advice/RecommendUnit.h"

#include <QChart>
#include <QFileInfo>
#include <QLegendMarker>
#include <QPen>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "advice/LinePoints.h"
#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "app/Words.h"
#include "battery/Measure.h"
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

const QColor kTitleColour(0x66, 0x00, 0x66);
const QColor kZeroColour(0xD9, 0x48, 0x0F);
const QColor kFullColour(0x1A, 0x9C, 0x91);

// Each score can be read at its point while there are few enough not to crowd each other: on a
// line of its own, at most this many.
constexpr qsizetype kLabelledPoints = 12;

// A point's marker is about three times as wide as the line. A line draws them while they fit
// side by side across the plot, and is then given every point; a longer one is drawn without
// them, through the points that decide its look (see PointsToDraw).
constexpr int kMarkerPixels = 6;

// ---- Words

// "21 год", "22 года", "25 лет".
std::string YearsText(int age)
{
    return IntToStr(age) + " " + Plural(age, "год", "года", "лет");
}

// The same after "для", "возраста": "21 года", "22 лет", "25 лет".
std::string YearsOfText(int age)
{
    return IntToStr(age) + " " + Plural(age, "года", "лет", "лет");
}

std::string Replaced(std::string text, const std::string& mark, const std::string& by)
{
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// A text of the advice table with {whom}, {bad} and {good} filled in.
std::string Filled(const char* text, const std::string& whom, const TTestAdvice& advice, double good, double bad)
{
    return Replaced(Replaced(Replaced(text, "{whom}", whom), "{bad}", AmountText(advice.Amount, bad)), "{good}",
                    AmountText(advice.Amount, good));
}

std::string NoNormsText(int age)
{
    return "Для возраста " + YearsOfText(age) + " норм в программе нет";
}

// ---- The advice as HTML

std::string Paragraph(const std::string& text)
{
    return "<p>" + text + "</p>";
}

std::string Coloured(const std::string& colour, const std::string& text, const std::string& more = "")
{
    return "<span style=\"color:" + colour + "; font-weight:bold" + more + "\">" + text + "</span>";
}

// The test's name in its chart colour, the band's heading (none without norms) and the day of the
// result.
std::string SectionHeading(const TAdvisedTest& test, const char* heading, TDateTime day)
{
    return "<p style=\"margin-top:14px\">" + Coloured(test.Advice->Colour, test.Name, "; font-size:14px") +
           (heading ? "&nbsp;&nbsp; " + Coloured("#333333", heading) : std::string()) +
           "&nbsp;&nbsp; <span style=\"color:#707070\">" + DateToStr(day) + "</span></p>";
}

std::string PlanHtml(const TBandAdvice& advice)
{
    std::string html = "<p style=\"color:#008080; font-weight:bold\">План на неделю</p><ul>";
    for (const char* day : advice.Plan)
        html += "<li>" + std::string(day) + "</li>";
    return html + "</ul>";
}

// ---- The chart

// Six dates fit side by side under the plot.
constexpr int kMostDaySteps = 5;

void SetLine(QLineSeries* line, double from, double to, double score)
{
    line->replace(QList<QPointF>{QPointF(from, score), QPointF(to, score)});
}

QPen DashedPen(const QColor& colour)
{
    QPen pen(colour);
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    return pen;
}

QFont PixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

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
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(kClientWidth, kClientHeight);
    SetColor(clBtnFace);
    SetFont(DefaultFont());

    Panel1 = new TPanel(this);
    Panel1->SetBounds(kClientWidth - kColumnWidth, 0, kColumnWidth, kClientHeight);
    Panel1->SetAlign(alRight);
    Panel1->SetColor(clWhite);
    Panel1->SetFont(TFont{.Bold = true});
    Panel2 = new TPanel(this);
    Panel2->SetBounds(0, 0, kClientWidth - kColumnWidth, kClientHeight);
    Panel2->SetAlign(alClient);
    Panel2->SetColor(clWhite);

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
    const int saveTop = kClientHeight - 140;
    Label_Norms = MakeLabel(Panel1, 10, kNormsTop, "", kRegular);
    Label_Norms->SetAutoSize(false);
    Label_Norms->SetBounds(10, kNormsTop, kColumnWidth - 16, saveTop - 12 - kNormsTop);
    Label_Norms->setWordWrap(true);
    Label_Norms->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The history's two buttons side by side in the column's width would not hold their captions:
    // the import stands under the export, the exit apart below them.
    const int loadTop = saveTop + 30;
    Save_shad = MakeShadow(Panel1, 9, saveTop + 3, 156, 22);
    Load_shad = MakeShadow(Panel1, 9, loadTop + 3, 156, 22);
    Exit_shad = MakeShadow(Panel1, 9, saveTop + 73, 156, 22);
    MakePanelButton(Panel1, Panel_Save, SpeedButton_Save, 6, saveTop, 156, 22, "Сохранить историю…",
                    "glyph-save.png", blGlyphRight);
    SpeedButton_Save->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_SaveClick);
    MakePanelButton(Panel1, Panel_Load, SpeedButton_Load, 6, loadTop, 156, 22, "Загрузить историю…",
                    "glyph-load.png", blGlyphRight);
    SpeedButton_Load->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_LoadClick);
    MakePanelButton(Panel1, Panel_Exit, SpeedButton_Exit, 6, saveTop + 70, 156, 22, " Выход",
                    "glyph-exit.png", blGlyphLeft);
    SpeedButton_Exit->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_ExitClick);
}

void TRecommendations::MakeChart()
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Ваши результаты"));
    chart->setTitleFont(PixelFont(font(), 13, true));
    chart->setTitleBrush(kTitleColour);
    chart->setMargins(QMargins(4, 2, 8, 2));
    chart->setBackgroundRoundness(0);
    // Beside the plot, where every test's name has room.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(PixelFont(font(), 11, false));

    ZeroLine = new QLineSeries;
    ZeroLine->setName(QStringLiteral("0 % — нижняя граница нормы"));
    ZeroLine->setPen(DashedPen(kZeroColour));
    FullLine = new QLineSeries;
    FullLine->setName(QStringLiteral("100 % — отличный результат"));
    FullLine->setPen(DashedPen(kFullColour));
    std::vector<QLineSeries*> lines = {ZeroLine, FullLine};
    for (const TAdvisedTest& test : AdvisedTests()) {
        const QColor colour(test.Advice->Colour);
        auto* line = new QLineSeries;
        line->setName(QString::fromStdString(test.Name));
        QPen pen(colour);
        pen.setWidth(2);
        line->setPen(pen);
        line->setPointLabelsFormat(QStringLiteral("@yPoint %"));
        line->setPointLabelsFont(PixelFont(font(), 10, true));
        line->setPointLabelsColor(colour);
        TestLines.push_back(line);
        lines.push_back(line);
    }
    for (QLineSeries* line : lines)
        chart->addSeries(line);
    // The room the legend and the axes' labels leave the plot is known once the chart is laid out.
    QObject::connect(chart, &QChart::plotAreaChanged, this, [this] { FitLinesToPlot(); });

    AxisDate = new QCategoryAxis;
    AxisDate->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    AxisScore = new QValueAxis;
    AxisScore->setLabelFormat(QStringLiteral("%d %%"));
    AxisScore->setTickType(QValueAxis::TicksDynamic);
    AxisScore->setTickAnchor(0);
    AxisScore->setTickInterval(20);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(AxisDate), static_cast<QAbstractAxis*>(AxisScore)})
        axis->setLabelsFont(PixelFont(font(), 10, false));
    chart->addAxis(AxisDate, Qt::AlignBottom);
    chart->addAxis(AxisScore, Qt::AlignLeft);
    for (QLineSeries* line : lines) {
        line->attachAxis(AxisDate);
        line->attachAxis(AxisScore);
    }

    Chart = new QChartView(chart, Panel2);
    Chart->setGeometry(1, 1, Panel2->width() - 2, kChartHeight);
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
    const std::vector<TResultRecord>& results = Model.Results;
    Chart->setVisible(!results.empty());
    Label_Empty->setVisible(results.empty());
    TestPoints.assign(TestLines.size(), {});
    ChartMoments moments;
    int lowest = 0;
    int highest = 100;
    for (std::size_t i = 0; i < TestLines.size(); ++i)
        for (const TResultRecord& record : Model.Tests[i].History) {
            TestPoints[i].append(QPointF(moments(record.Dt), record.Result));
            lowest = std::min(lowest, record.Result);
            highest = std::max(highest, record.Result);
        }
    const bool alone = std::count_if(TestPoints.begin(), TestPoints.end(), [](const QList<QPointF>& line) {
                           return !line.empty();
                       }) == 1;
    for (std::size_t i = 0; i < TestLines.size(); ++i) {
        QLineSeries* line = TestLines[i];
        const QList<QPointF>& points = TestPoints[i];
        line->setPointLabelsVisible(alone && points.size() <= kLabelledPoints);
        line->setVisible(!points.empty());
        for (QLegendMarker* marker : Chart->chart()->legend()->markers(line))
            marker->setVisible(!points.empty());
    }
    if (!results.empty()) {
        ShowDays(DaysToLabel(results.front().Dt, results.back().Dt, kMostDaySteps), moments);
        SetLine(ZeroLine, AxisDate->min(), AxisDate->max(), 0);
        SetLine(FullLine, AxisDate->min(), AxisDate->max(), 100);
        // Room below and above for the lines and the point labels, in steps of 20 %.
        AxisScore->setRange(std::floor((lowest - 20) / 20.0) * 20, std::ceil((highest + 20) / 20.0) * 20);
    }
    FitLinesToPlot();
}

void TRecommendations::ShowDays(const LabelledDays& days, ChartMoments& moments)
{
    for (const QString& label : AxisDate->categoriesLabels())
        AxisDate->remove(label);
    // A category's label stands at its end, so the first one ends where the axis begins.
    AxisDate->setStartValue(moments(days.first - days.step));
    for (int n = 0; n <= days.steps; ++n) {
        const TDateTime day = days.first + n * days.step;
        AxisDate->append(QString::fromStdString(DateToStr(day)), moments(day));
    }
    AxisDate->setRange(moments(days.first), moments(days.Last()));
}

int TRecommendations::PlotColumns() const
{
    const QRectF plot = Chart->chart()->plotArea();
    return plot.width() >= 1 ? static_cast<int>(std::ceil(plot.width())) : Chart->width();
}

void TRecommendations::FitLinesToPlot()
{
    // The plot is laid out before the window's first show too, when there are no points yet.
    if (TestPoints.size() != TestLines.size())
        return;
    const int columns = PlotColumns();
    const double left = AxisDate->min();
    const double right = AxisDate->max();
    for (std::size_t i = 0; i < TestLines.size(); ++i) {
        const QList<QPointF>& points = TestPoints[i];
        const bool marked = points.size() * kMarkerPixels <= columns;
        TestLines[i]->setPointsVisible(marked);
        TestLines[i]->replace(marked ? points : PointsToDraw(points, left, right, columns));
    }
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
    const std::vector<const TTestResults*> tests = Model.HeldTests();
    if (std::none_of(tests.begin(), tests.end(), [](const TTestResults* test) { return test->Norms; })) {
        Label_Norms->SetCaption(NoNormsText(Model.Age) + ".");
        return;
    }
    std::string text =
        std::string(Model.Person.Sex != 0 ? "Мужчина" : "Женщина") + ", " + YearsText(Model.Age) + ".";
    for (const TTestResults* test : tests) {
        const std::optional<TNorms>& norms = test->Norms;
        text += "\n" + std::string(test->Test->Advice->NormsHeading) + "\n" +
                (norms ? "0 % — " + CountText(norms->Bad) + ", 100 % — " + CountText(norms->Good)
                       : "норм для этого возраста нет");
    }
    Label_Norms->SetCaption(text);
}

void TRecommendations::ShowAdvice()
{
    const std::string whom =
        std::string(Model.Person.Sex != 0 ? "мужчины " : "женщины ") + YearsOfText(Model.Age);
    std::string sections;
    std::string invitations;
    for (const TTestResults* test : Model.HeldTests()) {
        if (test->Latest())
            sections += SectionOf(*test, whom);
        else
            invitations += InvitationTo(*test, whom);
    }
    if (!sections.empty())
        sections += Paragraph("Перед занятием разомнитесь 5 минут. Если что-то заболело, остановитесь и "
                              "отдохните. Через неделю пройдите тесты снова и посмотрите на график.");
    AdviceText->setHtml(QString::fromStdString(sections + invitations));
}

std::string TRecommendations::SectionOf(const TTestResults& results, const std::string& whom) const
{
    const TAdvisedTest& test = *results.Test;
    const TResultRecord& latest = *results.Latest();
    const std::string measurement =
        test.Entry ? " (" + MeasurementText(*test.Entry, latest.Value) + ")" : std::string();
    const std::string result = "Ваш последний результат — " + IntToStr(latest.Result) + " %" + measurement + ". ";
    const TBandAdvice* band = results.Band();
    if (band == nullptr)
        return SectionHeading(test, nullptr, latest.Dt) +
               Paragraph(result + NoNormsText(Model.Age) + ", поэтому результат не с чем сравнить.");
    const TNorms& norms = *results.Norms;
    return SectionHeading(test, band->Heading, latest.Dt) +
           Paragraph(result + Filled(band->Meaning, whom, *test.Advice, norms.Good, norms.Bad)) + PlanHtml(*band);
}

std::string TRecommendations::InvitationTo(const TTestResults& results, const std::string& whom) const
{
    const TTestAdvice& advice = *results.Test->Advice;
    const std::optional<TNorms>& norms = results.Norms;
    return Paragraph(Coloured(advice.Colour, advice.InvitationLead) + " " + advice.Invitation +
                     (norms ? " " + Filled(advice.NormsSentence, whom, advice, norms->Good, norms->Bad)
                            : std::string()));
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
    if (!WriteFileSafely(dialog.FileName, HistoryCsv(Model.Results)))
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

void TRecommendations::SpeedButton_ExitClick(QObject*)
{
    Close();
}
