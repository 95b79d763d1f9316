// Pictures of rich text are kept at the resolution they print at in their
// frame, a document's pictures together within one budget, and what is scaled
// or left out is said once.
#include "../../support/TestSupport.h"

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfReader_p.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

using namespace printvane;
using testsupport::WarningsOf;

namespace {

QByteArray Encoded(const QImage& AImage, const char* AFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, AFormat);
    return bytes;
}

// A picture that is not one colour, so scaling it has something to average.
QImage Striped(int AWidthPixels, int AHeightPixels)
{
    QImage image(AWidthPixels, AHeightPixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < AHeightPixels; y += 64)
        for (int x = 0; x < AWidthPixels; ++x)
            image.setPixel(x, y, qRgb(200, 0, 0));
    return image;
}

QByteArray PictureGroup(const QByteArray& AData, const char* ABlip, int AFrameWidthTwips, int AFrameHeightTwips)
{
    return QByteArray("{\\pict\\") + ABlip + "\\picwgoal" + QByteArray::number(AFrameWidthTwips) +
           "\\pichgoal" + QByteArray::number(AFrameHeightTwips) + "\n" + AData.toHex() + "}";
}

QByteArray Document(const QByteArray& ABody)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 " + ABody + "\\par}";
}

struct TImageOfDocument {
    QSizeF FramePixels; // the frame, 96 per inch
    QImage Image;
};

std::vector<TImageOfDocument> Images(const QTextDocument& ADocument)
{
    std::vector<TImageOfDocument> images;
    for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
                images.push_back({QSizeF(format.width(), format.height()),
                                  ADocument.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>()});
            }
    return images;
}

} // namespace

TEST(RtfPictures, KeptAtTheResolutionTheyPrintAt)
{
    const QByteArray png = Encoded(Striped(3000, 2000), "png");
    const QByteArray jpeg = Encoded(Striped(3000, 2000), "jpeg");
    const QByteArray small = Encoded(Striped(64, 32), "png");
    const struct {
        QByteArray Group;
        QSize Kept;
        QSizeF FramePixels;
    } cases[] = {
        // 5 x 3.33 cm at 300 dpi: 2835 twips is 590.6 dots.
        {PictureGroup(png, "pngblip", 2835, 1890), QSize(591, 394), QSizeF(189, 126)},
        {PictureGroup(jpeg, "jpegblip", 2835, 1890), QSize(591, 394), QSizeF(189, 126)},
        // Scaled by \picscalex / \picscaley as well.
        {"{\\pict\\pngblip\\picwgoal2835\\pichgoal1890\\picscalex50\\picscaley200\n" + png.toHex() + "}",
         QSize(296, 788), QSizeF(94.5, 252)},
        // Never enlarged: a small picture in a big frame keeps its own pixels.
        {PictureGroup(small, "pngblip", 14400, 7200), QSize(64, 32), QSizeF(960, 480)},
        // Without a goal the frame is the picture at 96 per inch, at most 22 inches.
        {"{\\pict\\pngblip\n" + png.toHex() + "}", QSize(3000, 2000), QSizeF(2112, 2000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kept " << c.Kept.width() << "x" << c.Kept.height());
        QTextDocument document;
        TRtfReader::ReadRtf(Document(c.Group), document);
        const auto images = Images(document);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].Image.size(), c.Kept);
        EXPECT_NEAR(images[0].FramePixels.width(), c.FramePixels.width(), 0.01);
        EXPECT_NEAR(images[0].FramePixels.height(), c.FramePixels.height(), 0.01);
        // The stripes survive the scaling: the picture is not one colour.
        int leastGreen = 255;
        for (int y = 0; y < images[0].Image.height(); ++y)
            leastGreen = std::min(leastGreen, qGreen(images[0].Image.pixel(0, y)));
        EXPECT_LT(leastGreen, 230);
    }
}

// A 32-megapixel photograph in a 10-cm frame keeps a thirtieth of its pixels.
TEST(RtfPictures, LargePictureInASmallFrame)
{
    QImage photo(7000, 4600, QImage::Format_RGB32);
    photo.fill(qRgb(30, 90, 160));
    const QByteArray png = Encoded(photo, "png");
    QTextDocument document;
    const QStringList said = WarningsOf([&] {
        TRtfReader::ReadRtf(Document("A photo: " + PictureGroup(png, "pngblip", 5669, 3725)), document);
    });
    const auto images = Images(document);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Image.size(), QSize(1182, 777));
    EXPECT_EQ(images[0].Image.pixel(500, 500), qRgb(30, 90, 160));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("rich text pictures: 1 kept at the resolution they print at (300 dpi)")))
        << said[0].toStdString();
}

