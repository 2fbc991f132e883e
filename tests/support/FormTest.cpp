/*
 * Plays the user for tests of Qt forms: it sends mouse and key events to widgets, answers message
 * boxes and works modal windows as they come up. A test queues answers and steps first, then
 * triggers the code; the calls that code makes back into the recorder and the driver use up the
 * queues from the front. Both objects are process-wide statics, so what one test leaves queued
 * would reach the next unless the fixture's teardown clears it. Input helpers check that the
 * widget can be reached, then deliver events synchronously. Problems are recorded as non-fatal
 * failures, mostly at the test's own line.
 */
#include "tests/support/FormTest.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "platform/vcl/StdCtrls.h"

namespace formtest {
namespace {

// The failure is non-fatal and does not leave the function, so code that cannot go on must return
// by itself.
#define FAIL_AT(where) ADD_FAILURE_AT((where).file_name(), static_cast<int>((where).line()))

// The control must not be null: typeid needs the object to find its real class. A QPushButton
// reading OK becomes: QPushButton "OK".
std::string Describe(const QWidget* control)
{
    std::string text = ModalDriver::TypeName(typeid(*control));
    QString caption;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        caption = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(control))
        caption = label->text();
    else if (control->isWindow())
        caption = control->windowTitle();
    if (!caption.isEmpty())
        text += " \"" + caption.toStdString() + "\"";
    return text;
}

// The person can reach the control: it is on screen, enabled and not behind a modal window.
bool Reachable(const QWidget* control, const Where& where)
{
    // Null has to be ruled out first, because the later messages call Describe, which dereferences
    // the control.
    if (!control) {
        FAIL_AT(where) << "No control to act on (null)";
        return false;
    }
    // Qt also reports a widget as not visible when one of its parents is hidden, and as disabled
    // when a parent is disabled.
    if (!control->isVisible()) {
        FAIL_AT(where) << Describe(control) << " cannot be reached: it is not visible";
        return false;
    }
    if (!control->isEnabled()) {
        FAIL_AT(where) << Describe(control) << " cannot be reached: it is disabled";
        return false;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && control->window() != modal) {
        FAIL_AT(where) << Describe(control) << " cannot be reached: the modal window " << Describe(modal)
                       << " lies over it";
        return false;
    }
    return true;
}

// Where mouse input for the control arrives: the viewport of a scrolling control.
QWidget* MouseTarget(QWidget* control)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        return area->viewport();
    return control;
}

void SendMouse(QWidget* target, QEvent::Type type, const QPointF& at)
{
    // The event carries the buttons held after it: a release has none left, while a press or
    // double click still holds the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent returns only after the handlers have run, so the event can live on the stack. A
    // click that opens a modal window therefore returns once that show has ended.
    QApplication::sendEvent(target, &event);
}

void SendClick(QWidget* target, const QPointF& at)
{
    SendMouse(target, QEvent::MouseButtonPress, at);
    SendMouse(target, QEvent::MouseButtonRelease, at);
}

// Qt's order for a double click is press, release, double click, release. The second press is
// replaced, so the control also sees one ordinary click first.
void SendDoubleClick(QWidget* target, const QPointF& at)
{
    SendClick(target, at);
    SendMouse(target, QEvent::MouseButtonDblClick, at);
    SendMouse(target, QEvent::MouseButtonRelease, at);
}

// The middle of the list's item, scrolled into view; nothing when there is no such item.
std::optional<QPointF> ItemMiddle(TListBox* list, int index, const Where& where)
{
    QListWidgetItem* item = list->item(index);
    if (!item) {
        FAIL_AT(where) << "The list has no item " << index << " (it has " << list->count() << ")";
        return std::nullopt;
    }
    // Scrolling must come before measuring: visualItemRect is in viewport coordinates and changes
    // with the scroll position.
    list->scrollToItem(item);
    return QRectF(list->visualItemRect(item)).center();
}

// For Latin letters and digits Qt's key code equals the upper-case character code, so 'a' gives
// 0x41, Key_A. The control characters need their own cases because their Qt codes differ from
// their character codes.
int KeyOf(QChar character)
{
    switch (character.unicode()) {
    case '\r':
        return Qt::Key_Return;
    case 0x1b:
        return Qt::Key_Escape;
    case '\b':
        return Qt::Key_Backspace;
    case '\t':
        return Qt::Key_Tab;
    default:
        return character.toUpper().unicode();
    }
}

} // namespace

// ---- Message boxes

const char* KindName(vcl::MessageKind kind)
{
    switch (kind) {
    case vcl::MessageKind::Message:
        return "message";
    case vcl::MessageKind::Question:
        return "question";
    case vcl::MessageKind::Error:
        return "error";
    }
    return "?";
}

