/*
 * A modal editor for header and footer templates, built on a QTextEdit. Its toolbar actions come
 * from the kActions table, indexed by TActionId, next to a drop-down that inserts fixed page
 * tokens. UpdateActionStates keeps check marks and Undo in step with the cursor, driven by the
 * editor's signals and by application focus changes. Content enters and leaves as rich-text bytes
 * through LoadContent and SaveContent. EditPageTemplate runs the window over a TStrings,
 * round-tripping it through those bytes and writing it back only on OK.
 */
#include "dialogs/NQXPrintTemplateEditDlg.h"

#include "foundation/NQXPrintConst.h"
#include "platform/object/Exception.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/object/Strings.h"
#include "preview/NQXFontImageList.h"
#include "preview/NQXPrintResModule.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace printvane {

namespace {

constexpr const char* kUnit = "NQXPrintTemplateEditDlg";

// One row per action: caption, hint, category, icon-font glyph, shortcut.
struct TActionRow {
    TNQXText Caption;
    TNQXText Hint;
    TNQXText Category;
    char16_t Glyph;
    QKeySequence::StandardKey Shortcut; // UnknownKey: none
};
// Row order is TActionId order (undo, open, save as, bold, italic, underline, the three
// alignments, font), because BuildActions stores row i in FActions[i] and PaintIcons gives it
// image i.
constexpr TActionRow kActions[TNQXTemplateEditDialog::kActionCount] = {
    {TNQXText::EditorUndo, TNQXText::EditorHintUndo, TNQXText::EditorCategoryEdit, 0xE166, QKeySequence::Undo},
    {TNQXText::EditorOpen, TNQXText::EditorHintOpen, TNQXText::EditorCategoryFile, 0xE2C8, QKeySequence::Open},
    {TNQXText::EditorSaveAs, TNQXText::EditorHintSaveAs, TNQXText::EditorCategoryFile, 0xE161, QKeySequence::UnknownKey},
    {TNQXText::EditorBold, TNQXText::EditorHintBold, TNQXText::EditorCategoryFormat, 0xE238, QKeySequence::Bold},
    {TNQXText::EditorItalic, TNQXText::EditorHintItalic, TNQXText::EditorCategoryFormat, 0xE23F, QKeySequence::Italic},
    {TNQXText::EditorUnderline, TNQXText::EditorHintUnderline, TNQXText::EditorCategoryFormat, 0xE249,
     QKeySequence::Underline},
    {TNQXText::EditorAlignLeft, TNQXText::EditorHintAlignLeft, TNQXText::EditorCategoryFormat, 0xE236,
     QKeySequence::UnknownKey},
    {TNQXText::EditorCenter, TNQXText::EditorHintCenter, TNQXText::EditorCategoryFormat, 0xE234,
     QKeySequence::UnknownKey},
    {TNQXText::EditorAlignRight, TNQXText::EditorHintAlignRight, TNQXText::EditorCategoryFormat, 0xE237,
     QKeySequence::UnknownKey},
    {TNQXText::EditorSelectFont, TNQXText::EditorHintFont, TNQXText::EditorCategoryDialog, 0xE262,
     QKeySequence::UnknownKey},
};
// The token menu's picture (index 10).
constexpr char16_t kFieldsGlyph = 0xE86F;

// The three offered tokens: caption and the fixed text inserted.
constexpr struct {
    TNQXText Caption;
    const char* Token;
} kTokens[] = {
    {TNQXText::FieldCurrentPage, "[Page]"},
    {TNQXText::FieldTotalPages, "[PagesCount]"},
    {TNQXText::FieldDocumentTitle, "[Title]"},
};

// Hints hold a short and a long part split at the first '|': "Open|Open a file" gives the tooltip
// "Open", and a hint without '|' comes back whole.
QString ShortHint(const QString& AHint)
{
    return AHint.section(u'|', 0, 0);
}

// Everything after the first '|', later bars included, so "Open|Open a file" gives "Open a file";
// without a '|' both tips show the whole hint.
QString LongHint(const QString& AHint)
{
    return AHint.contains(u'|') ? AHint.section(u'|', 1) : AHint;
}

// Two filters joined by ";;" as QFileDialog expects, rich text first so it is the initial choice.
QString FileFilter()
{
    return NQXText(TNQXText::EditorFilterRtf) + QStringLiteral(" (*.rtf);;") + NQXText(TNQXText::EditorFilterText)
           + QStringLiteral(" (*.txt)");
}

} // namespace

