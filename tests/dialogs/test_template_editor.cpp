// The header/footer template editor driven through its window: its actions
// and tool bar, the token menu, formatting, undo, Escape, and the template
// written back only on OK; files opened and saved through its file dialogs.
#include "DialogTestSupport.h"

#include "../support/TestSupport.h"
#include "dialogs/NQXPrintTemplateEditDlg.h"
#include "engine/NQXPageTemplateBlock.h"
#include "engine/NQXPrinter.h"
#include "platform/graphics/Bitmap.h"
#include "platform/richtext/NQXRichTextControl.h"
#include "platform/object/Strings.h"

#include <QAction>
#include <QComboBox>
#include <QBuffer>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using namespace printvane;

using namespace dialogtest;
using TD = TNQXTemplateEditDialog;

namespace {

// Centred 10 pt Arial text whose last word is bold, with \fs20 counting half-points; the token
// tests overwrite "total", and the round-trip test compares weights character by character.
QStringList HeaderRtf()
{
    return {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"),
            QStringLiteral("\\pard\\qc\\f0\\fs20 Page total here {\\b bold}\\par}")};
}

struct TemplateEditor : ::testing::Test {
    // Every test starts with the printer's header set to this rich text.
    void SetUp() override
    {
        Printer.GetSysPrinter().SelectFileDevice(600);
        Printer.UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
        const TStringList lines(HeaderRtf());
        Printer.Header().SetTemplate(&lines);
    }
    // Serialises the header template into memory, so any change at all, even one that does not
    // show, is caught by a byte comparison.
    QByteArray StoredBytes() const
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        Printer.Header().Template().SaveToStream(b);
        return b.data();
    }
    // The header as the printer fills it for page 1.
    QString Filled()
    {
        Printer.FillTemplateVars(Printer.Header());
        TBitmap canvas;
        canvas.SetSize(800, 600);
        Printer.Header().MeasureHeight(canvas.Canvas(), QRect(0, 0, 700, 500));
        return Printer.Header().WorkControl().PlainText();
    }
    QTextEdit* Editor(QWidget* AWindow) { return Child<QTextEdit>(AWindow, "RichEdit"); }

    TNQXPrinter Printer{nullptr};
};

} // namespace

