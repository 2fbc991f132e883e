#include "platform/rtl/SysUtils.h"
#include "platform/vcl/RichEdit.h"
#include "tests/rtf/DocumentText.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class RichEditFiles : public testing::Test {
protected:
    // The stream is a temporary that ends with its statement, so the bytes are flushed and the
    // file closed before the path is returned. Writing the same name again replaces the old
    // content.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    QTemporaryDir folder_;
    TRichEdit rich_;
};

TEST_F(RichEditFiles, IsAReadOnlyViewWithoutFrame)
{
    EXPECT_TRUE(rich_.isReadOnly());
    EXPECT_EQ(rich_.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(rich_.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(rich_.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(RichEditFiles, LoadsRichText)
{
    rich_.LoadFromFile(
        WriteFile("doc.dta", R"({\rtf1\ansi\ansicpg1251 {\b \'d2\'e5\'f1\'f2}\par \'ce\'ea})"));
    // In code page 1251 the bytes d2 e5 f1 f2 are "Тест" and ce ea are "Ок". The blank after \par
    // only ends the control word, so the second paragraph starts without one.
    EXPECT_EQ(DocumentText(*rich_.document()), "[b|Тест]\nОк");
}

TEST_F(RichEditFiles, LoadsPlainText)
{
    rich_.LoadFromFile(WriteFile("doc.dta", "Просто текст\r\n"));
    // The line end at the end of the file leaves an empty last paragraph, hence the trailing "\n".
    EXPECT_EQ(rich_.toPlainText().toStdString(), "Просто текст\n");
}

TEST_F(RichEditFiles, LoadingAgainShowsTheEditedFile)
{
    const std::string path = WriteFile("doc.dta", R"({\rtf1 first})");
    rich_.LoadFromFile(path);
    // The path stays the same and only the content changes, so a result remembered by path would
    // still show "first".
    WriteFile("doc.dta", R"({\rtf1 second})");
    rich_.LoadFromFile(path);
    EXPECT_EQ(rich_.toPlainText().toStdString(), "second");
}

TEST_F(RichEditFiles, MissingFileRaisesAndKeepsTheContent)
{
    rich_.LoadFromFile(WriteFile("doc.dta", R"({\rtf1 \b kept})"));
    const std::string missing = folder_.filePath("missing.dta").toStdString();
    try {
        rich_.LoadFromFile(missing);
        // FAIL also leaves the test, so the check after the catch runs only if the exception came.
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(missing), std::string::npos) << error.Message();
    }
    EXPECT_EQ(DocumentText(*rich_.document()), "[b|kept]");
}

TEST_F(RichEditFiles, ShowsTheStartOfALongDocument)
{
    std::string rtf = R"({\rtf1 )";
    for (int line = 0; line < 200; ++line)
        rtf += "line " + std::to_string(line) + R"(\par )";
    rtf += "}";
    rich_.resize(300, 200);
    rich_.show();
    rich_.verticalScrollBar()->setValue(rich_.verticalScrollBar()->maximum());
    rich_.LoadFromFile(WriteFile("doc.dta", rtf));
    EXPECT_EQ(rich_.verticalScrollBar()->value(), 0);
    // Without an overflowing document the scroll bar would stand at 0 anyway; this shows that the
    // check above means something.
    EXPECT_GT(rich_.verticalScrollBar()->maximum(), 0);
}

// A document as a word processor saves it: a coloured heading, bold and italic words, a centred
// paragraph, a bulleted list and a table, the Cyrillic as \uN with "?" for readers without Unicode.
class WordProcessorDocument : public testing::Test {
protected:
    void SetUp() override { rich_.LoadFromFile(RTF_FIXTURE_DIR "/word_processor.rtf"); }

    // The format of the last character of the first place where `text` is.
    QTextCharFormat FormatOf(const char* text)
    {
        // A find that succeeds leaves the cursor at the end of the match, and charFormat describes
        // the character before the cursor.
        const QTextCursor found = rich_.document()->find(QString::fromUtf8(text));
        EXPECT_FALSE(found.isNull()) << text;
        return found.charFormat();
    }

    TRichEdit rich_;
};

TEST_F(WordProcessorDocument, GivesItsText)
{
    EXPECT_EQ(rich_.toPlainText().toStdString(),
              "Разминка перед тестом\n"
              "Обычный текст, жирные слова и курсив.\n"
              "По центру: «ёжик» — 100 %.\n"
              " \u2022\tПервый пункт\n"  // the blank is the writer's own
              " \u2022\tВторой пункт\n"
              "Возраст\tНорма\n"
              "30\t25\n"
              "Конец.");
}

TEST_F(WordProcessorDocument, KeepsItsFormatting)
{
    const QTextCharFormat heading = FormatOf("Разминка");
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(heading.fontPointSize(), 16);
    EXPECT_EQ(heading.foreground().color(), QColor(102, 0, 102));
    EXPECT_EQ(FormatOf("жирные слова").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf("курсив").fontItalic());
    EXPECT_EQ(FormatOf("Обычный").fontWeight(), QFont::Normal);
    EXPECT_DOUBLE_EQ(FormatOf("Обычный").fontPointSize(), 12);
    const QTextCursor centred = rich_.document()->find(QStringLiteral("По центру"));
    // The mask drops the vertical alignment bits, which would otherwise make the comparison fail.
    EXPECT_EQ(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// The instructions the installation ships: rich text whose every character came out as meant.
TEST(RichEditDocuments, ShippedInstructionsReadAsCyrillicText)
{
    TRichEdit rich;
    rich.LoadFromFile(SHIPPED_DOCUMENTS_DIR "/situp.dta");
    const QString text = rich.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("одну минуту"))) << text.toStdString();
    // Latin letters, RTF markup or Western accented letters would be a misread escape.
    QString strays;
    for (QChar c : text) {
        // The range from A to z also holds the backslash and the square brackets, though not the
        // braces. The second range is where the Cyrillic letters of code page 1251 land when read
        // as 1252: ce would be Î instead of О.
        const bool misread = (c >= u'A' && c <= u'z') || (c >= u'\u00C0' && c <= u'\u00FF');
        if (misread || c == QChar::ReplacementCharacter)
            strays += c;
    }
    EXPECT_EQ(strays.toStdString(), "") << text.toStdString();
}

}  // namespace
