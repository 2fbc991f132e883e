// Feeds arbitrary bytes to the rich-text reader, both as a document file (rich or plain text) and
// as rich text whatever its first bytes, and lays the result out as the view would.

#include "platform/vcl/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <string>

// fontconfig, under Qt's font database, keeps its caches to the end: no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    QTextDocument document;
    ReadRtfOrPlainText(bytes, document);
    LayOut(document);
    ReadRtf(bytes, document);
    LayOut(document);
    return 0;
}
