#pragma once
// A PDF file read back as a person's viewer would show it, through poppler-utils' programs:
// its text, its pages, its fonts and a page's picture. A program that is missing or fails
// throws std::runtime_error naming it, which fails the test that asked.

#include <QImage>

#include <string>
#include <vector>

// The text of every page laid out as on paper (pdftotext -layout), in UTF-8; the pages are
// parted by a form feed.
std::string PdfText(const std::string& path);

// The same, one text a page.
std::vector<std::string> PdfPageTexts(const std::string& path);

int PdfPageCount(const std::string& path);

struct TPdfFont {
    std::string Name;
    bool Embedded;
};

// Every font the file uses, as pdffonts lists them.
std::vector<TPdfFont> PdfFonts(const std::string& path);

struct TPdfWord {
    std::string Text;
    double Left, Top;  // in points from the page's top left corner
};

// The words of page `page` (from 1) where they stand (pdftotext -bbox), in reading order.
std::vector<TPdfWord> PdfWords(const std::string& path, int page);

// Page `page` (from 1) drawn at `dpi` dots an inch.
QImage PdfPagePng(const std::string& path, int page, int dpi);
