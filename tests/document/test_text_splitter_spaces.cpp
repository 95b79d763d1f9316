// Breaking at spaces first, as table cells do: numbers and words stay whole
// where the text has a space to break at. Characters 10 pixels wide.
#include "document/NQXPlainTextSplitter.h"

#include "../support/TestSupport.h"

#include <gtest/gtest.h>

using namespace printvane;

namespace {

QStringList Wrapped(const QString& AText, int AWidthPixels, bool ASpacesFirst)
{
    TNQXLineBreakSettings settings;
    settings.WidthPixels = AWidthPixels;
    settings.LineHeightPixels = 20;
    settings.SpacesFirst = ASpacesFirst;
    const QStringList lines{AText};
    TNQXPlainTextSplitter splitter(lines, settings, [](QChar) { return 10; });
    QStringList all;
    for (const QStringList& part : splitter.Split(1000, 1000))
        all += part;
    while (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

} // namespace

TEST(SpacesFirst, BreaksAtTheLastSpaceBeforeOtherBreakCharacters)
{
    struct TCase {
        const char* Text;
        int Width;
        QStringList Plain;  // without: the last break character of any kind
        QStringList Spaces; // with
    };
    const TCase cases[] = {
        {"pi 3.14159", 80, {"pi 3", ".14159"}, {"pi", "3.14159"}},
        {"from 1-2-3-4", 110, {"from 1-2-3", "-4"}, {"from", "1-2-3-4"}},
        {"a,b;c=d+e", 60, {"a,b;c", "=d+e"}, {"a,b;c", "=d+e"}}, // no space: as before
        {"71.2833", 50, {"71", ".2833"}, {"71", ".2833"}},      // no space: as before
        {"Afghanistan 9", 80, {"Afghanis", "tan 9"}, {"Afghanis", "tan 9"}}, // the word alone is too wide
        // A line that fills the width exactly keeps the space in front of
        // its next word without; with, no line starts with a space.
        {"one two three", 90, {"one two", " three"}, {"one two", "three"}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Wrapped(QString::fromLatin1(c.Text), c.Width, false), c.Plain) << c.Text;
        EXPECT_EQ(Wrapped(QString::fromLatin1(c.Text), c.Width, true), c.Spaces) << c.Text;
    }
}
