/*
 * Fills a QTextDocument from the bytes of a file: as RTF when they begin with the RTF mark,
 * otherwise as plain text in UTF-8 or code page 1251. The RTF parser makes one pass over the bytes
 * and keeps a stack of group states, so a closing brace brings back the formatting from before its
 * opening one. Decoded text gathers in a run of one character format, which enters the document
 * when the format changes or the paragraph ends. Font and colour tables are used as they stand at
 * that moment, so they must precede the text that refers to them.
 */
#include "platform/vcl/RtfReader.h"

#include <QColor>
#include <QFontDatabase>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// ---- Code pages -------------------------------------------------------------------------------

// Our own tables for the code pages word processors write here, so that reading does not depend
// on which converters the Qt build carries. Each gives the characters of bytes 0x80 to 0xFF.
using HighHalf = std::array<char16_t, 128>;

// A byte is looked up at index byte - 0x80, so the order and number of the entries must stay as
// they are. U+FFFD, the replacement character, holds the place of a byte that has no character.
const HighHalf cp1250 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
const HighHalf cp1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
const HighHalf cp1252 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};
const HighHalf cp1253 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0xFFFD, 0x2039, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0xFFFD, 0x203A, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0xFFFD, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7,
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,
    0x03A0, 0x03A1, 0xFFFD, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0xFFFD,
};
const HighHalf cp1254 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,
};
const HighHalf cp1257 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0xFFFD, 0x2039, 0xFFFD, 0x00A8, 0x02C7, 0x00B8,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0xFFFD, 0x203A, 0xFFFD, 0x00AF, 0x02DB, 0xFFFD,
    0x00A0, 0xFFFD, 0x00A2, 0x00A3, 0x00A4, 0xFFFD, 0x00A6, 0x00A7,
    0x00D8, 0x00A9, 0x0156, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00C6,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00F8, 0x00B9, 0x0157, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00E6,
    0x0104, 0x012E, 0x0100, 0x0106, 0x00C4, 0x00C5, 0x0118, 0x0112,
    0x010C, 0x00C9, 0x0179, 0x0116, 0x0122, 0x0136, 0x012A, 0x013B,
    0x0160, 0x0143, 0x0145, 0x00D3, 0x014C, 0x00D5, 0x00D6, 0x00D7,
    0x0172, 0x0141, 0x015A, 0x016A, 0x00DC, 0x017B, 0x017D, 0x00DF,
    0x0105, 0x012F, 0x0101, 0x0107, 0x00E4, 0x00E5, 0x0119, 0x0113,
    0x010D, 0x00E9, 0x017A, 0x0117, 0x0123, 0x0137, 0x012B, 0x013C,
    0x0161, 0x0144, 0x0146, 0x00F3, 0x014D, 0x00F5, 0x00F6, 0x00F7,
    0x0173, 0x0142, 0x015B, 0x016B, 0x00FC, 0x017C, 0x017E, 0x02D9,
};
// The symbol charset: its bytes are glyphs of the Symbol font, here their Unicode equivalents for
// bytes 0x20 to 0xFF.
const std::array<char16_t, 224> symbolFont = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220D,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    0xF8E5, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
    0xFFFD, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0xF8E6, 0xF8E7, 0x21B5,
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x22C4, 0x2329, 0xF8E8, 0xF8E9, 0xF8EA, 0x2211, 0xF8EB, 0xF8EC,
    0xF8ED, 0xF8EE, 0xF8EF, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3, 0xF8F4,
    0xF8FF, 0x232A, 0x222B, 0x2320, 0xF8F5, 0x2321, 0xF8F6, 0xF8F7,
    0xF8F8, 0xF8F9, 0xF8FA, 0xF8FB, 0xF8FC, 0xF8FD, 0xF8FE, 0xFFFD,
};

// The number Windows gives the code page of the symbol charset.
constexpr int SymbolCodePage = 42;
// Must be a page that OwnTable knows: ByteDecoder falls back to it when Qt has no converter, and
// without a table here that fallback would call itself without end.
constexpr int DefaultCodePage = 1252;

// The pointer refers to a table that lives as long as the program. A nullptr sends the decoder on
// to Qt's converters.
const HighHalf* OwnTable(int codePage)
{
    switch (codePage) {
    case 1250: return &cp1250;
    case 1251: return &cp1251;
    case 1252: return &cp1252;
    case 1253: return &cp1253;
    case 1254: return &cp1254;
    case 1257: return &cp1257;
    default: return nullptr;
    }
}

