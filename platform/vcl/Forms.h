#pragma once
// The application object and the windows' form class.
//
// Ownership: main() makes the one TApplication from its argc and argv; the TApplication makes
// and owns the one QApplication, owns every form made with CreateForm and destroys them (each
// after its FormDestroy) before the QApplication when it is itself destroyed:
//
//     int main(int argc, char** argv)
//     {
//         TApplication application(argc, argv);
//         Application->Initialize();
//         Application->CreateForm(Main);
//         ...
//         Application->Run();
//         return 0;
//     }
//
// A window derives from TForm and makes its controls, with their designer names and places, in
// its constructor, which takes no arguments; there it also binds its handlers:
//
//     OnShow = vcl::Bind(this, &TMain::FormShow);
//
// Events and the plain values the layer reads (ModalResult, KeyPreview) are public members;
// looks are set through functions, since they touch Qt.

#include <QTranslator>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Events.h"

class QApplication;
class QKeyEvent;
class TSpeedButton;

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

enum TBorderStyle {
    bsSizeable,    // the ordinary sizeable frame with the usual title-bar buttons
    bsDialog,      // a fixed frame whose title bar carries only the close button
    bsToolWindow,  // a tool window's small title bar without any button
    bsNone,        // no border and no title bar
};

enum TPosition {
    poDesigned,        // where the window was placed (move), or where the desktop puts it
    poScreenCenter,    // centred on the screen each time it is shown
    poMainFormCenter,  // centred over the main window (on the screen while that is hidden)
};

class TForm : public vcl::Control<QWidget> {
public:
    TForm();

    // Setting it inside a modal show ends the show, which returns it.
    int ModalResult = mrNone;
    // The key-press handler then sees each typed character before the focused control does;
    // the character still goes on to that control unless the handler sets it to 0.
    bool KeyPreview = false;
    // The way out of a window in a modal show ("Отмена", " Выход"): Escape that the focused
    // control leaves alone clicks it. Without one, Escape closes the window as its title bar's
    // close button does. Escape does nothing to a window that is not shown modally.
    TSpeedButton* EscapeButton = nullptr;

    TNotifyEvent OnCreate;    // the form was made by Application->CreateForm
    TNotifyEvent OnShow;      // the form is about to become visible; a Close in it is honoured
    TCloseEvent OnClose;      // the form closes: Close, the title bar, or the end of a modal show
    TNotifyEvent OnDestroy;   // the application destroys the form at the end
    TKeyPressEvent OnKeyPress;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetBorderStyle(TBorderStyle style);
    void SetPosition(TPosition position);
    void SetClientSize(int width, int height);

    void Show();
    void Hide();
    // Runs OnClose; unless it answers caNone the form hides (also when the handler raises: its
    // error is shown and the form still closes). A modal show ends with mrCancel
    // when it has no result yet; closing the main form ends the program.
    void Close();
    // Shows the form and runs a nested event loop until ModalResult is set, the form closes
    // or hides, or the program ends; then hides the form and returns ModalResult (mrCancel when
    // the show ended without one). Raises Exception for a form that is already visible. While
    // shown, the form is a dialog owned by the window it stands over, and lies above it with or
    // without a window manager.
    int ShowModal();
    bool InModalShow() const { return inModalShow_; }

    // The forms whose modal shows are running, the innermost last.
    static std::vector<TForm*> ModalShows();

protected:
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TApplication;
    friend class KeyPreviewApplication;

    bool RunCloseHandler();
    void PlaceOnScreen();
    // The window a modal show stands over: the innermost modal show on screen, else the main
    // form while it is visible; null when there is none.
    TForm* WindowBelow() const;
    // A dialog owned by `owner` in a modal show, the designed window out of it.
    void FitWindowToShow(const TForm* owner);
    bool ModalShowEnded();
    void RunModalLoop();
    bool PreviewKey(QKeyEvent* event);

    TBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poDesigned;
    bool showing_ = false;
    bool closedWhileShowing_ = false;
    bool inModalShow_ = false;
    bool closedInModalShow_ = false;
};

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Readies the desktop for the windows: the fonts of the designs, no automatic quit when
    // the last window closes (the program ends with its main window).
    void Initialize();

    // Makes a form, stores it in `reference` and runs its FormCreate; an exception there is
    // shown and the caller goes on. The first form made is the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        static_assert(std::is_base_of_v<TForm, Form>);
        auto form = std::make_unique<Form>();
        reference = form.get();
        Adopt(std::move(form));
    }

    // Shows the main form and runs the event loop until the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    TForm* MainForm() const { return mainForm_; }
    std::string Title() const;
    void SetTitle(const std::string& title);
    // The executable's full path (its folder as ExeFolder gives it).
    std::string ExeName() const;

    // The message box with `flags` MB_OK or MB_YESNO (with MB_DEFBUTTON2: No the default); returns
    // IDOK, IDYES or IDNO.
    int MessageBox(const std::string& text, const std::string& caption, int flags);
    // The standard error box: the message (what()), the application's title, an error icon.
    void ShowException(const std::exception& error);
    // Inside a catch block: shows the exception being handled, an Exception's message, another
    // std::exception's what(), anything else with an empty message.
    void HandleException();

    // Destroys the forms, the last made first, each after its FormDestroy. Tests use it to
    // start afresh; the destructor does it at the end.
    void DestroyForms();

private:
    void Adopt(std::unique_ptr<TForm> form);

    std::unique_ptr<QApplication> qt_;
    // Qt's own dialogs (printing, files) and the text fields' menus in Russian.
    std::unique_ptr<QTranslator> qtWords_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    std::string title_;
    bool terminated_ = false;
};

extern TApplication* Application;

namespace vcl {

// Called with each form whose modal show has begun, the form visible and modal, before its
// event loop runs; a show that ends when this returns runs no loop. Tests install it to drive
// modal windows; the program leaves it empty.
extern std::function<void(TForm&)> ModalShowHook;

} // namespace vcl