TNQXTemplateEditDialog::TNQXTemplateEditDialog(QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("TemplateEditDialog"));
    setWindowTitle(NQXText(TNQXText::EditorCaption));
    // The window font and the editor's font are both sized in pixels, so their size does not
    // follow the screen's DPI.
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FToolBar = new QToolBar(this);
    FToolBar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(FToolBar);

    FRichEdit = new QTextEdit(this);
    FRichEdit->setObjectName(QStringLiteral("RichEdit"));
    FRichEdit->setAcceptRichText(false); // pasted text takes the typing attributes
    QFont editFont(QStringLiteral("Arial"));
    editFont.setPixelSize(11);
    // Both the document default and the current typing font are set, so an empty editor types in
    // Arial from the first key.
    FRichEdit->document()->setDefaultFont(editFont);
    FRichEdit->setCurrentFont(editFont);
    // The filter lets Escape in the editor cancel the window; see eventFilter.
    FRichEdit->installEventFilter(this);
    layout->addWidget(FRichEdit, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch(1);
    FOk = new QPushButton(NQXText(TNQXText::EditorOk), panel);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setDefault(true);
    FCancel = new QPushButton(NQXText(TNQXText::EditorCancel), panel);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    layout->addWidget(panel);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    BuildActions();

    // Each of these signals can change the format or alignment at the cursor or whether undo is
    // possible; focusChanged is needed because Undo is enabled only while the editor has focus.
    connect(FRichEdit, &QTextEdit::selectionChanged, this, &TNQXTemplateEditDialog::UpdateActionStates);
    connect(FRichEdit, &QTextEdit::cursorPositionChanged, this, &TNQXTemplateEditDialog::UpdateActionStates);
    connect(FRichEdit, &QTextEdit::textChanged, this, &TNQXTemplateEditDialog::UpdateActionStates);
    connect(FRichEdit, &QTextEdit::currentCharFormatChanged, this, &TNQXTemplateEditDialog::UpdateActionStates);
    connect(FRichEdit, &QTextEdit::undoAvailable, this, &TNQXTemplateEditDialog::UpdateActionStates);
    connect(qApp, &QApplication::focusChanged, this, &TNQXTemplateEditDialog::UpdateActionStates);
    // The height adds the toolbar's own height to 430 pixels for the editor and the button panel.
    resize(619, 430 + FToolBar->sizeHint().height());
    FRichEdit->setFocus();
    UpdateActionStates();
}

TNQXTemplateEditDialog::~TNQXTemplateEditDialog()
{
    // Focus moves while the window goes; by then this is no dialog any more.
    disconnect(qApp, nullptr, this, nullptr);
    // FRichEdit still exists here, because child widgets are deleted only by the base class
    // destructors after this body runs.
    FRichEdit->disconnect(this);
}

QString TNQXTemplateEditDialog::Category(TActionId AId)
{
    // Category caption through the same table; AId must be a valid row.
    return NQXText(kActions[AId].Category);
}

void TNQXTemplateEditDialog::PaintIcons()
{
    if (!FTemplatesButton)
        return; // not built yet
    // Called from BuildActions and again on each palette change, since the glyphs are drawn in the
    // palette's button text colour.
    TNQXFontImageList images;
    images.BeginUpdate();
    images.SetFontName(TNQXPrintResDataModule::IconFontFamily());
    images.SetMargin(1);
    // The icon side follows the vertical DPI with a floor of 16: 96 dpi gives 16, 144 dpi gives
    // 24, and 72 dpi stays at 16.
    const int size = std::max(16, 16 * logicalDpiY() / 96);
    images.SetSize(size, size);
    images.SetColor(palette().color(QPalette::ButtonText));
    // Symbols go in table order and then the token glyph, so image i belongs to FActions[i] and
    // image kActionCount to the token button.
    for (const TActionRow& row : kActions)
        images.AddSymbol(row.Glyph);
    images.AddSymbol(kFieldsGlyph);
    images.EndUpdate();
    FToolBar->setIconSize(QSize(size, size));
    for (int i = 0; i < kActionCount; ++i)
        FActions[i]->setIcon(QIcon(QPixmap::fromImage(images.Image(i))));
    FTemplatesButton->setIcon(QIcon(QPixmap::fromImage(images.Image(kActionCount))));
}

void TNQXTemplateEditDialog::changeEvent(QEvent* AEvent)
{
    // The base handler runs first, so the new palette is in place before the icons are redrawn.
    QDialog::changeEvent(AEvent);
    if (AEvent->type() == QEvent::PaletteChange)
        PaintIcons();
}

