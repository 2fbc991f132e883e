#include "app/MainUnit.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

#include "advice/RecommendUnit.h"
#include "app/Looks.h"
#include "app/Pictures.h"
#include "app/Settings.h"
#include "battery/TestFormUnit.h"
#include "battery/TestTable.h"
#include "data/ADOSQLUnit.h"
#include "data/Schema.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "situp/SitUpUnit.h"
#include "users/LogoUnit.h"
#include "welcome/PromptUnit.h"

TMain* Main = nullptr;

namespace {

// The result bar: the zero line stands at x 105 and 50 pixels stand for 100 %.
constexpr int kZeroLine = 105;
constexpr int kHalfRange = 50;

const TFont kMaroonBold{.Bold = true, .Color = clMaroon};
const TFont kTealBold{.Bold = true, .Color = clTeal};

// The white space under the details that the database's caption may take, up to the picture's
// blue wave.
constexpr int kDatabaseLeft = 15;
constexpr int kDatabaseTop = 72;
constexpr int kDatabaseWidth = 190;

// A row's status while the database cannot be read.
constexpr const char* kUnreadable = "Данные недоступны";

// The tops of rows 2 to 5 of the test list.
constexpr int kFurtherRowTops[] = {185, 212, 239, 266};

// A sentence ends with one full stop, whether or not the reason it ends with brought its own.
// How the database layer words a statement the database refused, rather than one it could not
// be reached for.
constexpr const char* kRefusedWords = "база данных не приняла запрос программы";

std::string Sentence(std::string text)
{
    if (!text.ends_with('.'))
        text += '.';
    return text;
}

// Why the further tests cannot be taken when the database was not brought up to their version.
std::string WhyFurtherTestsUnavailable(const TADOSQL& engine)
{
    if (engine.SchemaVersion() >= kSchemaVersion)
        return {};
    if (!engine.ReadOnlyReason().empty())
        return "база данных открыта только для чтения (" + engine.ReadOnlyReason() +
               ") и не подготовлена для новых тестов";
    if (!engine.UpgradeFailure().empty())
        return "базу данных не удалось подготовить для новых тестов.\nПричина: " + engine.UpgradeFailure();
    return "нет соединения с базой данных";
}

} // namespace

TMain::TMain()
{
    SetCaption("Tavex - У Вас будет плоский живот!");
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientSize(640, 450);
    SetColor(clWhite);
    SetFont(DefaultFont());

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 299, 450);
    Image1->SetAlign(alLeft);
    LoadPicture(Image1, "main-left.jpg");
    Image2 = new TImage(this);
    Image2->SetBounds(299, 0, 341, 450);
    Image2->SetAlign(alRight);
    LoadPicture(Image2, "main-right.jpg");

    MakeDetails();
    MakeResults();
    MakeTestList();
    MakeFooter();

    OnCreate = vcl::Bind(this, &TMain::FormCreate);
    OnShow = vcl::Bind(this, &TMain::FormShow);
    OnDestroy = vcl::Bind(this, &TMain::FormDestroy);
}

void TMain::MakeDetails()
{
    Bevel2 = new TBevel(this);
    Bevel2->SetBounds(8, 8, 193, 57);
    L_UserName = MakeLabel(this, 73, 16, "Имя:", kMaroonBold);
    L_Year = MakeLabel(this, 15, 32, "Год рождения:", kMaroonBold);
    L_Sex = MakeLabel(this, 75, 48, "Пол:", kMaroonBold);
    Label_UName = MakeLabel(this, 104, 16, "Name", kMaroonBold);
    Label_Year = MakeLabel(this, 104, 32, "Year", kMaroonBold);
    Label_USex = MakeLabel(this, 104, 48, "USex", kMaroonBold);
    Label_Database = MakeLabel(this, kDatabaseLeft, kDatabaseTop, "", TFont{.Color = clMaroon});
}

// One line when it fits beside the wave, else the name on a line of its own, shortened in the
// middle if even that is too long; the whole name is the hint.
void TMain::ShowDatabase(const std::string& location)
{
    const std::string name = DatabaseNameOf(location);
    const QFontMetrics metrics(Label_Database->font());
    const std::string oneLine = "База данных: " + name;
    if (metrics.horizontalAdvance(QString::fromStdString(oneLine)) <= kDatabaseWidth) {
        Label_Database->SetCaption(oneLine);
    } else {
        const QString shortened =
            metrics.elidedText(QString::fromStdString(name), Qt::ElideMiddle, kDatabaseWidth);
        Label_Database->SetCaption("База данных:\n" + shortened.toStdString());
    }
    Label_Database->SetHint(name);
}