// The code page of a font's \fcharset; 1 (the default charset) and unknown ones give `fallback`.
int CodePageOfCharset(int charset, int fallback)
{
    // The numbers here need not have a table above: \fcharset204 gives 1251, which has one, while
    // \fcharset128 gives 932, which the decoder must ask Qt for.
    static const std::unordered_map<int, int> codePages = {
        {0, 1252}, {2, SymbolCodePage}, {77, 10000}, {128, 932}, {129, 949}, {130, 1361},
        {134, 936}, {136, 950}, {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}, {255, 437},
    };
    auto found = codePages.find(charset);
    return found == codePages.end() ? fallback : found->second;
}

// Turns the bytes of a code page into text, one byte at a time. Code pages without our own table
// go through Qt's converters when the build has them (statefully, so that the two bytes of an
// East Asian character meet), and are read as the default code page when it has not.
class ByteDecoder {
public:
    // The result may be empty: for a symbol byte below 0x20, or while a converter waits for the
    // rest of a character. Callers append whatever comes, so an empty string does no harm to them.
    QString Decode(int codePage, unsigned char byte)
    {
        // The symbol table begins at byte 0x20 and not at 0x80, hence its own offset: byte 0xFF
        // reads entry 223, the last one.
        if (codePage == SymbolCodePage)
            return byte >= 0x20 ? QString(QChar(symbolFont[byte - 0x20])) : QString();
        // Bytes below 0x80 are ASCII in all these pages. From there up the table answers: byte
        // 0xC0 reads entry 64.
        if (const HighHalf* table = OwnTable(codePage))
            return QString(byte < 0x80 ? QChar(byte) : QChar((*table)[byte - 0x80]));
        QStringDecoder& converter = ConverterFor(codePage);
        if (!converter.isValid())
            return Decode(DefaultCodePage, byte);
        // One byte goes in at a time. For a two-byte character the first call returns nothing and
        // the second the whole character, because the converter remembers the first byte.
        const char byteAsChar = static_cast<char>(byte);
        return converter.decode(QByteArrayView(&byteAsChar, 1));
    }

private:
    QStringDecoder& ConverterFor(int codePage)
    {
        // The slot is first made with an invalid decoder and then filled. A page Qt has no
        // converter for keeps its invalid decoder, so the search by name is done once for each
        // page.
        auto [slot, isNew] = converters_.try_emplace(codePage);
        if (isNew)
            slot->second = MakeConverter(codePage);
        return slot->second;
    }

    // Returns an invalid decoder when no name fits, which Decode takes as the sign to use the
    // default page. Page 1255, for example, is tried as "windows-1255" and then as "cp1255".
    static QStringDecoder MakeConverter(int codePage)
    {
        if (codePage == 65001)
            return QStringDecoder(QStringDecoder::Utf8);
        for (const char* prefix : {"windows-", "cp"}) {
            QStringDecoder converter((prefix + std::to_string(codePage)).c_str());
            if (converter.isValid())
                return converter;
        }
        return QStringDecoder();
    }

    // One decoder per code page, kept for the whole document: a decoder made anew for each byte
    // would lose the first half of a two-byte character.
    std::map<int, QStringDecoder> converters_;
};

// ---- The state a group carries ----------------------------------------------------------------

struct CharacterState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0;    // 1 superscript, -1 subscript
    int font = -1;       // in the font table; -1 for the document's default font
    int halfPoints = 0;  // 0 for the view's own size
    int color = 0;       // in the colour table; 0 for the view's own colour
    // Text compares states with this to decide whether a run may go on, so a new field that
    // changes the look of text must take part in the comparison. The defaulted operator includes
    // it by itself.
    bool operator==(const CharacterState&) const = default;
};

struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;  // the indents and spaces in twips
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<int> tabStops;  // in twips; only the first MaxTabStops are kept
};

enum class Destination { Text, Skip, FontTable, ColorTable };

// The opening brace copies this and the closing brace drops the copy. Whatever must end with its
// group belongs here; what holds for the whole document is a field of the parser.
struct GroupState {
    CharacterState character;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int unicodeFallbackLength = 1;  // \uc: the characters after \uN that stand in for it
};

// One entry of the font table. The name grows piece by piece until its semicolon sets
// nameComplete. In family, no value means not yet looked up, and an empty string means looked up
// and not installed.
struct Font {
    QString name;
    bool nameComplete = false;
    int charset = 1;
    int codePage = 0;  // \cpg, which overrides the charset; 0 when not given
    std::optional<QString> family;  // the family Qt has under the name, once looked up
};

