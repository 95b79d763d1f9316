/*
 * Serialises a prepared layout task as one JSON object written straight to a C stream.
 * WriteLayoutJson reads the printer's sheet, resolution and frame, then walks each page's areas. A
 * plain area's elements go through WritePart; an area whose first element has a table renderer is
 * replaced by that renderer's cell parts through WriteCellPart. All text passes through TJsonOut,
 * which collects bytes in a buffer and writes them out once the buffer reaches 1 MiB, and again on
 * destruction.
 */
#include "cli/LayoutJson.h"

#include "document/NQXDocModel.h"
#include "document/NQXPageLayout.h"
#include "document/NQXPrintablePage.h"
#include "document/NQXTableRenderer.h"
#include "engine/NQXPrinter.h"
#include "platform/printer/Printer.h"
#include "tasks/NQXLayoutRenderPrintTask.h"

#include <QByteArray>
#include <QString>

using namespace printvane;

namespace {

// Appends to a buffer that is flushed to the stream as it fills, so a large
// document never holds its whole JSON in memory.
class TJsonOut {
public:
    explicit TJsonOut(std::FILE* AOut)
        : FOut(AOut)
    {
        // The reserve goes past the flush threshold because the size check runs only after an
        // append has already crossed it.
        FBuffer.reserve(kFlushBytes + 4096);
    }
    // Flushing here lets the last partial buffer reach the stream even when WriteLayoutJson
    // returns early.
    ~TJsonOut() { Flush(); }

    TJsonOut& Raw(const char* AText)
    {
        FBuffer.append(AText);
        return More();
    }
    TJsonOut& Number(long long AValue)
    {
        FBuffer.append(QByteArray::number(AValue));
        return More();
    }
    TJsonOut& String(const QString& AText)
    {
        FBuffer.append('"');
        const qsizetype n = AText.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Works on UTF-16 code units. Only quote, backslash and control characters are
            // escaped; everything else is emitted as raw UTF-8, which JSON allows.
            const char16_t u = AText[i].unicode();
            switch (u) {
            case u'"': FBuffer.append("\\\""); break;
            case u'\\': FBuffer.append("\\\\"); break;
            case u'\n': FBuffer.append("\\n"); break;
            case u'\r': FBuffer.append("\\r"); break;
            case u'\t': FBuffer.append("\\t"); break;
            default:
                if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(u));
                    FBuffer.append(escaped);
                } else if (u < 0x80) {
                    FBuffer.append(char(u));
                } else {
                    // A surrogate pair is encoded as the one character it is.
                    const qsizetype len = AText[i].isHighSurrogate() && i + 1 < n && AText[i + 1].isLowSurrogate() ? 2 : 1;
                    FBuffer.append(AText.mid(i, len).toUtf8());
                    // Skips the low surrogate already written, so the loop's increment lands on
                    // the next character.
                    i += len - 1;
                }
            }
        }
        FBuffer.append('"');
        return More();
    }
    TJsonOut& Rect(const TNQXRect& ARect)
    {
        return Raw("[").Number(ARect.Left).Raw(", ").Number(ARect.Top).Raw(", ").Number(ARect.Right).Raw(", ").Number(ARect.Bottom).Raw("]");
    }
    void Flush()
    {
        if (!FBuffer.isEmpty())
            std::fwrite(FBuffer.constData(), 1, size_t(FBuffer.size()), FOut);
        FBuffer.clear();
    }

private:
    static constexpr qsizetype kFlushBytes = 1 << 20;
    TJsonOut& More()
    {
        if (FBuffer.size() >= kFlushBytes)
            Flush();
        return *this;
    }
    std::FILE* FOut;
    QByteArray FBuffer;
};

void WriteLines(TJsonOut& AOut, const QStringList& ALines)
{
    AOut.Raw("[");
    for (qsizetype i = 0; i < ALines.size(); ++i) {
        if (i > 0)
            AOut.Raw(", ");
        AOut.String(ALines[i]);
    }
    AOut.Raw("]");
}

void WriteRect(TJsonOut& AOut, int ALeft, int ATop, int AWidth, int AHeight)
{
    // Converts position and size into the exclusive [left, top, right, bottom] form, e.g. left
    // 100, top 40, width 500, height 20 gives [100, 40, 600, 60]. The trailing comma expects a
    // kind field to follow.
    AOut.Raw("\"rect\": ").Rect(TNQXRect{ALeft, ATop, ALeft + AWidth, ATop + AHeight}).Raw(", ");
}

