// Feeds arbitrary bytes to the rich-text reader and checks what it promises:
// - reading replaces a document's content: the bytes read into a document that held the last
//   input give the same document as read into a fresh one, as a document file (rich or plain
//   text) and as rich text whatever its first bytes;
// - text written as rich text, each character escaped as a word processor may write it (\uN
//   with a stand-in, \{ \} \\, \tab), reads back as that very text.
// Every document is laid out as the view would.

#include "platform/vcl/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);  // fonts need it
    return 0;
}

namespace {

void LayOut(QTextDocument& document)
{
    document.setTextWidth(553);
    (void)document.size();
}

[[noreturn]] void Broken(const char* property, const QString& expected, const QString& got)
{
    std::fprintf(stderr, "RTF reader: %s\nexpected: %s\ngot:      %s\n", property,
                 qUtf8Printable(expected), qUtf8Printable(got));
    __builtin_trap();
}

using Reader = void (*)(const std::string&, QTextDocument&);

// The last input's document for each reader, read into again.
QTextDocument& Reused(Reader reader)
{
    static QTextDocument forFiles, forRichText;
    return reader == ReadRtf ? forRichText : forFiles;
}

void CheckReplacesTheContent(Reader reader, const std::string& bytes)
{
    QTextDocument fresh;
    reader(bytes, fresh);
    LayOut(fresh);
    QTextDocument& reused = Reused(reader);
    reader(bytes, reused);
    LayOut(reused);
    if (reused.toHtml() != fresh.toHtml())
        Broken("a document read into again keeps something of its old content", fresh.toHtml(),
               reused.toHtml());
}

// The characters a document holds as they are: no control characters (RTF drops them), and none
// that a text document takes for the end of a paragraph or a frame.
QString StorableText(const std::string& bytes)
{
    QString text;
    for (QChar c : QString::fromUtf8(bytes)) {
        const bool control = c.unicode() < 0x20 && c != u'\t';
        const bool breaks = c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
        if (!control && !breaks)
            text += c;
    }
    return text;
}

std::string AsRichText(const QString& text)
{
    std::string rtf = "{\\rtf1\\ansi\\uc1 ";
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}')
            rtf += {'\\', static_cast<char>(unit)};
        else if (unit == u'\t')
            rtf += "\\tab ";
        else if (unit < 0x80)
            rtf += static_cast<char>(unit);
        else
            rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
    }
    return rtf + "}";
}

void CheckEscapedTextReadsBack(const std::string& bytes)
{
    const QString text = StorableText(bytes);
    QTextDocument document;
    ReadRtf(AsRichText(text), document);
    LayOut(document);
    if (document.toRawText() != text)
        Broken("escaped text reads back otherwise", text, document.toRawText());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckReplacesTheContent(ReadRtfOrPlainText, bytes);
    CheckReplacesTheContent(ReadRtf, bytes);
    CheckEscapedTextReadsBack(bytes);
    return 0;
}
