/*
 * Tests the text form that components are stored in. TGadget carries one property of each kind the
 * class info can describe, plus a binary property and a reference, and MakeTree builds a root with
 * one owned child whose values differ from the defaults. WriteComponent turns such a tree into
 * indented text, and CreateComponent and ReadComponent rebuild it. The tests then compare the
 * text, the values and the loading hooks. Both classes must be registered before any text naming
 * them is read, which kRegistered does at static initialisation.
 */
#include "../../support/TestSupport.h"

#include "foundation/NQXMargins.h"
#include "platform/object/ClassInfo.h"
#include "platform/object/Component.h"
#include "platform/object/Exception.h"
#include "platform/object/Filer.h"
#include "platform/object/StoredData.h"
#include "platform/object/Strings.h"

#include <QIODevice>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace printvane;

namespace {

// The enumerator order fixes each value's name in the Shade and Edges tables below. For TEdge it
// also fixes the bit a set member takes: edLeft is bit 0 and edBottom is bit 3.
enum TShade : int { shLight, shDark, shNone };
enum TEdge : int { edLeft, edTop, edRight, edBottom };
using TEdges = unsigned;

// A component with one property of every kind, a sub-object, a binary
// property and a reference, recording what the reader did to it.
class TGadget : public TComponent {
public:
    // Passing an owner makes the new gadget one of that owner's components, which MakeTree and the
    // reuse test rely on when counting and finding children.
    explicit TGadget(TComponent* AOwner)
        : TComponent(AOwner)
    {
    }

    double Ratio() const { return FRatio; }
    void SetRatio(double A) { FRatio = A; }
    int Count() const { return FCount; }
    void SetCount(int A)
    {
        FCount = A;
        // Records whether the tree was being read when the value arrived, so a test can see the
        // loading state from inside a setter.
        FCountSetWhileLoading = IsLoading();
    }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool A) { FEnabled = A; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& A) { FTitle = A; }
    TShade Shade() const { return FShade; }
    void SetShade(TShade A) { FShade = A; }
    TEdges Edges() const { return FEdges; }
    void SetEdges(TEdges A) { FEdges = A; }
    // Margins and Lines hand out the owned sub-objects by reference and have no setters, because
    // the class info reads and fills them in place.
    TNQXMargins& Margins() const { return *FMargins; }
    TStringList& Lines() const { return *FLines; }
    TGadget* Peer() const { return FPeer; }
    void SetPeer(TGadget* A) { FPeer = A; }

    // Raw bytes carried by the BlobData binary property defined below, not by the class info.
    QByteArray Blob;
    bool FCountSetWhileLoading = false;
    // Incremented by each Loaded call, so a test can check that the hook ran once after a read.
    int LoadedCalls = 0;

    void Loaded() override
    {
        TComponent::Loaded();
        ++LoadedCalls;
    }

    // Adds BlobData beside the class-info properties. The reader lambda replaces Blob with
    // everything the device yields, and the writer emits Blob as it is. The last argument stores
    // the property only while Blob holds bytes, so an empty gadget writes no BlobData line.
    void DefineProperties(TFiler& AFiler) override
    {
        TComponent::DefineProperties(AFiler);
        AFiler.DefineBinaryProperty(
            QStringLiteral("BlobData"), [this](QIODevice& d) { Blob = d.readAll(); },
            [this](QIODevice& d) { d.write(Blob); }, !Blob.isEmpty());
    }