// Groups deeper than this are counted but not read: no word processor nests this far.
constexpr std::size_t MaxGroupDepth = 200;
// Control words are at most this long; longer ones are nobody's.
constexpr std::size_t MaxWordLength = 32;
// Numeric parameters are clamped to this, which no meaningful parameter exceeds.
constexpr long long ParameterLimit = 2'000'000'000;
// Indents and spaces beyond 22 inches are clamped to it.
constexpr int TwipsLimit = 31680;
// An inch is 1440 twips, and 1440 / 96 = 15. An indent of \li720 is thus 48 pixels.
constexpr double TwipsPerPixel = 15.0;  // at 96 pixels to the inch
constexpr std::size_t MaxTabStops = 64;

// Destinations whose content is no part of the text that a viewer shows.
const std::unordered_set<std::string_view> skippedDestinations = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnid", "atnparent",
    "atnref", "atntime", "author", "bkmkend", "bkmkstart", "buptim", "category", "colorschememapping",
    "comment", "company", "creatim", "datastore", "do", "doccomm", "docvar", "falt", "fldinst",
    "filetbl", "footer", "footerf", "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc",
    "generator", "header", "headerf", "headerl", "headerr", "hlinkbase", "info", "keywords",
    "latentstyles", "listoverridetable", "listtable", "manager", "nonesttables", "nonshppict",
    "object", "objdata", "operator", "panose", "pgdsctbl", "pict", "printim", "private", "revtbl",
    "revtim", "rsidtbl", "rxe", "shpinst", "stylesheet", "subject", "tc", "template", "themedata",
    "title", "txe", "userprops", "xe", "xmlnstbl",
};

