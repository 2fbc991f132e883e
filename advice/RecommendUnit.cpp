#include "advice/RecommendUnit.h"

#include <QChart>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SaveDialog.h"

TRecommendations* Recommendations = nullptr;

namespace {

constexpr int kClientWidth = 730;
constexpr int kClientHeight = 460;
constexpr int kColumnWidth = 170;
constexpr int kChartHeight = 250;

const TFont kRegular{.Bold = false};
const TFont kTealBold{.Bold = true, .Color = clTeal};

const QColor kScoreColour(0x66, 0x00, 0x66);
const QColor kZeroColour(0xD9, 0x48, 0x0F);
const QColor kFullColour(0x1A, 0x9C, 0x91);

// ---- Words

// The Russian noun form for a count: 1 подъём, 2 подъёма, 5 подъёмов; a fraction takes the
// second form (17,5 подъёма).
const char* Plural(double count, const char* one, const char* few, const char* many)
{
    if (count != std::floor(count))
        return few;
    const long long n = std::llabs(static_cast<long long>(count));
    if (n % 10 == 1 && n % 100 != 11)
        return one;
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return few;
    return many;
}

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

// A norm's count as people write it: 45, or 17,5 with the locale's separator.
std::string CountText(double count)
{
    if (count == std::floor(count))
        return IntToStr(static_cast<long long>(count));
    std::string text = QString::number(count, 'g', 6).toStdString();
    std::replace(text.begin(), text.end(), '.', FormatSettings.DecimalSeparator);
    return text;
}

std::string SitUpsText(double count)
{
    return CountText(count) + " " + Plural(count, "подъём", "подъёма", "подъёмов") +
           " туловища за минуту";
}

// ---- Advice by the latest score

enum class Band { BelowNorm, Lower, Upper, Excellent };

Band BandOf(int score)
{
    if (score < 0)
        return Band::BelowNorm;
    if (score < 50)
        return Band::Lower;
    if (score < 100)
        return Band::Upper;
    return Band::Excellent;
}

struct BandAdvice {
    const char* heading;
    const char* plan[3];
};

BandAdvice AdviceFor(Band band)
{
    switch (band) {
    case Band::BelowNorm:
        return {"Самое время начать",
                {"Понедельник, среда, пятница: 3 подхода по 5–8 подъёмов туловища, "
                 "между подходами отдых 1 минута.",
                 "Вторник и суббота: 20–30 минут быстрой ходьбы.",
                 "Четверг и воскресенье: отдых."}};
    case Band::Lower:
        return {"Хорошее начало — есть куда расти",
                {"Понедельник, среда, пятница: 3 подхода по 10–15 подъёмов туловища, "
                 "отдых 1 минута; планка 3 раза по 20 секунд.",
                 "Вторник и суббота: 30 минут ходьбы или езды на велосипеде.",
                 "Четверг и воскресенье: отдых."}};
    case Band::Upper:
        return {"Хороший результат",
                {"Понедельник, среда, пятница: 4 подхода по 15–20 подъёмов туловища, "
                 "отдых 45 секунд; планка 3 раза по 40 секунд.",
                 "Вторник и суббота: 30–40 минут бега, плавания или велосипеда.",
                 "Четверг и воскресенье: отдых."}};
    case Band::Excellent:
        return {"Отличный результат!",
                {"Понедельник и четверг: 4 подхода по 25 подъёмов туловища в ровном темпе; "
                 "планка 3 раза по 60 секунд.",
                 "Вторник и суббота: 30–45 минут подвижной нагрузки по душе — бег, плавание, "
                 "игры с мячом.",
                 "Среда, пятница и воскресенье: отдых."}};
    }
    return {};
}

// What the score means against the norms for this person.
std::string Meaning(Band band, const std::string& whom, double good, double bad)
{
    switch (band) {
    case Band::BelowNorm:
        return "Это меньше нижней границы нормы для " + whom + ": " + SitUpsText(bad) +
               ". Не огорчайтесь: мышцы живота быстро откликаются на регулярные занятия, и уже "
               "через несколько недель результат станет заметно лучше.";
    case Band::Lower:
        return "Для " + whom + " это в пределах нормы, но ближе к её нижней границе (" +
               SitUpsText(bad) + "), чем к отличному результату (" + SitUpsText(good) +
               "). Несколько недель спокойных занятий — и Вы почувствуете разницу.";
    case Band::Upper:
        return "Для " + whom + " это выше середины нормы. До отличного результата — " +
               SitUpsText(good) + " — осталось совсем немного.";
    case Band::Excellent:
        return "Для " + whom + " это отличный уровень: " + SitUpsText(good) +
               " и больше. Теперь главное — сохранить форму.";
    }
    return {};
}

std::string Paragraph(const std::string& text)
{
    return "<p>" + text + "</p>";
}

std::string Heading(const std::string& text)
{
    return "<p style=\"color:#660066; font-size:14px; font-weight:bold\">" + text + "</p>";
}

std::string PlanHtml(const BandAdvice& advice)
{
    std::string html = "<p style=\"color:#008080; font-weight:bold\">План на неделю</p><ul>";
    for (const char* day : advice.plan)
        html += "<li>" + std::string(day) + "</li>";
    return html + "</ul>" +
           Paragraph("Перед занятием разомнитесь 5 минут. Если что-то заболело, остановитесь "
                     "и отдохните. Через неделю пройдите тест снова и посмотрите на график.");
}

// ---- The chart

// Gives the chart a day on each side of a short history, and a little room around a long one.
std::pair<QDateTime, QDateTime> DateRange(const QDateTime& first, const QDateTime& last)
{
    const qint64 span = first.msecsTo(last);
    constexpr qint64 kDay = 86400000;
    const qint64 pad = std::max(kDay, span / 20);
    return {first.addMSecs(-pad), last.addMSecs(pad)};
}

void SetLine(QLineSeries* line, const QDateTime& from, const QDateTime& to, double score)
{
    line->replace(QList<QPointF>{QPointF(from.toMSecsSinceEpoch(), score),
                                 QPointF(to.toMSecsSinceEpoch(), score)});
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

    AdviceText = new QTextBrowser(Panel2);
    AdviceText->setGeometry(1, 1 + kChartHeight, Panel2->width() - 2, kClientHeight - 2 - kChartHeight);
    AdviceText->setFrameShape(QFrame::NoFrame);
    AdviceText->setOpenLinks(false);
    vcl::SetAccessibleName(AdviceText, "Советы и план на неделю");
    AdviceText->document()->setDocumentMargin(10);
    QPalette advicePalette = AdviceText->palette();
    advicePalette.setColor(QPalette::Base, clPaleCyan.ToQColor());
    AdviceText->setPalette(advicePalette);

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
    Label2 = MakeLabel(Panel1, 10, 188, "Ваши нормы:", kTealBold);
    Label_Norms = MakeLabel(Panel1, 10, 206, "", kRegular);
    Label_Norms->SetAutoSize(false);
    Label_Norms->SetBounds(10, 206, kColumnWidth - 16, 80);
    Label_Norms->setWordWrap(true);
    Label_Norms->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Save_shad = MakeShadow(Panel1, 9, 353, 156, 22);
    Exit_shad = MakeShadow(Panel1, 9, 393, 156, 22);
    MakePanelButton(Panel1, Panel_Save, SpeedButton_Save, 6, 350, 156, 22, "Сохранить историю…",
                    "glyph-save.png", blGlyphRight);
    SpeedButton_Save->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_SaveClick);
    MakePanelButton(Panel1, Panel_Exit, SpeedButton_Exit, 6, 390, 156, 22, " Выход",
                    "glyph-exit.png", blGlyphLeft);
    SpeedButton_Exit->OnClick = vcl::Bind(this, &TRecommendations::SpeedButton_ExitClick);
}

