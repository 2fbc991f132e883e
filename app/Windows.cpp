#include "app/Windows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "app/MainUnit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"
#include "welcome/PromptUnit.h"

namespace {

// The main window, which connects the database, and the user selection, which the start shows.
void CreateStartingWindows()
{
    Application->CreateForm(Main);
    Application->CreateForm(LogoForm);
}

// The windows reached only from the ones the start shows.
void CreateLaterWindows()
{
    Application->CreateForm(Regist);
    Application->CreateForm(Prompt);
    Application->CreateForm(SitUp);
    Application->CreateForm(InputResDlg);
    Application->CreateForm(Test1History);
}

// Makes the later windows just after the first window of the program is drawn: after the paint,
// not before it, so the person sees that window without waiting for them, and before anything
// the person does there is handled, since the step is posted first. It comes after the other
// steps posted meanwhile (the frame's own), being posted at low priority.
class LaterWindowsMaker final : public QObject {
public:
    LaterWindowsMaker() { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return false;
    }

protected:
    void customEvent(QEvent*) override { Make(); }

private:
    void Make()
    {
        deleteLater();
        try {
            CreateLaterWindows();
        } catch (const Exception& error) {
            // As when they were made before the start: the error is told and the program ends.
            Application->ShowException(error);
            Application->Terminate();
        }
    }
};

} // namespace

void CreateWindows()
{
    CreateStartingWindows();
    CreateLaterWindows();
}

void CreateWindowsLaterOnesOnceDrawn()
{
    CreateStartingWindows();
    new LaterWindowsMaker;
}
