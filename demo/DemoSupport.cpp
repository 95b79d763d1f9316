/*
 * Helpers for the demo windows: a table of font substitutes registered with the toolkit's font
 * matching, a fixed window size that never cuts into its layout, conversions between the suite's
 * fonts and the toolkit's font dialog, and a fallback to the file device when no system printer is
 * valid.
 */
#include "demo/DemoSupport.h"

#include "engine/NQXPrinter.h"
#include "platform/graphics/Font.h"
#include "platform/printer/Printer.h"

#include <QCoreApplication>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace printvane;

QStringList AlignmentNames()
{
    return {QCoreApplication::translate("printvane-demo", "Left"), QCoreApplication::translate("printvane-demo", "Right"),
            QCoreApplication::translate("printvane-demo", "Center"), QCoreApplication::translate("printvane-demo", "Width")};
}

namespace {
// Liberation Sans keeps Segoe UI's and MS Sans Serif's widths closest among the
// faces every machine here has; DejaVu Sans shares Tahoma's large x-height.
constexpr TFontSubstitute kSubstitutes[] = {
    {"Segoe UI", "Liberation Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
};
} // namespace

const TFontSubstitute* FontSubstitutes(int& ACount)
{
    // The count comes back through ACount; the pointer refers to the static table, so it stays
    // valid for the whole run.
    ACount = static_cast<int>(std::size(kSubstitutes));
    return kSubstitutes;
}

void InstallFontSubstitutes()
{
    // The contains check is what keeps a repeated call from adding the same substitute a second
    // time.
    for (const TFontSubstitute& s : kSubstitutes) {
        const QString asked = QString::fromLatin1(s.Asked);
        if (!QFont::substitutes(asked).contains(QString::fromLatin1(s.Given)))
            QFont::insertSubstitution(asked, QString::fromLatin1(s.Given));
    }
}

void FixDesignedSize(QWidget& AWindow, int AWidthPixels, int AHeightPixels)
{
    // A designed 233 by 296 with a layout minimum of 250 by 280 becomes 250 by 296; a window
    // without a layout keeps the designed size.
    QSize size(AWidthPixels, AHeightPixels);
    if (AWindow.layout())
        size = size.expandedTo(AWindow.layout()->minimumSize());
    AWindow.setFixedSize(size);
}

QFont ToDialogFont(const TFont& AFont)
{
    QFont f(AFont.Name());
    // A zero or negative PixelsPerInch falls back to 96.
    const int ppi = AFont.PixelsPerInch() > 0 ? AFont.PixelsPerInch() : 96;
    // A negative Height is a pixel height: -16 at 96 pixels per inch gives 12 points; otherwise
    // Size is taken as points, and the result is clamped to at least 1.
    const double points = AFont.Height() < 0 ? -AFont.Height() * 72.0 / ppi : AFont.Size();
    f.setPointSizeF(std::max(1.0, points));
    f.setBold(AFont.Style().Contains(fsBold));
    f.setItalic(AFont.Style().Contains(fsItalic));
    f.setUnderline(AFont.Style().Contains(fsUnderline));
    f.setStrikeOut(AFont.Style().Contains(fsStrikeOut));
    return f;
}

void AssignDialogFont(TFont& AFont, const QFont& AChosen)
{
    TFontStyles style;
    if (AChosen.bold())
        style.Include(fsBold);
    if (AChosen.italic())
        style.Include(fsItalic);
    if (AChosen.underline())
        style.Include(fsUnderline);
    if (AChosen.strikeOut())
        style.Include(fsStrikeOut);
    AFont.SetName(AChosen.family());
    // A font set in pixels reports a pointSizeF of -1, so its pixel size is turned into points at
    // 96 per inch: 16 pixels give 12, rounded and kept at least 1.
    const double points = AChosen.pointSizeF() > 0 ? AChosen.pointSizeF() : AChosen.pixelSize() * 72.0 / 96.0;
    AFont.SetSize(std::max(1, static_cast<int>(std::lround(points))));
    AFont.SetStyle(style);
}

bool UseFileDeviceWithoutPrinter(TNQXPrinter& APrinter)
{
    if (APrinter.IsSysPrinterValid())
        return false;
    // Switches to the file device at 300 dots per inch, then reports to the printer that its
    // printable area and settings changed.
    APrinter.GetSysPrinter().SelectFileDevice(300);
    APrinter.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
    return true;
}
