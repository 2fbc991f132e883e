#include "platform/vcl/Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"

TApplication* Application = nullptr;

std::function<void(TForm&)> vcl::ModalShowHook;

namespace {

std::vector<TForm*> modalShows;

// The character a key press types, as the key-press handlers see it; 0 for keys that type none.
char16_t TypedCharacter(const QKeyEvent& event)
{
    const QString text = event.text();
    if (!text.isEmpty())
        return text.at(0).unicode();
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    default:
        return 0;
    }
}

// The window type and title bar of a border style. A form in a modal show is a dialog, which
// the desktop keeps above the window that owns it; the sizeable frame keeps its buttons then.
Qt::WindowFlags WindowFlagsOf(TBorderStyle style, bool modal)
{
    switch (style) {
    case bsSizeable:
        if (modal)
            return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                 | Qt::WindowCloseButtonHint;
        return Qt::Window;
    case bsDialog:
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case bsToolWindow:
        return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case bsNone:
        return (modal ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint;
    }
    return Qt::Window;
}

} // namespace

// Gives a form with key preview each typed character before the widget it is sent to. Qt
// passes an ignored key event on to the parents inside notify, so this sees each press once.
class KeyPreviewApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
            QPointer<QObject> alive(receiver);
            auto* form = dynamic_cast<TForm*>(static_cast<QWidget*>(receiver)->window());
            if (form && form->PreviewKey(static_cast<QKeyEvent*>(event)))
                return true;
            if (!alive)
                return true;
        }
        return QApplication::notify(receiver, event);
    }
};

void vcl::ReportCurrentException() noexcept
{
    try {
        if (Application)
            Application->HandleException();
        else
            std::fputs("An event handler failed before the application object was made\n", stderr);
    } catch (...) {
        std::fputs("The standard error box failed\n", stderr);
    }
}

// ---- TForm

TForm::TForm() : Control<QWidget>(nullptr)
{
    SetFont({.Name = "MS Sans Serif", .Height = 11});
    SetColor(clBtnFace);
}

void TForm::SetCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const
{
    return windowTitle().toStdString();
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    setWindowFlags(WindowFlagsOf(style, inModalShow_));
    SetClientSize(width(), height());
}

void TForm::SetPosition(TPosition position)
{
    position_ = position;
}