// Each action's caption, category, shortcut, tips, checkability and a non-null icon are checked.
// Formatting and alignment actions are checkable, while file, undo and font actions are not.
TEST_F(TemplateEditor, ActionsCarryTheirCaptionsCategoriesShortcutsAndHints)
{
    struct Case {
        TD::TActionId Id;
        const char* Caption;
        const char* Category;
        QKeySequence Shortcut;
        const char* Tip;
        const char* Status;
        bool Checkable;
    };
    const Case cases[] = {
        {TD::actUndo, "&Undo", "Edit", QKeySequence(Qt::CTRL | Qt::Key_Z), "Undo", "Reverts the last action", false},
        {TD::actFileOpen, "&Open", "File", QKeySequence(Qt::CTRL | Qt::Key_O), "Open", "Opens an existing file", false},
        {TD::actFileSaveAs, "Save &As", "File", QKeySequence(), "Save As", "Saves the active file with a new name",
         false},
        {TD::actBold, "&Bold", "Format", QKeySequence(Qt::CTRL | Qt::Key_B), "Bold", "Bold", true},
        {TD::actItalic, "&Italic", "Format", QKeySequence(Qt::CTRL | Qt::Key_I), "Italic", "Italic", true},
        {TD::actUnderline, "Un&derline", "Format", QKeySequence(Qt::CTRL | Qt::Key_U), "Underline", "Underline", true},
        {TD::actAlignLeft, "Align &Left", "Format", QKeySequence(), "Align Left", "Aligns text at the left indent",
         true},
        {TD::actAlignCenter, "&Center", "Format", QKeySequence(), "Center", "Centers text between margins", true},
        {TD::actAlignRight, "Align &Right", "Format", QKeySequence(), "Align Right", "Aligns text at the right indent",
         true},
        {TD::actFontEdit, "Select &Font...", "Dialog", QKeySequence(), "Font Select", "Font Select", false},
    };
    TD dialog;
    for (const Case& c : cases) {
        QAction* a = dialog.Action(c.Id);
        EXPECT_EQ(a->text(), QString::fromLatin1(c.Caption));
        EXPECT_EQ(TD::Category(c.Id), QString::fromLatin1(c.Category)) << c.Caption;
        EXPECT_EQ(a->shortcut(), c.Shortcut) << c.Caption;
        EXPECT_EQ(a->toolTip(), QString::fromLatin1(c.Tip)) << c.Caption;
        EXPECT_EQ(a->statusTip(), QString::fromLatin1(c.Status)) << c.Caption;
        EXPECT_EQ(a->isCheckable(), c.Checkable) << c.Caption;
        EXPECT_FALSE(a->icon().isNull()) << c.Caption;
    }
    // The tool bar, left to right, with the token drop-down last.
    QStringList order;
    // Separators are recorded as "|"; only the first 14 entries are compared, and the token
    // drop-down after them is checked through its button.
    for (QAction* a : dialog.ToolBar()->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(order.mid(0, 14), (QStringList{"&Open", "Save &As", "|", "&Undo", "|", "Select &Font...", "&Bold",
                                             "&Italic", "Un&derline", "|", "Align &Left", "&Center", "Align &Right",
                                             "|"}));
    EXPECT_EQ(dialog.TemplatesButton()->menu(), dialog.TemplatesPopup());
    QStringList tokens;
    for (QAction* a : dialog.TemplatesPopup()->actions())
        tokens << a->text();
    EXPECT_EQ(tokens, (QStringList{"Current page", "Total pages", "Document title"}));
}

// Ctrl+Home then Ctrl+Right puts the caret before "total", and five Shift+Right presses select
// exactly that word. The second menu entry, Total pages, must replace it with [PagesCount].
TEST_F(TemplateEditor, TheTokenMenuReplacesTheSelectedWord)
{
    WhenModal(QStringLiteral("TemplateEditDialog"), [&](QWidget* w) {
        QTextEdit* edit = Editor(w);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier); // before "total"
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("total"));
        WhenPopup([&, w](QMenu* menu) {
            ScreenshotWithPopup(w, menu, QStringLiteral("template_editor_tokens"));
            // Index 1 is "Total pages" in the order checked by the previous test.
            QAction* total = menu->actions().value(1);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(total).center());
            // Queued so OK is clicked only after the popup menu has closed.
            QTimer::singleShot(0, w, [w] { Click(Child<QPushButton>(w, "btnOk")); });
        });
        Click(Child<QToolButton>(w, "ToolButton15"));
    });
    ASSERT_TRUE(EditPageTemplate(QStringLiteral("Edit page header"), Printer.Header().Template()));
    EXPECT_EQ(Printer.Header().Template().Text().trimmed(), QStringLiteral("Page [PagesCount] here bold"));
    Printer.SetTitle(QStringLiteral("T"));
    // Outside a print run the total fills as 0, as this expectation shows. The title is set
    // although the template holds no title token.
    EXPECT_EQ(Filled(), QStringLiteral("Page 0 here bold"));
}

// Typing and a bold toggle are made first, so both ways out must discard real edits; the stored
// bytes must stay identical and EditPageTemplate must report false.
TEST_F(TemplateEditor, EscapeAndCancelLeaveTheTemplateAsItWas)
{
    const QByteArray before = StoredBytes();
    for (const char* how : {"escape", "cancel"}) {
        WhenModal(QStringLiteral("TemplateEditDialog"), [&](QWidget* w) {
            QTextEdit* edit = Editor(w);
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("typed "));
            QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
            if (std::string(how) == "escape")
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                Click(Child<QPushButton>(w, "btnCancel"));
        });
        EXPECT_FALSE(EditPageTemplate(QStringLiteral("Edit page header"), Printer.Header().Template())) << how;
        EXPECT_EQ(StoredBytes(), before) << how;
    }
}

// OK with no edits may rewrite the document, so it is compared after reloading both versions: same
// plain text, same horizontal alignment, and each character's weight and point size.
TEST_F(TemplateEditor, OkWithoutChangesKeepsTheDocument)
{
    TNQXRichTextControl original;
    original.LoadFromBytes(StoredBytes());
    WhenModal(QStringLiteral("TemplateEditDialog"), [&](QWidget* w) { Click(Child<QPushButton>(w, "btnOk")); });
    ASSERT_TRUE(EditPageTemplate(QStringLiteral("Edit page header"), Printer.Header().Template()));
    TNQXRichTextControl after;
    after.LoadFromBytes(StoredBytes());
    EXPECT_EQ(after.PlainText(), original.PlainText());
    const QTextBlock a = original.Document().begin();
    const QTextBlock b = after.Document().begin();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, a.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    // Every character keeps its weight and size.
    for (int i = 0; i < a.length() - 1; ++i) {
        QTextCursor ca(a);
        ca.setPosition(a.position() + i + 1);
        QTextCursor cb(b);
        cb.setPosition(b.position() + i + 1);
        EXPECT_EQ(cb.charFormat().fontWeight(), ca.charFormat().fontWeight()) << i;
        EXPECT_DOUBLE_EQ(cb.charFormat().fontPointSize(), ca.charFormat().fontPointSize()) << i;
    }
}