void TRecommendations::MakeChart()
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Ваши результаты Сит-Ап теста"));
    chart->setTitleFont(PixelFont(font(), 13, true));
    chart->setTitleBrush(kScoreColour);
    chart->setMargins(QMargins(4, 2, 8, 2));
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(PixelFont(font(), 11, false));

    ScoreLine = new QLineSeries;
    ScoreLine->setName(QStringLiteral("Результат"));
    ScoreLine->setPointsVisible(true);
    QPen scorePen(kScoreColour);
    scorePen.setWidth(2);
    ScoreLine->setPen(scorePen);
    ScoreLine->setPointLabelsFormat(QStringLiteral("@yPoint %"));
    ScoreLine->setPointLabelsFont(PixelFont(font(), 10, true));
    ScoreLine->setPointLabelsColor(kScoreColour);
    ZeroLine = new QLineSeries;
    ZeroLine->setName(QStringLiteral("0 % — нижняя граница нормы"));
    ZeroLine->setPen(DashedPen(kZeroColour));
    FullLine = new QLineSeries;
    FullLine->setName(QStringLiteral("100 % — отличный результат"));
    FullLine->setPen(DashedPen(kFullColour));
    for (QLineSeries* series : {ZeroLine, FullLine, ScoreLine})
        chart->addSeries(series);

    AxisDate = new QDateTimeAxis;
    AxisDate->setFormat(QString::fromStdString(FormatSettings.ShortDateFormat));
    AxisDate->setTickCount(5);
    AxisScore = new QValueAxis;
    AxisScore->setLabelFormat(QStringLiteral("%d %%"));
    AxisScore->setTickType(QValueAxis::TicksDynamic);
    AxisScore->setTickAnchor(0);
    AxisScore->setTickInterval(20);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(AxisDate), static_cast<QAbstractAxis*>(AxisScore)})
        axis->setLabelsFont(PixelFont(font(), 10, false));
    chart->addAxis(AxisDate, Qt::AlignBottom);
    chart->addAxis(AxisScore, Qt::AlignLeft);
    for (QLineSeries* series : {ZeroLine, FullLine, ScoreLine}) {
        series->attachAxis(AxisDate);
        series->attachAxis(AxisScore);
    }

    Chart = new QChartView(chart, Panel2);
    Chart->setGeometry(1, 1, Panel2->width() - 2, kChartHeight);
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setFocusPolicy(Qt::NoFocus);
    vcl::SetAccessibleName(Chart, "График результатов Сит-Ап теста");

    Label_Empty = new TLabel(Panel2);
    Label_Empty->SetAutoSize(false);
    Label_Empty->SetBounds(1, 1, Panel2->width() - 2, kChartHeight);
    Label_Empty->SetFont(TFont{.Height = 14, .Bold = true, .Color = clTeal});
    Label_Empty->SetCaption("Результатов пока нет.\nПройдите Сит-Ап тест — и здесь появится график.");
    Label_Empty->setAlignment(Qt::AlignCenter);
    Label_Empty->setWordWrap(true);
}

