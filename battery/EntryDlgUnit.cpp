/*
 * Runs one reusable entry dialog that is reshaped for each test. AskFor remembers the test, lays
 * out as many prompt and field pairs as it has and shows the dialog modally, and FormShow empties
 * the fields and the earlier values. Confirming passes each text to ReadField and stops at the
 * first refusal with the dialog still open; the values are published only when all of them pass.
 */
#include "battery/EntryDlgUnit.h"

#include "app/Looks.h"
#include "app/Pictures.h"
#include "battery/Measure.h"

TEntryDlg* EntryDlg = nullptr;

namespace {

constexpr int kWidth = 300;
constexpr int kFieldTop = 35;
constexpr int kFieldStep = 27;
// No test may have more fields than this: SpeedButton1Click indexes the controls by the test's own
// field count.
constexpr int kMaxFields = 3;

} // namespace

TEntryDlg::TEntryDlg()
{
    SetCaption("Ввод результатов");
    SetBorderStyle(bsNone);
    SetPosition(poMainFormCenter);
    SetColor(clBtnFace);
    SetFont(DefaultFont());
    // Lets the form see Enter in FormKeyPress while a field has the focus.
    KeyPreview = true;

    Image1 = new TImage(this);
    Image1->SetStretch(true);
    LoadPicture(Image1, "history-bg.jpg");
    Label1 = MakeLabel(this, 10, 11, "", TFont{.Bold = true});
    for (int i = 0; i < kMaxFields; ++i) {
        const int top = kFieldTop + i * kFieldStep;
        Prompts.push_back(MakeLabel(this, 10, top + 4, "", TFont{}));
        Fields.push_back(new TEdit(this));
        Fields.back()->SetBounds(150, top, 120, 21);
    }
    // The top of 0 is provisional for both buttons; LayOut moves them below the last used field.
    SpeedButton1 = MakeButton(this, 40, 0, 81, 22, "Ок");
    SpeedButton1->OnClick = vcl::Bind(this, &TEntryDlg::SpeedButton1Click);
    SpeedButton2 = MakeButton(this, 180, 0, 81, 22, "Отмена");
    SpeedButton2->OnClick = vcl::Bind(this, &TEntryDlg::SpeedButton2Click);
    // The fields keep the focus: Enter and Escape stand for the buttons.
    for (TSpeedButton* button : {SpeedButton1, SpeedButton2})
        button->setFocusPolicy(Qt::NoFocus);
    EscapeButton = SpeedButton2;

    OnShow = vcl::Bind(this, &TEntryDlg::FormShow);
    OnKeyPress = vcl::Bind(this, &TEntryDlg::FormKeyPress);
}

TEntryDlg::~TEntryDlg()
{
    // Made on first use; made again when next needed.
    if (EntryDlg == this)
        EntryDlg = nullptr;
}

void TEntryDlg::LayOut(const TTestInfo& test)
{
    const int count = static_cast<int>(test.Fields.size());
    // One field puts the buttons at 35 + 27 + 2 = 64 and makes the dialog 95 high; three put them
    // at 118 and make it 149.
    const int buttonsTop = kFieldTop + count * kFieldStep + 2;
    SetClientSize(kWidth, buttonsTop + 31);
    Image1->SetBounds(0, 0, kWidth, buttonsTop + 31);
    // Puts the picture at the bottom of the stacking order, so it cannot cover the labels and
    // fields.
    Image1->lower();
    Label1->SetCaption(test.EntryTitle);
    for (int i = 0; i < kMaxFields; ++i) {
        const bool used = i < count;
        Prompts[i]->setVisible(used);
        Fields[i]->setVisible(used);
        if (used) {
            Prompts[i]->SetCaption(test.Fields[i].Prompt);
            vcl::SetAccessibleName(Fields[i], test.Fields[i].Name);
        }
    }
    SpeedButton1->SetTop(buttonsTop);
    SpeedButton2->SetTop(buttonsTop);
}

int TEntryDlg::AskFor(const TTestInfo& test)
{
    // Only the address is kept, so the test must outlive the modal call; it is set before showing
    // because the OK handler reads it.
    test_ = &test;
    LayOut(test);
    return ShowModal();
}

void TEntryDlg::FormShow(QObject*)
{
    // After a cancel Values() is therefore empty rather than holding the previous entry.
    values_.clear();
    for (TEdit* field : Fields)
        field->SetText("");
    Fields.front()->setFocus();
}

void TEntryDlg::FormKeyPress(QObject*, char16_t& Key)
{
    if (Key == 13)
        SpeedButton1->Click();
}

void TEntryDlg::SpeedButton1Click(QObject*)
{
    // Collected apart from values_, so a refusal in the second field does not leave the first
    // one's value published.
    std::vector<double> values;
    for (std::size_t i = 0; i < test_->Fields.size(); ++i) {
        const TFieldReading reading = ReadField(test_->Fields[i], Fields[i]->Text());
        if (!reading.Value) {
            ShowMessage(reading.Problem);
            Fields[i]->setFocus();
            // Selects the refused text so that typing replaces it.
            Fields[i]->selectAll();
            return;
        }
        values.push_back(*reading.Value);
    }
    values_ = std::move(values);
    ModalResult = mrOk;
    Hide();
}

void TEntryDlg::SpeedButton2Click(QObject*)
{
    ModalResult = mrCancel;
    Hide();
}
