// What the demo's windows share: the faces its Windows-era font names become,
// the designed client sizes, font conversions for the font dialog, and pages
// without a print queue.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;
namespace printvane {
class TFont;
class TNQXPrinter;
} // namespace printvane

using namespace printvane;

struct TFontSubstitute {
    const char* Asked;
    const char* Given;
};
// Segoe UI, Tahoma and MS Sans Serif, and the installed face each becomes.
const TFontSubstitute* FontSubstitutes(int& ACount);
// Registers FontSubstitutes with the toolkit's font matching; idempotent.
void InstallFontSubstitutes();

// The window's designed client size (logical pixels, so the toolkit scales it
// on dense screens), grown to what its layout needs, and fixed there.
void FixDesignedSize(QWidget& AWindow, int AWidthPixels, int AHeightPixels);

// The text alignments' names in TNQXTextAlignment order, in the user's language.
QStringList AlignmentNames();

// The font dialog's view of a suite font and back.
QFont ToDialogFont(const TFont& AFont);
void AssignDialogFont(TFont& AFont, const QFont& AChosen);

// Without a usable system printer, pages are laid out on the file device
// (A4, 300 dpi) so they can still be previewed and saved; true when it did.
bool UseFileDeviceWithoutPrinter(TNQXPrinter& APrinter);
