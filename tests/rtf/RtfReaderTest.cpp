/*
 * Feeds small RTF sources to ReadRtf and compares the document it fills with one expected string
 * made by DocumentText. Most tests are rows of ReadCase tables that run through a single
 * parameterised body, grouped by subject, with damaged input in a table of its own. What that
 * string cannot express, such as margins, tab stops or the format of an empty paragraph, is read
 * from the QTextDocument directly. A second, smaller table covers ReadRtfOrPlainText, which has to
 * tell RTF from plain text and choose an encoding for the latter.
 */
#include "platform/vcl/RtfReader.h"
#include "tests/rtf/DocumentText.h"

#include <QFontDatabase>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Each call starts with a new document, so no format can leak from one case into the next.
std::string Read(const std::string& rtf)
{
    QTextDocument document;
    ReadRtf(rtf, document);
    return DocumentText(document);
}

// The std::string constructor repeats only a single character; this repeats a longer piece, such
// as the "{\b " that opens 150 nested groups in the case that must stay within the nesting limit.
std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

struct ReadCase {
    // Becomes part of the test's name through CaseName, so it must be unique within its table and
    // made of ASCII letters and digits.
    const char* name;
    // A std::string rather than a char pointer, because one case contains a NUL byte, at which a C
    // string would end.
    std::string rtf;
    std::string expected;
};

// GoogleTest finds this overload by the argument's type and uses it when it prints a parameter.
// Without it the raw content of the case would be dumped, and some sources are 100000 characters
// long.
void PrintTo(const ReadCase& readCase, std::ostream* out)
{
    *out << readCase.name;
}

std::string CaseName(const testing::TestParamInfo<ReadCase>& info)
{
    return info.param.name;
}

// ---- Well-formed documents ----------------------------------------------------------------------

class RtfReading : public testing::TestWithParam<ReadCase> {};

TEST_P(RtfReading, GivesTheTextAndItsFormatting)
{
    // Well-formed and malformed sources share this body: a damaged document is expected to give
    // whatever text can still be read, not an error.
    EXPECT_EQ(Read(GetParam().rtf), GetParam().expected);
}

// A \par ends a paragraph and does not open one by itself. In "a\par\par b\par\par" the four marks
// end "a", an empty paragraph, "b" and another empty one, which joined give "a\n\nb\n". A \line
// stays inside its paragraph as U+2028, and the last cell of a row ends the line instead of adding
// a tab.
INSTANTIATE_TEST_SUITE_P(Structure, RtfReading, testing::Values(
    ReadCase{"ParagraphsLinesAndTabs", R"({\rtf1 one\par two\line three\tab four\par})",
             "one\ntwo\u2028three\tfour"},
    ReadCase{"EmptyParagraphsStayButTheLastMarkMakesNone", R"({\rtf1 a\par\par b\par\par})",
             "a\n\nb\n"},
    ReadCase{"LineEndsInTheFileAreNoText", "{\\rtf1 a\r\nb\nc}", "abc"},
    ReadCase{"BackslashBeforeALineEndIsAParagraph", "{\\rtf1 a\\\nb}", "a\nb"},
    ReadCase{"TextAfterTheDocumentIsIgnored", R"({\rtf1 a}b)", "a"},
    ReadCase{"TableCellsAreTabSeparated",
             R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row\pard after\par})",
             "A\tB\nafter"}),
    CaseName);

// One blank after a control word belongs to the word, so "\b0  \i" with two blanks leaves one
// blank of text. Sizes count half points: \fs9 is 4.5pt. The colour table starts with an empty
// entry for index 0, the automatic colour, so \cf1 is red; \cf9 lies beyond the table and sets no
// colour.
INSTANTIATE_TEST_SUITE_P(CharacterFormat, RtfReading, testing::Values(
    ReadCase{"OnAndOff",
             R"({\rtf1 \b bold\b0  \i it\i0  \ul u\ulnone  \uldb w\ul0  \strike s\strike0  plain})",
             "[b|bold] [i|it] [u|u] [u|w] [s|s] plain"},
    ReadCase{"GroupsRestoreTheOuterFormat", R"({\rtf1 a{\b b{\i c}d}e})", "a[b|b][b i|c][b|d]e"},
    ReadCase{"PlainResetsIt", R"({\rtf1 \b\i\ul\fs30 x\plain y})", "[b i u 15pt|x]y"},
    ReadCase{"SizeInHalfPoints", R"({\rtf1 \fs20 ten \fs9 small})", "[10pt|ten ][4.5pt|small]"},
    ReadCase{"SuperscriptAndSubscript", R"({\rtf1 m\super 2\nosupersub  H\sub 2\nosupersub O})",
             "m[sup|2] H[sub|2]O"},
    ReadCase{"ColourFromTheTable",
             R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
             R"(\cf1 red \cf2 green \cf0 auto \cf9 none})",
             "[#ff0000|red ][#008000|green ]auto none"}),
    CaseName);

