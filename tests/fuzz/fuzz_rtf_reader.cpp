// Feeds arbitrary bytes to the rich-text reader, writes what it built and
// reads that back: neither step may crash or hang, and the second reading
// must give the text of the first.
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and layout need the application object for the whole run.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArrayView input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    QTextDocument document;
    TRtfReader::Load(input, document);
    document.setTextWidth(400);
    document.documentLayout()->documentSize();

    const QByteArray written = TRtfWriter::Write(document);
    QTextDocument reread;
    TRtfReader::ReadRtf(written, reread);
    if (reread.toPlainText() != document.toPlainText()) {
        std::fprintf(stderr, "written RTF reads back with other text\n");
        std::abort();
    }
    return 0;
}
