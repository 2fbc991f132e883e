// The person's report and everyone's results from the recommendations window: its buttons, the
// preview of the report's pages read afresh, the PDF name the save dialog proposes, the overview.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>
#include <string>

#include "advice/OverviewUnit.h"
#include "advice/ReportPreview.h"
#include "platform/vcl/Printing.h"
#include "platform/vcl/SaveDialog.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/common/PdfReading.h"
#include "tests/support/Previews.h"

namespace {

using namespace formtest;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One case: `person` goes into ReportFileName and `proposed` is the whole name expected back. Both
// are std::string, so a case can build a long name by repeating a letter.
struct FileNameCase {
    const char* name;
    std::string person;
    std::string proposed;
};

class ReportFileNameTest : public testing::TestWithParam<FileNameCase> {};

TEST_P(ReportFileNameTest, HoldsTheNameAsAFileMayAndTheDay)
{
    // The added 0.75 is 18:00 as a fraction of a day. The expected names still end in 2026-12-25,
    // so the time must neither show nor round the day up to the 26th.
    EXPECT_EQ(ReportFileName(GetParam().person, EncodeDate(2026, 12, 25) + 0.75), GetParam().proposed);
}

using formtest::PrintTo;
// A blank and a slash each turn into one underscore, 50 letters are cut to 40, and an empty name
// takes its dash away with it, leaving a single separator before the day.
INSTANTIATE_TEST_SUITE_P(Names, ReportFileNameTest, testing::Values(
    FileNameCase{"AName", "Анна", "Tavex — Анна — 2026-12-25.pdf"},
    FileNameCase{"ANameWithBlanksAndASlash", "Анна Петровна/2", "Tavex — Анна_Петровна_2 — 2026-12-25.pdf"},
    FileNameCase{"ALongNameCutShort", std::string(50, 'x'), "Tavex — " + std::string(40, 'x') + " — 2026-12-25.pdf"},
    FileNameCase{"NoName", "", "Tavex — 2026-12-25.pdf"}),
    CaseName());

class ReportButtonTest : public RecommendTest {
protected:
    void SetUp() override
    {
        RecommendTest::SetUp();
        // InPreview overwrites this global hook and does not put it back itself, so the value is
        // kept here for TearDown.
        savedExec_ = vcl::ExecPrintingDialog;
    }

    void TearDown() override
    {
        // The handler left by InPreview refers to locals of a call that has ended; a later test
        // that printed through it would use dead references.
        vcl::ExecPrintingDialog = savedExec_;
        RecommendTest::TearDown();
    }

    // The preview that the report button shows, with `inside` run on it while it is on screen.
    void InPreview(TRecommendations& window, const std::function<void(QPrintPreviewDialog&)>& inside)
    {
        bool shown = false;
        // Captures by reference hold only until InPreview returns, so the click below has to run
        // the dialog to its end before it comes back.
        vcl::ExecPrintingDialog = [&](QDialog& dialog) {
            shown = true;
            return formtest::RunInPreview(dialog, inside);
        };
        Click(window.SpeedButton_Report);
        // The checks in `inside` run only if the dialog opens; without this one, a button that
        // does nothing would pass.
        EXPECT_TRUE(shown) << "no preview";
    }

    static void SavePdf(QPrintPreviewDialog& preview)
    {
        for (QAction* action : preview.findChild<QToolBar*>()->actions()) {
            if (action->text() == QStringLiteral("Сохранить PDF…")) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no \"Сохранить PDF…\"";
    }

    QTemporaryDir folder_;

private:
    std::function<int(QDialog&)> savedExec_;
};

TEST_F(ReportButtonTest, StandAboveTheHistorysButtonsByTheirNames)
{
    InRecommendations([](TRecommendations& window) {
        const struct {
            TSpeedButton* button;
            const char* name;
        } buttons[] = {{window.SpeedButton_Report, "Отчёт…"}, {window.SpeedButton_Overview, "Все результаты…"}};
        for (const auto& [button, name] : buttons) {
            EXPECT_TRUE(button->isVisibleTo(&window)) << name;
            // The name is read through the accessibility interface, as a screen reader gets it,
            // not from the button's caption.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).toStdString(), name);
            // Both corners are mapped to the window, so they compare whatever the parents are; y
            // grows downwards, so the smaller one stands higher.
            EXPECT_LT(button->mapTo(&window, QPoint()).y(), window.SpeedButton_Save->mapTo(&window, QPoint()).y());
            EXPECT_GT(button->mapTo(&window, QPoint()).y(),
                      window.Label_Norms->mapTo(&window, QPoint(0, window.Label_Norms->height())).y());
        }
    });
}

// A result stored on another seat while the window is open is in the report.
TEST_F(ReportButtonTest, PreviewsTheReportOfTheResultsAsTheyAreNow)
{
    AddResult(7, "2006-03-01", 40);
    DialogAnswer<vcl::SaveFileRequest> save(vcl::ChooseSaveFile);
    const std::string pdf = folder_.filePath(QStringLiteral("Борис.pdf")).toStdString();
    save.Answer = pdf;
    int previewPages = 0;
    InRecommendations([&](TRecommendations& window) {
        // Stored after the window has opened: the "26 раз" looked for in the PDF can come only
        // from this row, which proves a fresh read.
        AddResult(7, "2006-03-05", 50, 2, 26);
        InPreview(window, [&](QPrintPreviewDialog& preview) {
            EXPECT_EQ(preview.windowTitle().toStdString(), "Отчёт — Борис");
            // Counted while the preview exists, then compared with the pages of the saved file.
            previewPages = preview.findChild<QPrintPreviewWidget*>()->pageCount();
            preview.resize(900, 700);
            Snapshot(&preview, "report-preview");
            SavePdf(preview);
        });
    });
    EXPECT_EQ(previewPages, PdfPageCount(pdf));
    // Stops the test here if nothing was asked, since the next line reads the first request.
    ASSERT_EQ(save.Requests.size(), 1u);
    EXPECT_THAT(save.Requests[0].FileName, AllOf(HasSubstr("Tavex — Борис — 2006-03-"), HasSubstr(".pdf")));
    const std::string text = PdfText(pdf);
    EXPECT_THAT(text, AllOf(HasSubstr("Борис"), HasSubstr("Сит-Ап тест"), HasSubstr("Отжимания"),
                            HasSubstr("26 раз")));
    EXPECT_THAT(Messages().Take(), IsEmpty());
}

TEST_F(ReportButtonTest, OpensTheOverviewOfEveryone)
{
    InRecommendations([](TRecommendations& window) {
        // The expectation is set before the click that opens the overview, and its handler closes
        // the form by its own exit button.
        Driver().Expect<TOverviewForm>([](TOverviewForm& overview) {
            ASSERT_EQ(overview.Model->rowCount(), 2);
            EXPECT_EQ(overview.Model->Row(0).Person.Name, "Борис");
            EXPECT_EQ(overview.Model->Row(1).Person.Name, "Вера");
            Click(overview.SpeedButton_Exit);
        });
        Click(window.SpeedButton_Overview);
    });
}

} // namespace
