// The windows' pictures are decoded when their control first shows: what a person sees is the
// picture that the window's code gave the control last, whenever it was decoded.

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

#include "app/Pictures.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/common/TestDatabase.h"

namespace {

QImage Filled(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// An installation whose images/ holds red.png and blue.png, and a window not yet shown with an
// image and a speed button on it.
class PicturesTest : public testing::Test {
protected:
    PicturesTest()
    {
        std::filesystem::create_directories(folder_.Path("images"));
        Filled(Qt::red).save(QString::fromStdString(folder_.Path("images/red.png")));
        Filled(Qt::blue).save(QString::fromStdString(folder_.Path("images/blue.png")));
        savedFolder_ = ExeFolderSource;
        ExeFolderSource = [this] { return folder_.Root(); };
        window_.resize(40, 20);
        image_->SetBounds(0, 0, 8, 8);
        button_->SetBounds(20, 0, 16, 16);
    }
    ~PicturesTest() override { ExeFolderSource = savedFolder_; }

    QColor Shown() { return image_->Picture().isNull() ? QColor() : image_->Picture().pixelColor(0, 0); }

    TestFolder folder_;
    std::function<std::string()> savedFolder_;
    QWidget window_;
    TImage* image_ = new TImage(&window_);
    TSpeedButton* button_ = new TSpeedButton(&window_);
};

TEST_F(PicturesTest, APictureIsDecodedWhenItsControlFirstShows)
{
    LoadPicture(image_, "red.png");
    EXPECT_TRUE(image_->Picture().isNull()) << "not decoded while the window is hidden";
    window_.show();
    EXPECT_EQ(Shown(), QColor(Qt::red)) << "decoded before the window is drawn";
    window_.hide();
    LoadPicture(image_, "blue.png");
    EXPECT_EQ(Shown(), QColor(Qt::red)) << "a shown-before control that is hidden now waits again";
    window_.show();
    EXPECT_EQ(Shown(), QColor(Qt::blue));
}

TEST_F(PicturesTest, OnAShownControlAPictureIsDecodedAtOnce)
{
    window_.show();
    LoadPicture(image_, "red.png");
    EXPECT_EQ(Shown(), QColor(Qt::red));
}

// What the window's code did to the image before it first showed, and what the image then shows.
struct Before {
    const char* what;
    std::function<void(TImage*)> steps;
    QColor shown;
};

class BeforeTheFirstShow : public PicturesTest, public testing::WithParamInterface<Before> {};

TEST_P(BeforeTheFirstShow, TheLastPictureGivenIsShown)
{
    GetParam().steps(image_);
    window_.show();
    EXPECT_EQ(Shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BeforeTheFirstShow,
    testing::Values(
        Before{"LaterLoadWins", [](TImage* image) { LoadPicture(image, "red.png"); LoadPicture(image, "blue.png"); },
               QColor(Qt::blue)},
        Before{"PictureGivenAfterTheLoadStands",
               [](TImage* image) {
                   LoadPicture(image, "red.png");
                   image->SetPicture(Filled(Qt::green));
               },
               QColor(Qt::green)},
        Before{"LoadAfterAPictureGivenWins",
               [](TImage* image) {
                   image->SetPicture(Filled(Qt::green));
                   LoadPicture(image, "blue.png");
               },
               QColor(Qt::blue)},
        Before{"LoadNowWinsOverAWaitingOne",
               [](TImage* image) {
                   LoadPicture(image, "red.png");
                   LoadPictureNow(image, "blue.png");
               },
               QColor(Qt::blue)}),
    [](const testing::TestParamInfo<Before>& info) { return std::string(info.param.what); });

TEST_F(PicturesTest, APictureThatCodeReadsIsLoadedAtOnce)
{
    LoadPictureNow(image_, "red.png");
    EXPECT_EQ(Shown(), QColor(Qt::red));
}

TEST_F(PicturesTest, AGlyphIsDrawnInTheButtonsFirstFrame)
{
    LoadGlyph(button_, "blue.png");
    window_.show();
    const QImage shot = button_->grab().toImage();
    bool blue = false;
    for (int y = 0; y < shot.height() && !blue; ++y)
        for (int x = 0; x < shot.width() && !blue; ++x)
            blue = shot.pixelColor(x, y) == QColor(Qt::blue);
    EXPECT_TRUE(blue);
}

} // namespace