    static const TClassInfo& StaticClassInfo()
    {
        // A function-local static, built on the first call. The writer skips a property when it
        // equals its trailing value (Count 7, Enabled true, Shade shLight, Edges 0). Ratio has no
        // such value, and the tests show it written at 1.5 and at NaN but omitted at 0.0. The
        // final lambda is the factory that creates a TGadget by class name.
        static const TClassInfo info{
            QStringLiteral("TGadget"),
            &TComponent::StaticClassInfo(),
            {detail::Float<TGadget>(QStringLiteral("Ratio"), &TGadget::Ratio, &TGadget::SetRatio),
             detail::Integer<TGadget>(QStringLiteral("Count"), &TGadget::Count, &TGadget::SetCount, 7),
             detail::Boolean<TGadget>(QStringLiteral("Enabled"), &TGadget::Enabled, &TGadget::SetEnabled, true),
             detail::String<TGadget>(QStringLiteral("Title"), &TGadget::Title, &TGadget::SetTitle),
             detail::Enum<TGadget, TShade>(QStringLiteral("Shade"), &TGadget::Shade, &TGadget::SetShade,
                                          {"shLight", "shDark", "shNone"}, shLight),
             detail::Set<TGadget, TEdges>(QStringLiteral("Edges"), &TGadget::Edges, &TGadget::SetEdges,
                                         {"edLeft", "edTop", "edRight", "edBottom"}, 0),
             detail::Object<TGadget, TNQXMargins>(QStringLiteral("Margins"), &TGadget::Margins),
             detail::Strings<TGadget, TStringList>(QStringLiteral("Lines"), &TGadget::Lines),
             detail::Reference<TGadget, TGadget>(QStringLiteral("Peer"), &TGadget::Peer, &TGadget::SetPeer)},
            [](TComponent* AOwner) -> TComponent* { return new TGadget(AOwner); }};
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

private:
    // The fields start at the declared defaults, so a fresh gadget writes nothing but its Ratio
    // line.
    double FRatio = 1.5;
    int FCount = 7;
    bool FEnabled = true;
    QString FTitle;
    TShade FShade = shLight;
    TEdges FEdges = 0;
    std::unique_ptr<TNQXMargins> FMargins = std::make_unique<TNQXMargins>();
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    TGadget* FPeer = nullptr;
};

// A component a TGadget's Peer cannot point at.
class TStranger : public TComponent {
public:
    using TComponent::TComponent;