void TNQXTemplateEditDialog::BuildActions()
{
    for (int i = 0; i < kActionCount; ++i) {
        const TActionRow& row = kActions[i];
        auto* a = new QAction(NQXText(row.Caption), this);
        // Object names follow the table row: act0, act1 and so on.
        a->setObjectName(QStringLiteral("act%1").arg(i));
        const QString hint = NQXText(row.Hint);
        a->setToolTip(ShortHint(hint));
        a->setStatusTip(LongHint(hint));
        if (row.Shortcut != QKeySequence::UnknownKey)
            a->setShortcut(row.Shortcut);
        // Actions are also added to the dialog itself, with window context, so their shortcuts
        // work anywhere in the window and not only through the toolbar.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        FActions[i] = a;
    }
    // Style and alignment actions are checkable, so UpdateActionStates can show the state at the
    // cursor.
    for (TActionId id : {actBold, actItalic, actUnderline, actAlignLeft, actAlignCenter, actAlignRight})
        FActions[id]->setCheckable(true);

    // Undo also refreshes the states, since undoing can change the format and alignment under the
    // cursor.
    connect(FActions[actUndo], &QAction::triggered, this, [this] {
        FRichEdit->undo();
        UpdateActionStates();
    });
    connect(FActions[actFileOpen], &QAction::triggered, this, &TNQXTemplateEditDialog::FileOpen);
    connect(FActions[actFileSaveAs], &QAction::triggered, this, &TNQXTemplateEditDialog::FileSaveAs);
    for (TActionId id : {actBold, actItalic, actUnderline})
        connect(FActions[id], &QAction::triggered, this, [this, id] { ToggleStyle(id); });
    connect(FActions[actAlignLeft], &QAction::triggered, this, [this] { Align(Qt::AlignLeft); });
    connect(FActions[actAlignCenter], &QAction::triggered, this, [this] { Align(Qt::AlignHCenter); });
    connect(FActions[actAlignRight], &QAction::triggered, this, [this] { Align(Qt::AlignRight); });
    connect(FActions[actFontEdit], &QAction::triggered, this, &TNQXTemplateEditDialog::FontEdit);

    // Left to right: open, save as | undo | font, bold, italic, underline |
    // three alignments | the token drop-down.
    FToolBar->addAction(FActions[actFileOpen]);
    FToolBar->addAction(FActions[actFileSaveAs]);
    FToolBar->addSeparator();
    FToolBar->addAction(FActions[actUndo]);
    FToolBar->addSeparator();
    for (TActionId id : {actFontEdit, actBold, actItalic, actUnderline})
        FToolBar->addAction(FActions[id]);
    FToolBar->addSeparator();
    for (TActionId id : {actAlignLeft, actAlignCenter, actAlignRight})
        FToolBar->addAction(FActions[id]);
    FToolBar->addSeparator();

    FTemplatesPopup = new QMenu(this);
    FTemplatesPopup->setObjectName(QStringLiteral("TemplatesPopup"));
    // Each item's tag is its row in kTokens and is what TemplateItemClick receives.
    for (int tag = 0; tag < 3; ++tag) {
        QAction* item = FTemplatesPopup->addAction(NQXText(kTokens[tag].Caption));
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { TemplateItemClick(tag); });
    }
    FTemplatesButton = new QToolButton(FToolBar);
    FTemplatesButton->setObjectName(QStringLiteral("ToolButton15"));
    FTemplatesButton->setToolTip(NQXText(TNQXText::EditorHintFields));
    FTemplatesButton->setMenu(FTemplatesPopup);
    // InstantPopup opens the menu on any click; the button has no action of its own.
    FTemplatesButton->setPopupMode(QToolButton::InstantPopup);
    FTemplatesButton->setFocusPolicy(Qt::NoFocus);
    FToolBar->addWidget(FTemplatesButton);
    for (QToolButton* b : FToolBar->findChildren<QToolButton*>())
        b->setFocusPolicy(Qt::NoFocus); // the editor keeps the focus, so Undo stays enabled
    // Icons are painted only now that FTemplatesButton exists; before that PaintIcons returns
    // early.
    PaintIcons();
}

void TNQXTemplateEditDialog::LoadContent(const QByteArray& ABytes)
{
    // FileOpen catches an Exception thrown from here and shows its message.
    TRtfReader::Load(ABytes, *FRichEdit->document());
    // Clearing the undo stacks keeps Undo from going back to the text from before the load.
    FRichEdit->document()->clearUndoRedoStacks();
    FRichEdit->moveCursor(QTextCursor::Start);
    UpdateActionStates();
}

QByteArray TNQXTemplateEditDialog::SaveContent() const
{
    // Always rich text, which EditPageTemplate and FileSaveAs pass on unchanged.
    return TRtfWriter::Write(*FRichEdit->document());
}

void TNQXTemplateEditDialog::TemplateItemClick(int ATag)
{
    // ATag comes from the three menu items; 0, 1 and 2 index kTokens.
    NQX_ASSERT(ATag >= 0 && ATag <= 2, kUnit);
    QTextCursor cursor = FRichEdit->textCursor();
    // The token takes the current typing format and replaces any selection; setting the cursor
    // back leaves the caret just after it.
    cursor.insertText(QString::fromLatin1(kTokens[ATag].Token), FRichEdit->currentCharFormat());
    FRichEdit->setTextCursor(cursor);
    UpdateActionStates();
}