// The second token is typed half plain and half bold, so it spans two formats and must stay
// literal, while the first fills as page 1: "1 [Page]".
TEST_F(TemplateEditor, ATokenSplitByAFormattingChangeIsNotFilledIn)
{
    const TStringList empty(QStringList{QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20\\par}")});
    Printer.Header().SetTemplate(&empty);
    WhenModal(QStringLiteral("TemplateEditDialog"), [&](QWidget* w) {
        QTextEdit* edit = Editor(w);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("[Page] [Pa"));
        QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("ge]"));
        Click(Child<QPushButton>(w, "btnOk"));
    });
    ASSERT_TRUE(EditPageTemplate(QStringLiteral("Edit page header"), Printer.Header().Template()));
    EXPECT_EQ(Filled(), QStringLiteral("1 [Page]"));
}

// The undo action is enabled only while the editor has focus and something can be undone. Bold
// follows Ctrl+B presses, and the three alignment actions act as one exclusive group tied to the
// caret's paragraph.
TEST_F(TemplateEditor, FormattingActionsToggleAndTheirStatesFollowTheCaret)
{
    TD dialog;
    dialog.LoadContent(QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 abc\\par}"));
    bool undoAtStart = true;
    bool undoAfterTyping = false;
    bool undoAwayFromEditor = true;
    bool bold = false;
    bool boldOff = true;
    std::vector<bool> alignChecks;
    Qt::Alignment alignment;
    WhenModal(QStringLiteral("TemplateEditDialog"), [&](QWidget* w) {
        QTextEdit* edit = Editor(w);
        edit->setFocus();
        undoAtStart = dialog.Action(TD::actUndo)->isEnabled();
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("XY"));
        undoAfterTyping = dialog.Action(TD::actUndo)->isEnabled();
        bold = dialog.Action(TD::actBold)->isChecked() && edit->currentCharFormat().fontWeight() >= QFont::Bold;
        QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
        boldOff = dialog.Action(TD::actBold)->isChecked();
        // The Center button is found either by its text property or by its default action, so the
        // click does not depend on how the tool bar builds its buttons.
        for (QWidget* b : dialog.ToolBar()->findChildren<QToolButton*>())
            if (b->property("text").toString() == QLatin1String("&Center")
                || static_cast<QToolButton*>(b)->defaultAction() == dialog.Action(TD::actAlignCenter))
                Click(b);
        for (TD::TActionId id : {TD::actAlignLeft, TD::actAlignCenter, TD::actAlignRight})
            alignChecks.push_back(dialog.Action(id)->isChecked());
        alignment = edit->alignment();
        Child<QPushButton>(w, "btnOk")->setFocus();
        undoAwayFromEditor = dialog.Action(TD::actUndo)->isEnabled();
        // reject ends the exec started below, so every flag is read before the window closes.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(undoAtStart);
    EXPECT_TRUE(undoAfterTyping);
    EXPECT_TRUE(bold);
    EXPECT_FALSE(boldOff);
    EXPECT_EQ(alignChecks, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(alignment & Qt::AlignHCenter);
    EXPECT_FALSE(undoAwayFromEditor);
}

// The rich file opens with its bold kept. The .txt file opens through the text filter as plain
// text, braces and all, and that text becomes the footer on OK. Save As writes rich text even
// under a .txt name.
TEST_F(TemplateEditor, OpenReadsRichOrPlainTextAndSaveAsWritesRichText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rtf = dir.filePath(QStringLiteral("in.rtf"));
    const QString txt = dir.filePath(QStringLiteral("in.txt"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    {
        QFile f(rtf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Rich {\\b Text}\\par}");
        QFile g(txt);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("{\\b not rtf} plain [Title]\n");
    }
    // The file windows open in the working folder: the file to open is
    // double-clicked in the list, the one to save typed by name.
    const QString cwd = QDir::currentPath();
    // Both file windows open in the working folder, so it is switched to the temporary folder and
    // restored straight after the editor returns.
    QDir::setCurrent(dir.path());
    const auto chooseFile = [&](QWidget* AFileDialog, const QString& APath) {
        auto* fd = static_cast<QFileDialog*>(AFileDialog);
        const QFileInfo target(APath);
        if (fd->acceptMode() == QFileDialog::AcceptSave) {
            auto* name = AFileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            Retype(name, target.fileName());
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
        // The .txt file is listed only once the second entry of the type filter is chosen with
        // Key_Down.
        if (target.suffix() == QLatin1String("txt")) { // the text files' filter
            auto* types = AFileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
        }
        auto* list = AFileDialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        QModelIndex item;
        // The folder listing fills asynchronously, so the list is polled every 25 ms, up to 200
        // times, roughly 5 s, until the file's row appears.
        for (int i = 0; i < 200 && !item.isValid(); ++i) {
            QTest::qWait(25);
            const QModelIndex root = list->rootIndex();
            for (int r = 0; r < list->model()->rowCount(root); ++r)
                if (list->model()->index(r, 0, root).data().toString() == target.fileName())
                    item = list->model()->index(r, 0, root);
        }
        ASSERT_TRUE(item.isValid()) << target.fileName().toStdString();
        const QPoint at = list->visualRect(item).center();
        // A single click selects the row before the double click opens it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    QString afterRtf;
    bool boldText = false;
    QString afterTxt;
    QString filter;
    WhenModal(QStringLiteral("TemplateEditDialog"), [&](QWidget* w) {
        auto* dialog = static_cast<TD*>(w);
        // Each step is armed before the action that opens the next modal window, and the steps run
        // as a queued chain: open the rich file, inspect it, open the text file, save as, then OK.
        WhenModal(QStringLiteral("OpenDialog"), [&, w, dialog](QWidget* open) {
            filter = static_cast<QFileDialog*>(open)->nameFilters().join(QStringLiteral(";;"));
            chooseFile(open, rtf);
            QTimer::singleShot(0, w, [&, w, dialog] {
                afterRtf = Editor(w)->toPlainText();
                QTextCursor c(Editor(w)->document());
                // Position 7 reports the format of character 6, the "e" of "Text", which must be
                // bold.
                c.setPosition(7);
                boldText = c.charFormat().fontWeight() >= QFont::Bold;
                WhenModal(QStringLiteral("OpenDialog"), [&, w, dialog](QWidget* open2) {
                    chooseFile(open2, txt);
                    QTimer::singleShot(0, w, [&, w, dialog] {
                        afterTxt = Editor(w)->toPlainText();
                        WhenModal(QStringLiteral("SaveDialog"), [&, w](QWidget* save) {
                            chooseFile(save, out);
                            QTimer::singleShot(0, w, [w] { Click(Child<QPushButton>(w, "btnOk")); });
                        });
                        dialog->Action(TD::actFileSaveAs)->trigger();
                    });
                });
                dialog->Action(TD::actFileOpen)->trigger();
            });
        });
        Editor(w)->setFocus();
        QTest::keyClick(Editor(w), Qt::Key_O, Qt::ControlModifier);
    });
    // The editor works on the footer here, and the confirmed text is checked on Printer.Footer
    // afterwards.
    const bool confirmed = EditPageTemplate(QStringLiteral("Edit page footer"), Printer.Footer().Template());
    QDir::setCurrent(cwd);
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(filter, QStringLiteral("Rich text files (*.rtf);;Text files (*.txt)"));
    EXPECT_EQ(afterRtf, QStringLiteral("Rich Text"));
    EXPECT_TRUE(boldText);
    EXPECT_EQ(afterTxt.trimmed(), QStringLiteral("{\\b not rtf} plain [Title]"));
    EXPECT_EQ(Printer.Footer().Template().Text().trimmed(), QStringLiteral("{\\b not rtf} plain [Title]"));
    // Save As wrote rich text though the name says .txt; an independent reader agrees.
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf"));
    // Only when the unrtf tool is installed does an outside reader confirm that the saved file
    // holds the footer's text.
    if (testsupport::HaveTool(QStringLiteral("unrtf"))) {
        const QByteArray text = testsupport::RunTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), out});
        EXPECT_TRUE(text.contains("plain [Title]")) << text.toStdString();
    }
}
