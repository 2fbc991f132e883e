#pragma once
// Rich Text Format as word processors write it, read into a Qt text document: text in the code
// pages of its fonts and in Unicode, character and paragraph formatting, with pictures, style
// sheets and the other destinations a viewer has no use for left out. Malformed input gives what
// could be read of it.

#include <string>

class QTextDocument;

// True when the bytes are rich text, that is when they begin with "{\rtf".
bool IsRtf(const std::string& bytes);

// Replaces the document's content with the rich text of `bytes`.
void ReadRtf(const std::string& bytes, QTextDocument& document);

// Replaces the document's content with `bytes`: rich text when they are, otherwise plain text,
// read as UTF-8 or, when that is not valid UTF-8, in the Cyrillic Windows code page.
void ReadRtfOrPlainText(const std::string& bytes, QTextDocument& document);