void WritePart(TJsonOut& AOut, const TNQXDocElement& AElement)
{
    WriteRect(AOut, AElement.Left(), AElement.Top(), AElement.Width(), AElement.Height());
    // Rich text reports only its character range into the source, while plain text reports its
    // lines.
    if (const auto* text = dynamic_cast<const TNQXTextBlock*>(&AElement)) {
        if (text->IsRTF()) {
            AOut.Raw("\"kind\": \"richtext\"");
            AOut.Raw(", \"firstChar\": ").Number(text->StartPos()).Raw(", \"endChar\": ").Number(text->EndPos());
        } else {
            AOut.Raw("\"kind\": \"text\"").Raw(", \"lines\": ");
            WriteLines(AOut, text->Strings().ToStringList());
        }
    } else if (dynamic_cast<const TNQXDocImage*>(&AElement)) {
        AOut.Raw("\"kind\": \"image\"");
    } else {
        AOut.Raw("\"kind\": \"other\"");
    }
}

void WriteCellPart(TJsonOut& AOut, const TNQXTableRenderer& ARenderer, const TNQXCellPart& APart)
{
    WriteRect(AOut, APart.Left, APart.Top, APart.Width, APart.Height);
    if (APart.IsRTF) {
        // A rich cell's character range comes from the text block the renderer returns for the
        // part, not from the part record.
        const TNQXTextBlock& rich = ARenderer.RichPart(APart);
        AOut.Raw("\"kind\": \"richcell\"");
        AOut.Raw(", \"firstChar\": ").Number(rich.StartPos()).Raw(", \"endChar\": ").Number(rich.EndPos());
    } else {
        AOut.Raw("\"kind\": \"cell\"").Raw(", \"lines\": ");
        WriteLines(AOut, ARenderer.PartLines(APart));
    }
}

} // namespace

void WriteLayoutJson(const TNQXLayoutRenderPrintTask& ATask, std::FILE* AOut)
{
    const TNQXPrinter& printer = *ATask.Printer();
    const TNQXCustomPageLayout& layout = *ATask.Layout();
    const QRect frame = printer.FrameRectPixels();
    // The content area is the frame with the header taken off the top and the footer off the
    // bottom, e.g. frame top 100, height 3000, header 150, footer 100 gives top 250 and bottom
    // 3000.
    const TNQXRect content{frame.left(), frame.top() + printer.HeaderHeightPixels(), frame.left() + frame.width(),
                           frame.top() + frame.height() - printer.FooterHeightPixels()};

    TJsonOut out(AOut);
    out.Raw("{\n  \"title\": ").String(printer.Title());
    out.Raw(",\n  \"dpi\": ").Number(printer.GetSysPrinter().DeviceCaps().LogPixelsX);
    out.Raw(",\n  \"sheetPixels\": [").Number(printer.PageWidthFullPixels()).Raw(", ").Number(printer.PageHeightFullPixels()).Raw("]");
    out.Raw(",\n  \"contentRect\": ").Rect(content);
    out.Raw(",\n  \"pageCount\": ").Number(layout.PagesCount());
    out.Raw(",\n  \"pages\": [");
    for (int p = 0; p < layout.PagesCount(); ++p) {
        // Checked once per page, so output stops at the first page after the stream reports an
        // error.
        if (std::ferror(AOut))
            return; // the caller reports it; the rest would not land either
        const TNQXPrintablePage& page = *layout.GetPage(p);
        // Every page after the first is preceded by a comma, which keeps the pages array valid
        // JSON.
        out.Raw(p > 0 ? ",\n    {" : "\n    {").Raw("\"page\": ").Number(page.PageNumber()).Raw(", \"parts\": [");
        bool first = true;
        // Opens one part object, with a comma before it after the first, and repeats the page
        // number inside it. The first flag also tells the closing line whether any part was
        // written.
        const auto begin = [&] {
            out.Raw(first ? "\n      {" : ",\n      {");
            first = false;
            out.Raw("\"page\": ").Number(page.PageNumber()).Raw(", ");
        };
        for (const TNQXPageArea* area : page.PageAreas()) {
            // A table's page holds a placeholder; its cells' parts are the renderer's records.
            const auto* table = area->DocElementsCount() > 0
                                    ? dynamic_cast<const TNQXTableRenderer*>(layout.FindRenderer(area->GetDocElement(0)))
                                    : nullptr;
            if (table) {
                // VertPartIndex selects the vertical slice of the table that this area shows, so
                // only that slice's cell parts are listed for this page.
                for (int i = 0; i < table->PagePartCount(area->VertPartIndex()); ++i) {
                    begin();
                    WriteCellPart(out, *table, table->PagePart(area->VertPartIndex(), i));
                    out.Raw("}");
                }
                continue;
            }
            for (int e = 0; e < area->DocElementsCount(); ++e) {
                begin();
                WritePart(out, *area->GetDocElement(e));
                out.Raw("}");
            }
        }
        // An empty parts list closes on the same line it opened on.
        out.Raw(first ? "]}" : "\n    ]}");
    }
    out.Raw("\n  ]\n}\n");
}