// Alignment holds until it is changed or \pard resets it: in "\qc\pard p" the reset comes last, so
// p is left-aligned. Text that the document's end cuts off before its \par must still get the
// paragraph format.
INSTANTIATE_TEST_SUITE_P(ParagraphFormat, RtfReading, testing::Values(
    ReadCase{"Alignment", R"({\rtf1\pard\qc c\par\pard\qr r\par\qj j\par\pard\ql l\par\qc\pard p})",
             "<c>c\n<r>r\n<j>j\nl\np"},
    ReadCase{"TheLastParagraphWithoutMarkKeepsItsFormat", R"({\rtf1 a\par\qr b})", "a\n<r>b"}),
    CaseName);

// The same byte shows which code page was used: e9 is é in 1252 and й in 1251, d0 is Р in 1251 and
// Đ in 1250. The font's \cpg goes before its \fcharset, and that before \ansicpg. With \deff1 the
// first e9 is read by font 1, the second by font 0, and \plain returns to font 1, giving "йéй".
// The Symbol font has a table of its own, where b7 is a bullet and a is α.
INSTANTIATE_TEST_SUITE_P(CodePages, RtfReading, testing::Values(
    ReadCase{"AnsiCodePage1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2, \'b8\'a8 \'b9})",
             "Привет, ёЁ №"},
    ReadCase{"WithoutCodePageItIs1252", R"({\rtf1\ansi \'e9\'80})", "é€"},
    ReadCase{"FontCharsetOverridesTheDefault",
             R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset0 A;}{\f1\fnil\fcharset204 B;}})"
             R"(\f0\'e9 \f1\'e9})",
             "é й"},
    ReadCase{"DefaultFontDecidesWithoutAFontWord",
             R"({\rtf1\ansi\deff1{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset204 B;}}\'e9\f0\'e9\plain\'e9})",
             "йéй"},
    ReadCase{"DefaultCharsetFollowsAnsiCodePage",
             R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset1 A;}}\f0\'d0})", "Р"},
    ReadCase{"CpgOverridesTheCharset",
             R"({\rtf1\ansi{\fonttbl{\f0\fcharset204\cpg1250 A;}}\f0\'d0})", "Đ"},
    ReadCase{"UnknownFontUsesTheDefault", R"({\rtf1\ansi\ansicpg1251\f5\'d0})", "Р"},
    ReadCase{"SymbolFont",
             R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}{\f1\fcharset0 Western;}}\f0\'b7 a\'d0\f1\'b7})",
             "\u2022 α\u2220\u00B7"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Unicode, RtfReading, testing::Values(
    ReadCase{"FallbackOfOneByDefault", R"({\rtf1\u1055?\u1088?})", "Пр"},
    ReadCase{"NoFallback", R"({\rtf1\uc0\u1055\u1088})", "Пр"},
    ReadCase{"HexEscapesCountAsOneCharacter", R"({\rtf1\uc2\u1055\'cf\'cf x\u1088\'f0})", "П xр"},
    ReadCase{"ControlWordsCountAsOneCharacter", R"({\rtf1\uc1\u8212\emdash x})", "—x"},
    ReadCase{"NegativeMeansAbove32767", R"({\rtf1\u-10916?})", "한"},
    ReadCase{"SurrogatePair", R"({\rtf1\u-10179?\u-8704?})", "😀"},
    ReadCase{"LoneSurrogateIsReplaced", R"({\rtf1\u-10179?x})", "\uFFFDx"},
    ReadCase{"FallbackLengthIsGroupScoped", R"({\rtf1\uc2{\uc1\u1055?}\u1088??})", "Пр"},
    ReadCase{"BraceEndsTheFallback", R"({\rtf1\uc3\u1055{\b x}y})", "П[b|x]y"},
    ReadCase{"SymbolFontPrivateRange", R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0\u61623?})",
             "\u2022"}),
    CaseName);

