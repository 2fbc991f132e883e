// Renders one of the program's SVG pictures into an image of an exact size.
//
//   tavex_render_art SOURCE.svg OUTPUT.jpg|OUTPUT.png WIDTH HEIGHT
//
// A JPEG is drawn on white (it has no alpha), a PNG keeps its transparency.
// Anything the SVG engine complains about fails the run, and so does what it
// would pass over without a word (filters, masks, clip paths, a missing font),
// so a source that the engine cannot draw as written breaks the build instead
// of shipping a picture with parts missing.

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

QStringList svgComplaints;
QtMessageHandler defaultHandler = nullptr;

// Collects what the SVG engine reports while parsing and drawing.
void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && std::strncmp(context.category, "qt.svg", 6) == 0) {
        svgComplaints << message;
        return;
    }
    // A headless build machine has no session runtime folder; that is no fault of the picture.
    if (message.startsWith("QStandardPaths: XDG_RUNTIME_DIR"))
        return;
    if (defaultHandler)
        defaultHandler(type, context, message);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "tavex_render_art: %s\n", qPrintable(message));
    return 1;
}

bool parseSize(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value > 0 && value <= 4096;
}

// The elements the SVG engine draws, or that carry what it draws; it passes over others silently.
// <image> is left out on purpose: every picture is drawn from its source, none is pasted in.
bool isDrawnElement(QStringView name)
{
    static const QStringList drawn = {
        "svg", "g", "defs", "title", "desc", "metadata", "use", "switch", "a",
        "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
        "text", "tspan", "textArea", "tbreak", "linearGradient", "radialGradient", "stop", "solidColor",
    };
    return drawn.contains(name.toString());
}

// The first family of a font-family list, without its quotes.
QString firstFamily(QStringView list)
{
    QString family = list.toString().section(',', 0, 0).trimmed();
    if (family.size() >= 2 && (family.front() == '\'' || family.front() == '"'))
        family = family.mid(1, family.size() - 2);
    return family;
}

// What of the source the engine would not draw as written: an element it skips, or a font
// that this machine lacks (the engine would fall back to another one without a word).
// Empty when all is drawable.
QString undrawable(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const bool svgElement = xml.namespaceUri().isEmpty()
                                || xml.namespaceUri() == u"http://www.w3.org/2000/svg";
        if (svgElement && xml.name() == u"image")
            return QString("pastes a picture in with <image> (line %1); draw it instead")
                .arg(xml.lineNumber());
        if (svgElement && !isDrawnElement(xml.name()))
            return QString("the SVG engine does not draw <%1> (line %2)")
                .arg(xml.name().toString())
                .arg(xml.lineNumber());
        const QStringView families = xml.attributes().value("font-family");
        if (!families.isEmpty() && !QFontDatabase::hasFamily(firstFamily(families)))
            return QString("font \"%1\" is not installed (line %2)")
                .arg(firstFamily(families))
                .arg(xml.lineNumber());
    }
    return {}; // a source that does not parse is reported by the engine itself
}

// The picture is drawn scaled to the asked size; a different shape would distort it.
bool sameShape(const QSizeF &viewBox, int width, int height)
{
    if (viewBox.isEmpty())
        return false;
    const double asked = double(width) / height;
    const double drawn = viewBox.width() / viewBox.height();
    return std::abs(asked - drawn) <= asked * 0.01;
}

} // namespace

int main(int argc, char *argv[])
{
    defaultHandler = qInstallMessageHandler(collectMessages);
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 5)
        return fail("usage: tavex_render_art SOURCE.svg OUTPUT.jpg|OUTPUT.png WIDTH HEIGHT");

    const QString source = args.at(1);
    const QString output = args.at(2);
    int width = 0;
    int height = 0;
    if (!parseSize(args.at(3), width) || !parseSize(args.at(4), height))
        return fail(QString("bad size %1 x %2").arg(args.at(3), args.at(4)));

    const QString suffix = QFileInfo(output).suffix().toLower();
    const bool jpeg = suffix == "jpg" || suffix == "jpeg";
    if (!jpeg && suffix != "png")
        return fail(QString("%1: the output must be .jpg or .png").arg(output));

    if (!QFileInfo(source).isFile())
        return fail(QString("%1: no such file").arg(source));
    QSvgRenderer renderer(source);
    if (!renderer.isValid())
        return fail(QString("%1: not a valid SVG picture").arg(source));
    const QString problem = undrawable(source);
    if (!problem.isEmpty())
        return fail(QString("%1: %2").arg(source, problem));
    if (!sameShape(renderer.viewBoxF().size(), width, height))
        return fail(QString("%1: its view box %2 x %3 does not have the shape of %4 x %5")
                        .arg(source)
                        .arg(renderer.viewBoxF().width())
                        .arg(renderer.viewBoxF().height())
                        .arg(width)
                        .arg(height));

    QImage image(width, height, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(jpeg ? Qt::white : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }

    if (!svgComplaints.isEmpty())
        return fail(QString("%1: the SVG engine could not draw it all:\n  %2")
                        .arg(source, svgComplaints.join("\n  ")));

    QImageWriter writer(output, jpeg ? "jpeg" : "png");
    if (jpeg) {
        writer.setQuality(92);
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(image))
        return fail(QString("%1: cannot write: %2").arg(output, writer.errorString()));
    return 0;
}
