// Shared pieces of the print engine's tests: a renderer that records what the
// printer asks of it, and the demo's header and footer templates.
#pragma once

#include "engine/NQXPrintRenderer.h"
#include "platform/graphics/Canvas.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <vector>

using namespace printvane;

class TRecordingRenderer : public TNQXPrintRendererBase {
public:
    int Pages = 3;
    bool FailPrepare = false;
    std::vector<std::string> Calls;
    int LastWidth = -1;
    int LastHeight = -1;

    void PreparePages(int APageWidth, int APageHeight, TCanvas&) override
    {
        Calls.push_back("PreparePages");
        LastWidth = APageWidth;
        LastHeight = APageHeight;
        if (FailPrepare)
            throw std::runtime_error("layout failed");
    }
    void FinalizePages() override { Calls.push_back("FinalizePages"); }
    int GetPagesCount(TNQXPrintOperationRange ARange) const override { return ARange == orAll ? Pages : 1; }
    // Ten lines of body text in the content area.
    void DrawPage(TNQXPrintOperationRange, int ANum, const QPoint& APoint, TCanvas& ACanvas) override
    {
        Calls.push_back("DrawPage " + std::to_string(ANum));
        ACanvas.Font().SetName(QStringLiteral("Liberation Sans"));
        ACanvas.Font().SetSize(12);
        const int lineHeight = ACanvas.TextHeight(QStringLiteral("Body"));
        for (int i = 0; i < 10; ++i)
            ACanvas.TextOut(APoint.x(), APoint.y() + 4 * lineHeight + i * lineHeight,
                            QStringLiteral("Body line %1 of page %2").arg(i + 1).arg(ANum + 1));
    }
    int Count(const std::string& ACall) const
    {
        int n = 0;
        for (const std::string& c : Calls)
            n += c == ACall;
        return n;
    }
};

// The demo's templates: Tahoma 8 pt, centred; the header holds the title over
// the page line, the footer the page line only.
inline QStringList DemoHeaderRtf()
{
    return {QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}"),
            QStringLiteral("\\viewkind4\\uc1\\pard\\qc\\f0\\fs16 [Title]\\par"),
            QStringLiteral("Page [Page] of [PagesCount]\\par"), QStringLiteral("}")};
}

inline QStringList DemoFooterRtf()
{
    return {QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}"),
            QStringLiteral("\\viewkind4\\uc1\\pard\\qc\\f0\\fs16 Page [Page] of [PagesCount]\\par"), QStringLiteral("}")};
}