// The bytes after \bin must be skipped by count, before braces are looked at: \bin4 swallows
// "}{\{" and leaves b. In the skipped picture \bin3 takes "}}}", so the next brace, after c,
// closes the picture and d is text again.
INSTANTIATE_TEST_SUITE_P(Skipping, RtfReading, testing::Values(
    ReadCase{"DestinationsWithoutText",
             R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red1\green2\blue3;})"
             R"({\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\*\generator G;})"
             R"({\*\anything {\nested U}}{\header H}{\footer F}{\pict\pngblip 89504e47}text})",
             "text"},
    ReadCase{"FieldShowsItsResult",
             R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} and )"
             R"({\field{\fldinst PAGE}{\fldrslt 1}}})",
             "link and 1"},
    ReadCase{"ListNumberTextIsShown", R"({\rtf1{\listtext\pard\plain 1.\tab}Item})", "1.\tItem"},
    ReadCase{"BinaryDataIsSkippedByItsCount", R"({\rtf1 a\bin4 }{\{b})", "ab"},
    ReadCase{"BinaryDataInsideASkippedGroup", R"({\rtf1 a{\pict\bin3 }}}c}d})", "ad"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Escapes, RtfReading, testing::Values(
    ReadCase{"Symbols", R"({\rtf1 \{a\} \\ b\~c\-d\_e})", "{a} \\ b\u00A0c\u00ADd\u2011e"},
    ReadCase{"PunctuationWords",
             R"({\rtf1\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
             "—–•‘’“”"}),
    CaseName);

// ---- Malformed documents ------------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(Malformed, RtfReading, testing::Values(
    ReadCase{"CutOffInText", R"({\rtf1 \b hello wor)", "[b|hello wor]"},
    ReadCase{"CutOffInAControlWord", R"({\rtf1 abc\pa)", "abc"},
    ReadCase{"CutOffInAHexEscape", R"({\rtf1\ansicpg1251 \'cf\'e)", "П"},
    ReadCase{"CutOffAfterABackslash", R"({\rtf1 a\)", "a"},
    ReadCase{"CutOffInTheFallback", R"({\rtf1\uc5\u1055)", "П"},
    ReadCase{"CutOffInTheFontTable", R"({\rtf1{\fonttbl{\f0\fcharset204 Ari)", ""},
    ReadCase{"HexEscapeWithoutHexDigits", R"({\rtf1 a\'zzb})", "azzb"},
    ReadCase{"StrayClosingBraces", R"(}{\rtf1 a}}})", "a"},
    ReadCase{"GroupsNeverClosed", R"({\rtf1 a{\b b{\i c)", "a[b|b][b i|c]"},
    ReadCase{"BinaryCountBeyondTheEnd", R"({\rtf1 a\bin99999999999999999999 bcd})", "a"},
    ReadCase{"NegativeBinaryCount", R"({\rtf1 a\bin-5 b})", "ab"},
    ReadCase{"HugeParametersAreClamped",
             R"({\rtf1\fs99999999999999999999 x\fs-5 y\li99999999999\cf99999999999\f-99999999999 z})",
             "[1638pt|x]yz"},
    ReadCase{"UnicodeBeyondTheRange", R"({\rtf1 a\u99999999999 ?b\u-99999 ?c})", "abc"},
    ReadCase{"HugeFallbackLength", R"({\rtf1{\uc99999999999\u1055 skipped}shown})", "Пshown"},
    ReadCase{"OverlongControlWord", "{\\rtf1 a\\" + std::string(100000, 'b') + " c}", "ac"},
    ReadCase{"ColourTableEntryNotEnded", R"({\rtf1{\colortbl;\red255}\cf1 x})", "x"},
    ReadCase{"NulAndControlBytes", "{\\rtf1 a\0b\x01\x1f\\'00c}"s, "abc"},
    ReadCase{"NestingWithinTheLimitIsRead",
             "{\\rtf1 a" + Repeated("{\\b ", 150) + "x" + std::string(150, '}') + "b}", "a[b|x]b"},
    ReadCase{"NestingBeyondTheLimitIsLeftOut",
             "{\\rtf1 a" + std::string(100000, '{') + "x" + std::string(100000, '}') + "b}", "ab"},
    ReadCase{"EmptyDocument", "{\\rtf", ""}),
    CaseName);

// ---- What a table of cases cannot show ------------------------------------------------------------

