#include "../../support/TestSupport.h"

#include "platform/object/Component.h"
#include "platform/object/Exception.h"
#include "platform/object/Strings.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace printvane;

namespace {

// Holds state that only exists while the component is alive; a watcher reads it.
class TSource : public TComponent {
public:
    using TComponent::TComponent;
    ~TSource() override { FPages.reset(); }
    int PageCount() const { return static_cast<int>(FPages->size()); }

private:
    std::unique_ptr<std::vector<int>> FPages = std::make_unique<std::vector<int>>(3, 0);
};

class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    void SetSource(TSource* ASource)
    {
        FSource = ASource;
        if (ASource)
            ASource->FreeNotification(this);
    }
    TSource* Source() const { return FSource; }
    std::vector<std::string> Log;
    bool CallsIn = true; // a plain `delete` only supports watchers that just let go

    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        TComponent::Notification(AComponent, AOperation);
        if (AOperation == opRemove && AComponent == FSource) {
            // The departing component is still whole.
            Log.push_back(CallsIn ? "removed with " + std::to_string(FSource->PageCount()) + " pages" : "removed");
            FSource = nullptr;
        }
    }

private:
    TSource* FSource = nullptr;
};

} // namespace

TEST(Component, WatcherCanStillCallIntoTheDepartingComponent)
{
    TWatcher watcher(nullptr);
    auto* source = new TSource(nullptr);
    watcher.SetSource(source);
    TComponent::Free(source);
    ASSERT_EQ(watcher.Log.size(), 1u);
    EXPECT_EQ(watcher.Log[0], "removed with 3 pages");
    EXPECT_EQ(watcher.Source(), nullptr);
}

TEST(Component, DirectDeleteAndDeleterAlsoNotify)
{
    TWatcher watcher(nullptr);
    {
        TComponentPtr<TSource> source(new TSource(nullptr));
        watcher.SetSource(source.get());
    }
    EXPECT_EQ(watcher.Log.size(), 1u);
    watcher.CallsIn = false;
    auto* late = new TSource(nullptr);
    watcher.SetSource(late);
    delete late; // told from ~TComponent: no crash, reference cleared
    EXPECT_EQ(watcher.Source(), nullptr);
}

TEST(Component, OwnerDestroysOwnedAndSiblingsAreTold)
{
    auto* owner = new TComponent(nullptr);
    auto* source = new TSource(owner);
    source->SetName(QStringLiteral("Source1"));
    auto* watcher = new TWatcher(owner);
    watcher->SetSource(source);
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->FindComponent(QStringLiteral("source1")), source);
    EXPECT_THROW(watcher->SetName(QStringLiteral("SOURCE1")), EComponentError);

    TComponent::Free(source); // a sibling goes: the watcher hears of it
    EXPECT_EQ(watcher->Source(), nullptr);
    EXPECT_EQ(owner->ComponentCount(), 1);
    TComponent::Free(owner); // the watcher goes with its owner (ASan proves no leak)
}

TEST(Component, RemovedFreeNotificationIsNotTold)
{
    TWatcher watcher(nullptr);
    auto* source = new TSource(nullptr);
    watcher.SetSource(source);
    source->RemoveFreeNotification(&watcher);
    TComponent::Free(source);
    EXPECT_TRUE(watcher.Log.empty());
}

TEST(Component, WatcherDestroyedFirstLeavesNoDanglingEntry)
{
    auto* source = new TSource(nullptr);
    {
        TWatcher watcher(nullptr);
        watcher.SetSource(source);
    }
    TComponent::Free(source); // would touch the dead watcher if it were still listed
    SUCCEED();
}

TEST(Component, StateFlags)
{
    TComponent c(nullptr);
    EXPECT_FALSE(c.IsLoading());
    c.SetLoading();
    EXPECT_TRUE(c.IsLoading());
    c.Loaded();
    EXPECT_FALSE(c.IsLoading());
    TComponent child(&c);
    c.SetDesigning(true);
    EXPECT_TRUE(child.IsDesigning());
}

