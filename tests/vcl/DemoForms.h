/*
 * Gives the form-layer tests two windows with known behaviour. The entry dialog ends a show by
 * setting ModalResult and hiding itself, while its own key preview turns Enter and Escape into
 * button clicks. The other window writes its events into a list that a test compares as a whole.
 * Both attach their handlers in the constructor, so a test that assigns a handler later replaces
 * the one made here.
 */
#pragma once
// Small windows built the way the program's windows are, for the tests of the form layer.

#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// An entry dialog: a field, "Ок" and "Отмена"; Enter and Escape click them through key preview.
class TEntryDialog : public TForm {
public:
    TEntryDialog()
    {
        SetCaption("Ввод результатов");
        SetBorderStyle(bsNone);
        SetClientSize(244, 95);
        SetPosition(poScreenCenter);
        KeyPreview = true;

        Field = new TEdit(this);
        Field->SetBounds(63, 35, 120, 21);
        OkButton = new TSpeedButton(this);
        OkButton->SetBounds(24, 64, 81, 22);
        OkButton->SetCaption("Ок");
        CancelButton = new TSpeedButton(this);
        CancelButton->SetBounds(136, 64, 81, 22);
        CancelButton->SetCaption("Отмена");

        OnShow = vcl::Bind(this, &TEntryDialog::FormShow);
        OnClose = vcl::Bind(this, &TEntryDialog::FormClose);
        OnKeyPress = vcl::Bind(this, &TEntryDialog::FormKeyPress);
        OkButton->OnClick = vcl::Bind(this, &TEntryDialog::OkButtonClick);
        CancelButton->OnClick = vcl::Bind(this, &TEntryDialog::CancelButtonClick);
    }

    TEdit* Field;
    TSpeedButton* OkButton;
    TSpeedButton* CancelButton;
    int Closes = 0;

private:
    void FormShow(QObject*)
    {
        // Each show starts empty, so text typed in one show can't leak into the next.
        Field->SetText("");
        Field->setFocus();
    }
    void FormClose(QObject*, TCloseAction&) { ++Closes; }
    // The key is left unchanged, so the field still receives it after the form has acted on it.
    void FormKeyPress(QObject*, char16_t& key)
    {
        if (key == 13)
            OkButton->Click();
        if (key == 27)
            CancelButton->Click();
    }
    void OkButtonClick(QObject*)
    {
        // Set before hiding, because a show that is hidden without a result ends as mrCancel.
        ModalResult = mrOk;
        Hide();
    }
    void CancelButtonClick(QObject*)
    {
        ModalResult = mrCancel;
        Hide();
    }
};

// A plain window that notes its events, in order, into Log.
class TNotingForm : public TForm {
public:
    TNotingForm()
    {
        SetCaption("Журнал");
        SetClientSize(200, 100);
        // Runs for forms made through Application->CreateForm; a form declared as a local logs no
        // "create".
        OnCreate = [this](QObject*) { Log.push_back("create"); };
        OnShow = [this](QObject*) { Log.push_back("show"); };
        OnClose = [this](QObject*, TCloseAction& action) {
            Log.push_back("close");
            // A test sets CloseAction beforehand; with caNone the window stays open, yet "close"
            // is logged all the same.
            action = CloseAction;
        };
        OnDestroy = [this](QObject*) { Log.push_back("destroy"); };
    }

    std::vector<std::string> Log;
    TCloseAction CloseAction = caHide;
};