void PrintTo(const ShownMessage& message, std::ostream* out)
{
    *out << KindName(message.Kind) << " \"" << message.Text << "\" captioned \"" << message.Caption << "\"";
    if (message.NoIsDefault)
        *out << ", No the default";
}

int MessageRecorder::Show(const vcl::MessageRequest& request)
{
    // Recorded before the answer is chosen, so Take also returns a question that had no answer
    // prepared. Boxes of other kinds return IDOK and leave the answer queue untouched.
    shown_.push_back({request.Kind, request.Text, request.Caption, request.NoIsDefault});
    if (request.Kind != vcl::MessageKind::Question)
        return IDOK;
    if (answers_.empty()) {
        ADD_FAILURE() << "A yes/no question came up without a prepared answer (AnswerNextQuestion): \""
                      << request.Text << "\"; answered No";
        return IDNO;
    }
    const int answer = answers_.front().value;
    answers_.pop_front();
    return answer;
}

void MessageRecorder::AnswerNextQuestion(int answer, Where where)
{
    answers_.push_back({answer, where});
}

std::vector<ShownMessage> MessageRecorder::Take()
{
    // Leaves the record empty, so each box is handed out once, and an error box taken here no
    // longer fails VerifyAndForget.
    return std::exchange(shown_, {});
}

void MessageRecorder::VerifyAndForget()
{
    // Only error boxes have to be looked at; messages and questions may stay untaken without
    // failing the test.
    for (const ShownMessage& message : shown_)
        if (message.Kind == vcl::MessageKind::Error)
            ADD_FAILURE() << "The error box showed \"" << message.Text
                          << "\" and the test never looked at it (Messages().Take())";
    for (const Answer& answer : answers_)
        FAIL_AT(answer.where) << "This prepared answer was never asked for";
    Forget();
}

void MessageRecorder::Forget()
{
    shown_.clear();
    answers_.clear();
}

MessageRecorder& Messages()
{
    static MessageRecorder recorder;
    return recorder;
}

namespace {

testing::Matcher<const ShownMessage&> KindAndText(vcl::MessageKind kind, const std::string& text)
{
    using testing::Field;
    return testing::AllOf(Field("Kind", &ShownMessage::Kind, kind), Field("Text", &ShownMessage::Text, text));
}

} // namespace

testing::Matcher<const ShownMessage&> IsMessage(const std::string& text)
{
    return KindAndText(vcl::MessageKind::Message, text);
}

// Does not look at NoIsDefault, so it also matches a question whose default is No;
// IsNoByDefaultQuestion adds that check.
testing::Matcher<const ShownMessage&> IsQuestion(const std::string& text, const std::string& caption)
{
    return testing::AllOf(KindAndText(vcl::MessageKind::Question, text),
                          testing::Field("Caption", &ShownMessage::Caption, caption));
}

testing::Matcher<const ShownMessage&> IsError(const std::string& text)
{
    return KindAndText(vcl::MessageKind::Error, text);
}

testing::Matcher<const ShownMessage&> IsNoByDefaultQuestion(const std::string& text, const std::string& caption)
{
    return testing::AllOf(IsQuestion(text, caption), testing::Field("NoIsDefault", &ShownMessage::NoIsDefault, true));
}

// ---- Modal windows

std::string ModalDriver::TypeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. The
    // returned string is a copy made before the buffer is freed; if demangling fails, the raw name
    // is used.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : type.name();
}

void ModalDriver::RunStep(TForm& form)
{
    // Let the window settle on screen as the desktop does before the person acts: active, with
    // the focus where the window put it.
    form.activateWindow();
    QCoreApplication::processEvents();
    // The offscreen desktop never takes the activation from a window it hides, so a window shown
    // again is not activated anew.
    if (!form.isActiveWindow())
        QApplication::setActiveWindow(&form);
    if (steps_.empty()) {
        ADD_FAILURE() << "The modal window " << Describe(&form) << " came up, but the test expected none; closed it";
        form.ModalResult = mrCancel;
        return;
    }
    // The step leaves the queue before it runs, because it may open another modal window, which
    // enters RunStep again and must find the following step in front. With steps A and B queued,
    // A's click that opens B's window finds B here while A is still running.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // A step that does not fit is used up all the same, so the next window is compared with the
    // step after it.
    if (!step.accepts(form)) {
        FAIL_AT(step.where) << "Expected the modal window " << step.formName << ", but " << Describe(&form)
                            << " came up; closed it";
        form.ModalResult = mrCancel;
        return;
    }
    // An exception is turned into a failure here instead of passing into the modal show that
    // called this. Control then reaches the check below, which still closes the window.
    try {
        step.run(form);
    } catch (const std::exception& error) {
        FAIL_AT(step.where) << "The step for " << step.formName << " threw: " << error.what();
    } catch (...) {
        FAIL_AT(step.where) << "The step for " << step.formName << " threw";
    }
    // The step counts as having ended its window if the show is over, a result is set, the window
    // is hidden or the application is terminating. Only when none of these holds is it closed
    // here.
    if (form.InModalShow() && form.ModalResult == mrNone && form.isVisible() && !Application->Terminated()) {
        FAIL_AT(step.where) << "The step for " << step.formName << " left its window open; closed it";
        form.ModalResult = mrCancel;
    }
}

