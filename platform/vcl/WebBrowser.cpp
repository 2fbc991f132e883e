/*
 * Loads a local page into the text browser; the search path and base URL are set before setHtml so
 * that relative picture names resolve against the page's folder.
 */
#include "platform/vcl/WebBrowser.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

TCppWebBrowser::TCppWebBrowser(QWidget* parent) : Control<QTextBrowser>(parent)
{
    setOpenLinks(false);
}

void TCppWebBrowser::Navigate(const std::string& path)
{
    document()->clear();  // what a missing file shows
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        // Drops the previous page's folder.
        setSearchPaths({});
        return;
    }
    const QByteArray bytes = file.readAll();
    const QFileInfo info(file);
    setSearchPaths({info.absolutePath()});
    document()->setBaseUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    // Follows the encoding the page declares, with UTF-8 as fallback.
    QStringDecoder decode = QStringDecoder::decoderForHtml(bytes);
    const QString html = decode.isValid() ? QString(decode(bytes)) : QString::fromUtf8(bytes);
    setHtml(html);
}