void TMain::MakeResults()
{
    Label6 = MakeLabel(this, 27, 141, "Ваши результаты:", kTealBold);
    Bevel_Results = new TBevel(this);
    Bevel_Results->SetBounds(15, 160, 160, 129);
    Shape1 = new TShape(this);
    Shape1->SetBounds(kZeroLine, 160, 2, 129);
    Shape1->SetBrushColor(clBlack);
    SitUpResult = new TShape(this);
    SitUpResult->SetBounds(kZeroLine, 163, 30, 15);
    Label_Test1 = MakeLabel(this, 19, 164, "Test1", TFont{});
    // Rows 2 to 5 as row 1: the bar 4 pixels and the percentage 5 pixels below the row's top.
    TShape** bars[] = {&Test2Result, &Test3Result, &Test4Result, &Test5Result};
    TLabel** percents[] = {&Label_Test2, &Label_Test3, &Label_Test4, &Label_Test5};
    for (int i = 0; i < 4; ++i) {
        *bars[i] = new TShape(this);
        (*bars[i])->SetBounds(kZeroLine, kFurtherRowTops[i] + 4, 30, 15);
        (*bars[i])->hide();
        *percents[i] = MakeLabel(this, 19, kFurtherRowTops[i] + 5, "", TFont{});
        (*percents[i])->hide();
    }
}

void TMain::MakeTestList()
{
    Label15 = MakeLabel(this, 181, 141, "Список тестов:", kTealBold);

    Label1 = MakeShadow(this, 184, 163, 171, 21);
    Label2 = MakeShadow(this, 184, 189, 171, 21);
    Label3 = MakeShadow(this, 184, 216, 171, 21);
    Label4 = MakeShadow(this, 184, 243, 171, 21);
    Label5 = MakeShadow(this, 184, 270, 171, 21);
    Label14 = MakeShadow(this, 184, 303, 171, 22);

    struct Row {
        TPanel*& panel;
        TSpeedButton*& button;
        int top;
        const char* caption;
        const char* glyph;
        void (TMain::*click)(QObject*);
    };
    const Row rows[] = {
        {Panel1, SpeedButton1, 159, "Cит-Ап тест ", "glyph-test.png", &TMain::SpeedButton1Click},
        {Panel2, SpeedButton2, 185, "Второй тест", "glyph-test.png", &TMain::SpeedButton2Click},
        {Panel3, SpeedButton3, 212, " Третий тест", "glyph-test.png", &TMain::SpeedButton3Click},
        {Panel4, SpeedButton4, 239, " Четвертый тест", "glyph-test.png", &TMain::SpeedButton4Click},
        {Panel5, SpeedButton5, 266, " Пятый тест", "glyph-test.png", &TMain::SpeedButton5Click},
        {Panel6, SpeedButton6, 300, "Рекомендации", "glyph-advice.png", &TMain::SpeedButton6Click},
    };
    for (const Row& row : rows) {
        MakePanelButton(this, row.panel, row.button, 181, row.top, 172, 22, row.caption, row.glyph,
                        blGlyphRight);
        row.button->OnClick = vcl::Bind(this, row.click);
    }
    SpeedButton1->SetHint("Сит-ап тест: пресс, подъёмы туловища за минуту");
    TSpeedButton* const further[] = {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5};
    for (int i = 0; i < 4; ++i)
        further[i]->SetHint(FurtherTests()[i].Hint);
    SpeedButton6->SetHint("Рекомендации: график результатов, советы и план на неделю");

    struct Status {
        TImage*& image;
        TLabel*& label;
        int imageTop;
        int labelTop;
    };
    const Status statuses[] = {{T1I, Label9, 161, 165}, {T2I, Label10, 187, 191},
                               {T3I, Label11, 214, 218}, {T4I, Label12, 241, 245},
                               {T5I, Label13, 267, 271}};
    for (const Status& status : statuses) {
        status.image = new TImage(this);
        status.image->SetBounds(365, status.imageTop, 20, 20);
        LoadPicture(status.image, "status.png");
        status.label = MakeLabel(this, 391, status.labelTop, "Тест еще не пройден", kMaroonBold);
    }
    furtherRows_[0] = {T2I, Label10, Test2Result, Label_Test2};
    furtherRows_[1] = {T3I, Label11, Test3Result, Label_Test3};
    furtherRows_[2] = {T4I, Label12, Test4Result, Label_Test4};
    furtherRows_[3] = {T5I, Label13, Test5Result, Label_Test5};
}

