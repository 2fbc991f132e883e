/*
 * Runs the poppler-utils programs on a PDF and turns what they write into text, counts, fonts,
 * word positions or an image. Every reader goes through Run, which waits for the program and
 * returns its standard output, or throws when it can't be run, takes too long or fails. The
 * readers then parse that output and throw as well when it lacks what they need, so a caller
 * doesn't mistake a failed reading for a result. The page picture is the exception in its path: it
 * comes back through a file in a temporary folder. No state is kept between calls.
 */
#include "tests/common/PdfReading.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// A program may wait behind the builds of a busy machine.
constexpr int kMostMilliseconds = 120000;

// What the program wrote on its standard output; throws when it could not be run or failed.
QByteArray Run(const QString& program, const QStringList& arguments)
{
    const std::string name = program.toStdString();
    // Looked up first so that a missing program is named as such; otherwise the failed start would
    // end in "did not finish" below.
    if (QStandardPaths::findExecutable(program).isEmpty())
        throw std::runtime_error(name + " is not installed (poppler-utils)");
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kMostMilliseconds)) {
        process.kill();
        // Waits for the killed program to end, so that the QProcess isn't destroyed while it still
        // runs.
        process.waitForFinished();
        throw std::runtime_error(name + " did not finish");
    }
    // The exit code means something only after a normal exit, so a crash is checked for first.
    // What the program wrote as its error goes into the message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(name + " failed: " + process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}

} // namespace

std::string PdfText(const std::string& path)
{
    // The final "-" sends the text to standard output, where Run picks it up, instead of to a file
    // beside the PDF.
    return Run("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(path), "-"}).toStdString();
}

std::vector<std::string> PdfPageTexts(const std::string& path)
{
    const std::string text = PdfText(path);
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Every page, the last included, ends in a form feed.
    for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
        // "A\fB\f" gives "A" and "B". An empty page still gives an empty string, so page n stays
        // at index n − 1.
        pages.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return pages;
}

int PdfPageCount(const std::string& path)
{
    // The count is picked from the line that begins with "Pages:". The multiline option lets ^ and
    // $ match at each line; without it they would mean the ends of the whole output.
    const QString info = QString::fromUtf8(Run("pdfinfo", {QString::fromStdString(path)}));
    const QRegularExpressionMatch pages = QRegularExpression("^Pages:\\s+(\\d+)$",
                                                             QRegularExpression::MultilineOption).match(info);
    if (!pages.hasMatch())
        throw std::runtime_error("pdfinfo names no page count");
    return pages.captured(1).toInt();
}

// The pattern reads each row from its end: two numbers, and before them three yes/no columns, the
// first of which tells whether the font is embedded. That way a type of one word or two makes no
// difference.
std::vector<TPdfFont> PdfFonts(const std::string& path)
{
    // name, type (of one word or two), encoding, emb, sub, uni, object ID (two numbers)
    const QRegularExpression row("^(\\S+)\\s+.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$");
    std::vector<TPdfFont> fonts;
    // The output ends in a newline, so the split leaves an empty last line, which is passed over;
    // any other line that doesn't match throws.
    const QStringList lines = QString::fromUtf8(Run("pdffonts", {QString::fromStdString(path)})).split('\n');
    // The first two lines are the heading and its rule.
    for (qsizetype n = 2; n < lines.size(); ++n) {
        const QRegularExpressionMatch match = row.match(lines[n]);
        if (match.hasMatch())
            fonts.push_back({match.captured(1).toStdString(), match.captured(2) == "yes"});
        else if (!lines[n].trimmed().isEmpty())
            throw std::runtime_error("pdffonts wrote a line not understood: " + lines[n].toStdString());
    }
    return fonts;
}

QImage PdfPagePng(const std::string& path, int page, int dpi)
{
    // The folder and the picture in it are deleted on return, which is why the image is loaded
    // into memory before that.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder for pdftoppm");
    // Without an extension, as pdftoppm adds ".png" itself; -singlefile keeps it from adding a
    // page number, so the name is known beforehand.
    const QString stem = folder.filePath("page");
    const QString number = QString::number(page);
    Run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", number, "-l", number, "-singlefile",
                     QString::fromStdString(path), stem});
    QImage image(stem + ".png");
    // The image is null when the file is missing or can't be read, as for a page the document
    // doesn't have.
    if (image.isNull())
        throw std::runtime_error("pdftoppm drew no page " + number.toStdString());
    return image;
}

std::vector<TPdfWord> PdfWords(const std::string& path, int page)
{
    const QString number = QString::number(page);
    const QString boxes = QString::fromUtf8(
        Run("pdftotext", {"-bbox", "-enc", "UTF-8", "-f", number, "-l", number, QString::fromStdString(path), "-"}));
    // Static, so the pattern is built once. Only the left and top edges and the text are captured.
    static const QRegularExpression word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>");
    std::vector<TPdfWord> words;
    // The matches come in the order of the output, and the words keep it.
    for (QRegularExpressionMatchIterator it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        words.push_back({match.captured(3).toStdString(), match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    // A page without words counts as a failure, so the list returned is never empty.
    if (words.empty())
        throw std::runtime_error("pdftotext -bbox found no word on page " + number.toStdString());
    return words;
}