TEST(RtfParagraphFormat, IndentsSpacingAndTabStopsInPixelsAt96PerInch)
{
    QTextDocument document;
    // RTF measures in twips, 1440 to the inch, so at 96 pixels to the inch 15 twips make a pixel:
    // 720 gives 48 and 240 gives 16. The negative \fi is a hanging first line.
    ReadRtf(R"({\rtf1\li720\ri360\fi-360\sb240\sa120\tx720\tx1440 x})", document);
    const QTextBlockFormat format = document.begin().blockFormat();
    EXPECT_DOUBLE_EQ(format.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(format.rightMargin(), 24);
    EXPECT_DOUBLE_EQ(format.textIndent(), -24);
    EXPECT_DOUBLE_EQ(format.topMargin(), 16);
    EXPECT_DOUBLE_EQ(format.bottomMargin(), 8);
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    // An assertion that ends the test, since the next lines index the list.
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_DOUBLE_EQ(tabs[0].position, 48);
    EXPECT_DOUBLE_EQ(tabs[1].position, 96);
}

TEST(RtfParagraphFormat, EmptyParagraphTakesTheSizeAtItsMark)
{
    QTextDocument document;
    ReadRtf(R"({\rtf1\fs40\par x})", document);
    // An empty paragraph has no text to carry a size, so the size must be on the block's own
    // character format; \fs40 is 20 points.
    EXPECT_DOUBLE_EQ(document.begin().charFormat().fontPointSize(), 20);
}

TEST(RtfFonts, FamilyQtHasIsUsedAndOthersLeaveTheDefault)
{
    // The test takes whichever family this machine has first, so it does not depend on a
    // particular font being installed.
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const std::string family = families.first().toStdString();
    EXPECT_EQ(Read("{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss " + family + ";}{\\f1\\froman No Such Family;}}"
                   "a\\f1 b}"),
              "[f=" + family + "|a]b");
}

TEST(RtfCodePages, OthersGoThroughQtConverters)
{
    // The converters depend on how Qt was built, so their absence skips the test instead of
    // failing it.
    if (!QStringDecoder("windows-1255").isValid() || !QStringDecoder("windows-932").isValid())
        GTEST_SKIP() << "this Qt build has no converters beyond UTF-8 and Latin-1";
    EXPECT_EQ(Read(R"({\rtf1\ansi\ansicpg1255 \'f9\'ec\'e5\'ed})"), "שלום");
    // Code page 932 uses two bytes for these characters, and the second may be written as plain
    // text: \'83A is the pair 83 41, one ア. The reader therefore has to gather bytes across
    // escapes and literal characters before it decodes them.
    EXPECT_EQ(Read(R"({\rtf1\ansi\ansicpg932 \'82\'a0\'83A})"), "あア");
}

TEST(RtfCodePages, UnknownCodePageReadsAsWestern)
{
    EXPECT_EQ(Read(R"({\rtf1\ansi\ansicpg9999 \'e9})"), "é");
}

TEST(RtfDocument, ReadingReplacesTheContent)
{
    QTextDocument document;
    ReadRtf(R"({\rtf1\qc\b old\par old})", document);
    // The first document ends centred and bold, so a format left over from it would show up as <c>
    // or [b|...] around "new".
    ReadRtf(R"({\rtf1 new})", document);
    EXPECT_EQ(DocumentText(document), "new");
}

// ---- Plain text ---------------------------------------------------------------------------------

struct PlainCase {
    const char* name;
    // Raw bytes, valid UTF-8 in some cases and not in others, as they would stand in a file.
    std::string bytes;
    std::string expected;
};

void PrintTo(const PlainCase& plainCase, std::ostream* out)
{
    *out << plainCase.name;
}

class PlainTextFallback : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextFallback, ShowsTheBytesAsText)
{
    QTextDocument document;
    ReadRtfOrPlainText(GetParam().bytes, document);
    // Only the text is compared; the test below checks formatting.
    EXPECT_EQ(document.toPlainText().toStdString(), GetParam().expected);
}

// The bytes are read as UTF-8 only if all of them are valid; otherwise the whole text is read as
// 1251. In the cut-off case D0 9F alone would be П, but the lone D1 after it is invalid, so the
// three bytes become Р, џ and С. A CR, an LF and the pair each give a single line break. RTF is
// recognised only when its signature stands at the very first byte, so a blank before it makes
// plain text.
INSTANTIATE_TEST_SUITE_P(NotRichText, PlainTextFallback, testing::Values(
    PlainCase{"Utf8WithLineEnds", "Привет\r\nмир\rи\nвсё", "Привет\nмир\nи\nвсё"},
    PlainCase{"Utf8ByteOrderMarkIsDropped", "\xEF\xBB\xBFтекст", "текст"},
    PlainCase{"InvalidUtf8IsCyrillicWindows", "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8", "Привет ё"},
    PlainCase{"CutOffUtf8IsCyrillicWindows", "\xD0\x9F\xD1", "Рџ\u0421"},
    PlainCase{"AlmostRtf", "{\\rtx1 \\b a}", "{\\rtx1 \\b a}"},
    PlainCase{"RtfAfterABlank", " {\\rtf1 a}", " {\\rtf1 a}"},
    PlainCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

TEST(PlainTextFallback, RichTextIsRead)
{
    QTextDocument document;
    // With the signature in place the same entry point must interpret the markup, hence the
    // comparison through DocumentText.
    ReadRtfOrPlainText(R"({\rtf1 \b a})", document);
    EXPECT_EQ(DocumentText(document), "[b|a]");
}

}  // namespace
