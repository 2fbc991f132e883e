// Loaded into a starting program (LD_PRELOAD) by the start-up benchmark: once the program's first
// window is drawn, says so with one byte on the file descriptor that FIRST_FRAME_FD names and ends
// the process at once. The program itself is not changed, and the floor is watched the same way.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>

namespace {

[[noreturn]] void TellAndEnd()
{
    const char* fd = std::getenv("FIRST_FRAME_FD");
    const char drawn = 1;
    const bool told = fd != nullptr && ::write(std::atoi(fd), &drawn, 1) == 1;
    ::_exit(told ? 0 : 4);
}

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window's widgets are painted and the frame flushed in one go; whatever is posted
        // meanwhile comes after the flush.
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            painted_ = true;
            QMetaObject::invokeMethod(qApp, &TellAndEnd, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool painted_ = false;
};

void WatchForTheFirstFrame()
{
    qApp->installEventFilter(new FirstFrame);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheFirstFrame)
