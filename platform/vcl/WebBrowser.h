#pragma once
// The web view: shows a local HTML document given by its path, whatever the file's extension,
// with the pictures it names relative to its own folder.

#include <QTextBrowser>

#include <string>

#include "platform/vcl/Controls.h"

class TCppWebBrowser : public vcl::Control<QTextBrowser> {
public:
    explicit TCppWebBrowser(QWidget* parent);

    // Reads the document afresh, its pictures included; a missing or unreadable file shows an
    // empty page. Links in the page are not followed.
    void Navigate(const std::string& path);
};
