#include "app/Pictures.h"

#include <QEvent>
#include <QtGlobal>

#include <functional>
#include <utility>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

template <class Load>
void LoadOrWarn(Load&& load)
{
    try {
        load();
    } catch (const Exception& error) {
        qWarning("%s", error.Message().c_str());
    }
}

// Runs a control's load when the control first shows, before it is drawn. A later load of the
// same control replaces the one still waiting, as loading it at once would have.
class LoadOnFirstShow : public QObject {
    Q_OBJECT

public:
    LoadOnFirstShow(QWidget* control, std::function<void()> load) : QObject(control), load_(std::move(load))
    {
        control->installEventFilter(this);
    }

    static void Cancel(QWidget* control)
    {
        for (LoadOnFirstShow* waiting : control->findChildren<LoadOnFirstShow*>(Qt::FindDirectChildrenOnly))
            delete waiting;
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            const std::function<void()> load = std::move(load_);
            deleteLater();
            parent()->removeEventFilter(this);
            load();
        }
        return false;
    }

private:
    std::function<void()> load_;
};

template <class Control, class Load>
void LoadWhenShown(Control* control, Load load)
{
    LoadOnFirstShow::Cancel(control);
    if (control->isVisible())
        return LoadOrWarn(load);
    new LoadOnFirstShow(control, [load] { LoadOrWarn(load); });
}

} // namespace

std::string PicturePath(const std::string& name)
{
    return ExeFolder() + "images/" + name;
}

void LoadPicture(TImage* image, const std::string& name)
{
    // A picture the image is given meanwhile stands: the load comes too late for it. The waiting
    // load is the image's child, and goes with it.
    const qint64 before = image->Picture().cacheKey();
    LoadWhenShown(image, [image, before, path = PicturePath(name)] {
        if (image->Picture().cacheKey() == before)
            image->LoadFromFile(path);
    });
}

void LoadPictureNow(TImage* image, const std::string& name)
{
    LoadOnFirstShow::Cancel(image);
    LoadOrWarn([&] { image->LoadFromFile(PicturePath(name)); });
}

void LoadGlyph(TSpeedButton* button, const std::string& name)
{
    LoadWhenShown(button, [button, path = PicturePath(name)] { button->LoadGlyph(path); });
}

#include "Pictures.moc"
