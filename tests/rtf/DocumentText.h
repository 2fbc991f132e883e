#pragma once
// A text document written out with the formatting the reader sets, so that a test can compare
// it with one string. Paragraphs are separated by "\n"; a paragraph that is not left-aligned
// starts with <c>, <r> or <j>; a run with formatting is written as [attributes|text], where the
// attributes are b, i, u, s, sup, sub, the size as 12pt, the colour as #rrggbb and the font
// family as f=Name.

#include <string>

class QTextDocument;

std::string DocumentText(const QTextDocument& document);