// Twenty pictures of 23 MB each at their print resolution pass the budget:
// the document keeps what fits, the next at less, the rest is left out and
// said in one line, once however often the document is read.
TEST(RtfPictures, DocumentBudget)
{
    const QByteArray png = Encoded(Striped(2400, 2400), "png");
    QByteArray body;
    constexpr int kPictures = 20;
    for (int i = 0; i < kPictures; ++i)
        body += "Picture " + QByteArray::number(i + 1) + "\\par " + PictureGroup(png, "pngblip", 11520, 11520) + "\\par ";
    const QByteArray rtf = Document(body + "The end.");

    std::vector<TImageOfDocument> images;
    QString text;
    const QStringList said = WarningsOf([&] {
        for (int pass = 0; pass < 3; ++pass) {
            QTextDocument document;
            TRtfReader::ReadRtf(rtf, document);
            images = Images(document);
            text = document.toPlainText();
        }
    });

    qint64 bytes = 0;
    int full = 0;
    for (const auto& image : images) {
        bytes += image.Image.sizeInBytes();
        full += image.Image.size() == QSize(2400, 2400) ? 1 : 0;
        EXPECT_GE(image.Image.width(), 2400 * detail::kMinPictureDotsPerInch / detail::kPictureDotsPerInch);
    }
    EXPECT_LE(bytes, detail::kPictureBudgetBytes);
    const int fitting = int(detail::kPictureBudgetBytes / (2400LL * 2400 * 4));
    EXPECT_EQ(full, fitting);
    EXPECT_GT(int(images.size()), fitting);
    EXPECT_LT(int(images.size()), kPictures);
    // The text around every picture stays.
    EXPECT_TRUE(text.contains(QStringLiteral("Picture 20")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("The end.")));

    ASSERT_EQ(said.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    const int squeezed = int(images.size()) - full;
    const int left = kPictures - int(images.size());
    EXPECT_EQ(said[0], QStringLiteral("rich text pictures: %1 kept at the resolution they print at (300 dpi), "
                                      "%2 of them at less to keep the document's pictures within 256 MB; "
                                      "%3 left out: the document's pictures passed 256 MB")
                           .arg(squeezed)
                           .arg(squeezed)
                           .arg(left));
}

TEST(RtfPictures, PicturesNotDrawnAreSaid)
{
    const QByteArray rtf = Document("a {\\pict\\emfblip 0102030405} b {\\pict\\pngblip 89504e470d0a1a0a0000} c "
                                    "{\\*\\shppict{\\pict\\pngblip " + Encoded(Striped(8, 8), "png").toHex() +
                                    "}}{\\nonshppict{\\pict\\wmetafile8 0102}} d");
    QTextDocument document;
    const QStringList said = WarningsOf([&] { TRtfReader::ReadRtf(rtf, document); });
    EXPECT_EQ(Images(document).size(), 1u);
    EXPECT_EQ(document.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("a  b  c  d"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], QStringLiteral("rich text pictures: 1 left out: not readable; "
                                      "1 left out: only PNG and JPEG pictures are drawn"));
}

// A picture decoded whole must fit the decoding limit; JPEG decodes at an
// eighth of its size when its frame needs no more, so its limit is wider.
TEST(RtfPictures, DecodingLimit)
{
    const QImage wide = Striped(detail::kMaxDecodedSidePixels + 16, 16);
    const struct {
        QByteArray Group;
        int Kept;
    } cases[] = {
        {PictureGroup(Encoded(wide, "png"), "pngblip", 1440, 20), 0},
        {PictureGroup(Encoded(wide, "jpeg"), "jpegblip", 1440, 20), 1},
        {PictureGroup(Encoded(Striped(4000, 16), "png"), "pngblip", 1440, 20), 1},
    };
    for (const auto& c : cases) {
        QTextDocument document;
        const QStringList said = WarningsOf([&] { TRtfReader::ReadRtf(Document("x " + c.Group), document); });
        const auto images = Images(document);
        ASSERT_EQ(int(images.size()), c.Kept);
        ASSERT_EQ(said.size(), 1);
        if (c.Kept == 1) {
            EXPECT_EQ(images[0].Image.size(), QSize(300, 5));
        } else {
            EXPECT_EQ(said[0], QStringLiteral("rich text pictures: 1 left out: too large to decode "
                                              "(over 40 megapixels or 16384 pixels a side)"));
        }
    }
}