// Control words that stand for one character.
const std::unordered_map<std::string_view, char16_t> characterWords = {
    {"tab", u'\t'}, {"line", u'\u2028'}, {"emdash", u'\u2014'}, {"endash", u'\u2013'},
    {"bullet", u'\u2022'}, {"lquote", u'\u2018'}, {"rquote", u'\u2019'},
    {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'},
    {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},
};

// Underline styles, all shown as the one underline Qt draws.
const std::unordered_set<std::string_view> underlineWords = {
    "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
    "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave",
};

// ---- The reader -------------------------------------------------------------------------------

class RtfParser {
public:
    // The parser keeps only a view of the bytes, so they must outlive it. The state added here
    // lies below the document's outermost group: groups_ is never empty, and a size of 1 means
    // that no brace is open.
    RtfParser(std::string_view rtf, QTextDocument& document) : in_(rtf), cursor_(&document)
    {
        groups_.emplace_back();
    }

    void Read()
    {
        // The edit block joins all insertions into one change, so the document is not laid out
        // again after each of them.
        cursor_.beginEditBlock();
        while (!finished_ && pos_ < in_.size())
            ReadToken();
        // A file cut off before its last brace gets here with text still in the run. The closing
        // brace of a whole file has already finished the document and set finished_.
        if (!finished_)
            FinishDocument();
        cursor_.endEditBlock();
    }

private:
    GroupState& Current() { return groups_.back(); }
    // A group opened inside a skipped one copies its destination, so everything nested in it is
    // skipped too without a check of the outer groups.
    bool Skipping() { return overflowDepth_ > 0 || Current().destination == Destination::Skip; }

    // ---- Tokens ----

    void ReadToken()
    {
        const char c = in_[pos_++];
        switch (c) {
        case '{': OpenGroup(); break;
        case '}': CloseGroup(); break;
        case '\\': ReadControl(); break;
        // Line breaks in the file only wrap its source and are no text. A paragraph ends with \par
        // or with a backslash right before the line break.
        case '\r':
        case '\n': break;
        default: TextByte(static_cast<unsigned char>(c)); break;
        }
    }

    // Called with pos_ just behind the backslash. Letters make a control word with an optional
    // number; any other character is a control symbol of its own.
    void ReadControl()
    {
        if (pos_ >= in_.size())
            return;
        if (!IsLetter(in_[pos_])) {
            ReadControlSymbol(in_[pos_++]);
            return;
        }
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]))
            ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        const std::optional<int> parameter = ReadParameter();
        // One space after a control word belongs to the word. In "\b  x" the first space is
        // swallowed and the second is text.
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        if (word == "bin") {
            SkipBinary(parameter.value_or(0));
            return;
        }
        if (ConsumedAsFallback() || word.size() > MaxWordLength)
            return;
        ControlWord(word, parameter);
    }

    std::optional<int> ReadParameter()
    {
        // A minus counts as a sign only with a digit behind it; otherwise it stays in the input as
        // text. So \li-360 gives -360, while "\b-x" turns bold on and shows "-x".
        const bool negative = pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1]);
        if (negative)
            ++pos_;
        if (pos_ >= in_.size() || !IsDigit(in_[pos_]))
            return std::nullopt;
        long long value = 0;
        // Clamping at every digit keeps the sum far inside long long however many digits follow,
        // and the result fits an int with either sign. The digits beyond the limit are still
        // consumed.
        while (pos_ < in_.size() && IsDigit(in_[pos_]))
            value = std::min(ParameterLimit, value * 10 + (in_[pos_++] - '0'));
        return static_cast<int>(negative ? -value : value);
    }

    void ReadControlSymbol(char symbol)
    {
        if (symbol == '\'') {
            const std::optional<unsigned char> byte = ReadHexByte();
            if (byte && !ConsumedAsFallback())
                EscapedByte(*byte);
            return;
        }
        if (ConsumedAsFallback())
            return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}': EscapedByte(static_cast<unsigned char>(symbol)); break;
        case '~': Character(u'\u00A0'); break;
        case '-': Character(u'\u00AD'); break;
        case '_': Character(u'\u2011'); break;
        // The mark turns the whole group off up to its closing brace, whatever word follows it,
        // even one the parser would otherwise know.
        case '*': Current().destination = Destination::Skip; break;
        case '\r':
        case '\n': ControlWord("par", std::nullopt); break;
        default: break;  // \: \| and unknown symbols mean nothing to a viewer
        }
    }

    std::optional<unsigned char> ReadHexByte()
    {
        int value = 0;
        for (int digit = 0; digit < 2; ++digit) {
            if (pos_ >= in_.size() || !IsHexDigit(in_[pos_]))
                return std::nullopt;
            // For \'cf the value goes from 12 to 12 * 16 + 15 = 207, the byte 0xCF.
            value = value * 16 + HexValue(in_[pos_++]);
        }
        return static_cast<unsigned char>(value);
    }

    void SkipBinary(int length)
    {
        // A negative length counts as 0, and one that reaches past the end stops there, so pos_
        // never exceeds the size of the input.
        pos_ += std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), in_.size() - pos_);
        ConsumedAsFallback();
    }

    // After \uN the next characters (as many as \uc says) are a stand-in for readers without
    // Unicode; a brace ends the stand-in early.
    bool ConsumedAsFallback()
    {
        if (fallbackToSkip_ == 0)
            return false;
        --fallbackToSkip_;
        return true;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    // Valid only for characters that passed IsHexDigit. Setting bit 0x20 turns a capital letter
    // into its small one: 'C' becomes 'c', and 'c' - 'a' + 10 is 12.
    static int HexValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

    // ---- Groups ----

    void OpenGroup()
    {
        fallbackToSkip_ = 0;
        // With the base state counted, the stack is full at 199 open braces. Later ones only raise
        // the counter, and closing braces lower it first, so each closing brace still meets its
        // own opening one.
        if (overflowDepth_ > 0 || groups_.size() >= MaxGroupDepth)
            ++overflowDepth_;
        else
            groups_.push_back(groups_.back());
    }

    void CloseGroup()
    {
        fallbackToSkip_ = 0;
        if (overflowDepth_ > 0) {
            --overflowDepth_;
            return;
        }
        if (groups_.size() == 1)
            return;  // a stray brace before the document
        // Two states are the base and the outermost group. The document must be finished before
        // the pop, because the last paragraph takes its format from the group that is about to go.
        // Whatever follows that brace is not read.
        if (groups_.size() == 2) {
            FinishDocument();  // the document ends with its outermost group
            finished_ = true;
        }
        groups_.pop_back();
    }

    // ---- Control words ----

    void ControlWord(std::string_view word, std::optional<int> parameter)
    {
        if (Skipping())
            return;
        // The group that holds the word becomes a skipped one, including the text after the word.
        // The closing brace brings back the outer group's destination.
        if (skippedDestinations.contains(word)) {
            Current().destination = Destination::Skip;
            return;
        }
        if (word == "u") {
            if (parameter)
                UnicodeCharacter(*parameter);
            return;
        }
        if (word == "uc") {
            if (parameter)
                Current().unicodeFallbackLength = std::clamp(*parameter, 0, 255);
            return;
        }
        switch (Current().destination) {
        case Destination::FontTable: FontTableWord(word, parameter); break;
        case Destination::ColorTable: ColorTableWord(word, parameter); break;
        default: TextWord(word, parameter); break;
        }
    }

    // The first taker wins: tables, then single characters, then character and paragraph
    // formatting. Words nobody took reach DocumentWord, which ignores those it does not know.
    void TextWord(std::string_view word, std::optional<int> parameter)
    {
        if (word == "fonttbl")
            Current().destination = Destination::FontTable;
        else if (word == "colortbl")
            Current().destination = Destination::ColorTable;
        else if (auto character = characterWords.find(word); character != characterWords.end())
            Character(character->second);
        else if (!CharacterFormatWord(word, parameter) && !ParagraphWord(word, parameter))
            DocumentWord(word, parameter);
    }

    bool CharacterFormatWord(std::string_view word, std::optional<int> parameter)
    {
        CharacterState& character = Current().character;
        // A switch without a number is on, so \b and \b1 begin bold and \b0 ends it. The underline
        // words follow the same rule.
        const bool on = parameter.value_or(1) != 0;
        if (word == "b")
            character.bold = on;
        else if (word == "i")
            character.italic = on;
        else if (underlineWords.contains(word))
            character.underline = on;
        else if (word == "ulnone")
            character.underline = false;
        else if (word == "strike")
            character.strike = on;
        else if (word == "super")
            character.vertical = 1;
        else if (word == "sub")
            character.vertical = -1;
        else if (word == "nosupersub")
            character.vertical = 0;
        else if (word == "plain")
            character = CharacterState{};
        else if (word == "f")
            character.font = std::max(parameter.value_or(-1), -1);
        else if (word == "fs")
            character.halfPoints = std::clamp(parameter.value_or(0), 0, 3276);
        else if (word == "cf")
            character.color = std::max(parameter.value_or(0), 0);
        else
            return false;
        return true;
    }

    bool ParagraphWord(std::string_view word, std::optional<int> parameter)
    {
        ParagraphState& paragraph = Current().paragraph;
        // A missing number counts as 0. The value is worked out for every word but used only by
        // the indents, spaces and tab stops.
        const int twips = std::clamp(parameter.value_or(0), -TwipsLimit, TwipsLimit);
        // Sections, pages and table rows show no break of their own; each merely ends a paragraph.
        // A cell's end only leaves a note, which StartText turns into a tab once more text comes.
        if (word == "par" || word == "sect" || word == "page" || word == "row" || word == "nestrow")
            EndParagraph();
        else if (word == "cell" || word == "nestcell")
            cellPending_ = true;
        else if (word == "pard")
            paragraph = ParagraphState{};
        else if (word == "ql")
            paragraph.alignment = Qt::AlignLeft;
        else if (word == "qc")
            paragraph.alignment = Qt::AlignHCenter;
        else if (word == "qr")
            paragraph.alignment = Qt::AlignRight;
        else if (word == "qj")
            paragraph.alignment = Qt::AlignJustify;
        else if (word == "li")
            paragraph.leftIndent = twips;
        else if (word == "ri")
            paragraph.rightIndent = twips;
        else if (word == "fi")
            paragraph.firstLineIndent = twips;
        else if (word == "sb")
            paragraph.spaceBefore = twips;
        else if (word == "sa")
            paragraph.spaceAfter = twips;
        else if (word == "tx" && paragraph.tabStops.size() < MaxTabStops)
            paragraph.tabStops.push_back(std::max(twips, 0));
        else
            return false;
        return true;
    }

    void DocumentWord(std::string_view word, std::optional<int> parameter)
    {
        // The last word read wins. In the usual "\ansi\ansicpg1251" the first sets 1252 and the
        // second replaces it with 1251, for fonts that name no code page themselves.
        if (word == "ansi")
            defaultCodePage_ = 1252;
        else if (word == "mac")
            defaultCodePage_ = 10000;
        else if (word == "pc")
            defaultCodePage_ = 437;
        else if (word == "pca")
            defaultCodePage_ = 850;
        else if (word == "ansicpg" && parameter && *parameter > 0 && *parameter <= 65535)
            defaultCodePage_ = *parameter;
        else if (word == "deff" && parameter)
            defaultFont_ = *parameter;
        // Every other word is formatting a viewer does without.
    }

    void FontTableWord(std::string_view word, std::optional<int> parameter)
    {
        if (word == "f" && parameter) {
            // \fN begins an entry, and the words and text up to the next \fN belong to it. A
            // number that appears twice starts over with an empty entry. Before the first \fN
            // there is no font, and the other words are dropped.
            fontBeingRead_ = *parameter;
            fonts_[fontBeingRead_] = Font{};
        } else if (Font* font = FontBeingRead()) {
            if (word == "fcharset" && parameter)
                font->charset = *parameter;
            else if (word == "cpg" && parameter && *parameter > 0 && *parameter <= 65535)
                font->codePage = *parameter;
        }
    }

    void ColorTableWord(std::string_view word, std::optional<int> parameter)
    {
        // Components outside 0 to 255 are clamped to the range QColor accepts.
        const int value = std::clamp(parameter.value_or(0), 0, 255);
        if (word == "red")
            colorBeingRead_.setRed(value);
        else if (word == "green")
            colorBeingRead_.setGreen(value);
        else if (word == "blue")
            colorBeingRead_.setBlue(value);
        else
            return;
        // Tells a colour that was spelled out, even black, from an empty entry. Without it an
        // entry made of a lone semicolon would become black instead of the view's own colour.
        colorBeingReadIsSet_ = true;
    }

    // ---- Text ----

    // Control characters other than the tab are no text in RTF.
    void TextByte(unsigned char byte)
    {
        if ((byte < 0x20 && byte != '\t') || ConsumedAsFallback())
            return;
        // The tab goes round the decoder, which gives nothing for bytes below 0x20 in a symbol
        // font.
        if (byte == '\t')
            Character(u'\t');
        else
            EscapedByte(byte);
    }

    // A byte of text in the code page of the current font, whether written as it is or as \'hh.
    void EscapedByte(unsigned char byte)
    {
        if (Skipping())
            return;
        switch (Current().destination) {
        case Destination::FontTable: FontNameByte(byte); break;
        // Of the text in a colour table only the semicolon means something: it closes an entry.
        // The components arrive as control words.
        case Destination::ColorTable:
            if (byte == ';')
                CompleteColor();
            break;
        // The page is chosen anew for each byte, since a group may switch the font at any point.
        default: Text(decoder_.Decode(CodePageOf(EffectiveFont(Current().character)), byte)); break;
        }
    }

    void UnicodeCharacter(int value)
    {
        fallbackToSkip_ = Current().unicodeFallbackLength;
        if (value < -32768)
            return;
        const char32_t codePoint = static_cast<char32_t>(value < 0 ? value + 65536 : value);
        if (codePoint > 0x10FFFF)
            return;
        // Symbol fonts have their glyphs written in the private range U+F020 to U+F0FF. Beyond
        // the symbol fonts, a surrogate stays a lone code unit so that its pair can follow.
        const bool symbol = CodePageOf(EffectiveFont(Current().character)) == SymbolCodePage;
        QString text;
        if (symbol && codePoint >= 0xF020 && codePoint <= 0xF0FF)
            text = QChar(symbolFont[codePoint - 0xF020]);
        else if (codePoint <= 0xFFFF)
            text = QChar(static_cast<char16_t>(codePoint));
        else
            text = QString::fromUcs4(&codePoint, 1);
        // A colour table has no use for characters, so there the text is dropped.
        if (Current().destination == Destination::FontTable)
            AppendToFontName(text);
        else if (Current().destination == Destination::Text)
            Text(text);
    }

    void Character(char16_t character)
    {
        if (!Skipping() && Current().destination == Destination::Text)
            Text(QString(QChar(character)));
    }

    void Text(const QString& text)
    {
        QString shown;
        // Decoded bytes may still hold control characters. They are removed here, the one way into
        // the run; the line separator U+2028 of \line passes.
        for (QChar c : text) {
            if (c.unicode() >= 0x20 || c == u'\t')
                shown += c;
        }
        if (shown.isEmpty())
            return;
        // The waiting breaks must go in before the new text is added to the run. If nothing
        // showable was left above, they go on waiting.
        StartText();
        // "ab\b cd" gives two runs: "ab" is flushed in its own format when "cd" arrives. FlushRun
        // reads runState_, so the new state may be stored only afterwards.
        if (!run_.isEmpty() && runState_ != Current().character)
            FlushRun();
        runState_ = Current().character;
        run_ += shown;
    }

    // Breaks that were waiting for text to follow them: a paragraph's end (so that the last
    // paragraph mark of a document makes no empty paragraph) and a table cell's end.
    void StartText()
    {
        // The run is empty at this point, because EndParagraph flushed it. The new block therefore
        // cannot come before text of the old paragraph.
        if (paragraphPending_) {
            cursor_.insertBlock();
            paragraphPending_ = false;
        }
        if (cellPending_) {
            // Cleared before the call, since Text calls StartText again and would otherwise never
            // return. The tab takes the character format now in force.
            cellPending_ = false;
            Text(QStringLiteral("\t"));
        }
    }

    void FlushRun()
    {
        if (run_.isEmpty())
            return;
        cursor_.insertText(WithoutLoneSurrogates(run_), CharFormatOf(runState_));
        run_.clear();
    }

    static QString WithoutLoneSurrogates(QString text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pairStarts = text[i].isHighSurrogate() && i + 1 < text.size()
                && text[i + 1].isLowSurrogate();
            // Steps over the low half, which would otherwise be taken for a lone one on the next
            // turn. A lone half becomes the replacement character, so the length does not change.
            if (pairStarts)
                ++i;
            else if (text[i].isSurrogate())
                text[i] = QChar::ReplacementCharacter;
        }
        return text;
    }

    // The paragraph takes the format in force at its mark. The end of a table row ends its
    // last cell's paragraph, with no tab after that cell.
    void EndParagraph()
    {
        cellPending_ = false;
        FlushRun();
        // A break still waiting here means that no text came since the last mark, so this
        // paragraph is empty and needs its block now. In "a\par\par b" the second \par makes the
        // empty block, and "b" opens the third.
        if (paragraphPending_)
            cursor_.insertBlock();
        // Works on the block the cursor is in, so it must run before the next block is inserted.
        ApplyParagraphFormat();
        paragraphPending_ = true;
    }

    void FinishDocument()
    {
        FlushRun();
        // With a break waiting, the last block already has the format of its own mark. Otherwise
        // the text ended without \par and takes the format in force at the end.
        if (!paragraphPending_)
            ApplyParagraphFormat();
    }

    void ApplyParagraphFormat()
    {
        const ParagraphState& paragraph = Current().paragraph;
        // Starts from an empty format, so nothing of the previous paragraph's margins or tabs
        // carries over.
        QTextBlockFormat format;
        format.setAlignment(paragraph.alignment);
        format.setLeftMargin(paragraph.leftIndent / TwipsPerPixel);
        format.setRightMargin(paragraph.rightIndent / TwipsPerPixel);
        format.setTextIndent(paragraph.firstLineIndent / TwipsPerPixel);
        format.setTopMargin(paragraph.spaceBefore / TwipsPerPixel);
        format.setBottomMargin(paragraph.spaceAfter / TwipsPerPixel);
        QList<QTextOption::Tab> tabs;
        for (int stop : paragraph.tabStops)
            tabs.append(QTextOption::Tab(stop / TwipsPerPixel, QTextOption::LeftTab));
        format.setTabPositions(tabs);
        // A new paragraph starts with the format of the one before it, which is mostly its own.
        if (cursor_.blockFormat() != format)
            cursor_.setBlockFormat(format);
        // An empty paragraph is as high as the font in force at its mark.
        const QTextCharFormat mark = CharFormatOf(Current().character);
        if (cursor_.blockCharFormat() != mark)
            cursor_.setBlockCharFormat(mark);
    }

    QTextCharFormat CharFormatOf(const CharacterState& character)
    {
        // A property left unset falls back to the view's own. Size, colour and family are
        // therefore set only when the file gives a usable value.
        QTextCharFormat format;
        format.setFontWeight(character.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(character.italic);
        format.setFontUnderline(character.underline);
        format.setFontStrikeOut(character.strike);
        if (character.vertical != 0)
            format.setVerticalAlignment(character.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                               : QTextCharFormat::AlignSubScript);
        // \fs25 is 12.5 points, which is why the division is not a whole-number one.
        if (character.halfPoints > 0)
            format.setFontPointSize(character.halfPoints / 2.0);
        // Three cases keep the view's colour: number 0, a number beyond the table, and an entry
        // without components, which is stored as an invalid colour.
        if (character.color > 0 && static_cast<std::size_t>(character.color) < colors_.size()
            && colors_[character.color].isValid())
            format.setForeground(colors_[character.color]);
        if (const QString family = FamilyOf(EffectiveFont(character)); !family.isEmpty())
            format.setFontFamilies(QStringList{family});
        return format;
    }

    // ---- Fonts and colours ----

    int EffectiveFont(const CharacterState& character) const
    {
        // 0 is a real font number, so -1 marks the absence of a choice. If \deff was not given
        // either, -1 goes on to FindFont.
        return character.font >= 0 ? character.font : defaultFont_;
    }

    // The pointer stays good while other fonts are added, since a std::map does not move its
    // entries.
    Font* FindFont(int index)
    {
        auto found = fonts_.find(index);
        return found == fonts_.end() ? nullptr : &found->second;
    }

    Font* FontBeingRead() { return FindFont(fontBeingRead_); }

    int CodePageOf(int fontIndex)
    {
        const Font* font = FindFont(fontIndex);
        if (!font)
            return defaultCodePage_;
        // The font's \cpg comes first, then its charset, then the document's page. A font with
        // \fcharset204 reads as 1251 even in a document set to 1252.
        return font->codePage > 0 ? font->codePage : CodePageOfCharset(font->charset, defaultCodePage_);
    }

    // The font's family when Qt has it; otherwise the view's own font stands in for it.
    QString FamilyOf(int fontIndex)
    {
        Font* font = FindFont(fontIndex);
        if (!font)
            return QString();
        // The answer is kept in the font, so later runs in it need no lookup. Names are compared
        // without regard to case, and a missing family is remembered as an empty string.
        if (!font->family) {
            const QString name = font->name.trimmed();
            font->family = InstalledFamilies().contains(name.toCaseFolded()) ? name : QString();
        }
        return *font->family;
    }

    // Asked once a document, as a file can name thousands of fonts.
    const QSet<QString>& InstalledFamilies()
    {
        if (!installedFamilies_) {
            installedFamilies_.emplace();
            for (const QString& family : QFontDatabase::families())
                installedFamilies_->insert(family.toCaseFolded());
        }
        return *installedFamilies_;
    }

    void FontNameByte(unsigned char byte)
    {
        // The semicolon closes the name and is no part of it. Text after it within the same entry
        // is ignored.
        if (byte == ';') {
            if (Font* font = FontBeingRead())
                font->nameComplete = true;
            return;
        }
        // The name is decoded in the page of the font being described, so its \fcharset or \cpg
        // must stand before the name to count.
        AppendToFontName(decoder_.Decode(CodePageOf(fontBeingRead_), byte));
    }

    void AppendToFontName(const QString& text)
    {
        Font* font = FontBeingRead();
        if (font && !font->nameComplete)
            font->name += text;
    }

    void CompleteColor()
    {
        // An entry's place is its number for \cf. In "\colortbl;\red255\green0\blue0;" the first
        // semicolon stores an invalid colour as 0 and the second stores red as 1, so \cf1 is red.
        colors_.push_back(colorBeingReadIsSet_ ? colorBeingRead_ : QColor());
        // Back to black, so that a component the next entry leaves out counts as 0 and is not
        // taken from this one.
        colorBeingRead_ = QColor(0, 0, 0);
        colorBeingReadIsSet_ = false;
    }

    // A view of the caller's bytes, not a copy.
    std::string_view in_;
    std::size_t pos_ = 0;
    bool finished_ = false;
    std::vector<GroupState> groups_;
    // Open groups beyond MaxGroupDepth. While it is above 0, Skipping is true and groups_ does not
    // change.
    std::size_t overflowDepth_ = 0;
    int fallbackToSkip_ = 0;

    int defaultCodePage_ = DefaultCodePage;
    int defaultFont_ = -1;
    std::map<int, Font> fonts_;
    int fontBeingRead_ = -1;
    std::optional<QSet<QString>> installedFamilies_;  // case-folded
    std::vector<QColor> colors_;  // an invalid colour for the "auto" entry
    QColor colorBeingRead_ = QColor(0, 0, 0);
    bool colorBeingReadIsSet_ = false;
    ByteDecoder decoder_;

    QTextCursor cursor_;
    QString run_;  // text waiting to go into the document with the one format of runState_
    CharacterState runState_;
    // The paragraph has ended and has its format, but the block after it is not made yet.
    bool paragraphPending_ = false;
    bool cellPending_ = false;
};