void ModalDriver::VerifyAndForget()
{
    for (const Step& step : steps_)
        FAIL_AT(step.where) << "The modal window " << step.formName << " never came up";
    Forget();
}

ModalDriver& Driver()
{
    static ModalDriver driver;
    return driver;
}

// ---- The person at the mouse and the keyboard

void Click(QWidget* control, Where where)
{
    if (!Reachable(control, where))
        return;
    QWidget* target = MouseTarget(control);
    // QRectF keeps the true middle: a 100 by 20 control gives (50, 10), where the integer QRect
    // would give (49, 9).
    SendClick(target, QRectF(target->rect()).center());
}

void DoubleClick(QWidget* control, Where where)
{
    if (!Reachable(control, where))
        return;
    QWidget* target = MouseTarget(control);
    SendDoubleClick(target, QRectF(target->rect()).center());
}

void ClickItem(TListBox* list, int index, Where where)
{
    if (!Reachable(list, where))
        return;
    // The point is already in viewport coordinates, so the click goes straight to the viewport.
    // Without an item, ItemMiddle has reported the failure and no click is sent.
    if (const std::optional<QPointF> at = ItemMiddle(list, index, where))
        SendClick(list->viewport(), *at);
}

void DoubleClickItem(TListBox* list, int index, Where where)
{
    if (!Reachable(list, where))
        return;
    if (const std::optional<QPointF> at = ItemMiddle(list, index, where))
        SendDoubleClick(list->viewport(), *at);
}

void Type(QWidget* target, const std::string& text, Where where)
{
    if (!Reachable(target, where))
        return;
    // The text is decoded from UTF-8 first, so "Анна" is four key presses, not eight. Reachability
    // is checked once, and every key goes to the same target even if the focus moves;
    // keyboard::Press looks up the focus anew for each key.
    for (const QChar character : QString::fromStdString(text)) {
        const QString typed(character);
        QKeyEvent press(QEvent::KeyPress, KeyOf(character), Qt::NoModifier, typed);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, KeyOf(character), Qt::NoModifier, typed);
        QApplication::sendEvent(target, &release);
    }
}

void CloseByTitleBar(QWidget* window, Where where)
{
    if (!Reachable(window, where))
        return;
    // windowHandle is null until the widget has a native window, and the close below needs one.
    if (!window->isWindow() || !window->windowHandle()) {
        FAIL_AT(where) << Describe(window) << " is not a window on screen";
        return;
    }
    // Closing through the QWindow sends the widget a close event, which its handler can refuse.
    window->windowHandle()->close();
}

QImage Snapshot(QWidget* window, const std::string& name)
{
    return KeepPicture(window->grab().toImage(), name);
}

QImage SnapshotWithPopup(QWidget* window, QWidget* popup, const std::string& name)
{
    const QRect windowPlace(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect popupPlace(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    // The smallest rectangle holding both. A 300 by 200 window at (100, 100) and a 100 by 120
    // popup at (350, 250) give 350 by 270, with the popup drawn at (250, 150).
    const QRect whole = windowPlace | popupPlace;
    QImage picture(whole.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and parts covered by neither window nor popup would keep
    // them.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(windowPlace.topLeft() - whole.topLeft(), window->grab());
    painter.drawPixmap(popupPlace.topLeft() - whole.topLeft(), popup->grab());
    painter.end();
    return KeepPicture(picture, name);
}

QImage KeepPicture(const QImage& picture, const std::string& name)
{
    const QString folder = qEnvironmentVariable("TAVEX_SCREENSHOTS");
    // Unset and empty both mean that nothing is written. The folder has to exist already, as it is
    // not created here.
    if (!folder.isEmpty())
        picture.save(QDir(folder).filePath(QString::fromStdString(name) + QStringLiteral(".png")));
    return picture;
}

// ---- The fixture

void FormTest::TearDown()
{
    // googletest calls this even after a fatal failure in the test body. A derived fixture that
    // overrides TearDown must call this one, or leftover steps and boxes carry over into the next
    // test.
    Driver().VerifyAndForget();
    Messages().VerifyAndForget();
    Application->DestroyForms();
}

} // namespace formtest
