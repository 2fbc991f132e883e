#pragma once
// The rich-text view: a read-only text view that shows a document file, rich text or plain.

#include <QTextEdit>

#include <string>

class TRichEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit TRichEdit(QWidget* parent = nullptr);

    // Replaces the content with the file's: rich text when it begins with "{\rtf", plain text
    // otherwise. Raises Exception naming the file when it is missing or cannot be read; the
    // view then keeps what it showed.
    void LoadFromFile(const std::string& path);
};
