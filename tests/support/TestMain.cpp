// The main() of test binaries that drive windows: one QApplication and TApplication for the
// binary, message boxes answered by the recorder, modal shows handed to the driver, and a
// watchdog over every test.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/vcl/Printing.h"
#include "tests/support/FormTest.h"

namespace {

// Fails a test that runs too long, from inside whatever event loop it is stuck in, and ends its
// modal windows; stops the binary when the test does not come back even then.
class Watchdog {
public:
    Watchdog()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { EndStuckTest(); });
        thread_ = std::thread([this] { WatchForHang(); });
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Arm(const std::string& test)
    {
        timer_.start(std::chrono::seconds(formtest::kWatchdogSeconds));
        {
            const std::lock_guard lock(mutex_);
            test_ = test;
            deadline_ = std::chrono::steady_clock::now() + 2 * std::chrono::seconds(formtest::kWatchdogSeconds);
            armed_ = true;
        }
        wake_.notify_all();
    }

    void Disarm()
    {
        timer_.stop();
        {
            const std::lock_guard lock(mutex_);
            armed_ = false;
        }
        wake_.notify_all();
    }

private:
    void EndStuckTest()
    {
        ADD_FAILURE() << "The test still runs after " << formtest::kWatchdogSeconds
                      << " s; ending its modal windows";
        for (TForm* form : TForm::ModalShows())
            form->ModalResult = mrCancel;
        QWidget* previous = nullptr;
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal == previous || !modal->close())
                break;
            previous = modal;
        }
        Application->Terminate();
    }

    void WatchForHang()
    {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!armed_) {
                wake_.wait(lock);
                continue;
            }
            if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !quit_
                && std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "watchdog: %s hangs; stopping the test binary\n", test_.c_str());
                std::fflush(stderr);
                std::_Exit(124);
            }
        }
    }

    QTimer timer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string test_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool quit_ = false;
    std::thread thread_;
};

// There while the environment is set up.
std::unique_ptr<Watchdog> watchdog;

// Each test starts afresh and under the watchdog.
class FreshStartListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& test) override
    {
        formtest::Driver().Forget();
        formtest::Messages().Forget();
        if (watchdog)
            watchdog->Arm(std::string(test.test_suite_name()) + "." + test.name());
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        if (watchdog)
            watchdog->Disarm();
    }
};

class WindowsEnvironment : public testing::Environment {
public:
    explicit WindowsEnvironment(char* programName) : argv_{programName, nullptr} {}

    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<TApplication>(argc_, argv_);
        Application->Initialize();
        vcl::SetMessageBoxes(&formtest::Messages());
        vcl::ModalShowHook = [](TForm& form) { formtest::Driver().RunStep(form); };
        // A print preview or print dialog runs Qt's own loop, which no step ends: one that the
        // test did not take over fails it rather than hang.
        vcl::ExecPrintingDialog = [](QDialog& dialog) {
            ADD_FAILURE() << "a printing dialog that the test did not expect: " << dialog.windowTitle().toStdString();
            return int(QDialog::Rejected);
        };
        watchdog = std::make_unique<Watchdog>();
    }

    void TearDown() override
    {
        watchdog.reset();
        vcl::ModalShowHook = nullptr;
        vcl::SetMessageBoxes(nullptr);
        application_.reset();
    }

private:
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<TApplication> application_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStartListener);
    testing::AddGlobalTestEnvironment(new WindowsEnvironment(argv[0]));
    return RUN_ALL_TESTS();
}
