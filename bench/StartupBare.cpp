// The floor of the start-up: a bare Qt program making seven empty top-level windows; then it
// ends at once, as the program's start-up does.

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < 7; ++i)
        windows.push_back(std::make_unique<QWidget>());
    std::_Exit(0);
}