void TNQXTemplateEditDialog::ToggleStyle(TActionId AId)
{
    const QTextCharFormat current = FRichEdit->currentCharFormat();
    QTextCharFormat change;
    switch (AId) {
    // A weight of Bold or more turns to Normal and anything lighter to Bold, so a semibold
    // selection becomes bold, not normal.
    case actBold: change.setFontWeight(current.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold); break;
    case actItalic: change.setFontItalic(!current.fontItalic()); break;
    case actUnderline: change.setFontUnderline(!current.fontUnderline()); break;
    default: NQX_ASSERT(false, kUnit);
    }
    FRichEdit->mergeCurrentCharFormat(change); // the selection, or the typing attributes
    UpdateActionStates();
}

void TNQXTemplateEditDialog::Align(Qt::Alignment AAlignment)
{
    // Applies to each paragraph the selection touches, or to the cursor's paragraph.
    FRichEdit->setAlignment(AAlignment);
    UpdateActionStates();
}

void TNQXTemplateEditDialog::FontEdit()
{
    QFontDialog dialog(FRichEdit->currentFont(), this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextCharFormat change;
    // The dialog starts from the cursor's font; FontPropertiesAll replaces every font property,
    // style and underline included, not just family and size.
    change.setFont(dialog.selectedFont(), QTextCharFormat::FontPropertiesAll);
    FRichEdit->mergeCurrentCharFormat(change);
    UpdateActionStates();
}

void TNQXTemplateEditDialog::FileOpen()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(FileFilter());
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    // Only the first selected file is read; a file that cannot be opened shows its error and the
    // editor keeps its content.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        QFile file(dialog.selectedFiles().constFirst());
        if (!file.open(QIODevice::ReadOnly)) {
            QMessageBox::critical(this, windowTitle(), file.errorString());
        } else {
            const QByteArray bytes = file.readAll();
            try {
                LoadContent(bytes);
            } catch (const Exception& e) {
                QMessageBox::critical(this, windowTitle(), e.Message());
            }
        }
    }
    // States are refreshed whatever the outcome, Cancel included.
    UpdateActionStates();
}

void TNQXTemplateEditDialog::FileSaveAs()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(FileFilter());
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Rich text whatever the extension; written whole or not at all.
    QSaveFile file(dialog.selectedFiles().constFirst());
    const QByteArray bytes = SaveContent();
    // The steps short-circuit, so the message shows the error of the first step that failed;
    // QSaveFile replaces the target only on a successful commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        QMessageBox::critical(this, windowTitle(), file.errorString());
}

void TNQXTemplateEditDialog::UpdateActionStates()
{
    if (!FRichEdit)
        return;
    const QTextCharFormat f = FRichEdit->currentCharFormat();
    FActions[actBold]->setChecked(f.fontWeight() >= QFont::Bold);
    FActions[actItalic]->setChecked(f.fontItalic());
    FActions[actUnderline]->setChecked(f.fontUnderline());
    // Only the horizontal bits count: Left, Leading or no flag check Align Left, Trailing counts
    // as right, and justified text checks none of the three.
    const Qt::Alignment a = FRichEdit->alignment() & Qt::AlignHorizontal_Mask;
    const bool right = a & (Qt::AlignRight | Qt::AlignTrailing);
    const bool center = a & Qt::AlignHCenter;
    const bool justify = a & Qt::AlignJustify;
    FActions[actAlignLeft]->setChecked(!right && !center && !justify);
    FActions[actAlignCenter]->setChecked(center);
    FActions[actAlignRight]->setChecked(right);
    // Undo is enabled only while the editor has focus and has something to undo; setEnabled is
    // called only when that changes.
    const bool undo = focusWidget() == FRichEdit && FRichEdit->document()->isUndoAvailable();
    if (FActions[actUndo]->isEnabled() != undo)
        FActions[actUndo]->setEnabled(undo);
}

bool TNQXTemplateEditDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Escape in the editor rejects the window and is consumed; every other event goes on to the
    // base filter.
    if (AWatched == FRichEdit && AEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

bool EditPageTemplate(const QString& ACaption, TStrings& ATemplate)
{
    // Parented to the active window, so it opens over whichever window is in front.
    TNQXTemplateEditDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(ACaption);
    {
        // The template's lines are written to a memory buffer and passed to the editor as its
        // content bytes; the buffer is freed before the window runs.
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        ATemplate.SaveToStream(stream);
        dialog.LoadContent(stream.data());
    }
    // On Cancel ATemplate is left as it was and false comes back.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On OK the editor's rich-text bytes replace the template's lines through LoadFromStream.
    QByteArray bytes = dialog.SaveContent();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    ATemplate.LoadFromStream(stream);
    return true;
}

} // namespace printvane