// The whole text is read one way or the other, never mixed: a single error in UTF-8 sends all of
// it to code page 1251, where every byte gives a character. The bytes CF F0 are such an error, as
// F0 cannot follow CF in UTF-8.
QString DecodePlainText(const std::string& bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error, instead of a part kept
    // for a next call that does not come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError()) {
        text.clear();
        for (unsigned char byte : bytes)
            text += byte < 0x80 ? QChar(byte) : QChar(cp1251[byte - 0x80]);
    }
    // The pairs go first. Were the single \r replaced before them, each "\r\n" would turn into two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

}  // namespace

// The mark must be the very first bytes and in small letters. A file with a blank or a byte order
// mark before it is shown as plain text.
bool IsRtf(const std::string& bytes)
{
    return bytes.starts_with("{\\rtf");
}

// Does not check for the RTF mark itself; ReadRtfOrPlainText does that first.
void ReadRtf(const std::string& bytes, QTextDocument& document)
{
    // The parser only inserts at its cursor, so the old content has to go beforehand.
    document.clear();
    RtfParser(bytes, document).Read();
}

void ReadRtfOrPlainText(const std::string& bytes, QTextDocument& document)
{
    if (IsRtf(bytes))
        ReadRtf(bytes, document);
    else
        document.setPlainText(DecodePlainText(bytes));
}
