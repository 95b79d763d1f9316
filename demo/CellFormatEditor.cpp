/*
 * Builds a fixed-size dialog with four margin sliders, four border buttons, a font button and
 * alignment and tab-size lists, and edits one cell format through it. Edit loads the format's
 * margins, alignment and tab size into the controls and its pens and font into working objects the
 * dialog owns, runs the dialog modally, and on OK writes everything back; Cancel leaves the format
 * as it was. Border buttons hand one working pen each to the shared pen editor, and the font
 * button converts the working font for the toolkit's font dialog and back, so nothing reaches the
 * format before OK.
 */
#include "demo/CellFormatEditor.h"

#include "demo/DemoSupport.h"
#include "demo/PenEditor.h"
#include "document/NQXTextAreaSettings.h"
#include "foundation/NQXTypes.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PenBrush.h"
#include "tasks/NQXControlCellFormat.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace printvane;

namespace {
// Margin slider used for all four sides: whole steps from 0 to 5, one step per page key, starting
// at 1 until Edit sets the format's value.
QSlider* MarginBar(QWidget* AParent)
{
    auto* bar = new QSlider(Qt::Horizontal, AParent);
    bar->setRange(0, 5);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setValue(1);
    return bar;
}
} // namespace

// The flags leave out a maximize button; title, system menu, minimize and close buttons stay.
TCellFormatEditor::TCellFormatEditor(QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QCoreApplication::translate("printvane-demo", "Cell Format Editor"));
    // The dialog's face at 12 pixels; the font dialog created below starts from it too.
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);

    auto* margins = new QGroupBox(QCoreApplication::translate("printvane-demo", "Margins"), this);
    tbTopMargin = MarginBar(margins);
    tbRightMargin = MarginBar(margins);
    tbBottomMargin = MarginBar(margins);
    tbLeftMargin = MarginBar(margins);
    auto* marginsLayout = new QFormLayout(margins);
    marginsLayout->setVerticalSpacing(0);
    marginsLayout->addRow(QCoreApplication::translate("printvane-demo", "Top"), tbTopMargin);
    marginsLayout->addRow(QCoreApplication::translate("printvane-demo", "Right"), tbRightMargin);
    marginsLayout->addRow(QCoreApplication::translate("printvane-demo", "Bottom"), tbBottomMargin);
    marginsLayout->addRow(QCoreApplication::translate("printvane-demo", "Left"), tbLeftMargin);

    auto* borders = new QGroupBox(QCoreApplication::translate("printvane-demo", "Borders"), this);
    btTopBorder = new QPushButton(QCoreApplication::translate("printvane-demo", "Top border..."), borders);
    btLeftBorder = new QPushButton(QCoreApplication::translate("printvane-demo", "Left border..."), borders);
    btRightBorder = new QPushButton(QCoreApplication::translate("printvane-demo", "Right border..."), borders);
    btBottomBorder = new QPushButton(QCoreApplication::translate("printvane-demo", "Bottom border..."), borders);
    // Two by two: top and left on the first row, right and bottom on the second.
    auto* bordersLayout = new QGridLayout(borders);
    bordersLayout->addWidget(btTopBorder, 0, 0);
    bordersLayout->addWidget(btLeftBorder, 0, 1);
    bordersLayout->addWidget(btRightBorder, 1, 0);
    bordersLayout->addWidget(btBottomBorder, 1, 1);

    btFont = new QPushButton(QCoreApplication::translate("printvane-demo", "Font..."), this);
    cbTextAlign = new QComboBox(this);
    // Item positions must follow TNQXTextAlignment, since Edit casts between the list index and
    // the enum in both directions.
    cbTextAlign->addItems(AlignmentNames());
    cbTabSize = new QComboBox(this);
    // Only 2, 4 and 8 are offered; Edit finds the format's tab size by its text, not by its index.
    cbTabSize->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8")});
    auto* text = new QFormLayout;
    text->addRow(QCoreApplication::translate("printvane-demo", "Align"), cbTextAlign);
    text->addRow(QCoreApplication::translate("printvane-demo", "Tab size"), cbTabSize);

    btOK = new QPushButton(QCoreApplication::translate("printvane-demo", "OK"), this);
    btOK->setDefault(true);
    btCancel = new QPushButton(QCoreApplication::translate("printvane-demo", "Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btFont);
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(margins);
    layout->addWidget(borders);
    layout->addLayout(text);
    layout->addLayout(buttons);

    // The toolkit's own font dialog rather than the platform's, kept as a child of this dialog and
    // reused for every font change.
    FontDialog1 = new QFontDialog(font, this);
    FontDialog1->setOption(QFontDialog::DontUseNativeDialog);

    connect(btTopBorder, &QPushButton::clicked, this, [this] { btTopBorderClick(); });
    connect(btLeftBorder, &QPushButton::clicked, this, [this] { btLeftBorderClick(); });
    connect(btRightBorder, &QPushButton::clicked, this, [this] { btRightBorderClick(); });
    connect(btBottomBorder, &QPushButton::clicked, this, [this] { btBottomBorderClick(); });
    connect(btFont, &QPushButton::clicked, this, [this] { btFontClick(); });
    // OK and Cancel end the modal exec in Edit with Accepted or Rejected, which decides whether
    // anything is written back.
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate
    FPenEditor = new TNQXPenEditor(this);
    // Working pens and font that Edit fills from the format; the dialog owns them, and each Edit
    // call loads them again.
    FTopBorderPen = std::make_unique<TPen>();
    FRightBorderPen = std::make_unique<TPen>();
    FBottomBorderPen = std::make_unique<TPen>();
    FLeftBorderPen = std::make_unique<TPen>();
    FFont = std::make_unique<TFont>();
    // Index 2 is "8", the selection before any format has been edited.
    cbTabSize->setCurrentIndex(2);
    // Designed size 233 by 296, grown where the layout needs more, then fixed.
    FixDesignedSize(*this, 233, 296);
}

// Defined here, where TPen and TFont are complete types, since the header only declares them and
// the unique pointers need the full types to delete them.
TCellFormatEditor::~TCellFormatEditor() = default;

void TCellFormatEditor::Edit(TNQXControlCellFormat& AFormat)
{
    // The bars clamp to their range themselves.
    tbTopMargin->setValue(RoundTiesEven(AFormat.MarginTop()));
    tbRightMargin->setValue(RoundTiesEven(AFormat.MarginRight()));
    tbBottomMargin->setValue(RoundTiesEven(AFormat.MarginBottom()));
    tbLeftMargin->setValue(RoundTiesEven(AFormat.MarginLeft()));
    // Loads the working pens and font from the format with Assign; the format itself is written
    // only after OK.
    FTopBorderPen->Assign(AFormat.TopBorderPen());
    FRightBorderPen->Assign(AFormat.RightBorderPen());
    FBottomBorderPen->Assign(AFormat.BottomBorderPen());
    FLeftBorderPen->Assign(AFormat.LeftBorderPen());
    FFont->Assign(AFormat.TextFormat().Font());
    // The alignment's enum value is the list index, in the order AlignmentNames gives.
    cbTextAlign->setCurrentIndex(static_cast<int>(AFormat.TextFormat().Align()));
    // Matched by text: a tab size of 4 selects index 1.
    cbTabSize->setCurrentIndex(cbTabSize->findText(QString::number(AFormat.TextFormat().TabSize())));
    // Control returns here when OK or Cancel closes the dialog; anything but Accepted leaves
    // AFormat untouched.
    if (exec() != QDialog::Accepted)
        return;
    AFormat.TopBorderPen().Assign(*FTopBorderPen);
    AFormat.RightBorderPen().Assign(*FRightBorderPen);
    AFormat.BottomBorderPen().Assign(*FBottomBorderPen);
    AFormat.LeftBorderPen().Assign(*FLeftBorderPen);
    AFormat.TextFormat().Font().Assign(*FFont);
    // With no alignment selected, the format keeps its own.
    if (cbTextAlign->currentIndex() >= 0)
        AFormat.TextFormat().SetAlign(static_cast<TNQXTextAlignment>(cbTextAlign->currentIndex()));
    // Margins go back as the sliders' whole numbers from 0 to 5, so after OK a fractional margin
    // is replaced by the whole value shown.
    AFormat.SetMarginTop(tbTopMargin->value());
    AFormat.SetMarginRight(tbRightMargin->value());
    AFormat.SetMarginBottom(tbBottomMargin->value());
    AFormat.SetMarginLeft(tbLeftMargin->value());
    // A tab size outside the list leaves nothing selected; the format keeps its own.
    if (cbTabSize->currentIndex() >= 0)
        AFormat.TextFormat().SetTabSize(cbTabSize->currentText().toInt());
}

// Hands the working top pen to the shared pen editor; the format sees the change only if this
// dialog then ends with OK.
void TCellFormatEditor::btTopBorderClick()
{
    FPenEditor->Edit(*FTopBorderPen);
}

void TCellFormatEditor::btLeftBorderClick()
{
    FPenEditor->Edit(*FLeftBorderPen);
}

void TCellFormatEditor::btRightBorderClick()
{
    FPenEditor->Edit(*FRightBorderPen);
}

void TCellFormatEditor::btBottomBorderClick()
{
    FPenEditor->Edit(*FBottomBorderPen);
}

void TCellFormatEditor::btFontClick()
{
    // Seeds the dialog with the working font converted to a toolkit font; on Cancel the working
    // font stays as it was.
    FontDialog1->setCurrentFont(ToDialogFont(*FFont));
    if (FontDialog1->exec() == QDialog::Accepted)
        AssignDialogFont(*FFont, FontDialog1->selectedFont());
}