void TRecommendations::FormShow(QObject*)
{
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    Age = year - Main->UserYear;
    ReadResults();
    const std::optional<TNorms> norms = ReadNorms();
    ShowChart();
    ShowLatest();
    ShowNorms(norms);
    ShowAdvice(norms);
    AdviceText->setFocus();
}

void TRecommendations::ReadResults()
{
    TSQLQuery* query = Main->Query;
    query->Select("SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=" + Main->UserID +
                  " ORDER BY Dt");
    Results.clear();
    for (query->First(); !query->Eof(); query->Next())
        Results.push_back({query->FieldAsDateTime("Dt"), query->FieldAsInteger("Result")});
    query->CloseQuery();
}

std::optional<TRecommendations::TNorms> TRecommendations::ReadNorms() const
{
    TSQLQuery* query = Main->Query;
    query->Select("SELECT Good, Bad FROM SitUpTest WHERE ((Age=" + IntToStr(Age) + ") AND (Sex=" +
                  IntToStr(Main->UserSex) + "))");
    std::optional<TNorms> norms;
    if (query->RecordCount() > 0)
        norms = TNorms{query->FieldAsFloat("Good"), query->FieldAsFloat("Bad")};
    query->CloseQuery();
    return norms;
}

void TRecommendations::ShowChart()
{
    Chart->setVisible(!Results.empty());
    Label_Empty->setVisible(Results.empty());
    QList<QPointF> points;
    int lowest = 0;
    int highest = 100;
    for (const TSitUpRecord& record : Results) {
        points.append(QPointF(LocalDateTime(record.Dt).toMSecsSinceEpoch(), record.Result));
        lowest = std::min(lowest, record.Result);
        highest = std::max(highest, record.Result);
    }
    ScoreLine->replace(points);
    // Each score can be read at its point while there are few enough not to crowd each other.
    ScoreLine->setPointLabelsVisible(Results.size() <= 12);
    if (Results.empty())
        return;

    const auto [from, to] = DateRange(LocalDateTime(Results.front().Dt), LocalDateTime(Results.back().Dt));
    AxisDate->setRange(from, to);
    SetLine(ZeroLine, from, to, 0);
    SetLine(FullLine, from, to, 100);
    // Room below and above for the lines and the point labels, in steps of 20 %.
    AxisScore->setRange(std::floor((lowest - 20) / 20.0) * 20, std::ceil((highest + 20) / 20.0) * 20);
}