TEST(StringList, TextLinesAndStreams)
{
    TStringList list;
    int changes = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    list.SetText(QStringLiteral("one\r\ntwo\nthree\rfour\r\n"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.ToStringList(), (QStringList{"one", "two", "three", "four"}));
    EXPECT_EQ(list.Text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\n"));

    list.BeginUpdate();
    list.Add(QStringLiteral("[Page]=3"));
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.Values(QStringLiteral("[page]")), QStringLiteral("3"));
    EXPECT_THROW(list.Get(99), EListError);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TStringList unicode(QStringList{QStringLiteral("Отчёт"), QStringLiteral("ε")});
    unicode.SaveToStream(buffer);
    buffer.seek(0);
    TStringList back;
    back.LoadFromStream(buffer);
    EXPECT_EQ(back.ToStringList(), unicode.ToStringList());

    QByteArray latin1("caf\xe9\r\n");
    QBuffer legacy(&latin1);
    legacy.open(QIODevice::ReadOnly);
    back.LoadFromStream(legacy);
    EXPECT_EQ(back.Get(0), QStringLiteral("café"));
}

// A text of characters below U+0100 held as Latin-1 bytes gives the same
// lines as the same text held as UTF-16, and changes like it.
TEST(StringList, Latin1TextGivesTheLinesOfTheSameTextAsUtf16)
{
    const QString texts[] = {
        QStringLiteral("alpha\r\n\nbeta\rgamma"),
        QStringLiteral("\n\r\n\r\r\ncaf\u00E9 \u00FF\u0080\n"),
        QStringLiteral("no break"),
        QStringLiteral("lf\n\nonly\n\n"), // no CR: the lines are found another way
        QStringLiteral("\n"),
        QStringLiteral("\r"),
        QString(),
    };
    for (const QString& text : texts) {
        TStringList wide;
        wide.SetText(text);
        TStringList narrow;
        narrow.SetLatin1Text(text.toLatin1());
        EXPECT_EQ(narrow.ToStringList(), wide.ToStringList()) << text.toStdString();
        EXPECT_EQ(narrow.Count(), wide.Count());
        EXPECT_EQ(narrow.HoldsLatin1(), narrow.Count() > 0);
        for (int i = 0; i < narrow.Count(); ++i) {
            EXPECT_EQ(narrow.Latin1View(i), wide.Get(i).toLatin1());
            EXPECT_EQ(narrow.View(i), wide.View(i)); // made UTF-16 once, for the view
        }
        TStringList copy;
        copy.Assign(&narrow);
        EXPECT_EQ(copy.HoldsLatin1(), narrow.HoldsLatin1());
        EXPECT_EQ(copy.ToStringList(), wide.ToStringList());
        if (copy.Count() > 0) {
            EXPECT_EQ(copy.SharedLatin1().constData(), narrow.SharedLatin1().constData());
            copy.Put(0, QStringLiteral("\u0416 changed"));
            EXPECT_FALSE(copy.HoldsSpans());
            EXPECT_EQ(copy.Get(0), QStringLiteral("\u0416 changed"));
            EXPECT_EQ(narrow.ToStringList(), wide.ToStringList());
        }
    }
    // Spans outside their bytes are copied as far as the bytes go.
    TStringList odd;
    odd.SetLatin1Spans("abc", {{1, 2}, {2, 9}, {-4, 1}});
    EXPECT_FALSE(odd.HoldsSpans());
    EXPECT_EQ(odd.ToStringList(), (QStringList{"bc", "c", "a"}));
}

// A text set whole is held once: the lines are stretches of it, shared by
// copies of the list, until a line changes.
TEST(StringList, TextSetWholeIsHeldOnceUntilALineChanges)
{
    const QString text = QStringLiteral("alpha\r\n\nbeta\rgamma");
    TStringList list;
    list.SetText(text);
    ASSERT_TRUE(list.HoldsSpans());
    EXPECT_EQ(list.SharedText().constData(), text.constData());
    EXPECT_EQ(list.ToStringList(), (QStringList{"alpha", "", "beta", "gamma"}));
    EXPECT_EQ(list.View(2), QStringLiteral("beta"));
    EXPECT_EQ(list.View(2).data(), text.constData() + 8);
    EXPECT_THROW(list.View(4), EListError);

    TStringList copy;
    copy.Assign(&list);
    EXPECT_EQ(copy.SharedText().constData(), text.constData());
    EXPECT_EQ(copy.Spans(), list.Spans());

    int changes = 0;
    copy.SetOnChange([&](TObject*) { ++changes; });
    copy.Put(1, QStringLiteral("between"));
    copy.Insert(0, QStringLiteral("first"));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(copy.HoldsSpans());
    EXPECT_EQ(copy.ToStringList(), (QStringList{"first", "alpha", "between", "beta", "gamma"}));
    EXPECT_EQ(list.ToStringList(), (QStringList{"alpha", "", "beta", "gamma"}));

    // Spans outside their text are copied as far as the text goes, not trusted.
    TStringList odd;
    odd.SetSpans(QStringLiteral("abc"), {{1, 2}, {2, 9}, {-4, 1}});
    EXPECT_FALSE(odd.HoldsSpans());
    EXPECT_EQ(odd.ToStringList(), (QStringList{"bc", "c", "a"}));
    odd.Clear();
    EXPECT_EQ(odd.Count(), 0);
}

TEST(StringList, AssignCopiesAndRefusesStrangers)
{
    TStringList a(QStringList{"x", "y"});
    TStringList b;
    b.Assign(&a);
    EXPECT_EQ(b.ToStringList(), a.ToStringList());
    TComponent c(nullptr);
    EXPECT_THROW(b.Assign(&c), EConvertError);
    EXPECT_EQ(b.Count(), 2);
}