void TForm::SetClientSize(int width, int height)
{
    if (borderStyle_ == bsSizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
    vcl::GeometryChanged(this);
}

void TForm::Show()
{
    setVisible(true);
}

void TForm::Hide()
{
    setVisible(false);
}

void TForm::Close()
{
    close();
}

void TForm::setVisible(bool visible)
{
    if (visible && !isVisible() && !showing_) {
        showing_ = true;
        closedWhileShowing_ = false;
        vcl::Fire(OnShow, this);
        showing_ = false;
        if (closedWhileShowing_)
            return;
        PlaceOnScreen();
    }
    QWidget::setVisible(visible);
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (!RunCloseHandler()) {
        event->ignore();
        return;
    }
    event->accept();
    if (showing_)
        closedWhileShowing_ = true;
    if (inModalShow_) {
        closedInModalShow_ = true;
        if (ModalResult == mrNone)
            ModalResult = mrCancel;
    }
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // A result already set (by a key-press handler that saw the Escape first) has ended the show.
    if (event->key() != Qt::Key_Escape || !inModalShow_ || ModalResult != mrNone) {
        Control<QWidget>::keyPressEvent(event);
        return;
    }
    if (EscapeButton)
        EscapeButton->click();
    else
        Close();
}

bool TForm::RunCloseHandler()
{
    // A handler that fails has its error shown, and the window closes all the same: a window
    // that cannot be closed while, say, the database cannot be read leaves the person stuck.
    // Only a handler that answered caNone keeps it open.
    TCloseAction action = caHide;
    vcl::Fire(OnClose, this, action);
    return action != caNone;
}

void TForm::PlaceOnScreen()
{
    if (position_ == poDesigned)
        return;
    QRect area = screen() ? screen()->availableGeometry() : QRect();
    if (position_ == poMainFormCenter) {
        const TForm* main = Application ? Application->MainForm() : nullptr;
        if (main && main != this && main->isVisible())
            area = main->frameGeometry();
    }
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

int TForm::ShowModal()
{
    if (isVisible())
        throw Exception("Окно \"" + Caption() + "\" уже открыто и не может быть показано модально");
    ModalResult = mrNone;
    closedInModalShow_ = false;
    inModalShow_ = true;
    FitWindowToShow(WindowBelow());
    modalShows.push_back(this);
    setWindowModality(Qt::ApplicationModal);
    Show();
    // Without a window manager nothing else stacks the windows: one made after this form's
    // (a form's native window is made anew when it is shown again) would lie over it and
    // take its clicks.
    raise();
    if (!ModalShowEnded()) {
        if (vcl::ModalShowHook)
            vcl::CallGuarded([this] { vcl::ModalShowHook(*this); });
        RunModalLoop();
    }
    std::erase(modalShows, this);
    inModalShow_ = false;
    QWidget::setVisible(false);
    setWindowModality(Qt::NonModal);
    FitWindowToShow(nullptr);
    return ModalResult;
}

TForm* TForm::WindowBelow() const
{
    for (auto shown = modalShows.rbegin(); shown != modalShows.rend(); ++shown)
        if ((*shown)->isVisible())
            return *shown;
    TForm* main = Application ? Application->MainForm() : nullptr;
    return main && main != this && main->isVisible() ? main : nullptr;
}

void TForm::FitWindowToShow(const TForm* owner)
{
    const Qt::WindowFlags flags = WindowFlagsOf(borderStyle_, inModalShow_);
    // A new type makes the native window anew, which drops its owner: the owner comes after.
    if (windowType() != (flags & Qt::WindowType_Mask))
        setWindowFlags(flags);
    if (!owner && !windowHandle())
        return;
    create();
    windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

bool TForm::ModalShowEnded()
{
    if (Application && Application->Terminated()) {
        ModalResult = mrCancel;
        return true;
    }
    if (ModalResult != mrNone) {
        // A result ends the show as a close does, unless the close handler keeps the form open.
        if (closedInModalShow_ || RunCloseHandler())
            return true;
        ModalResult = mrNone;
        return false;
    }
    if (!isVisible()) {
        ModalResult = mrCancel;
        return true;
    }
    return false;
}

void TForm::RunModalLoop()
{
    while (!ModalShowEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::vector<TForm*> TForm::ModalShows()
{
    return modalShows;
}

bool TForm::PreviewKey(QKeyEvent* event)
{
    if (!KeyPreview || !OnKeyPress)
        return false;
    char16_t key = TypedCharacter(*event);
    if (key == 0)
        return false;
    vcl::Fire(OnKeyPress, this, key);
    return key == 0;
}

// ---- TApplication

TApplication::TApplication(int& argc, char** argv)
{
    if (Application)
        throw Exception("Объект приложения уже создан");
    qt_ = std::make_unique<KeyPreviewApplication>(argc, argv);
    title_ = QCoreApplication::applicationName().toStdString();
    Application = this;
}

TApplication::~TApplication()
{
    DestroyForms();
    Application = nullptr;
}

void TApplication::Initialize()
{
    vcl::RegisterFontSubstitutes();
    // The interface is Russian whatever the desktop's language. Without the translations
    // installed Qt's dialogs stay as Qt words them, which does not stop the program.
    qtWords_ = std::make_unique<QTranslator>();
    if (qtWords_->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        qt_->installTranslator(qtWords_.get());
    qt_->setQuitOnLastWindowClosed(false);
}

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    TForm* created = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_)
        mainForm_ = created;
    vcl::Fire(created->OnCreate, created);
}

void TApplication::Run()
{
    if (mainForm_)
        mainForm_->Show();
    while (!terminated_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

std::string TApplication::Title() const
{
    return title_;
}

void TApplication::SetTitle(const std::string& title)
{
    title_ = title;
}

std::string TApplication::ExeName() const
{
    return ExeFolder() + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags)
{
    const bool noIsDefault = (flags & MB_DEFBUTTON2) != 0;
    switch (flags & ~MB_DEFBUTTON2) {
    case MB_OK:
        return vcl::CurrentMessageBoxes().Show({vcl::MessageKind::Message, text, caption});
    case MB_YESNO:
        return vcl::CurrentMessageBoxes().Show({vcl::MessageKind::Question, text, caption, noIsDefault});
    default:
        throw Exception("Окно сообщения с кнопками " + IntToStr(flags) + " не поддерживается");
    }
}

// The person reads the error's plain words; the whole message is for the log.
void TApplication::ShowException(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    vcl::CurrentMessageBoxes().Show({vcl::MessageKind::Error, own ? own->Plain() : error.what(), title_});
}

void TApplication::HandleException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception(""));
    }
}

void TApplication::DestroyForms()
{
    while (!forms_.empty()) {
        const std::unique_ptr<TForm> form = std::move(forms_.back());
        forms_.pop_back();
        vcl::Fire(form->OnDestroy, form.get());
    }
    mainForm_ = nullptr;
    terminated_ = false;
}