    // Declares no properties of its own; its only use is being a component that is not a TGadget.
    static const TClassInfo& StaticClassInfo()
    {
        static const TClassInfo info{QStringLiteral("TStranger"), &TComponent::StaticClassInfo(), {},
                                     [](TComponent* AOwner) -> TComponent* { return new TStranger(AOwner); }};
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

// Runs before main, so both class names resolve during reads; the value itself serves only as a
// check in the first StoredData test.
const bool kRegistered = [] {
    RegisterClass(TGadget::StaticClassInfo());
    RegisterClass(TStranger::StaticClassInfo());
    return true;
}();

// Builds two levels that give each property kind a non-default value, plus a cycle of references.
// The child points at the root and the root at the child, so reading back must resolve a name that
// appears later in the text.
TComponentPtr<TGadget> MakeTree()
{
    TComponentPtr<TGadget> root(new TGadget(nullptr));
    root->SetName(QStringLiteral("Form1"));
    // Holds a single quote, a CR LF pair and non-ASCII letters, to exercise the string quoting
    // checked in the readability test.
    root->SetTitle(QStringLiteral("Q3 'draft'\r\nОтчёт"));
    root->SetShade(shDark);
    // Owned by root, so it is freed along with root.
    auto* child = new TGadget(root.get());
    child->SetName(QStringLiteral("Child1"));
    child->SetRatio(0.0); // a float zero: never written, comes back as the default
    child->SetCount(-3);
    child->SetEnabled(false);
    // Bits 0 and 3 give 9, which is written as the set [edLeft, edBottom].
    child->SetEdges((1u << edLeft) | (1u << edBottom));
    child->Margins().SetLeft(12);
    child->Margins().SetBottom(-4);
    child->Lines().SetText(QStringLiteral("first\nsecond line"));
    // The explicit length 13 keeps the embedded zero bytes, which a C-string constructor would
    // stop at.
    child->Blob = QByteArray("\x00\x01{\\rtf1}\r\n\x00", 13);
    child->SetPeer(root.get());
    root->SetPeer(child);
    return root;
}

} // namespace

// Each test runs in a process of its own: nothing of the suite was made
// before, so the registry must fill itself on its first lookup.
TEST(ClassRegistry, KnowsEverySuiteClassBeforeAnyIsMade)
{
    // The registry must know each of these names, with a factory, although none was made earlier
    // in this process.
    for (const char* name : {"TListView", "TStringGrid", "TNQXPrinter", "TNQXStringsPrintTask",
                             "TNQXStringGridPrintTask", "TNQXListViewPrintTask", "TNQXPrintPreviewDialog",
                             "TNQXPrintPageSetupDialog", "TNQXPrintDialog", "TNQXPrinterSetupDialog"}) {
        const TClassInfo* info = FindClass(QString::fromLatin1(name));
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Name, QString::fromLatin1(name));
        EXPECT_TRUE(info->Create) << name;
    }
    // Lookups ignore letter case.
    EXPECT_EQ(FindClass(QStringLiteral("tnqxprinter")), FindClass(QStringLiteral("TNQXPrinter")));
    EXPECT_EQ(FindClass(QStringLiteral("TNoSuchClass")), nullptr);
}

TEST(StoredData, TreeIsWrittenReadableAndReadsBackEqual)
{
    ASSERT_TRUE(kRegistered);
    const auto original = MakeTree();
    const QString text = WriteComponent(*original);

    // Readable: the shape of the text, each property on its own line.
    EXPECT_TRUE(text.startsWith(QStringLiteral("object Form1: TGadget\n")));
    // Indentation grows by two spaces per nesting level. The root's properties sit at two spaces
    // and the child's at four, and a sub-object's fields take a dotted name.
    EXPECT_TRUE(text.contains(QStringLiteral("  Shade = shDark\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("    Margins.Left = 12\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("    Edges = [edLeft, edBottom]\n")));
    // A reference is written as the target's component name; here the child's Peer names the root.
    EXPECT_TRUE(text.contains(QStringLiteral("    Peer = Form1\n")));
    // A binary value opens a brace and continues on indented hex lines. For this 13-byte blob the
    // hex starts with 0D000000, which is 13 in four little-endian bytes.
    EXPECT_TRUE(text.contains(QStringLiteral("    BlobData = {\n      0D000000")));
    // Inside quotes a quote is doubled. The CR LF pair becomes the codes #13#10 outside the
    // quotes, and the Cyrillic text stays literal.
    EXPECT_TRUE(text.contains(QStringLiteral("'Q3 ''draft'''#13#10'Отчёт'")));
    // The root's 1.5 is written, the child's 0.0 is not.
    EXPECT_EQ(text.count(QStringLiteral("Ratio = ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("  Ratio = 1.5\n")));
}

TEST(StoredData, RoundTripKeepsEveryKind)
{
    const auto original = MakeTree();
    const QString text = WriteComponent(*original);
    // CreateComponent makes the root from the class named in the text, through the registered
    // factory, and then makes its children.
    auto copy = CreateComponent(text);
    auto* root = dynamic_cast<TGadget*>(copy.get());
    ASSERT_NE(root, nullptr);
    auto* child = dynamic_cast<TGadget*>(root->FindComponent(QStringLiteral("Child1")));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(root->Title(), original->Title());
    EXPECT_EQ(root->Shade(), shDark);
    // Both directions of the cycle resolve to the copy's own objects, not the original's.
    EXPECT_EQ(root->Peer(), child);
    EXPECT_EQ(child->Peer(), root);
    EXPECT_EQ(child->Count(), -3);
    EXPECT_FALSE(child->Enabled());
    EXPECT_EQ(child->Edges(), (1u << edLeft) | (1u << edBottom));
    EXPECT_EQ(child->Margins().AsRect(), QRect(QPoint(12, 0), QPoint(0, -4)));
    EXPECT_EQ(child->Lines().ToStringList(), (QStringList{"first", "second line"}));
    EXPECT_EQ(child->Blob, QByteArray("\x00\x01{\\rtf1}\r\n\x00", 13));
    // The zero was not stored, so the default came back; the loading state
    // was visible to the setter, and Loaded ran once each at the end.
    EXPECT_EQ(child->Ratio(), 1.5);
    EXPECT_TRUE(child->FCountSetWhileLoading);
    // The loading state is cleared by the time the read returns.
    EXPECT_FALSE(child->IsLoading());
    EXPECT_EQ(child->LoadedCalls, 1);
    EXPECT_EQ(root->LoadedCalls, 1);
    // Apart from that zero, the copy writes the same text.
    child->SetRatio(0.0);
    EXPECT_EQ(WriteComponent(*root), text);
}

TEST(StoredData, ValuesEqualToTheirDefaultAreNotWritten)
{
    TGadget g(nullptr);
    g.SetName(QStringLiteral("G"));
    // A fresh gadget differs from the declared defaults only in Ratio, which has none, so a single
    // property line is written.
    EXPECT_EQ(WriteComponent(g), QStringLiteral("object G: TGadget\n  Ratio = 1.5\nend\n"));
    // NaN is written as the word NaN. Count 8 now differs from the default 7 and follows Ratio in
    // declaration order.
    g.SetRatio(std::nan(""));
    g.SetCount(8);
    EXPECT_EQ(WriteComponent(g), QStringLiteral("object G: TGadget\n  Ratio = NaN\n  Count = 8\nend\n"));
}

TEST(StoredData, MalformedTextRaisesNamingLineAndPropertyAndLeaksNothing)
{
    struct Case {
        const char* Name;
        const char* Text;
        const char* Expected; // a part of the message
    };
    // Each text breaks one rule. Line numbers count from 1 at the first object line, and a
    // property is named as component.property. In the last case the reference is to a component
    // declared further down, yet the message names the Peer line, 2.
    const Case cases[] = {
        {"unknown class", "object F: TGadget\n  object C: TNoSuchThing\n  end\nend\n", "unknown class TNoSuchThing"},
        {"unknown property", "object F: TGadget\n  object C: TGadget\n    Count = 1\n    Colour = 3\n  end\nend\n",
         "C.Colour at line 4"},
        {"wrong type", "object F: TGadget\n  Count = 'many'\nend\n", "F.Count at line 2"},
        {"float for integer", "object F: TGadget\n  Count = 1.5\nend\n", "an integer is expected"},
        {"bad enum", "object F: TGadget\n  Shade = shPurple\nend\n", "shPurple is not one of"},
        {"truncated binary", "object F: TGadget\n  BlobData = {0A000000 4142}\nend\n", "truncated"},
        {"odd hex", "object F: TGadget\n  BlobData = {0100000041F}\nend\n", "odd number"},
        {"unbalanced", "object F: TGadget\n  object C: TGadget\n    Count = 1\n  end\n", "'end' of F missing"},
        {"extra end", "object F: TGadget\nend\nend\n", "after the last 'end'"},
        {"dangling reference", "object F: TGadget\n  object C: TGadget\n    Peer = Nobody\n  end\nend\n",
         "C.Peer at line 3: no component named Nobody"},
        {"unterminated string", "object F: TGadget\n  Title = 'abc\nend\n", "unterminated string"},
        {"wrong root class", "object F: TComponent\nend\n", "does not match"},
        {"reference of the wrong class", "object F: TGadget\n  Peer = C\n  object C: TStranger\n  end\nend\n",
         "F.Peer at line 2: component of the wrong class"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh root, so leftovers from one case cannot affect the next.
        TGadget root(nullptr);
        try {
            ReadComponent(QString::fromUtf8(c.Text), root);
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Expected))) << c.Name << ": " << e.Message().toStdString();
        }
        // A failed read must leave the root with no children, even where a child was created
        // before the error (as in the unknown-property case), and must clear the loading state.
        EXPECT_EQ(root.ComponentCount(), 0) << c.Name << ": half-built components left";
        EXPECT_FALSE(root.IsLoading()) << c.Name;
    }
}

TEST(StoredData, ReadingIntoAnExistingComponentReusesIt)
{
    TGadget root(nullptr);
    root.SetName(QStringLiteral("F"));
    auto* existing = new TGadget(&root);
    existing->SetName(QStringLiteral("C"));
    // The text names a child C that already exists under root, so the reader updates it rather
    // than creating a second one. 'a' + 'b'#9'c' continues a string over lines, reading as a, b,
    // tab, c.
    ReadComponent(QStringLiteral("object F: TGadget\n  object C: TGadget\n    Count = 42\n"
                                              "    Title = 'a' +\n      'b'#9'c'\n  end\nend\n"),
                               root);
    EXPECT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(existing->Count(), 42);
    EXPECT_EQ(existing->Title(), QStringLiteral("ab\tc"));
}

TEST(StoredData, ReferenceToAComponentOfTheWrongClassIsAComponentError)
{
    TGadget gadget(nullptr);
    TStranger other(nullptr);
    // Uses the property descriptor directly, without the text reader, to check the class test at
    // the setter level.
    const TPropInfo* peer = TGadget::StaticClassInfo().FindProperty(QStringLiteral("Peer"));
    ASSERT_NE(peer, nullptr);
    // The rejected reference leaves Peer at null.
    EXPECT_THROW(peer->SetReference(gadget, &other), EComponentError);
    EXPECT_EQ(gadget.Peer(), nullptr);
    // A gadget may refer to itself.
    peer->SetReference(gadget, &gadget);
    EXPECT_EQ(gadget.Peer(), &gadget);
}
