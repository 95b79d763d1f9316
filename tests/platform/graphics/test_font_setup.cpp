// The tests run with the faces every test machine has, whatever else this
// machine has installed: those of fonts-liberation, fonts-dejavu-core and
// the repository's own.
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(FontSetup, OnlyThePackagedFacesAreSeen)
{
    // Qt lists the generic names too.
    const QRegularExpression packaged(QStringLiteral(
        "^(Liberation (Sans|Sans Narrow|Serif|Mono)|DejaVu (Sans|Sans Mono|Serif)|Material Icons|Monospace|Serif|Sans Serif)$"));
    const QStringList families = QFontDatabase::families();
    EXPECT_GE(families.size(), 7);
    for (const QString& family : families)
        EXPECT_TRUE(packaged.match(family).hasMatch()) << family.toStdString();
    // The system's aliases still apply.
    const struct {
        const char* Asked;
        const char* Given;
    } cases[] = {{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const auto& c : cases)
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(c.Asked))).family().toStdString(), c.Given) << c.Asked;
}