void TMain::MakeFooter()
{
    Label7 = MakeShadow(this, 460, 392, 171, 21);
    Label8 = MakeShadow(this, 460, 421, 171, 21);
    MakePanelButton(this, Panel9, SpeedButton7, 457, 388, 172, 22, "Сменить пользователя",
                    "glyph-user.png", blGlyphLeft);
    SpeedButton7->OnClick = vcl::Bind(this, &TMain::SpeedButton7Click);
    MakePanelButton(this, Panel8, SpeedButton8, 457, 417, 172, 22, " Выход", "glyph-exit.png",
                    blGlyphLeft);
    SpeedButton8->OnClick = vcl::Bind(this, &TMain::SpeedButton8Click);

    Label16 = MakeLabel(this, 8, 432, "Сайт программы:", TFont{.Color = clMaroon});
    Label17 = MakeLabel(this, 104, 432, Settings::WebSite,
                        TFont{.Bold = true, .Underline = true, .Color = clTeal});
    Label17->setCursor(Qt::PointingHandCursor);
    Label17->OnClick = vcl::Bind(this, &TMain::Label17Click);
    vcl::MakeTabStop(Label17);

    OkImg = new TImage(this);
    OkImg->SetBounds(288, 0, 20, 20);
    LoadPictureNow(OkImg, "ok.png");
    OkImg->hide();
    CancImg = new TImage(this);
    CancImg->SetBounds(304, 0, 20, 20);
    LoadPictureNow(CancImg, "canc.png");
    CancImg->hide();
}

void TMain::FormCreate(QObject*)
{
    engine_ = new TADOSQL;
    Query = engine_;
    // Until Connect has answered, nothing can be read.
    FurtherTestsUnavailable = "нет соединения с базой данных";
    const std::string location = DatabaseLocation();
    databaseName_ = DatabaseNameOf(location);
    ShowDatabase(location);
    databaseOpen_ = engine_->Connect(location);
    FurtherTestsUnavailable = WhyFurtherTestsUnavailable(*engine_);
    if (const std::string reason = engine_->ReadOnlyReason(); !reason.empty())
        ShowMessage("База данных \"" + databaseName_ + "\" открыта только для чтения: " + reason +
                    ".\nНовые пользователи и результаты сохраняться не будут.");
}

std::string TMain::ReadOnlyReason() const
{
    return engine_ ? engine_->ReadOnlyReason() : "";
}

bool TMain::CurrentUserGone()
{
    if (UserID.empty())
        return false;
    const bool read = Query->Select("select id from users where id=" + UserID);
    const bool gone = read && Query->RecordCount() == 0;
    Query->CloseQuery();
    return gone;
}

void TMain::TellFailure(const std::string& whatFailed)
{
    std::string reason = Query->FailureWords();
    // A save for a person removed on another seat is refused for want of them, which the
    // engine's words do not say. Only a refusal is worth the look: a database that cannot be
    // reached would keep the person waiting for it a second time.
    if (reason.find(kRefusedWords) != std::string::npos && CurrentUserGone())
        reason = "Пользователь «" + UserName + "» больше не существует: его удалили на другом компьютере. "
                 "Нажмите «Сменить пользователя» и выберите другого";
    else if (!databaseName_.empty() && reason.find(databaseName_) == std::string::npos)
        reason += " (база данных \"" + databaseName_ + "\")";
    ShowMessage(whatFailed + "\nПричина: " + Sentence(reason));
    Query->NoteFailureTold();
}

void TMain::FormShow(QObject*)
{
    if (LogoForm->ShowModal() == mrCancel) {
        Close();
        return;
    }
    Query->Select("select NeverBefore from users where id=" + UserID);
    if (Query->FieldAsBoolean("NeverBefore")) {
        Prompt->ShowModal();
        Query->Execute("update users set NeverBefore=0 where id=" + UserID);
    }
    Query->CloseQuery();
    ShowStatus();
}

void TMain::ShowStatus()
{
    const bool failureTold = Query->FailureTold();
    try {
        ShowSitUpStatus();
    } catch (const Exception&) {
        sitUpReadable_ = false;
        if (failureTold) {
            ShowRowsUnreadable();
            return;
        }
        ShowFurtherTests();
        throw;
    }
    sitUpReadable_ = true;
    ShowFurtherTests();
}

void TMain::ShowSitUpStatus()
{
    Bevel_Results->SetLeft(kZeroLine - kHalfRange - 35);
    Bevel_Results->SetWidth(2 * kHalfRange + 50);
    Label_Test1->SetLeft(kZeroLine - kHalfRange - 33);

    Label_UName->SetCaption(UserName);
    Label_Year->SetCaption(IntToStr(UserYear));
    Label_USex->SetCaption(UserSex != 0 ? "Муж." : "Жен.");

    Query->Select("select * from users where id=" + UserID);
    if (Query->FieldAsBoolean("Test1")) {
        T1I->SetPicture(OkImg->Picture());
        Query->Select("SELECT Result, Dt FROM TestResults WHERE TestID=1 AND UserID=" + UserID +
                      " ORDER BY Dt DESC");
        Label9->SetCaption("Тест пройден(" + DateToStr(Query->FieldAsDateTime("Dt")) + ")");
        ShowResult({T1I, Label9, SitUpResult, Label_Test1}, Query->FieldAsInteger("Result"));
    } else {
        T1I->SetPicture(CancImg->Picture());
        SitUpResult->hide();
        Label_Test1->hide();
        Label9->SetCaption("Тест ещё не пройден");
    }
    Query->CloseQuery();
}

