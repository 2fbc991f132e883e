// The floor of the start-up: the program's first window, the user selection, shown by bare Qt the
// plainest way: a frameless QWidget of the same size, its two pictures loaded from the
// installation given as the argument, the same texts in the same fonts in plain QLabels, and a
// QListWidget with the users' names read through the raw SQLite API from data/fit.db of the
// working directory, newest first, as the program lists them. It links the Qt libraries the
// program links; the start-up benchmark watches it, as it watches the program, until the window
// is drawn.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

// The users' names, newest first.
QStringList UserNames()
{
    sqlite3* db = nullptr;
    QStringList names;
    if (sqlite3_open_v2("data/fit.db", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "select name from users order by id desc", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return names;
}

QFont Font(const char* family, bool bold, bool underline)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(11);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void Text(QWidget& window, int left, int top, const char* text, const QFont& font, const char* color)
{
    auto* label = new QLabel(QString::fromUtf8(text), &window);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(QLatin1String(color)));
    label->setPalette(palette);
    label->move(left, top);
}

QLabel* Picture(QWidget& window, const std::string& path, int left, int top)
{
    auto* picture = new QLabel(&window);
    picture->setPixmap(QPixmap(QString::fromStdString(path)));
    picture->move(left, top);
    picture->adjustSize();
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: bench_startup_bare INSTALLATION\n", stderr);
        return 2;
    }
    const std::string images = std::string(argv[1]) + "/images/";
    // The families the program asks for, and what it falls back on where they are missing.
    for (const char* family : {"MS Sans Serif", "Tahoma"})
        QFont::insertSubstitutions(QString::fromLatin1(family), {"Liberation Sans", "DejaVu Sans"});

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(550, 450);
    window.setFont(Font("MS Sans Serif", false, false));
    Picture(window, images + "logo-bg.jpg", 0, 0);
    Picture(window, images + "close.png", 528, 4);

    const QFont plain = Font("MS Sans Serif", false, false), bold = Font("MS Sans Serif", true, false),
                link = Font("MS Sans Serif", false, true);
    struct Line {
        int left, top;
        const char* text;
        const QFont& font;
        const char* color;
    };
    const Line lines[] = {
        {175, 255, "Пользователи:", bold, "#004080"},
        {176, 397, "Добавить пользователя", bold, "#004080"},
        {381, 371, "Далее >>", bold, "#004080"},
        {8, 421, "<< Выйти из программы", bold, "#004080"},
        {424, 412, "Разработка: Tavex", link, "#007100"},
        {424, 428, "© 2026 Tavex", link, "#007100"},
        {12, 273, "Высказать свое мнение, а", plain, "#004080"},
        {12, 289, "также дать совет автору или", plain, "#004080"},
        {12, 305, "разработчику программы", plain, "#004080"},
        {12, 321, "Вы можете по адресу:", plain, "#004080"},
        {12, 337, "https://tavex.example.org", link, "#0000ff"},
        {12, 353, "А также по E-mail:", plain, "#004080"},
        {12, 369, "tavex@example.org", link, "#0000ff"},
    };
    for (const Line& line : lines)
        Text(window, line.left, line.top, line.text, line.font, line.color);

    auto* users = new QListWidget(&window);
    users->setGeometry(176, 272, 201, 117);
    users->setFont(Font("Tahoma", true, false));
    QPalette palette = users->palette();
    palette.setColor(QPalette::Text, QColor(0, 128, 128));
    palette.setColor(QPalette::Base, QColor(205, 243, 255));
    users->setPalette(palette);
    users->addItems(UserNames());
    users->setCurrentRow(0);

    window.show();
    return application.exec();
}
