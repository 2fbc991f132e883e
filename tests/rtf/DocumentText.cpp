/*
 * Turns a text document into one string that shows both its words and its formatting. Each block
 * becomes a line: an alignment mark, then its runs, with a formatted run written as
 * [attributes|text]. Neighbouring fragments with equal attributes are joined, so the way Qt splits
 * the text does not show.
 */
#include "tests/rtf/DocumentText.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace {

std::string Attributes(const QTextCharFormat& format)
{
    QStringList attributes;
    if (format.fontWeight() > QFont::Normal)
        attributes << "b";
    if (format.fontItalic())
        attributes << "i";
    if (format.fontUnderline())
        attributes << "u";
    if (format.fontStrikeOut())
        attributes << "s";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        attributes << "sup";
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        attributes << "sub";
    // Size and colour are listed only when the format sets them itself; inherited defaults add
    // nothing.
    if (format.hasProperty(QTextFormat::FontPointSize))
        attributes << QString::number(format.fontPointSize()) + "pt";
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes << format.foreground().color().name();
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        attributes << "f=" + families.join(',');
    return attributes.join(' ').toStdString();
}

std::string Alignment(const QTextBlockFormat& format)
{
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignHCenter)
        return "<c>";
    if (horizontal == Qt::AlignRight)
        return "<r>";
    if (horizontal == Qt::AlignJustify)
        return "<j>";
    // Left alignment, or none set, gets no mark.
    return "";
}

std::string Run(const std::string& attributes, const std::string& text)
{
    return attributes.empty() ? text : "[" + attributes + "|" + text + "]";
}

std::string ParagraphText(const QTextBlock& block)
{
    std::string text;
    std::string attributes;
    std::string runText;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const std::string fragmentAttributes = Attributes(fragment.fragment().charFormat());
        // A run is written out only when the attributes change: bold "a", bold "b", plain "c"
        // gives "[b|ab]c". The runText check skips the start, where nothing is gathered yet.
        if (fragmentAttributes != attributes && !runText.empty()) {
            text += Run(attributes, runText);
            runText.clear();
        }
        attributes = fragmentAttributes;
        runText += fragment.fragment().text().toStdString();
    }
    // The last run has no change after it to write it out, so it is added here; an empty block
    // yields only its alignment mark.
    return Alignment(block.blockFormat()) + text + Run(attributes, runText);
}

}  // namespace

std::string DocumentText(const QTextDocument& document)
{
    std::string text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        text += (block == document.begin() ? "" : "\n") + ParagraphText(block);
    return text;
}