void TRecommendations::ShowLatest()
{
    if (Results.empty()) {
        Label_Score->SetCaption("пока нет");
        return;
    }
    const TSitUpRecord& latest = Results.back();
    Label_Score->SetCaption(IntToStr(latest.Result) + " % (" + DateToStr(latest.Dt) + ")");
}

void TRecommendations::ShowNorms(const std::optional<TNorms>& norms)
{
    if (!norms) {
        Label_Norms->SetCaption("Для возраста " + YearsOfText(Age) + " норм в программе нет.");
        return;
    }
    const char* person = Main->UserSex != 0 ? "Мужчина" : "Женщина";
    Label_Norms->SetCaption(std::string(person) + ", " + YearsText(Age) + ".\n" +
                            "Подъёмов туловища за минуту:\n" + "0 % — " + CountText(norms->Bad) +
                            "\n100 % — " + CountText(norms->Good));
}

void TRecommendations::ShowAdvice(const std::optional<TNorms>& norms)
{
    const std::string whom =
        std::string(Main->UserSex != 0 ? "мужчины " : "женщины ") + YearsOfText(Age);
    std::string html;
    if (Results.empty()) {
        html = Heading("Пройдите Сит-Ап тест") +
               Paragraph("Советы появятся здесь после первого результата. В главном окне нажмите "
                         "кнопку «Сит-Ап тест», прочтите, как его выполнять, и за одну минуту "
                         "сделайте столько подъёмов туловища, сколько сможете.");
        if (norms)
            html += Paragraph("Для " + whom + " 0 % — это " + SitUpsText(norms->Bad) +
                              ", а 100 % — " + SitUpsText(norms->Good) + ".");
    } else {
        const int score = Results.back().Result;
        const Band band = BandOf(score);
        const BandAdvice advice = AdviceFor(band);
        html = Heading(advice.heading) +
               Paragraph("Ваш последний результат — " + IntToStr(score) + " %. " +
                         (norms ? Meaning(band, whom, norms->Good, norms->Bad)
                                : "Для возраста " + YearsOfText(Age) +
                                      " норм в программе нет, поэтому результат не с чем "
                                      "сравнить.")) +
               PlanHtml(advice);
    }
    AdviceText->setHtml(QString::fromStdString(html));
}

void TRecommendations::SpeedButton_SaveClick(QObject*)
{
    if (Results.empty()) {
        ShowMessage("Сохранять пока нечего: результатов ещё нет.");
        return;
    }
    TSaveDialog dialog(this);
    dialog.Title = "Сохранить историю";
    dialog.Filter = "Таблицы CSV (*.csv)";
    dialog.DefaultExt = "csv";
    dialog.FileName = HistoryFileName(Main->UserName, Now());
    if (!dialog.Execute())
        return;
    if (!WriteFileSafely(dialog.FileName, HistoryCsv(Results)))
        ShowMessage("Не удалось сохранить историю в файл \"" + dialog.FileName +
                    "\".\nПроверьте, что папка существует и в неё можно записывать, и "
                    "попробуйте ещё раз.");
}

void TRecommendations::SpeedButton_ExitClick(QObject*)
{
    Close();
}