// What is shown while the database cannot be read: no mark, bar or date that may be stale.
void TMain::ShowRowsUnreadable()
{
    T1I->SetPicture(CancImg->Picture());
    SitUpResult->hide();
    Label_Test1->hide();
    Label9->SetCaption(kUnreadable);
    ShowFurtherRows(kUnreadable);
}

// The percentage as read, and the bar of the score clamped to -100 .. 100 %.
void TMain::ShowResult(const TestRow& row, int result)
{
    row.percent->SetCaption(IntToStr(result) + "%");
    row.percent->show();
    const int n = std::clamp(result, -100, 100);
    // In whole numbers: 58 % must give 29 pixels, which 58 * 0.01 * 50 in double does not.
    const int width = std::abs(n) * kHalfRange / 100;
    row.bar->SetWidth(width);
    if (n < 0) {
        row.bar->SetLeft(kZeroLine - width);
        row.bar->SetBrushColor(clRed);
    } else {
        row.bar->SetLeft(kZeroLine);
        row.bar->SetBrushColor(clGreen);
    }
    row.bar->show();
}

// Rows 2 to 5 from one statement: each test's latest row, found through the key rather than by
// reading every result.
void TMain::ShowFurtherTests()
{
    if (!FurtherTestsUnavailable.empty()) {
        ShowFurtherRows("Тест недоступен");
        return;
    }
    if (!Query->Select(LatestResultsStatement(UserID))) {
        ShowFurtherRows(kUnreadable);
        return;
    }
    ShowFurtherRows("Тест ещё не пройден");
    for (; !Query->Eof(); Query->Next()) {
        const TestRow& row = furtherRows_[Query->FieldAsInteger("TestID") - FurtherTests().front().Id];
        row.mark->SetPicture(OkImg->Picture());
        row.status->SetCaption("Тест пройден(" + DateToStr(Query->FieldAsDateTime("Dt")) + ")");
        ShowResult(row, Query->FieldAsInteger("Result"));
    }
    Query->CloseQuery();
}

// Rows 2 to 5 without a result: `status` beside the mark of a test not yet passed.
void TMain::ShowFurtherRows(const std::string& status)
{
    for (const TestRow& row : furtherRows_) {
        row.bar->hide();
        row.percent->hide();
        row.percent->SetLeft(kZeroLine - kHalfRange - 33);
        row.mark->SetPicture(CancImg->Picture());
        row.status->SetCaption(status);
    }
}

void TMain::FormDestroy(QObject*)
{
    if (Query == nullptr)
        return;
    Query->Disconnect();
    delete Query;
    Query = nullptr;
}

void TMain::SpeedButton1Click(QObject*)
{
    SitUp->ShowModal();
}

void TMain::SpeedButton2Click(QObject*)
{
    OpenFurtherTest(2);
}

void TMain::SpeedButton3Click(QObject*)
{
    OpenFurtherTest(3);
}

void TMain::SpeedButton4Click(QObject*)
{
    OpenFurtherTest(4);
}

void TMain::SpeedButton5Click(QObject*)
{
    OpenFurtherTest(5);
}

void TMain::OpenFurtherTest(int id)
{
    if (!FurtherTestsUnavailable.empty() && engine_) {
        engine_->UpgradeAgain();
        FurtherTestsUnavailable = WhyFurtherTestsUnavailable(*engine_);
        if (FurtherTestsUnavailable.empty())
            ShowFurtherTests();
    }
    if (!FurtherTestsUnavailable.empty()) {
        ShowMessage(Sentence("Этот тест сейчас пройти нельзя: " + FurtherTestsUnavailable) +
                    (sitUpReadable_ ? " Сит-ап тест работает как обычно." : ""));
        return;
    }
    // Made when first asked for rather than at start, which it would only make slower.
    if (TestForm == nullptr)
        Application->CreateForm(TestForm);
    TestForm->ShowTest(FurtherTest(id));
}

void TMain::SpeedButton6Click(QObject*)
{
    // Made when first asked for rather than at start, which it would only make slower.
    if (Recommendations == nullptr)
        Application->CreateForm(Recommendations);
    Recommendations->ShowModal();
}

void TMain::SpeedButton7Click(QObject*)
{
    Hide();
    Show();
}

void TMain::SpeedButton8Click(QObject*)
{
    Close();
}

void TMain::Label17Click(QObject*)
{
    OpenWebSite();
}
